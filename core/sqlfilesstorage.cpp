/*
 * Keeps each file object as a row of tblFiles plus a content file, named by the title, in a folder
 * of its own named by the row id. Adds, renames and content writes first put a complete pending
 * file or folder on disk, then change the row, then move the disk entry into place. The pending
 * name carries the row id and counter, which lets finishPending complete an interrupted step when
 * the storage opens. Reading a single descriptor merges the row's times with those of the content
 * file, while the listing uses the row alone. Changes made to a content file from outside come in
 * through onFileChanged and are stored as an ordinary descriptor update.
 */
#include "sqlfilesstorage.h"

#include "commonstranslator.h"
#include "crashpoint.h"
#include "descriptorio.h"
#include "itypesconfig.h"
#include "sidefiles.h"
#include "sqlcolumns.h"
#include "objectfilesremoval.h"
#include "pendingfiles.h"
#include "storagefiles.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QVariant>

namespace {

// Column order of tblFiles after "id"; rows are read by position in this order.
enum Column {
    // Type starts at 1 because the id is at position 0, and DocumentId ends at 12. The order has
    // to match columns() and the table itself, since the rows come from a select of every column.
    // DocumentId stays last because SQLite appends a column added by alter table.
    Type = 1, ParentId, Title, ModifiedAt, CreatedAt, Counter, Categories, Description, Keywords,
    Access, MoreAttribs, DocumentId
};

// bindDescr binds a placeholder of the same name for every entry, so a new column needs a name
// here, a position in Column and a bind there. The list is a function static, which makes it ready
// whenever the constructor asks for it.
const QStringList &columns()
{
    static const QStringList names = {
        QStringLiteral("type"),       QStringLiteral("parentId"),   QStringLiteral("title"),
        QStringLiteral("modifiedAt"), QStringLiteral("createdAt"),  QStringLiteral("counter"),
        QStringLiteral("categories"), QStringLiteral("description"), QStringLiteral("keywords"),
        QStringLiteral("access"),     QStringLiteral("moreAttribs"), QStringLiteral("documentId")};
    return names;
}

// Written at QDataStream version 12 (Qt 4.8) and read at the same version.
const QString untitled = QStringLiteral("[Untitled]");

// Without a birth time (file systems and kernels that do not report one) the last
// modification is the best creation time there is.
QDateTime creationTime(const QFileInfo &file)
{
    const QDateTime birth = file.birthTime();
    return birth.isValid() ? birth : file.lastModified();
}

// The cast gives null both for null data and for data of another type, so either returns false
// before the path is touched.
bool writeBytes(const QString &path, BaseData *data)
{
    const auto *raw = dynamic_cast<const RawData *>(data);
    return raw && writeFileAtomically(path, raw->data);
}

} // namespace

// Nothing is opened here; operations that check for an open database fail until open succeeds.
// getPreview calls through the types pointer, which is not owned and has to stay valid as long as
// previews are asked for.
SqlFilesStorage::SqlFilesStorage(ITypesConfig *types, QObject *parent)
    : SqlObjectsStorage({"SqlFilesStorage", "SqlFilesStorage::getHistoriesList: ",
                         "SqlFilesStorage::getStoryDescr: ", "SqlFilesStorage::setStoryDescr: "},
                        QStringLiteral("SqlFilesStorage_"), QStringLiteral("tblFiles"), columns(),
                        parent),
      m_types(types)
{
}

SqlFilesStorage::~SqlFilesStorage() = default;

// The title becomes the last part of a path, so a separator or a dot name would lead out of the
// object's folder. "a.txt" and "notes..txt" pass; "../a.txt" fails on the slash, and ".." is
// refused only as the whole name.
bool SqlFilesStorage::isPlainFileName(const QString &title)
{
    return !title.isEmpty() && title != QLatin1String(".") && title != QLatin1String("..")
        && !title.contains(QLatin1Char('/')) && !title.contains(QLatin1Char('\\'))
        && !title.contains(QChar(0));
}

// The column is added before the interrupted writes are finished, because that step works with
// rows of the table. If the database does not open, the storage stays closed and no pending file
// is touched.
void SqlFilesStorage::open(const QString &path)
{
    openDatabase(path, SqlStorageDatabase::Ids::Generated, "SqlFilesStorage::SqlFilesStorage: ");
    if (!isOpen())
        return;
    // Tables of versions before the column get it here; once it exists this fails harmlessly.
    QSqlQuery alter(m_database.database());
    alter.exec(QStringLiteral("alter table tblFiles add column documentId;"));
    finishInterruptedWrites();
}

// The suffix tells which operation was cut short, and the stored row supplies the target path. A
// step that cannot be finished is logged and its pending entry dropped, so one bad entry does not
// stop the storage from opening.
void SqlFilesStorage::finishPending(const BaseFileDescr &row, const PendingFile &file)
{
    QString error;
    bool done = true;
    if (file.suffix == QLatin1String(".folder")) {
        // The folder of an add: whatever holds its place belongs to no stored object.
        const QString folder = fileFolderPath(row.id);
        removeEntry(folder);
        done = QDir().rename(file.path, folder);
    } else if (file.suffix == QLatin1String(".content")) {
        done = replaceFile(file.path, getFilePath(row), &error);
    } else if (file.suffix == QLatin1String(".rename")) {
        // A new title that the row took before the file was renamed: the file follows.
        QFile marker(file.path);
        const QString oldTitle =
            marker.open(QIODevice::ReadOnly) ? QString::fromUtf8(marker.readAll()) : QString();
        marker.close();
        BaseFileDescr old = row;
        // Example: row 7 is titled "new.txt" and the marker holds "old.txt", so 7/old.txt becomes
        // 7/new.txt. If the old file is gone or the new name is taken, nothing is renamed. A
        // marker that cannot be read gives an empty title, hence an empty path and no rename.
        old.title = oldTitle;
        const QString oldPath = getFilePath(old);
        const QString newPath = getFilePath(row);
        if (!oldPath.isEmpty() && !newPath.isEmpty() && QFileInfo::exists(oldPath)
            && !QFileInfo::exists(newPath))
            done = QFile::rename(oldPath, newPath);
        // The marker goes whether or not a rename was needed, so the next open does not act on it
        // again.
        QFile::remove(file.path);
    } else {
        // Other suffixes are left to the base class, and the return keeps the failure handling
        // below from running for them.
        SqlObjectsStorage::finishPending(row, file);
        return;
    }
    if (!done) {
        qDebug() << "SqlFilesStorage::open: can't finish" << file.path << error;
        removeEntry(file.path);
    }
}

// Id 12 gives the folder "12" in the data folder, a layout that onFileChanged reads backwards to
// find the id. A null id or a missing data folder gives an empty string, which callers have to
// test before using the path.
QString SqlFilesStorage::fileFolderPath(qint64 id) const
{
    if (isNullId(id) || m_database.dataDir().isEmpty())
        return QString();
    return QDir(m_database.dataDir()).absolutePath() + QLatin1Char('/') + QString::number(id);
}

// The path follows the title in the descriptor passed in, not the one in the row, so a caller
// holding an outdated title gets a path where no file may be. An empty result means the object can
// have no path, and callers treat it as a failure.
QString SqlFilesStorage::getFilePath(const BaseFileDescr &descr)
{
    const QString folder = fileFolderPath(descr.id);
    if (folder.isEmpty() || !isPlainFileName(descr.title))
        return QString();
    return folder + QLatin1Char('/') + descr.title;
}

QString SqlFilesStorage::previewPath(qint64 id) const
{
    return m_database.dataPath(id, ".preview");
}

QString SqlFilesStorage::pretextPath(qint64 id) const
{
    return m_database.dataPath(id, ".pretext");
}

// Serves both the insert and the update. It does not bind :id, so every update has to bind that
// itself afterwards.
void SqlFilesStorage::bindDescr(QSqlQuery &q, const BaseFileDescr &d) const
{
    q.bindValue(QStringLiteral(":type"), d.type);
    q.bindValue(QStringLiteral(":parentId"), d.parentId);
    q.bindValue(QStringLiteral(":title"), d.title);
    q.bindValue(QStringLiteral(":modifiedAt"), d.modifiedAt);
    q.bindValue(QStringLiteral(":createdAt"), d.createdAt);
    q.bindValue(QStringLiteral(":counter"), d.counter);
    // Categories and access get fixed values for file objects, and descrFromRow leaves both
    // columns unread.
    q.bindValue(QStringLiteral(":categories"), QString(QLatin1String("")));
    q.bindValue(QStringLiteral(":description"), d.description);
    q.bindValue(QStringLiteral(":keywords"), d.keywords.join(QLatin1Char(',')));
    q.bindValue(QStringLiteral(":access"), 0);
    q.bindValue(QStringLiteral(":moreAttribs"), attribsToColumn(d.moreAttribs));
    q.bindValue(QStringLiteral(":documentId"), d.documentId);
}

// Values are taken by position, so the query must select all columns in table order. The
// substitute name only fills the returned descriptor; the row keeps its empty title.
BaseFileDescr SqlFilesStorage::descrFromRow(const QSqlQuery &q, const QString &untitledName) const
{
    BaseFileDescr d;
    d.id = q.value(0).toLongLong();
    d.type = q.value(Type).toLongLong();
    d.parentId = q.value(ParentId).toLongLong();
    d.title = q.value(Title).toString();
    if (d.title.isEmpty())
        d.title = untitledName;
    d.modifiedAt = dateTimeFromColumn(q.value(ModifiedAt));
    d.createdAt = dateTimeFromColumn(q.value(CreatedAt));
    d.counter = q.value(Counter).toULongLong();
    d.description = q.value(Description).toString();
    d.keywords = listFromColumn(q.value(Keywords));
    d.moreAttribs = attribsFromColumn(q.value(MoreAttribs));
    // Rows older than the column hold NULL there.
    const QVariant documentId = q.value(DocumentId);
    // NULL and a value that does not convert to a number both become -1, while a stored 0 stays 0.
    bool ok = false;
    const qint64 parsed = documentId.toLongLong(&ok);
    d.documentId = documentId.isNull() || !ok ? -1 : parsed;
    return d;
}

// Hands over each row as it is read instead of collecting them first. The times are those of the
// row; unlike readDescr, no content file is looked at, which spares a file system access per
// object.
bool SqlFilesStorage::selectAllNamed(const QString &untitledName,
                                     const std::function<void(const BaseFileDescr &)> &take)
{
    if (!checkOpen())
        return false;
    QSqlQuery q(m_database.database());
    // Forward only lets Qt skip caching the rows already passed, so the loop may move with next()
    // and nothing else.
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select * from tblFiles;"))
        || !exec(q, "SqlFilesStorage::getHistoriesList: "))
        return fail(QStringLiteral("internal error"));
    while (q.next())
        take(descrFromRow(q, untitledName));
    return true;
}

// The map is emptied before the query, so a failed call leaves it empty rather than holding old
// entries.
bool SqlFilesStorage::getObjectsMap(QMap<qint64, BaseFileDescr> &map)
{
    map = {};
    return selectAllNamed(QStringLiteral("file1"),
                          [&map](const BaseFileDescr &d) { map.insert(d.id, d); });
}

// Without a path or a regular file the times stay as they were, so callers set the values they
// want as a fallback beforehand.
void SqlFilesStorage::fillFileTimes(BaseFileDescr &descr, const QString &filePath) const
{
    if (filePath.isEmpty())
        return;
    const QFileInfo file(filePath);
    if (!file.exists() || !file.isFile())
        return;
    descr.createdAt = creationTime(file);
    descr.modifiedAt = file.lastModified();
}

void SqlFilesStorage::fillFileTimes(BaseFileDescr &descr)
{
    fillFileTimes(descr, getFilePath(descr));
}

// The row is read into a separate object, so a failed read leaves the caller's descriptor
// unchanged.
bool SqlFilesStorage::readDescr(qint64 id, BaseFileDescr &descr)
{
    BaseFileDescr stored;
    if (!readRow(id, stored))
        return false;
    // Each time is the later of the row's and the file's; the file wins within a second.
    descr = stored;
    fillFileTimes(descr);
    // msecsTo is positive when the row is later. With the row at 10:00:05.0 and the file at
    // 10:00:04.5 it gives 500 and the file's time stays; with the file at 10:00:03.0 it gives 2000
    // and the row's time is taken. A later file gives a negative number and stays.
    if (descr.createdAt.msecsTo(stored.createdAt) >= 1000)
        descr.createdAt = stored.createdAt;
    if (descr.modifiedAt.msecsTo(stored.modifiedAt) >= 1000)
        descr.modifiedAt = stored.modifiedAt;
    return true;
}

bool SqlFilesStorage::getObjectDescr(BaseFileDescr &descr)
{
    if (!checkOpen())
        return false;
    return readDescr(descr.id, descr);
}

bool SqlFilesStorage::createFileContent(const BaseFileDescr &descr)
{
    const QString path = getFilePath(descr);
    return !path.isEmpty() && QDir().mkpath(fileFolderPath(descr.id))
        && writeFileAtomically(path, QByteArray());
}

// A folder that is not there counts as removed. The test for an empty path matters because a QDir
// made from an empty string means the working directory.
bool SqlFilesStorage::removeFileFolder(qint64 id)
{
    const QString folder = fileFolderPath(id);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    return removeDirRecursively(QDir(folder));
}

// The folder must already exist, since it is not created here. The preview and excerpt arguments
// stay untouched because raw bytes supply neither.
bool SqlFilesStorage::writeFileContent(const BaseFileDescr &descr, BaseData *data, QPixmap &,
                                       QString &)
{
    const QString path = getFilePath(descr);
    return !path.isEmpty() && QFileInfo(fileFolderPath(descr.id)).isDir() && writeBytes(path, data);
}

// Accepts RawData only, and changes it only after the file has opened, so an early failure leaves
// the caller's data as it was.
bool SqlFilesStorage::readFileContent(const BaseFileDescr &descr, BaseData *data)
{
    auto *raw = dynamic_cast<RawData *>(data);
    const QString path = getFilePath(descr);
    if (!raw || path.isEmpty() || !QFileInfo(fileFolderPath(descr.id)).isDir())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    raw->data = file.readAll();
    return true;
}

// On success the descriptor holds the new id and creation times. Every failure after the insert
// sets the id back to -1, so the caller is not left with the id of a row that was taken back.
bool SqlFilesStorage::addObject(BaseFileDescr &descr)
{
    if (!checkOpen())
        return false;
    if (descr.title.isEmpty())
        descr.title = untitled;
    if (!isPlainFileName(descr.title))
        return fail(translated("invalid file name"));
    descr.createdAt = QDateTime::currentDateTime();
    descr.modifiedAt = descr.createdAt;

    // The row commits only once the object's folder and empty file are complete under a
    // pending name; open puts the folder in place or drops it, as the row says.
    m_database.begin();
    QSqlQuery &q = m_database.prepared(m_database.insertStatement());
    bindDescr(q, descr);
    if (!q.exec()) {
        qDebug() << "SqlFilesStorage::addObject: " << q.lastError().text() << ": "
                 << q.lastQuery();
        m_database.rollback();
        return fail(QStringLiteral("internal error"));
    }
    // The database assigns the id, and both the pending name and the final folder name need it,
    // which is why the insert comes before any work on disk.
    descr.id = q.lastInsertId().toLongLong();
    crashPoint("sqlFiles.add.rowInserted");

    const QString pending = pendingPath(descr.id, descr.counter, QStringLiteral(".folder"));
    const QString folder = fileFolderPath(descr.id);
    // mkdir fails when something already has the pending name, so that entry is removed and the
    // folder is tried once more.
    bool created = (QDir().mkdir(pending) || (removeEntry(pending) && QDir().mkdir(pending)))
        && writePendingFile(pending + QLatin1Char('/') + descr.title, QByteArray());
    crashPoint("sqlFiles.add.folderWritten");
    // The commit is tried only when the folder and its file are complete. A failed commit takes
    // the same way out as a disk error: the pending folder is removed and the transaction rolled
    // back.
    if (created && !m_database.commit()) {
        qDebug() << "SqlFilesStorage::addObject: " << m_database.driverError();
        created = false;
    }
    if (!created) {
        removeEntry(pending);
        m_database.rollback();
        descr.id = -1;
        return fail(translated("Can't create file on disk"));
    }
    crashPoint("sqlFiles.add.committed");
    // A folder under the new id holds nothing of a stored object.
    if (!renameNoReplace(pending, folder) && (!removeEntry(folder) || !QDir().rename(pending, folder))) {
        removeEntry(pending);
        // The row is already committed at this point, so a rollback can no longer undo it and it
        // is deleted by a statement of its own.
        QSqlQuery undo(m_database.database());
        undo.prepare(QStringLiteral("delete from tblFiles where id=:id;"));
        undo.bindValue(QStringLiteral(":id"), descr.id);
        undo.exec();
        descr.id = -1;
        return fail(translated("Can't create file on disk"));
    }
    // The signal comes after the row and the folder are both in place, so a receiver can read the
    // new object straight away.
    emit objectCreated(descr);
    return true;
}

// Deletes the object and then, by recursion, everything below it. With 2 under 1 and 3 under 2,
// deleting 1 emits objectDeleted for 1, 2 and 3 in that order. The result covers the object
// itself; a child that cannot be deleted does not turn it into a failure.
bool SqlFilesStorage::deleteObject(qint64 id)
{
    if (!checkOpen())
        return false;
    BaseFileDescr stored;
    if (!readRow(id, stored))
        return false;

    // The folder goes first and the row only once it is out of the way; when it cannot be
    // moved the file object stays whole.
    ObjectFilesRemoval removal(m_database.dataDir(), id);
    if (!removal.setAside({fileFolderPath(id), previewPath(id), pretextPath(id)}))
        return fail(translated("Can't remove file from disk"));
    crashPoint("sqlFiles.delete.filesAside");

    QSqlQuery q(m_database.database());
    q.prepare(QStringLiteral("delete from tblFiles where id=:id;"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!exec(q, "SqlFilesStorage::delObject: ")) {
        // The row is still there, so its files have to return to their places or the object would
        // be left without content.
        removal.restore();
        return false;
    }
    crashPoint("sqlFiles.delete.rowDeleted");
    // The files set aside are given up only after the row is gone, because until then restore may
    // still need them.
    removal.discard();
    emit objectDeleted(id);

    QList<qint64> children;
    if (getChildrenIds(id, children)) {
        for (qint64 child : qAsConst(children))
            deleteObject(child);
    }
    // A failed child may have left its message, which would not fit the success returned here.
    m_lastError.clear();
    return true;
}

// With an unchanged title only the row is written. A new title adds three steps around that: a
// marker before the row, the file rename after it, and the removal of the marker at the end.
bool SqlFilesStorage::setObjectDescr(BaseFileDescr &descr)
{
    if (!checkOpen())
        return false;
    if (descr.title.isEmpty())
        descr.title = QStringLiteral("file");
    BaseFileDescr stored;
    if (!readDescr(descr.id, stored))
        return false;
    descr.modifiedAt = QDateTime::currentDateTime();
    // The counter continues from the row and not from the caller's value. With 4 stored, both the
    // marker name and the updated row carry 5, so a marker left behind matches the row only if the
    // update went through.
    descr.counter = stored.counter + 1;

    const QString oldPath = getFilePath(stored);
    const QString newPath = getFilePath(descr);
    const bool renamed = descr.title != stored.title;
    // Used on the failure paths, so the caller's descriptor does not keep a time and counter that
    // were never stored.
    const auto restoreTimes = [&] {
        descr.modifiedAt = stored.modifiedAt;
        descr.counter = stored.counter;
    };
    // A title that is no plain name has no path and is refused like a name the file system
    // rejects; so is a name another file has.
    if (renamed && (oldPath.isEmpty() || newPath.isEmpty() || QFileInfo::exists(newPath)
                    || !QFileInfo::exists(oldPath))) {
        restoreTimes();
        return fail(translated("Can't rename file, check for invalid symbols"));
    }
    // The stored times of a file object follow its content file (a rename keeps them).
    fillFileTimes(descr, oldPath);

    // The row takes the new title first; a marker with the old one lets open rename the file
    // when a crash comes between the two.
    const QString marker = pendingPath(descr.id, descr.counter, QStringLiteral(".rename"));
    if (renamed && !writePendingFile(marker, stored.title.toUtf8(), nullptr, false)) {
        restoreTimes();
        return fail(translated("Can't rename file, check for invalid symbols"));
    }
    crashPoint("sqlFiles.setDescr.markerWritten");
    QSqlQuery &q = m_database.prepared(m_database.updateStatement());
    bindDescr(q, descr);
    q.bindValue(QStringLiteral(":id"), descr.id);
    if (!exec(q, "SqlFilesStorage::setStoryDescr: ")) {
        restoreTimes();
        if (renamed)
            QFile::remove(marker);
        return false;
    }
    if (renamed) {
        crashPoint("sqlFiles.setDescr.rowUpdated");
        // QFile::rename never replaces an existing file.
        if (!QFile::rename(oldPath, newPath)) {
            // The file kept its old name, so the row gets its former title, times and counter
            // back. This comes before the marker is removed, so that the marker is still there if
            // the program stops in between.
            QSqlQuery &back = m_database.prepared(m_database.updateStatement());
            bindDescr(back, stored);
            back.bindValue(QStringLiteral(":id"), stored.id);
            back.exec();
            QFile::remove(marker);
            restoreTimes();
            return fail(translated("Can't rename file, check for invalid symbols"));
        }
        crashPoint("sqlFiles.setDescr.fileRenamed");
        // A marker that survives a finished rename does no harm: the old name no longer exists, so
        // finishPending just drops it.
        QFile::remove(marker);
    }
    emit objectDescrChanged(descr);
    return true;
}

// Replaces the bytes of the content file; of the row, only the modification time and counter
// change. Other edits in the descriptor have to go through setObjectDescr.
bool SqlFilesStorage::setObjectData(BaseFileDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    BaseFileDescr stored;
    if (!readDescr(descr.id, stored))
        return false;
    // Data never renames: the bytes go to the file the row names.
    descr.title = stored.title;
    const QString path = getFilePath(descr);
    if (path.isEmpty() || !QFileInfo(fileFolderPath(descr.id)).isDir())
        return fail(translated("Can't write file on disk"));

    // The new content is complete under a name that carries the new counter before the row
    // changes; open renames it into place when the row holds that counter and drops it when
    // not.
    const quint64 counter = stored.counter + 1;
    // With counter 4 in the row the pending name carries 5. A crash before the update leaves the
    // row at 4 and the old content valid; a crash after it leaves 5, and the pending file becomes
    // the content.
    const QString tempPath = pendingPath(descr.id, counter, QStringLiteral(".content"));
    const auto *raw = dynamic_cast<const RawData *>(data);
    if (!raw || !writePendingFile(tempPath, raw->data))
        return fail(translated("Can't write file on disk"));
    crashPoint("sqlFiles.setData.contentWritten");
    // The pending file itself becomes the content, so its times are the ones to store; the row and
    // the file then agree after the move.
    fillFileTimes(descr, tempPath);

    QString error;
    if (!m_database.updateCounter(descr.id, descr.modifiedAt, counter, &error)) {
        qDebug() << "SqlFilesStorage::setObjectData: " << error;
        QFile::remove(tempPath);
        descr.modifiedAt = stored.modifiedAt;
        descr.createdAt = stored.createdAt;
        return fail(QStringLiteral("internal error"));
    }
    crashPoint("sqlFiles.setData.rowUpdated");
    if (!replaceFile(tempPath, path, &error)) {
        qDebug() << "SqlFilesStorage::setObjectData: can't replace content file:" << error;
        QFile::remove(tempPath);
        // The old content is still in place, so the row goes back to the time and counter that
        // belong to it.
        m_database.updateCounter(descr.id, stored.modifiedAt, stored.counter, nullptr);
        descr.modifiedAt = stored.modifiedAt;
        descr.createdAt = stored.createdAt;
        return fail(translated("Can't write file on disk"));
    }

    // The content has no preview or excerpt of its own.
    QFile::remove(previewPath(descr.id));
    QFile::remove(pretextPath(descr.id));
    // The caller's counter is raised only now, so every failure above leaves it as it was passed
    // in.
    descr.counter = counter;
    emit objectDescrChanged(descr);
    emit objectDataChanged(descr);
    return true;
}

// Reads by the title in the descriptor without looking up the row, so the descriptor should be a
// current one.
bool SqlFilesStorage::getObjectData(const BaseFileDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    if (!readFileContent(descr, data))
        return fail(translated("Can't read file from disk"));
    return true;
}

// A preview file that is missing or cannot be decoded gives a null pixmap, and the icon of the
// type takes its place. A closed storage or a null descriptor also gets the icon.
QPixmap SqlFilesStorage::getPreview(const BaseFileDescr &descr)
{
    if (!descr.isNull() && !m_database.dataDir().isEmpty()) {
        const QPixmap preview(previewPath(descr.id));
        if (!preview.isNull())
            return preview;
    }
    return m_types->documentTypeIcon(descr.type);
}

QString SqlFilesStorage::getPretext(const BaseFileDescr &descr)
{
    if (descr.isNull() || m_database.dataDir().isEmpty())
        return QString();
    return readPretextFile(pretextPath(descr.id));
}

// Accepts only a path of the form data folder, number, file name. For 12/a.txt the folder is "12"
// and its parent is the data folder, so the id is 12. For 12/sub/a.txt the parent is "12", and the
// path is ignored.
void SqlFilesStorage::onFileChanged(const QString &path)
{
    if (!isOpen() || path.isEmpty())
        return;
    const QFileInfo file(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QFileInfo folder(file.absolutePath());
    if (QDir::cleanPath(folder.absolutePath()) != QDir::cleanPath(QDir(m_database.dataDir()).absolutePath()))
        return;
    // Digits alone are accepted because toLongLong would also take a sign, as in "-5". A row of
    // digits too long for the type passes here and is stopped by the ok flag.
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    if (!number.match(folder.fileName()).hasMatch())
        return;
    bool ok = false;
    BaseFileDescr descr;
    descr.id = folder.fileName().toLongLong(&ok);
    if (!ok || !getObjectDescr(descr))
        return;
    // getObjectDescr may have kept a later time from the row; the file's own times replace it here
    // because the file is what changed.
    fillFileTimes(descr);
    // The title is the stored one, so this renames nothing. It writes the row with the next
    // counter and emits objectDescrChanged.
    setObjectDescr(descr);
}
