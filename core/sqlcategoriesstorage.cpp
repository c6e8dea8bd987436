#include "sqlcategoriesstorage.h"

#include "commonstranslator.h"
#include "descriptorio.h"
#include "itypesconfig.h"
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
    Type = 1, ParentId, Title, ModifiedAt, CreatedAt, Counter, Description, Keywords, Access,
    Background, MoreAttribs, Hashtags
};

const QStringList &columns()
{
    static const QStringList names = {
        QStringLiteral("type"),       QStringLiteral("parentId"),    QStringLiteral("title"),
        QStringLiteral("modifiedAt"), QStringLiteral("createdAt"),   QStringLiteral("counter"),
        QStringLiteral("description"), QStringLiteral("keywords"),   QStringLiteral("access"),
        QStringLiteral("background"), QStringLiteral("moreAttribs"), QStringLiteral("hashtags")};
    return names;
}

const QStringList &placeholders()
{
    static const QStringList names = [] {
        QStringList list;
        for (const QString &c : columns())
            list << QLatin1Char(':') + c;
        return list;
    }();
    return names;
}

// The column has always been written at QDataStream version 12 (Qt 4.8) and is read at the
// same version: dates and times inside the map are encoded differently at later versions.
constexpr int attribsColumnVersion = QDataStream::Qt_4_8;

// The priority has no column of its own: it travels inside the attribute map.
const QString priorityKey = QStringLiteral("priority");
const QString untitled = QStringLiteral("[Untitled]");

} // namespace

SqlCategoriesStorage::SqlCategoriesStorage(ITypesConfig *types, QObject *parent)
    : ICategoriesStorage(parent), m_types(types)
{
}

SqlCategoriesStorage::~SqlCategoriesStorage()
{
    close();
}

QString SqlCategoriesStorage::translated(const char *text)
{
    return CommonsTranslator::text("SqlCategoriesStorage", text);
}

void SqlCategoriesStorage::close()
{
    if (m_connectionName.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

void SqlCategoriesStorage::open(const QString &path)
{
    openDatabase(path, QStringLiteral("SqlCategoriesStorage_"), Ids::Generated,
                 "SqlCategoriesStorage::SqlCategoriesStorage: ");
}

void SqlCategoriesStorage::openDatabase(const QString &path, const QString &connectionPrefix,
                                        Ids ids, const char *createDebugPrefix)
{
    m_lastError.clear();
    close();
    m_path = path;
    m_dataDir.clear();
    if (path.isEmpty())
        return;

    const QSettings config(path + QStringLiteral("/config.ini"), QSettings::IniFormat);
    const QString storageDir = config.value(QStringLiteral("storageDir"), path).toString();
    m_dataDir = storageDir + QStringLiteral("/Storage/");
    if (!QDir().mkpath(path) || !QDir().mkpath(m_dataDir)) {
        m_lastError = translated("can't create storage folder");
        m_dataDir.clear();
        return;
    }

    m_connectionName = connectionPrefix + path;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path + QStringLiteral("/db.sqlite"));
    if (!m_db.open()) {
        qDebug() << "SqlCategoriesStorage::open:" << m_db.lastError().text();
        m_lastError = translated("can't open database: %1").arg(m_db.lastError().text());
        close();
        return;
    }

    const QString idColumn = ids == Ids::Generated
        ? QStringLiteral("id integer primary key autoincrement,")
        : QStringLiteral("id,");
    QSqlQuery create(m_db);
    if (!create.exec(QStringLiteral("create table if not exists tblCategories (") + idColumn
                     + columns().join(QLatin1Char(',')) + QStringLiteral(");"))) {
        // A file that is no database must not be written to: stay closed.
        qDebug() << createDebugPrefix << create.lastError().text();
        m_lastError = translated("can't open database: %1").arg(create.lastError().text());
        close();
    }
}

bool SqlCategoriesStorage::checkOpen()
{
    m_lastError.clear();
    if (!isOpen())
        return fail(translated("database not initialized"));
    return true;
}

bool SqlCategoriesStorage::exec(QSqlQuery &query, const char *debugPrefix)
{
    if (query.exec())
        return true;
    if (debugPrefix)
        qDebug() << debugPrefix << query.lastError().text();
    return fail(QStringLiteral("internal error"));
}

QString SqlCategoriesStorage::dataPath(qint64 id) const
{
    return m_dataDir + QString::number(id) + QStringLiteral(".zip");
}

QString SqlCategoriesStorage::previewPath(qint64 id) const
{
    return m_dataDir + QString::number(id) + QStringLiteral(".preview");
}

QString SqlCategoriesStorage::pretextPath(qint64 id) const
{
    return m_dataDir + QString::number(id) + QStringLiteral(".pretext");
}

void SqlCategoriesStorage::bindDescr(QSqlQuery &q, const BaseCategoryDescr &d) const
{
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
    q.bindValue(QStringLiteral(":background"), quint32(d.background.rgba()));
    q.bindValue(QStringLiteral(":moreAttribs"), attribsToBytes(attribs, attribsColumnVersion));
    q.bindValue(QStringLiteral(":hashtags"), d.hashtags.join(QLatin1Char(',')));
}

BaseCategoryDescr SqlCategoriesStorage::descrFromRow(const QSqlQuery &q) const
{
    BaseCategoryDescr d;
    d.id = q.value(0).toLongLong();
    d.type = q.value(Type).toLongLong();
    d.parentId = q.value(ParentId).toLongLong();
    d.title = q.value(Title).toString();
    if (d.title.isEmpty())
        d.title = untitled;
    d.modifiedAt = q.value(ModifiedAt).toDateTime();
    d.createdAt = q.value(CreatedAt).toDateTime();
    d.counter = q.value(Counter).toULongLong();
    d.description = q.value(Description).toString();
    d.keywords = q.value(Keywords).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    d.access = q.value(Access).toInt();
    // QColor(QRgb) would drop the alpha; the column holds the whole ARGB number.
    d.background = QColor::fromRgba(q.value(Background).toUInt());
    d.moreAttribs = attribsFromBytes(q.value(MoreAttribs).toByteArray(), attribsColumnVersion);
    d.priority = d.moreAttribs.value(priorityKey).toInt();
    d.moreAttribs.remove(priorityKey);
    d.hashtags = q.value(Hashtags).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    return d;
}

bool SqlCategoriesStorage::selectAll(const std::function<void(const BaseCategoryDescr &)> &take)
{
    if (!checkOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select * from tblCategories;"))
        || !exec(q, "YTALocalHistoriesStorage::getHistoriesList: "))
        return fail(QStringLiteral("internal error"));
    while (q.next())
        take(descrFromRow(q));
    return true;
}

bool SqlCategoriesStorage::getObjects(QList<BaseCategoryDescr> &list)
{
    list.clear();
    return selectAll([&list](const BaseCategoryDescr &d) { list << d; });
}

bool SqlCategoriesStorage::getObjectsMap(QMap<qint64, BaseCategoryDescr> &map)
{
    map = {};
    return selectAll([&map](const BaseCategoryDescr &d) { map.insert(d.id, d); });
}

bool SqlCategoriesStorage::getObjectsIds(QList<qint64> &ids)
{
    ids.clear();
    if (!checkOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select id from tblCategories;"))
        || !exec(q, "YTALocalHistoriesStorage::getHistoriesList: "))
        return fail(QStringLiteral("internal error"));
    while (q.next())
        ids << q.value(0).toLongLong();
    return true;
}

bool SqlCategoriesStorage::readDescr(qint64 id, BaseCategoryDescr &descr)
{
    if (isNullId(id))
        return fail(QStringLiteral("note id is empty"));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select * from tblCategories where id=:id;"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!exec(q, "YTALocalHistoriesStorage::getStoryDescr: "))
        return false;
    if (!q.next())
        return fail(QStringLiteral("no note"));
    descr = descrFromRow(q);
    return true;
}

bool SqlCategoriesStorage::getObjectDescr(BaseCategoryDescr &descr)
{
    if (!checkOpen())
        return false;
    BaseCategoryDescr stored;
    if (!readDescr(descr.id, stored))
        return false;
    descr = stored;
    return true;
}

bool SqlCategoriesStorage::rowExists(qint64 id, bool &exists)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select id from tblCategories where id=:id;"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!exec(q, nullptr))
        return false;
    exists = q.next();
    return true;
}

bool SqlCategoriesStorage::hasObject(qint64 id, bool &exists)
{
    return checkOpen() && rowExists(id, exists);
}

bool SqlCategoriesStorage::writeData(const BaseCategoryDescr &descr, BaseData *data,
                                     QPixmap &preview, QString &pretext, QString &tempPath)
{
    tempPath = temporarySibling(dataPath(descr.id));
    if (!m_types->writeCategoryData(descr, data, preview, pretext, tempPath)) {
        QFile::remove(tempPath);
        return fail(translated("Can't write category file"));
    }
    return true;
}

bool SqlCategoriesStorage::commitData(const QString &tempPath, qint64 id)
{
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

bool SqlCategoriesStorage::insertObject(BaseCategoryDescr &descr, Ids ids)
{
    if (descr.title.isEmpty())
        return fail(QStringLiteral("invalid params"));
    descr.createdAt = QDateTime::currentDateTime();
    descr.modifiedAt = descr.createdAt;

    QSqlQuery q(m_db);
    if (ids == Ids::Generated) {
        q.prepare(QStringLiteral("insert into tblCategories (") + columns().join(QLatin1Char(','))
                  + QStringLiteral(")values(") + placeholders().join(QLatin1Char(','))
                  + QStringLiteral(");"));
    } else {
        q.prepare(QStringLiteral("insert into tblCategories (id,")
                  + columns().join(QLatin1Char(',')) + QStringLiteral(")values (:id,")
                  + placeholders().join(QLatin1Char(',')) + QStringLiteral(");"));
        q.bindValue(QStringLiteral(":id"), descr.id);
    }
    bindDescr(q, descr);
    if (!exec(q, "YTALocalHistoriesStorage::addStory: "))
        return false;
    if (ids == Ids::Generated)
        descr.id = q.lastInsertId().toLongLong();

    std::unique_ptr<BaseData> empty(m_types->createCategoryData(descr.type));
    QPixmap preview;
    QString pretext;
    QString tempPath;
    if (!writeData(descr, empty.get(), preview, pretext, tempPath)
        || !commitData(tempPath, descr.id)) {
        const QString error = m_lastError;
        QSqlQuery undo(m_db);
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
    ObjectFilesRemoval removal(m_dataDir, id);
    if (!removal.setAside({dataPath(id), previewPath(id), pretextPath(id)}))
        return fail(translated("Can't remove category file"));

    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from tblCategories where id=:id;"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!exec(q, "YTALocalHistoriesStorage::delStory: ")) {
        removal.restore();
        return false;
    }
    removal.discard();
    emit objectDeleted(id);

    QList<BaseCategoryDescr> children;
    if (getChildren(id, children)) {
        for (BaseCategoryDescr &child : children) {
            child.parentId = -1;
            setObjectDescr(child);
        }
    }
    m_lastError.clear();
    return true;
}

bool SqlCategoriesStorage::setObjectDescr(BaseCategoryDescr &descr)
{
    if (!checkOpen())
        return false;
    if (descr.title.isEmpty())
        descr.title = untitled;
    BaseCategoryDescr stored;
    if (!readDescr(descr.id, stored))
        return false;
    descr.modifiedAt = QDateTime::currentDateTime();
    descr.counter = stored.counter + 1;

    QStringList assignments;
    for (int i = 0; i < columns().size(); ++i)
        assignments << columns().at(i) + QLatin1Char('=') + placeholders().at(i);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update tblCategories set ") + assignments.join(QLatin1Char(','))
              + QStringLiteral(" where id=:id;"));
    bindDescr(q, descr);
    q.bindValue(QStringLiteral(":id"), descr.id);
    if (!exec(q, "SqlCategoriesStorage::setObjectDescr: ")) {
        descr.modifiedAt = stored.modifiedAt;
        descr.counter = stored.counter;
        return false;
    }
    emit objectDescrChanged(descr);
    return true;
}

void SqlCategoriesStorage::writePreviewAndPretext(qint64 id, const QPixmap &preview,
                                                  QString pretext)
{
    if (preview.isNull()) {
        QFile::remove(previewPath(id));
    } else {
        QSaveFile file(previewPath(id));
        if (!file.open(QIODevice::WriteOnly) || !preview.save(&file, "jpg") || !file.commit())
            qDebug() << "SqlCategoriesStorage::setObjectData: can't write preview"
                     << file.errorString();
    }
    if (pretext.isEmpty()) {
        QFile::remove(pretextPath(id));
    } else {
        pretext.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QString error;
        if (!writeFileAtomically(pretextPath(id), pretext.toUtf8(), &error))
            qDebug() << "SqlCategoriesStorage::setObjectData: can't write pretext" << error;
    }
}

bool SqlCategoriesStorage::setObjectData(BaseCategoryDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    BaseCategoryDescr stored;
    if (!readDescr(descr.id, stored))
        return false;

    QPixmap preview;
    QString pretext;
    QString tempPath;
    if (!writeData(descr, data, preview, pretext, tempPath))
        return false;

    // The counter and the data change together: the row update and the rename of the new
    // data file over the old one commit or roll back as one.
    const QDateTime now = QDateTime::currentDateTime();
    const quint64 counter = stored.counter + 1;
    m_db.transaction();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "update tblCategories set modifiedAt=:modifiedAt,counter=:counter where id=:id;"));
    q.bindValue(QStringLiteral(":modifiedAt"), now);
    q.bindValue(QStringLiteral(":counter"), counter);
    q.bindValue(QStringLiteral(":id"), descr.id);
    if (!exec(q, "SqlCategoriesStorage::setObjectData: ")) {
        m_db.rollback();
        QFile::remove(tempPath);
        return false;
    }
    if (!commitData(tempPath, descr.id)) {
        m_db.rollback();
        return false;
    }
    if (!m_db.commit())
        qDebug() << "SqlCategoriesStorage::setObjectData: " << m_db.lastError().text();

    writePreviewAndPretext(descr.id, preview, pretext);
    descr.modifiedAt = now;
    descr.counter = counter;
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
    if (!descr.isNull() && !m_dataDir.isEmpty()) {
        const QPixmap preview(previewPath(descr.id));
        if (!preview.isNull())
            return preview;
    }
    return m_types->categoryTypeIcon(descr.type);
}

QString SqlCategoriesStorage::getPretext(const BaseCategoryDescr &descr)
{
    if (descr.isNull() || m_dataDir.isEmpty())
        return QString();
    QFile file(pretextPath(descr.id));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
