/*
 * Stores categories as rows of tblCategories, with a data file, a preview and an excerpt beside
 * the database, named by the row's id. The types object reads and writes the data files, while
 * this class keeps rows and files in step. New content is first completed under a pending name,
 * then the row changes, and only then are the files renamed into place. The counter in the row
 * decides whether an interrupted write is finished or dropped at the next open. Changes are
 * announced by signals once they are stored.
 */
#include "sqlcategoriesstorage.h"

#include "commonstranslator.h"
#include "crashpoint.h"
#include "descriptorio.h"
#include "itypesconfig.h"
#include "sidefiles.h"
#include "sqlcolumns.h"
#include "objectfilesremoval.h"
#include "storagefiles.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QSqlError>
#include <QVariant>

#include <memory>

namespace {

// Column order of tblCategories after "id"; rows are read by position in this order.
enum Column {
    // Numbering starts at 1 because position 0 is the id, which makes Counter 6 and Hashtags 12. A
    // new column must be added at the same place here and in columns(), and also in bindDescr and
    // descrFromRow.
    Type = 1, ParentId, Title, ModifiedAt, CreatedAt, Counter, Description, Keywords, Access,
    Background, MoreAttribs, Hashtags
};

// These names must match the placeholders that bindDescr fills.
const QStringList &columns()
{
    static const QStringList names = {
        QStringLiteral("type"),       QStringLiteral("parentId"),    QStringLiteral("title"),
        QStringLiteral("modifiedAt"), QStringLiteral("createdAt"),   QStringLiteral("counter"),
        QStringLiteral("description"), QStringLiteral("keywords"),   QStringLiteral("access"),
        QStringLiteral("background"), QStringLiteral("moreAttribs"), QStringLiteral("hashtags")};
    return names;
}

// The priority has no column of its own: it travels inside the attribute map.
const QString priorityKey = QStringLiteral("priority");
const QString untitled = QStringLiteral("[Untitled]");

} // namespace

SqlCategoriesStorage::SqlCategoriesStorage(ITypesConfig *types, QObject *parent)
    : SqlObjectsStorage({"SqlCategoriesStorage", "YTALocalHistoriesStorage::getHistoriesList: ",
                         "YTALocalHistoriesStorage::getStoryDescr: ",
                         "SqlCategoriesStorage::setObjectDescr: "},
                        QStringLiteral("SqlCategoriesStorage_"), QStringLiteral("tblCategories"),
                        columns(), parent),
      m_types(types)
{
}

SqlCategoriesStorage::~SqlCategoriesStorage() = default;

void SqlCategoriesStorage::open(const QString &path)
{
    openWithPrefix(path, QStringLiteral("SqlCategoriesStorage_"), Ids::Generated,
                 "SqlCategoriesStorage::SqlCategoriesStorage: ");
}

void SqlCategoriesStorage::openWithPrefix(const QString &path, const QString &connectionPrefix,
                                          Ids ids, const char *createDebugPrefix)
{
    m_database.setConnectionPrefix(connectionPrefix);
    openDatabase(path, ids, createDebugPrefix);
    // Comes last because it compares the pending files with the counters in the rows, which needs
    // the open database.
    finishInterruptedWrites();
}

QString SqlCategoriesStorage::dataPath(qint64 id) const
{
    return m_database.dataPath(id, ".zip");
}

QString SqlCategoriesStorage::previewPath(qint64 id) const
{
    return m_database.dataPath(id, ".preview");
}

QString SqlCategoriesStorage::pretextPath(qint64 id) const
{
    return m_database.dataPath(id, ".pretext");
}

// Fills every column but the id, which insertObject binds itself when the caller chooses it.
void SqlCategoriesStorage::bindDescr(QSqlQuery &q, const BaseCategoryDescr &d) const
{
    // Works on a copy, as the descriptor is const. An attribute that the caller stored under the
    // same key is overwritten by the priority.
    QVariantMap attribs = d.moreAttribs;
    attribs.insert(priorityKey, d.priority);
    q.bindValue(QStringLiteral(":type"), d.type);
    q.bindValue(QStringLiteral(":parentId"), d.parentId);
    q.bindValue(QStringLiteral(":title"), d.title);
    q.bindValue(QStringLiteral(":modifiedAt"), d.modifiedAt);
    q.bindValue(QStringLiteral(":createdAt"), d.createdAt);
    q.bindValue(QStringLiteral(":counter"), d.counter);
    q.bindValue(QStringLiteral(":description"), d.description);
    q.bindValue(QStringLiteral(":keywords"), d.keywords.join(QLatin1Char(',')));
    q.bindValue(QStringLiteral(":access"), d.access);
    // The alpha is part of the number: opaque red is 0xffff0000, or 4294901760, too large for a
    // signed 32-bit integer, so descrFromRow reads it with toUInt.
    q.bindValue(QStringLiteral(":background"), quint32(d.background.rgba()));
    q.bindValue(QStringLiteral(":moreAttribs"), attribsToColumn(attribs));
    q.bindValue(QStringLiteral(":hashtags"), d.hashtags.join(QLatin1Char(',')));
}

BaseCategoryDescr SqlCategoriesStorage::descrFromRow(const QSqlQuery &q) const
{
    BaseCategoryDescr d;
    d.id = q.value(0).toLongLong();
    d.type = q.value(Type).toLongLong();
    d.parentId = q.value(ParentId).toLongLong();
    d.title = q.value(Title).toString();
    // The placeholder is set in the descriptor only; reading does not change the row.
    if (d.title.isEmpty())
        d.title = untitled;
    d.modifiedAt = dateTimeFromColumn(q.value(ModifiedAt));
    d.createdAt = dateTimeFromColumn(q.value(CreatedAt));
    d.counter = q.value(Counter).toULongLong();
    d.description = q.value(Description).toString();
    d.keywords = listFromColumn(q.value(Keywords));
    d.access = q.value(Access).toInt();
    // QColor(QRgb) would drop the alpha; the column holds the whole ARGB number.
    d.background = QColor::fromRgba(q.value(Background).toUInt());
    d.moreAttribs = attribsFromColumn(q.value(MoreAttribs));
    // A row without this key gets priority 0. The key is then taken out of the map, so that
    // callers see the priority in one place only; bindDescr puts it back.
    d.priority = d.moreAttribs.value(priorityKey).toInt();
    d.moreAttribs.remove(priorityKey);
    d.hashtags = listFromColumn(q.value(Hashtags));
    return d;
}

bool SqlCategoriesStorage::getObjectDescr(BaseCategoryDescr &descr)
{
    if (!checkOpen())
        return false;
    // Reading into a local leaves the caller's descriptor untouched when the row cannot be read.
    BaseCategoryDescr stored;
    if (!readRow(descr.id, stored))
        return false;
    descr = stored;
    return true;
}

// Writes the data under a pending name and passes back the preview and excerpt that the type made
// from it. tempPath is set before anything can fail, so the caller can clean up by it in every
// case.
bool SqlCategoriesStorage::writeData(const BaseCategoryDescr &descr, quint64 counter,
                                     BaseData *data, QPixmap &preview, QString &pretext,
                                     QString &tempPath)
{
    // Named by the counter the row holds once the write takes effect (see open).
    tempPath = pendingPath(descr.id, counter, QStringLiteral(".zip"));
    if (!m_types->writeCategoryData(descr, data, preview, pretext, tempPath)) {
        QFile::remove(tempPath);
        return fail(translated("Can't write category file"));
    }
    return true;
}

bool SqlCategoriesStorage::commitData(const QString &tempPath, qint64 id)
{
    // No pending file means that the type wrote none, which counts as success and leaves a present
    // data file alone.
    if (!QFileInfo::exists(tempPath))
        return true;
    QString error;
    if (!replaceFile(tempPath, dataPath(id), &error)) {
        qDebug() << "SqlCategoriesStorage: can't replace data file:" << error;
        QFile::remove(tempPath);
        return fail(translated("Can't write category file"));
    }
    return true;
}

bool SqlCategoriesStorage::addObject(BaseCategoryDescr &descr)
{
    if (!checkOpen())
        return false;
    return insertObject(descr, Ids::Generated);
}

// Adds the row and its first data file. The insert has to come first, because a generated id is
// known only afterwards and the file name contains it; the open transaction keeps the row
// provisional until the file is complete.
bool SqlCategoriesStorage::insertObject(BaseCategoryDescr &descr, Ids ids)
{
    if (descr.title.isEmpty())
        return fail(QStringLiteral("invalid params"));
    // Times set by the caller are replaced, and a new category starts with both equal.
    descr.createdAt = QDateTime::currentDateTime();
    descr.modifiedAt = descr.createdAt;

    static const QString insertWithId = sqlInsertStatement(
        QStringLiteral("tblCategories"), QStringList{QStringLiteral("id")} + columns());
    // The row commits only once its data file is complete under a pending name (see open).
    m_database.begin();
    QSqlQuery &q = m_database.prepared(ids == Ids::Generated ? m_database.insertStatement()
                                                             : insertWithId);
    if (ids == Ids::Callers)
        q.bindValue(QStringLiteral(":id"), descr.id);
    bindDescr(q, descr);
    if (!exec(q, "YTALocalHistoriesStorage::addStory: ")) {
        m_database.rollback();
        return false;
    }
    const qint64 callersId = descr.id;
    if (ids == Ids::Generated)
        descr.id = q.lastInsertId().toLongLong();
    crashPoint("sqlCategories.add.rowInserted");

    // A new category gets the empty data of its type. The preview and excerpt that come with it
    // are not stored here; setObjectData writes those files.
    std::unique_ptr<BaseData> empty(m_types->createCategoryData(descr.type));
    QPixmap preview;
    QString pretext;
    QString tempPath;
    // The file carries the counter just bound to the row, not one more: with id 12 and counter 0
    // it is ".pending-12-0.zip".
    bool written = writeData(descr, descr.counter, empty.get(), preview, pretext, tempPath);
    crashPoint("sqlCategories.add.dataWritten");
    if (written && !m_database.commit()) {
        qDebug() << "SqlCategoriesStorage::addObject: " << m_database.driverError();
        fail(QStringLiteral("internal error"));
        written = false;
    }
    if (!written) {
        QFile::remove(tempPath);
        m_database.rollback();
        // The descriptor must not keep the id of a row that was rolled back: a generated id
        // becomes -1, a caller's own id stays.
        descr.id = callersId;
        if (ids == Ids::Generated)
            descr.id = -1;
        return false;
    }
    crashPoint("sqlCategories.add.committed");
    if (!commitData(tempPath, descr.id)) {
        // The transaction is already committed, so rollback can no longer help and the row is
        // deleted by a statement of its own. The reason from commitData is kept across this and
        // reported at the end.
        const QString error = m_lastError;
        QSqlQuery undo(m_database.database());
        undo.prepare(QStringLiteral("delete from tblCategories where id=:id;"));
        undo.bindValue(QStringLiteral(":id"), descr.id);
        undo.exec();
        if (ids == Ids::Generated)
            descr.id = -1;
        return fail(error);
    }
    emit objectCreated(descr);
    return true;
}

bool SqlCategoriesStorage::deleteObject(qint64 id)
{
    if (!checkOpen())
        return false;

    // The files go first and the row only once they are out of the way; when they cannot be
    // moved the category stays whole.
    ObjectFilesRemoval removal(m_database.dataDir(), id);
    if (!removal.setAside({dataPath(id), previewPath(id), pretextPath(id)}))
        return fail(translated("Can't remove category file"));
    crashPoint("sqlCategories.delete.filesAside");

    QSqlQuery q(m_database.database());
    q.prepare(QStringLiteral("delete from tblCategories where id=:id;"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!exec(q, "YTALocalHistoriesStorage::delStory: ")) {
        // The row is still there, so its files go back to their names.
        removal.restore();
        return false;
    }
    crashPoint("sqlCategories.delete.rowDeleted");
    // Only now, with the row gone, are the files given up for good.
    removal.discard();
    emit objectDeleted(id);

    QList<BaseCategoryDescr> children;
    // Direct children would point to an id that no longer exists, so they move to parentId -1.
    // Each goes through setObjectDescr and so sends its own objectDescrChanged, after
    // objectDeleted; deeper descendants keep their parents.
    if (getChildren(id, children)) {
        for (BaseCategoryDescr &child : children) {
            child.parentId = -1;
            setObjectDescr(child);
        }
    }
    // The category itself is deleted by now, so an error from updating a child is not left behind
    // as the result of this call.
    m_lastError.clear();
    return true;
}

bool SqlCategoriesStorage::setObjectDescr(BaseCategoryDescr &descr)
{
    if (!checkOpen())
        return false;
    // Unlike insertObject, which refuses an empty title, this fills in the placeholder, also in
    // the caller's descriptor.
    if (descr.title.isEmpty())
        descr.title = untitled;
    BaseCategoryDescr stored;
    if (!readRow(descr.id, stored))
        return false;
    if (!rewriteRow(descr, stored))
        return false;
    emit objectDescrChanged(descr);
    return true;
}

bool SqlCategoriesStorage::setObjectData(BaseCategoryDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    BaseCategoryDescr stored;
    if (!readRow(descr.id, stored))
        return false;

    // Data, preview and excerpt wait under names that carry the new counter until the row
    // holds it; open finishes the write from them when a crash came after the row changed.
    const QDateTime now = QDateTime::currentDateTime();
    // Counts on from the row, not from the caller's descriptor, which may be older. With id 12 and
    // a stored counter of 7 the data waits in ".pending-12-8.zip": after a crash a row still at 7
    // means that the write never took effect, a row at 8 that it has to be finished.
    const quint64 counter = stored.counter + 1;
    QPixmap preview;
    QString pretext;
    QString tempPath;
    if (!writeData(descr, counter, data, preview, pretext, tempPath))
        return false;
    const QString previewPending = pendingPath(descr.id, counter, QStringLiteral(".preview"));
    const QString pretextPending = pendingPath(descr.id, counter, QStringLiteral(".pretext"));
    // A failure here is logged and does not stop the write; the flags tell the commit below which
    // files there are.
    const PendingSideFiles sideFiles = writePendingPreviewAndPretext(
        previewPending, previewPath(descr.id), pretextPending, pretextPath(descr.id), preview, pretext,
        "SqlCategoriesStorage::setObjectData:");
    // Removes all three names without asking which were written, as removing a missing file does
    // no harm.
    const auto dropPending = [&] {
        QFile::remove(tempPath);
        QFile::remove(previewPending);
        QFile::remove(pretextPending);
    };
    crashPoint("sqlCategories.setData.filesWritten");

    QString error;
    // The write takes effect here. Before this a failure just drops the pending files; after it
    // the row has to be set back as well.
    if (!m_database.updateCounter(descr.id, now, counter, &error)) {
        qDebug() << "SqlCategoriesStorage::setObjectData: " << error;
        dropPending();
        return fail(QStringLiteral("internal error"));
    }
    crashPoint("sqlCategories.setData.rowUpdated");
    if (QFileInfo::exists(tempPath) && !replaceFile(tempPath, dataPath(descr.id), &error)) {
        qDebug() << "SqlCategoriesStorage: can't replace data file:" << error;
        dropPending();
        // The old data file is still in place, so the row returns to the time and counter that
        // belong to it.
        m_database.updateCounter(descr.id, stored.modifiedAt, stored.counter, nullptr);
        return fail(translated("Can't write category file"));
    }
    commitPendingPreviewAndPretext(sideFiles, previewPending, previewPath(descr.id), pretextPending,
                                   pretextPath(descr.id), "SqlCategoriesStorage::setObjectData:");
    // The caller's descriptor changes only after success, so a failed call leaves it with its old
    // time and counter.
    descr.modifiedAt = now;
    descr.counter = counter;
    // Two signals, because the new time and counter change the descriptor as well as the data.
    emit objectDescrChanged(descr);
    emit objectDataChanged(descr);
    return true;
}

bool SqlCategoriesStorage::getObjectData(const BaseCategoryDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    if (!m_types->readCategoryData(descr, data, dataPath(descr.id)))
        return fail(translated("Can't read category file"));
    return true;
}

QPixmap SqlCategoriesStorage::getPreview(const BaseCategoryDescr &descr)
{
    if (!descr.isNull() && !m_database.dataDir().isEmpty()) {
        const QPixmap preview(previewPath(descr.id));
        // A missing or unreadable picture loads as a null pixmap and falls through to the type's
        // icon, as do a null descriptor and an empty data folder.
        if (!preview.isNull())
            return preview;
    }
    return m_types->categoryTypeIcon(descr.type);
}

QString SqlCategoriesStorage::getPretext(const BaseCategoryDescr &descr)
{
    // Empty here too, so the caller cannot tell a category without an excerpt from a storage
    // without a data folder.
    if (descr.isNull() || m_database.dataDir().isEmpty())
        return QString();
    return readPretextFile(pretextPath(descr.id));
}
