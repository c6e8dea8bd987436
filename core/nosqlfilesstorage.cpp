#include "nosqlfilesstorage.h"

#include "descriptorio.h"
#include "itypesconfig.h"
#include "storagefiles.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString untitled = QStringLiteral("[Untitled]");
const QString fileGroup = QStringLiteral("file");

// Only the group's own keys are written: whatever else the file holds stays.
bool writeFileDescr(const BaseFileDescr &d, QSettings &settings)
{
    settings.beginGroup(fileGroup);
    settings.setValue(QStringLiteral("counter"), d.counter);
    settings.setValue(QStringLiteral("createdAt"), d.createdAt);
    settings.setValue(QStringLiteral("description"), d.description);
    settings.setValue(QStringLiteral("documentId"), d.documentId);
    settings.setValue(QStringLiteral("keywords"), d.keywords);
    settings.setValue(QStringLiteral("modifiedAt"), d.modifiedAt);
    settings.setValue(QStringLiteral("moreAttribs"), attribsToBytes(d.moreAttribs));
    settings.setValue(QStringLiteral("parentId"), d.parentId);
    settings.setValue(QStringLiteral("title"), d.title);
    settings.setValue(QStringLiteral("type"), d.type);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Every field but the id; a missing key gives the type's empty value.
void readFileDescr(BaseFileDescr &d, QSettings &settings)
{
    settings.beginGroup(fileGroup);
    const auto value = [&settings](const char *key) {
        return settings.value(QLatin1String(key), QVariant());
    };
    d.counter = value("counter").toULongLong();
    d.createdAt = value("createdAt").toDateTime();
    d.description = value("description").toString();
    d.documentId = value("documentId").toLongLong();
    d.keywords = value("keywords").toStringList();
    d.modifiedAt = value("modifiedAt").toDateTime();
    d.moreAttribs = attribsFromBytes(value("moreAttribs").toByteArray());
    d.parentId = value("parentId").toLongLong();
    d.title = value("title").toString();
    d.type = value("type").toLongLong();
    settings.endGroup();
}

// The times of the file itself; without a birth time (file systems and kernels that do not
// report one) the last modification is the best creation time there is.
void takeFileTimes(BaseFileDescr &descr, const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        return;
    const QDateTime birth = file.birthTime();
    descr.modifiedAt = file.lastModified();
    descr.createdAt = birth.isValid() ? birth : descr.modifiedAt;
}

} // namespace

NoSqlFilesStorage::NoSqlFilesStorage(ITypesConfig *types, QObject *parent)
    : FolderObjectsStorage({"NoSqlFilesStorage", fileGroup,
                            "files left out, their attributes can't be read: ",
                            &writeFileDescr, &readFileDescr},
                           types, parent)
{
}

QString NoSqlFilesStorage::getFilePath(const BaseFileDescr &descr)
{
    const QString folder = m_index.objectFolder(descr.id);
    if (descr.isNull() || folder.isEmpty() || !isPlainName(descr.title))
        return QString();
    return folder + QStringLiteral("file/") + descr.title;
}

bool NoSqlFilesStorage::addObject(BaseFileDescr &descr)
{
    if (!checkOpen())
        return false;
    BaseFileDescr added = descr;
    if (added.title.isEmpty())
        added.title = untitled;
    // The title becomes a file name: it never reaches outside the object's folder.
    if (!isPlainName(added.title))
        return fail(translated("invalid file name"));
    added.createdAt = QDateTime::currentDateTime();
    added.modifiedAt = added.createdAt;

    added.id = m_index.createObjectFolder(QStringLiteral("file"));
    if (isNullId(added.id))
        return fail(translated("Can't create file on disk"));
    bool written = writeFileAtomically(getFilePath(added), QByteArray());
    if (!written)
        fail(translated("Can't write file on disk"));
    else
        written = writeAttributes(added, nullptr);
    if (!written) {
        const QString error = m_lastError;
        removeObjectFolder(m_index.root(), added.id);
        return fail(error);
    }
    m_index.store(added);
    descr = added;
    emit objectCreated(descr);
    return true;
}

bool NoSqlFilesStorage::deleteObject(qint64 id)
{
    if (!checkIndexed(id, "no document"))
        return false;
    if (!removeObjectFolder(m_index.root(), id))
        return fail(translated("can't remove document from disk"));
    // Child file objects keep their parentId: this storage leaves them where they are.
    m_index.remove(id);
    emit objectDeleted(id);
    return true;
}

bool NoSqlFilesStorage::getObjectDescr(BaseFileDescr &descr)
{
    if (!checkIndexed(descr.id, "no file"))
        return false;
    descr = m_index.value(descr.id);
    takeFileTimes(descr, getFilePath(descr));
    return true;
}

bool NoSqlFilesStorage::setObjectDescr(BaseFileDescr &descr)
{
    if (!checkIndexed(descr.id, "no file"))
        return false;
    const BaseFileDescr stored = m_index.value(descr.id);
    BaseFileDescr changed = descr;
    if (changed.title.isEmpty())
        changed.title = untitled;
    changed.counter = stored.counter + 1;

    // QFile::rename never replaces an existing file; a title that is no plain name has no
    // path and is refused like a name the file system rejects.
    const QString oldPath = getFilePath(stored);
    const QString newPath = getFilePath(changed);
    const bool renamed = changed.title != stored.title;
    if (renamed && (oldPath.isEmpty() || newPath.isEmpty() || !QFile::rename(oldPath, newPath)))
        return fail(translated("Can't rename file, check for invalid symbols"));
    if (!writeAttributes(changed, &stored)) {
        if (renamed && !QFile::rename(newPath, oldPath))
            qDebug() << "NoSqlFilesStorage::setObjectDescr: can't move back" << newPath;
        return false;
    }
    m_index.store(changed);
    descr = changed;
    emit objectDescrChanged(descr);
    return true;
}

bool NoSqlFilesStorage::setObjectData(BaseFileDescr &descr, BaseData *data)
{
    if (!checkIndexed(descr.id, "no document"))
        return false;
    const BaseFileDescr stored = m_index.value(descr.id);
    BaseFileDescr changed = descr;
    changed.counter = stored.counter + 1;
    // Data never renames: the bytes go to the file the index names.
    changed.title = stored.title;
    const QString path = getFilePath(changed);
    const auto *raw = dynamic_cast<const RawData *>(data);
    if (!raw || path.isEmpty())
        return fail(translated("Can't write file on disk"));

    // The new content is complete beside the file before the attributes change; the index
    // takes the new counter only once both are on disk.
    // Beside the object's folder entries rather than the file, whose name may already be as
    // long as a name can be.
    const QString temp = temporarySibling(m_index.objectFolder(changed.id) + QStringLiteral(".content"));
    QString error;
    if (!writeFileAtomically(temp, raw->data, &error)) {
        QFile::remove(temp);
        return fail(translated("Can't write file on disk"));
    }
    takeFileTimes(changed, temp);
    const bool committed = commitObjectFiles(
        temp, path, [&] { return writeAttributes(changed, &stored); },
        [&] { writeAttributes(stored, &changed); }, &error);
    if (!committed) {
        if (!error.isEmpty())
            m_lastError = translated("Can't write file on disk");
        return false;
    }
    // The content has no preview or excerpt of its own.
    removePreviewAndPretext(m_index.objectFolder(changed.id));
    m_index.store(changed);
    descr = changed;
    emit objectDescrChanged(descr);
    emit objectDataChanged(descr);
    return true;
}

bool NoSqlFilesStorage::getObjectData(const BaseFileDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    auto *raw = dynamic_cast<RawData *>(data);
    const QString path = getFilePath(descr);
    QFile file(path);
    if (!raw || path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return fail(translated("Can't read file from disk"));
    raw->data = file.readAll();
    return true;
}

QPixmap NoSqlFilesStorage::getPreview(const BaseFileDescr &descr)
{
    if (!descr.isNull()) {
        const QPixmap preview = readPreview(m_index.objectFolder(descr.id));
        if (!preview.isNull())
            return preview;
    }
    return m_types->fileTypeIcon(descr.type);
}

QString NoSqlFilesStorage::getPretext(const BaseFileDescr &descr)
{
    if (descr.isNull())
        return QString();
    return readPretext(m_index.objectFolder(descr.id));
}
