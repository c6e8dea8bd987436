/*
 * Forwards document operations to the current SQLite or folder back-end and can keep one copy of
 * the whole document list between reads. getObjects() and getObjectsMap() both go through
 * readList(), which answers from m_list while m_listValid is set and asks the back-end otherwise.
 * The list is kept only while at least one hold is counted in m_listHolds. It is dropped by
 * open(), by the operations that change documents, by the four change signals and by the last
 * release.
 */
#include "diskdocumentsstorage.h"

#include "diskfacadebackend.h"
#include "nosqldocumentsstorage.h"
#include "sqldocumentsstorage.h"

#include <QLoggingCategory>

// Debug lines are off at this default level; a Qt logging rule has to enable them for the
// category.
Q_LOGGING_CATEGORY(storageLists, "lumenhall.storage.lists", QtWarningMsg)

DiskDocumentsStorage::DiskDocumentsStorage(ITypesConfig *types, QObject *parent)
    : IDocumentsStorage(parent), m_types(types), m_backend(new SqlDocumentsStorage(types, this))
{
    relayBackendSignals<IDocumentsStorage>(this, m_backend);
    // Connected before any holder can connect: a holder that reads the list while told of a
    // change reads the changed one.
    connect(this, &IDocumentsStorage::objectCreated, this, &DiskDocumentsStorage::dropList);
    connect(this, &IDocumentsStorage::objectDataChanged, this, &DiskDocumentsStorage::dropList);
    connect(this, &IDocumentsStorage::objectDeleted, this, &DiskDocumentsStorage::dropList);
    connect(this, &IDocumentsStorage::objectDescrChanged, this, &DiskDocumentsStorage::dropList);
}

// Reads nothing by itself: the first list read after it fills m_list.
void DiskDocumentsStorage::holdListReads()
{
    ++m_listHolds;
}

// With two holds the first release only counts down to 1 and keeps the list; the second reaches 0
// and drops it. A release without a hold is ignored, so the count never goes negative.
void DiskDocumentsStorage::releaseListReads()
{
    if (m_listHolds > 0 && --m_listHolds == 0)
        dropList();
}

// Clearing the flag forces the next read to the back-end; emptying the list frees its memory.
// Copies already handed out are unaffected.
void DiskDocumentsStorage::dropList()
{
    m_listValid = false;
    m_list = {};
}

// On success m_list holds the documents, but m_listValid tells whether they may stay there:
// without a hold the caller has to take or empty them.
bool DiskDocumentsStorage::readList()
{
    if (m_listValid) {
        // No back-end call is made here, so the text of an earlier failure has to be cleared by
        // hand.
        m_lastError.clear();
        return true;
    }
    // Read into a local list, so that a failed read puts nothing partial into m_list.
    QList<BaseDocumentDescr> list;
    if (!forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getObjects, list))
        return false;
    qCDebug(storageLists).noquote() << "documents listed:" << list.size();
    if (m_listHolds > 0) {
        m_list = list;
        m_listValid = true;
    } else {
        m_list = std::move(list);
    }
    return true;
}

void DiskDocumentsStorage::open(const QString &path, bool useSql)
{
    // A kept list belongs to the old back-end. The hold count is left as it is, so the first list
    // read from the new back-end is kept again.
    dropList();
    m_backend = openBackend<SqlDocumentsStorage, NoSqlDocumentsStorage, IDocumentsStorage>(
        this, m_backend, m_types, path, useSql);
    m_lastError = m_backend->lastError();
}

bool DiskDocumentsStorage::getObjects(QList<BaseDocumentDescr> &list)
{
    list.clear();
    if (!readList())
        return false;
    // A held list is shared with the caller and stays for the next read; otherwise it is moved
    // out, which leaves m_list empty.
    list = m_listValid ? m_list : std::move(m_list);
    return true;
}

bool DiskDocumentsStorage::getObjectsIds(QList<qint64> &ids)
{
    // Asks the back-end even while a list is held.
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getObjectsIds, ids);
}

bool DiskDocumentsStorage::getObjectsMap(QMap<qint64, BaseDocumentDescr> &map)
{
    map = {};
    if (!readList())
        return false;
    // qAsConst keeps the loop from detaching, and so copying, a list that is shared with a caller.
    // If an id occurred twice, the later descriptor would win.
    for (const BaseDocumentDescr &descr : qAsConst(m_list))
        map.insert(descr.id, descr);
    if (!m_listValid)
        m_list = {};
    return true;
}

bool DiskDocumentsStorage::addObject(BaseDocumentDescr &descr)
{
    // Dropped before the call and whatever its outcome, so a stale list can't survive a change for
    // which the back-end emits no signal. The other changing operations below do the same.
    dropList();
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::addObject, descr);
}

bool DiskDocumentsStorage::addObjectWithData(BaseDocumentDescr &descr, BaseData *data)
{
    dropList();
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::addObjectWithData, descr,
                            data);
}

bool DiskDocumentsStorage::deleteObject(qint64 id)
{
    dropList();
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::deleteObject, id);
}

bool DiskDocumentsStorage::getObjectDescr(BaseDocumentDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getObjectDescr, descr);
}

bool DiskDocumentsStorage::setObjectDescr(BaseDocumentDescr &descr)
{
    dropList();
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::setObjectDescr, descr);
}

bool DiskDocumentsStorage::setObjectData(BaseDocumentDescr &descr, BaseData *data)
{
    dropList();
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::setObjectData, descr, data);
}

bool DiskDocumentsStorage::replaceObject(BaseDocumentDescr &descr, BaseData *data)
{
    dropList();
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::replaceObject, descr, data);
}

bool DiskDocumentsStorage::getObjectData(const BaseDocumentDescr &descr, BaseData *data)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getObjectData, descr, data);
}

bool DiskDocumentsStorage::hasObject(qint64 id, bool &exists)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::hasObject, id, exists);
}

QPixmap DiskDocumentsStorage::getPreview(const BaseDocumentDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getPreview, descr);
}

QString DiskDocumentsStorage::getPretext(const BaseDocumentDescr &descr)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getPretext, descr);
}

bool DiskDocumentsStorage::getBackups(qint64 id, QList<DocumentBackup> &list)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getBackups, id, list);
}

bool DiskDocumentsStorage::getBackupData(qint64 id, const QByteArray &backupId, BackupData &data)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getBackupData, id,
                            backupId, data);
}

bool DiskDocumentsStorage::getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::getBackupDescr, descr,
                            backupId);
}

bool DiskDocumentsStorage::removeBackup(qint64 id, const QByteArray &backupId)
{
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::removeBackup, id, backupId);
}

bool DiskDocumentsStorage::makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                                      const BackupData &data)
{
    // The backup operations don't drop a held list themselves; it goes only if the back-end emits
    // a change signal.
    return forwardToBackend(*m_backend, m_lastError, &IDocumentsStorage::makeBackup, backup, descr,
                            data);
}
