#include "nosqlfilesstorage.h"

#include "crashpoint.h"
#include "descriptorio.h"
#include "itypesconfig.h"
#include "pendingfiles.h"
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

void NoSqlFilesStorage::finishPending(const BaseFileDescr &descr, const PendingFile &file)
{
    bool done = true;
    QString error;
    if (file.suffix == QLatin1String(".content")) {
        done = replaceFile(file.path, getFilePath(descr), &error);
    } else if (file.suffix == QLatin1String(".rename")) {
        // A new title that the attributes took before the file was renamed: the file follows.
        QFile marker(file.path);
        BaseFileDescr old = descr;
        old.title = marker.open(QIODevice::ReadOnly) ? QString::fromUtf8(marker.readAll()) : QString();
        marker.close();
        const QString oldPath = getFilePath(old);
        const QString newPath = getFilePath(descr);
        if (!oldPath.isEmpty() && !newPath.isEmpty() && QFileInfo::exists(oldPath)
            && !QFileInfo::exists(newPath))
            done = QFile::rename(oldPath, newPath);
        QFile::remove(file.path);
    } else {
        FolderObjectsStorage::finishPending(descr, file);
        return;
    }
    if (!done) {
        qDebug() << "NoSqlFilesStorage::open: can't finish" << file.path << error;
        removeEntry(file.path);
    }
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
    // The object is whole in its staging folder before the folder takes its place.
    const QString staging = m_index.stagingFolder(added.id);
    bool written = writePendingFile(staging + QStringLiteral("file/") + added.title, QByteArray());
    if (!written)
        fail(translated("Can't write file on disk"));
    else
        written = writeAttributes(added, nullptr, staging);
    crashPoint("folderFiles.add.attributesWritten");
    if (written && !m_index.publishObjectFolder(added.id)) {
        fail(translated("Can't create file on disk"));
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
    if (renamed && (oldPath.isEmpty() || newPath.isEmpty() || QFileInfo::exists(newPath)
                    || !QFileInfo::exists(oldPath)))
        return fail(translated("Can't rename file, check for invalid symbols"));
    // The attributes take the new title first; a marker with the old one lets open rename the
    // file when a crash comes between the two.
    const QString marker = pendingPath(changed.id, changed.counter, QStringLiteral(".rename"));
    if (renamed && !writePendingFile(marker, stored.title.toUtf8(), nullptr, false))
        return fail(translated("Can't rename file, check for invalid symbols"));
    crashPoint("folderFiles.setDescr.markerWritten");
    if (!writeAttributes(changed, &stored)) {
        QFile::remove(marker);
        return false;
    }
    if (renamed) {
        crashPoint("folderFiles.setDescr.attributesWritten");
        if (!QFile::rename(oldPath, newPath)) {
            writeAttributes(stored, &changed);
            QFile::remove(marker);
            return fail(translated("Can't rename file, check for invalid symbols"));
        }
        crashPoint("folderFiles.setDescr.fileRenamed");
        QFile::remove(marker);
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

    // The new content waits under a name that carries the new counter; the attributes take
    // the counter, and only then does the content move in (see open).
    const QString temp = pendingPath(changed.id, changed.counter, QStringLiteral(".content"));
    QString error;
    if (!writePendingFile(temp, raw->data, &error))
        return fail(translated("Can't write file on disk"));
    crashPoint("folderFiles.setData.contentWritten");
    takeFileTimes(changed, temp);
    if (!writeAttributes(changed, &stored)) {
        QFile::remove(temp);
        return false;
    }
    crashPoint("folderFiles.setData.attributesWritten");
    if (!replaceFile(temp, path, &error)) {
        QFile::remove(temp);
        writeAttributes(stored, &changed);
        return fail(translated("Can't write file on disk"));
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
