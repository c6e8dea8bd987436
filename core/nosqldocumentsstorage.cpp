#include "nosqldocumentsstorage.h"

#include "backupfiles.h"
#include "descriptorio.h"
#include "inivalues.h"
#include "itypesconfig.h"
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

QString NoSqlDocumentsStorage::backupsPath(qint64 id) const
{
    const QString folder = m_index.objectFolder(id);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("backups");
}

QString NoSqlDocumentsStorage::backupFolder(qint64 id, const QByteArray &backupId) const
{
    const QString backups = backupsPath(id);
    if (backups.isEmpty() || !isBackupId(backupId))
        return QString();
    return backups + QLatin1Char('/') + QString::fromLatin1(backupId);
}

bool NoSqlDocumentsStorage::writeData(const BaseDocumentDescr &descr, BaseData *data,
                                      const QString &path, QPixmap &preview, QString &pretext)
{
    if (!m_types->writeDocumentData(descr, data, preview, pretext, path)) {
        QFile::remove(path);
        return fail(translated("Can't write document file: ") + m_types->lastError());
    }
    return true;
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

    // The attributes come last: a folder without them is never taken for a document, and a
    // failed add takes its folder with it.
    std::unique_ptr<BaseData> empty(m_types->createDocumentData(added.type));
    QPixmap preview;
    QString pretext;
    if (!writeData(added, empty.get(), dataPath(added.id), preview, pretext)
        || !writeAttributes(added, nullptr)) {
        const QString error = m_lastError;
        removeObjectFolder(m_index.root(), added.id);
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
    const BaseDocumentDescr stored = m_index.value(id);
    // The folder leaves the storage first; what the content refers to (its pictures) is
    // released only once the document is surely gone.
    const bool removed = removeObjectFolder(m_index.root(), id, [this, &stored](const QString &folder) {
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
    changed.counter = stored.counter + 1;
    changed.modifiedAt = QDateTime::currentDateTime();

    // The index takes the new counter only once attributes and content are both on disk.
    const QString target = dataPath(changed.id);
    const QString temp = temporarySibling(target);
    QPixmap preview;
    QString pretext;
    if (!writeData(changed, data, temp, preview, pretext))
        return false;
    QString error;
    const bool committed = commitObjectFiles(
        temp, target, [&] { return writeAttributes(changed, &stored); },
        [&] { writeAttributes(stored, &changed); }, &error);
    if (!committed) {
        if (!error.isEmpty())
            m_lastError = translated("Can't write document file: ") + error;
        return false;
    }
    writePreviewAndPretext(m_index.objectFolder(changed.id), preview, pretext);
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
    if (!uncompressBackup(file.readAll(), bytes))
        return false;
    data.data = bytes;
    return true;
}

bool NoSqlDocumentsStorage::getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId)
{
    const QString folder = backupFolder(descr.id, backupId);
    const QString path = folder + QStringLiteral("/doc.descr");
    if (folder.isEmpty() || !QFileInfo(backupsPath(descr.id)).isDir() || !QFileInfo(path).isFile())
        return false;
    const CheckedIniFile checked(path);
    if (checked.path().isEmpty())
        return false;
    QSettings settings(checked.path(), QSettings::IniFormat);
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
    return removeDirRecursively(QDir(folder));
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

    DocumentBackup made = backup;
    DocumentBackup previous;
    const bool existed = QFileInfo::exists(folder);
    if (existed) {
        if (!QFileInfo::exists(descrFile))
            return fail(QStringLiteral("strange error {817ac7d7-f447-410f-88d6-54601fd6e6fb}"));
        const CheckedIniFile checked(descrFile);
        QSettings settings(checked.path(), QSettings::IniFormat);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return fail(QStringLiteral("strange error {69d62cab-32f1-4c81-be98-7dd14b2a0593}"));
        previous.title = settings.value(QStringLiteral("title")).toString();
        previous.counter = settings.value(QStringLiteral("counter")).toULongLong();
        previous.date = settings.value(QStringLiteral("date")).toDateTime();
        if (!previous.title.isEmpty()) {
            made.title = made.title.isEmpty()
                ? previous.title
                : made.title + QStringLiteral(" (was ") + previous.title + QLatin1Char(')');
        }
    } else if (!QDir().mkpath(folder)) {
        return fail(translated("can't write backup file"));
    }
    made.date = QDateTime::currentDateTime();
    made.counter = descr.counter;
    made.id = backupId;

    const auto writeDescription = [&descrFile](const DocumentBackup &b) {
        QSettings settings(descrFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("title"), b.title);
        settings.setValue(QStringLiteral("counter"), b.counter);
        settings.setValue(QStringLiteral("date"), b.date);
        settings.sync();
        return settings.status() == QSettings::NoError;
    };
    // The description goes last: a backup is listed only once its content is complete.
    bool written = writeFileAtomically(folder + QStringLiteral("/backup.data"), qCompress(data.data, -1));
    if (written) {
        QSettings settings(folder + QStringLiteral("/doc.descr"), QSettings::IniFormat);
        written = writeDocumentDescr(descr, settings);
    }
    written = written && writeDescription(made);
    if (!written) {
        // An earlier backup of the same content stays as it was.
        if (existed)
            writeDescription(previous);
        else
            removeDirRecursively(QDir(folder));
        return fail(translated("can't write backup file"));
    }
    backup = made;
    m_lastError.clear();
    return true;
}
