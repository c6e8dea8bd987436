/*
 * Stores documents as folders on disk, answers for their descriptors from an index in memory, and
 * keeps backups in a subfolder of each document. Adding builds the whole folder in a staging place
 * and publishes it; changing content writes pending files, then the attributes with the next
 * counter, then moves the files in. For documents, disk comes before index, index before the
 * caller's descriptor, and signals last. A backup's folder is named by a hash of its descriptor
 * and data, so making the same backup again replaces the earlier one; backups are read from disk
 * on request, not from the index.
 */
#include "nosqldocumentsstorage.h"

#include "backupfiles.h"
#include "crashpoint.h"
#include "descriptorio.h"
#include "inivalues.h"
#include "itypesconfig.h"
#include "pendingfiles.h"
#include "sidefiles.h"
#include "storagefiles.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

const QString untitled = QStringLiteral("[Untitled]");
const QString documentGroup = QStringLiteral("document");

// The kind's reader: a damaged group is caught by the attributes file check before this.
void readDocumentGroup(BaseDocumentDescr &descr, QSettings &settings)
{
    readDocumentDescr(descr, settings);
}

} // namespace

NoSqlDocumentsStorage::NoSqlDocumentsStorage(ITypesConfig *types, QObject *parent)
    : FolderObjectsStorage({"NoSqlDocumentsStorage", documentGroup,
                            "documents left out, their attributes can't be read: ",
                            &writeDocumentDescr, &readDocumentGroup},
                           types, parent)
{
}

// Empty when the index gives no folder for the id, so that no path "backups" relative to the
// working folder is ever made.
QString NoSqlDocumentsStorage::backupsPath(qint64 id) const
{
    const QString folder = m_index.objectFolder(id);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("backups");
}

// The backup id is checked before it becomes part of a path, so text that is no backup id can't
// lead to another folder. Empty means there is no such place.
QString NoSqlDocumentsStorage::backupFolder(qint64 id, const QByteArray &backupId) const
{
    const QString backups = backupsPath(id);
    if (backups.isEmpty() || !isBackupId(backupId))
        return QString();
    return backups + QLatin1Char('/') + QString::fromLatin1(backupId);
}

// Writes the content to the path and flushes it to disk, so that attributes written afterwards
// don't announce content a power loss could still take. A type that writes no file counts as
// success. On failure the path is removed, so the caller has no content file to clean up.
bool NoSqlDocumentsStorage::writeData(const BaseDocumentDescr &descr, BaseData *data,
                                      const QString &path, QPixmap &preview, QString &pretext)
{
    QString error;
    if (!m_types->writeDocumentData(descr, data, preview, pretext, path))
        error = m_types->lastError();
    else if (QFileInfo::exists(path) && !syncFileToDisk(path, &error))
        qDebug() << "NoSqlDocumentsStorage: can't sync" << path << error;
    else
        return true;
    QFile::remove(path);
    return fail(translated("Can't write document file: ") + error);
}

bool NoSqlDocumentsStorage::addObject(BaseDocumentDescr &descr)
{
    if (!checkOpen())
        return false;
    BaseDocumentDescr added = descr;
    if (added.title.isEmpty())
        added.title = untitled;
    added.createdAt = QDateTime::currentDateTime();
    added.modifiedAt = added.createdAt;
    added.realCreatedAt = added.createdAt;

    added.id = m_index.createObjectFolder();
    if (isNullId(added.id))
        return fail(translated("Can't create document on disk"));

    // The document is whole in its staging folder before the folder takes its place; a
    // failed add takes the folder with it.
    const QString staging = m_index.stagingFolder(added.id);
    // The document starts with the content of a new, empty data object of its type; real content
    // comes later through setObjectData.
    std::unique_ptr<BaseData> empty(m_types->createDocumentData(added.type));
    QPixmap preview;
    QString pretext;
    bool written = writeData(added, empty.get(), staging + QStringLiteral("data.bin"), preview, pretext);
    crashPoint("folderDocuments.add.dataWritten");
    // After a failed content write the attributes are skipped, and the message that writeData left
    // stays the one reported.
    written = written && writeAttributes(added, nullptr, staging);
    crashPoint("folderDocuments.add.attributesWritten");
    if (written && !m_index.publishObjectFolder(added.id)) {
        fail(translated("Can't create document on disk"));
        written = false;
    }
    if (!written) {
        const QString error = m_lastError;
        removeStaleEntry(staging);
        return fail(error);
    }
    m_index.store(added);
    descr = added;
    emit objectCreated(descr);
    return true;
}

bool NoSqlDocumentsStorage::deleteObject(qint64 id)
{
    if (!checkIndexed(id, "no document"))
        return false;
    // Copied now because the callback needs the type to read the content and the release needs the
    // descriptor.
    const BaseDocumentDescr stored = m_index.value(id);
    // The folder leaves the storage first; what the content refers to (its pictures) is
    // released only once the document is surely gone.
    const bool removed = removeObjectFolder(m_index.root(), id, [this, &stored](const QString &folder) {
        // Reads data.bin in the folder it is handed, not at dataPath, as the folder has left its
        // place by then. Content that can't be read doesn't stop the deletion.
        std::unique_ptr<BaseData> data(m_types->createDocumentData(stored.type));
        if (data && m_types->readDocumentData(stored, data.get(), folder + QStringLiteral("data.bin")))
            m_types->releaseDocumentResources(stored, data.get());
    });
    m_lastError.clear();
    if (!removed)
        return fail(translated("can't remove document from disk"));
    // Children keep their parentId: this storage leaves them where they are.
    m_index.remove(id);
    emit objectDeleted(id);
    return true;
}

bool NoSqlDocumentsStorage::getObjectDescr(BaseDocumentDescr &descr)
{
    if (!checkIndexed(descr.id, "no document"))
        return false;
    descr = m_index.value(descr.id);
    return true;
}

bool NoSqlDocumentsStorage::setObjectDescr(BaseDocumentDescr &descr)
{
    if (!checkIndexed(descr.id, "no document"))
        return false;
    const BaseDocumentDescr stored = m_index.value(descr.id);
    BaseDocumentDescr changed = descr;
    if (changed.title.isEmpty())
        changed.title = untitled;
    // Taken from the stored descriptor, so a caller holding an old copy can't turn the count back:
    // with 4 stored and 2 given, 5 is written.
    changed.counter = stored.counter + 1;
    changed.modifiedAt = QDateTime::currentDateTime();
    if (!writeAttributes(changed, &stored))
        return false;
    m_index.store(changed);
    descr = changed;
    emit objectDescrChanged(descr);
    return true;
}

bool NoSqlDocumentsStorage::setObjectData(BaseDocumentDescr &descr, BaseData *data)
{
    if (!checkIndexed(descr.id, "no document"))
        return false;
    const BaseDocumentDescr stored = m_index.value(descr.id);
    BaseDocumentDescr changed = descr;
    // This counter also names the pending files, so it is fixed before any path is made: with 4
    // stored, all three carry 5.
    changed.counter = stored.counter + 1;
    changed.modifiedAt = QDateTime::currentDateTime();

    // Content, preview and excerpt wait under names that carry the new counter; the
    // attributes take the counter, and only then do the files move in. Open finishes the
    // write from them when a crash came after the attributes, and drops them when before.
    const QString folder = m_index.objectFolder(changed.id);
    const QString target = dataPath(changed.id);
    const QString temp = pendingPath(changed.id, changed.counter, QStringLiteral(".data"));
    const QString previewPending = pendingPath(changed.id, changed.counter, QStringLiteral(".preview"));
    const QString pretextPending = pendingPath(changed.id, changed.counter, QStringLiteral(".pretext"));
    QPixmap preview;
    QString pretext;
    // On failure writeData has already removed its own file, and preview and excerpt aren't
    // written yet, so nothing is left to drop.
    if (!writeData(changed, data, temp, preview, pretext))
        return false;
    const PendingSideFiles sideFiles = writePendingPreviewAndPretext(
        previewPending, folder + QStringLiteral("preview.jpg"), pretextPending, folder + QStringLiteral("pretext.txt"), preview, pretext,
        "NoSqlDocumentsStorage::setObjectData:");
    const auto dropPending = [&] {
        QFile::remove(temp);
        QFile::remove(previewPending);
        QFile::remove(pretextPending);
    };
    crashPoint("folderDocuments.setData.filesWritten");
    // The turning point: before this the old document is whole on disk and the pending files don't
    // count; after it they belong to the counter in force.
    if (!writeAttributes(changed, &stored)) {
        dropPending();
        return false;
    }
    crashPoint("folderDocuments.setData.attributesWritten");
    QString error;
    // A type that wrote no file leaves data.bin as it is. When the move fails, the attributes
    // already hold the new counter, so the stored ones are written back over them.
    if (QFileInfo::exists(temp) && !replaceFile(temp, target, &error)) {
        dropPending();
        writeAttributes(stored, &changed);
        return fail(translated("Can't write document file: ") + error);
    }
    crashPoint("folderDocuments.setData.contentRenamed");
    commitPendingPreviewAndPretext(sideFiles, previewPending, folder + QStringLiteral("preview.jpg"),
                                   pretextPending, folder + QStringLiteral("pretext.txt"),
                                   "NoSqlDocumentsStorage::setObjectData:");
    m_index.store(changed);
    descr = changed;
    emit objectDescrChanged(descr);
    emit objectDataChanged(descr);
    return true;
}

bool NoSqlDocumentsStorage::getObjectData(const BaseDocumentDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    // The path comes from the id and the type from the caller's descriptor, so the two must belong
    // together.
    if (!m_types->readDocumentData(descr, data, dataPath(descr.id)))
        return fail(translated("Can't read document file: ") + m_types->lastError());
    return true;
}

QPixmap NoSqlDocumentsStorage::getPreview(const BaseDocumentDescr &descr)
{
    if (descr.isNull())
        return QPixmap();
    return readPreview(m_index.objectFolder(descr.id));
}

QString NoSqlDocumentsStorage::getPretext(const BaseDocumentDescr &descr)
{
    if (descr.isNull())
        return QString();
    return readPretext(m_index.objectFolder(descr.id));
}

bool NoSqlDocumentsStorage::getBackups(qint64 id, QList<DocumentBackup> &list)
{
    list.clear();
    const QString backups = backupsPath(id);
    // A document without backups may have no folder for them, which gives an empty list and not a
    // failure.
    if (backups.isEmpty() || !QFileInfo(backups).isDir())
        return true;
    const QStringList folders = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        // A folder this storage did not name could never be read or removed by its id.
        if (!isBackupId(folder.toUtf8()))
            continue;
        const QString descrFile = backups + QLatin1Char('/') + folder + QStringLiteral("/backup.descr");
        if (!QFileInfo::exists(descrFile))
            continue;
        // The settings are read from the path the check gives, and an empty one means the file
        // can't be used; such a backup is passed over, so that one bad folder doesn't hide the
        // rest.
        const CheckedIniFile checked(descrFile);
        if (checked.path().isEmpty())
            continue;
        QSettings settings(checked.path(), QSettings::IniFormat);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            continue;
        DocumentBackup backup;
        backup.title = settings.value(QStringLiteral("title")).toString();
        backup.date = settings.value(QStringLiteral("date")).toDateTime();
        backup.counter = settings.value(QStringLiteral("counter")).toULongLong();
        // A missing date key reads as an invalid time, so this also leaves out a file without that
        // key.
        if (!backup.date.isValid())
            continue;
        backup.id = folder.toUtf8();
        list << backup;
    }
    return true;
}

bool NoSqlDocumentsStorage::getBackupData(qint64 id, const QByteArray &backupId, BackupData &data)
{
    const QString folder = backupFolder(id, backupId);
    if (folder.isEmpty() || !QFileInfo(backupsPath(id)).isDir())
        return false;
    QFile file(folder + QStringLiteral("/backup.data"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes;
    // Unpacked into a local first, so the caller's data changes only when the whole backup was
    // read.
    if (!uncompressBackup(file.readAll(), bytes))
        return false;
    data.data = bytes;
    return true;
}

bool NoSqlDocumentsStorage::getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId)
{
    const QString folder = backupFolder(descr.id, backupId);
    // doc.descr holds the document's descriptor at the time of the backup, backup.descr the title,
    // date and counter shown in the list.
    const QString path = folder + QStringLiteral("/doc.descr");
    if (folder.isEmpty() || !QFileInfo(backupsPath(descr.id)).isDir() || !QFileInfo(path).isFile())
        return false;
    const CheckedIniFile checked(path);
    if (checked.path().isEmpty())
        return false;
    QSettings settings(checked.path(), QSettings::IniFormat);
    // The group must be there before the descriptor is touched; up to here a failure leaves the
    // caller's descriptor unchanged.
    if (!holdsIniGroup(settings, documentGroup))
        return false;
    readDocumentDescr(descr, settings);
    return true;
}

bool NoSqlDocumentsStorage::removeBackup(qint64 id, const QByteArray &backupId)
{
    const QString folder = backupFolder(id, backupId);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Out of the listing in one step, so that a crash never leaves half a backup listed.
    const QString aside = m_index.root() + QStringLiteral(".backup-removed-") + QString::number(id)
        + QLatin1Char('-') + QString::fromUtf8(backupId);
    // A leftover of the same name would make the rename fail.
    if (QFileInfo::exists(aside))
        removeEntry(aside);
    if (!QDir().rename(folder, aside))
        return false;
    crashPoint("folderDocuments.removeBackup.movedAside");
    // The backup is already off the list here; the result tells whether its files are gone too.
    return removeEntry(aside);
}

bool NoSqlDocumentsStorage::makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                                       const BackupData &data)
{
    if (descr.isNull() || !isOpen())
        return false;
    // A backup never makes the folder of a document that is not there: a folder without
    // attributes would hold its id and its backups for whatever gets that id next.
    if (!QFileInfo(m_index.objectFolder(descr.id)).isDir())
        return fail(translated("no document"));
    const QByteArray backupId = contentHash(descr, data);
    const QString folder = backupsPath(descr.id) + QLatin1Char('/') + QString::fromLatin1(backupId);
    const QString descrFile = folder + QStringLiteral("/backup.descr");

    // Only the title is taken from the caller; id, date and counter are set below. The copy keeps
    // the argument unchanged on failure.
    DocumentBackup made = backup;
    if (QFileInfo::exists(folder)) {
        if (!QFileInfo::exists(descrFile))
            return fail(QStringLiteral("strange error {817ac7d7-f447-410f-88d6-54601fd6e6fb}"));
        const CheckedIniFile checked(descrFile);
        QSettings settings(checked.path(), QSettings::IniFormat);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return fail(QStringLiteral("strange error {69d62cab-32f1-4c81-be98-7dd14b2a0593}"));
        const QString previousTitle = settings.value(QStringLiteral("title")).toString();
        if (!previousTitle.isEmpty()) {
            // With "Draft" stored, a new title "Final" gives "Final (was Draft)" and an empty one
            // keeps "Draft".
            made.title = made.title.isEmpty()
                ? previousTitle
                : made.title + QStringLiteral(" (was ") + previousTitle + QLatin1Char(')');
        }
    }
    made.date = QDateTime::currentDateTime();
    made.counter = descr.counter;
    made.id = backupId;

    // The backup is made whole in a hidden folder of the root and then takes the place of the
    // folder readers list in one step (an earlier backup of the same content stays as it was
    // until then); open drops a staging folder that a crash left behind.
    const QString staging = m_index.root() + QStringLiteral(".backup-") + QString::number(descr.id)
        + QLatin1Char('-') + QString::fromLatin1(backupId);
    if (QFileInfo::exists(staging))
        removeEntry(staging);
    // The steps stop at the first failure. The document's backups folder has to exist before the
    // swap, as the finished folder moves into it.
    bool written = QDir().mkpath(staging) && QDir().mkpath(backupsPath(descr.id))
        && writePendingFile(staging + QStringLiteral("/backup.data"), qCompress(data.data, -1));
    if (written) {
        QSettings settings(staging + QStringLiteral("/doc.descr"), QSettings::IniFormat);
        written = writeDocumentDescr(descr, settings);
    }
    if (written) {
        // The braces end the life of the settings object before the folder moves, so it has
        // nothing left to write under the old path.
        QSettings settings(staging + QStringLiteral("/backup.descr"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("title"), made.title);
        settings.setValue(QStringLiteral("counter"), made.counter);
        settings.setValue(QStringLiteral("date"), made.date);
        settings.sync();
        written = settings.status() == QSettings::NoError;
    }
    crashPoint("folderDocuments.makeBackup.staged");
    written = written && swapFolderInto(staging, folder);
    if (!written) {
        removeEntry(staging);
        return fail(translated("can't write backup file"));
    }
    crashPoint("folderDocuments.makeBackup.swapped");
    // Whatever the swap left under the staging name is deleted; a failure here doesn't change the
    // result, as the new backup is in place.
    if (QFileInfo::exists(staging))
        removeEntry(staging);
    backup = made;
    m_lastError.clear();
    return true;
}
