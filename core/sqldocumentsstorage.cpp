#include "sqldocumentsstorage.h"

#include "commonstranslator.h"
#include "descriptorio.h"
#include "itypesconfig.h"
#include "storagefiles.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QSettings>
#include <QSqlError>
#include <QVariant>

#include <functional>
#include <memory>

namespace {

// Column order of tblDocuments after "id"; rows are read by position in this order.
enum Column {
    Type = 1, ParentId, Title, ModifiedAt, CreatedAt, Counter, Categories, Description, Keywords,
    GeoPosIsSet, GeoPosX, GeoPosY, GeoPosZoom, Date1, Date2, SelfDocument, Source, Access,
    Priority, MoreAttribs, Language, RealCreatedAt, Hashtags
};

const QStringList &columns()
{
    static const QStringList names = {
        QStringLiteral("type"),        QStringLiteral("parentId"),    QStringLiteral("title"),
        QStringLiteral("modifiedAt"),  QStringLiteral("createdAt"),   QStringLiteral("counter"),
        QStringLiteral("categories"),  QStringLiteral("description"), QStringLiteral("keywords"),
        QStringLiteral("geoPosIsSet"), QStringLiteral("geoPosX"),     QStringLiteral("geoPosY"),
        QStringLiteral("geoPosZoom"),  QStringLiteral("date1"),       QStringLiteral("date2"),
        QStringLiteral("selfDocument"), QStringLiteral("source"),     QStringLiteral("access"),
        QStringLiteral("priority"),    QStringLiteral("moreAttribs"), QStringLiteral("language"),
        QStringLiteral("realCreatedAt"), QStringLiteral("hashtags")};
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

QString insertStatement()
{
    return QStringLiteral("insert into tblDocuments (") + columns().join(QLatin1Char(','))
        + QStringLiteral(")values(") + placeholders().join(QLatin1Char(',')) + QStringLiteral(");");
}

QString updateStatement()
{
    QStringList assignments;
    for (int i = 0; i < columns().size(); ++i)
        assignments << columns().at(i) + QLatin1Char('=') + placeholders().at(i);
    return QStringLiteral("update tblDocuments set ") + assignments.join(QLatin1Char(','))
        + QStringLiteral(" where id=:id;");
}

// The column has always been written at QDataStream version 12 (Qt 4.8).
constexpr int attribsColumnVersion = QDataStream::Qt_4_8;

const QString untitled = QStringLiteral("[Untitled]");

int digits(const QChar *c, int n)
{
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const ushort u = c[i].unicode();
        if (u < '0' || u > '9')
            return -1;
        value = value * 10 + (u - '0');
    }
    return value;
}

// The SQLite driver keeps dates as ISO text; listing thousands of rows is dominated by Qt's
// general parser, so the one layout the driver writes is read directly.
QDate dateFromColumn(const QVariant &value)
{
    if (value.type() == QVariant::String) {
        const QString text = value.toString();
        const QChar *c = text.constData();
        if (text.size() == 10 && c[4] == QLatin1Char('-') && c[7] == QLatin1Char('-')) {
            const int y = digits(c, 4), m = digits(c + 5, 2), d = digits(c + 8, 2);
            if (y >= 0 && m >= 0 && d >= 0)
                return QDate(y, m, d);
        }
    }
    return value.toDate();
}

QDateTime parseDateTime(const QVariant &value)
{
    if (value.type() == QVariant::String) {
        const QString text = value.toString();
        const QChar *c = text.constData();
        const bool withMs = text.size() == 23 && c[19] == QLatin1Char('.');
        if ((text.size() == 19 || withMs) && c[4] == QLatin1Char('-') && c[7] == QLatin1Char('-')
            && c[10] == QLatin1Char('T') && c[13] == QLatin1Char(':') && c[16] == QLatin1Char(':')) {
            const int y = digits(c, 4), mo = digits(c + 5, 2), d = digits(c + 8, 2);
            const int h = digits(c + 11, 2), mi = digits(c + 14, 2), sec = digits(c + 17, 2);
            const int ms = withMs ? digits(c + 20, 3) : 0;
            if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && sec >= 0 && ms >= 0)
                return QDateTime(QDate(y, mo, d), QTime(h, mi, sec, ms));
        }
    }
    return value.toDateTime();
}

// A row's creation and real creation times are usually one text, and turning local time into
// an instant is the costly part: the last text read is remembered.
QDateTime dateTimeFromColumn(const QVariant &value)
{
    thread_local QString lastText;
    thread_local QDateTime lastValue;
    if (value.type() == QVariant::String) {
        const QString text = value.toString();
        if (text != lastText) {
            lastValue = parseDateTime(value);
            lastText = text;
        }
        return lastValue;
    }
    return parseDateTime(value);
}

QVariantMap attribsFromColumn(const QByteArray &bytes)
{
    // Most documents carry no extra attributes: an empty map is four zero bytes.
    if (bytes.isEmpty() || bytes == QByteArray(4, '\0'))
        return {};
    return attribsFromBytes(bytes, attribsColumnVersion);
}

} // namespace

SqlDocumentsStorage::SqlDocumentsStorage(ITypesConfig *types, QObject *parent)
    : IDocumentsStorage(parent), m_types(types)
{
}

SqlDocumentsStorage::~SqlDocumentsStorage()
{
    close();
}

QString SqlDocumentsStorage::translated(const char *text)
{
    return CommonsTranslator::text("SqlDocumentsStorage", text);
}

void SqlDocumentsStorage::close()
{
    if (m_connectionName.isEmpty())
        return;
    for (auto &query : m_statements)
        query.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

void SqlDocumentsStorage::open(const QString &path)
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
        return;
    }

    m_connectionName = QStringLiteral("SqlDocumentsStorage:") + path;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path + QStringLiteral("/db.sqlite"));
    if (!m_db.open()) {
        qDebug() << "SqlDocumentsStorage::open:" << m_db.lastError().text();
        m_lastError = translated("can't open database: %1").arg(m_db.lastError().text());
        close();
        return;
    }

    QSqlQuery create(m_db);
    if (!create.exec(QStringLiteral("create table if not exists tblDocuments "
                                    "(id integer primary key autoincrement,")
                     + columns().join(QLatin1Char(',')) + QStringLiteral(");"))) {
        // A file that is no database must not be written to: stay closed.
        qDebug() << "SqlDocumentsStorage::SqlDocumentsStorage: " << create.lastError().text();
        m_lastError = translated("can't open database: %1").arg(create.lastError().text());
        close();
    }
}

QSqlQuery &SqlDocumentsStorage::statement(Statement which)
{
    std::unique_ptr<QSqlQuery> &query = m_statements[which];
    if (!query) {
        query = std::make_unique<QSqlQuery>(m_db);
        query->setForwardOnly(true);
        switch (which) {
        case Insert:
            query->prepare(insertStatement());
            break;
        case Update:
            query->prepare(updateStatement());
            break;
        case SelectOne:
            query->prepare(QStringLiteral("select * from tblDocuments where id=:id;"));
            break;
        case UpdateCounter:
            query->prepare(QStringLiteral(
                "update tblDocuments set modifiedAt=:modifiedAt,counter=:counter where id=:id;"));
            break;
        case SelectId:
            query->prepare(QStringLiteral("select id from tblDocuments where id=:id;"));
            break;
        case Delete:
            query->prepare(QStringLiteral("delete from tblDocuments where id=:id;"));
            break;
        case StatementCount:
            break;
        }
    }
    query->finish();
    return *query;
}

bool SqlDocumentsStorage::checkOpen()
{
    m_lastError.clear();
    if (!isOpen())
        return fail(translated("database not initialized"));
    return true;
}

bool SqlDocumentsStorage::exec(QSqlQuery &query, const char *debugPrefix)
{
    if (query.exec())
        return true;
    if (debugPrefix)
        qDebug() << debugPrefix << query.lastError().text();
    return fail(QStringLiteral("internal error"));
}

QString SqlDocumentsStorage::contentPath(qint64 id) const
{
    return m_dataDir + QString::number(id) + QStringLiteral(".zip");
}

QString SqlDocumentsStorage::previewPath(qint64 id) const
{
    return m_dataDir + QString::number(id) + QStringLiteral(".preview");
}

QString SqlDocumentsStorage::pretextPath(qint64 id) const
{
    return m_dataDir + QString::number(id) + QStringLiteral(".pretext");
}

QString SqlDocumentsStorage::backupsPath(qint64 id) const
{
    return m_dataDir + QString::number(id) + QStringLiteral("_backups");
}

void SqlDocumentsStorage::bindDescr(QSqlQuery &q, const BaseDocumentDescr &d) const
{
    q.bindValue(QStringLiteral(":type"), d.type);
    q.bindValue(QStringLiteral(":parentId"), d.parentId);
    q.bindValue(QStringLiteral(":title"), d.title);
    q.bindValue(QStringLiteral(":modifiedAt"), d.modifiedAt);
    q.bindValue(QStringLiteral(":createdAt"), d.createdAt);
    q.bindValue(QStringLiteral(":counter"), d.counter);
    q.bindValue(QStringLiteral(":categories"), categoriesToString(d.categories));
    q.bindValue(QStringLiteral(":description"), d.description);
    q.bindValue(QStringLiteral(":keywords"), d.keywords.join(QLatin1Char(',')));
    q.bindValue(QStringLiteral(":geoPosIsSet"), d.geoPos.isSet);
    q.bindValue(QStringLiteral(":geoPosX"), d.geoPos.x);
    q.bindValue(QStringLiteral(":geoPosY"), d.geoPos.y);
    q.bindValue(QStringLiteral(":geoPosZoom"), d.geoPos.zoom);
    q.bindValue(QStringLiteral(":date1"), d.date1);
    q.bindValue(QStringLiteral(":date2"), d.date2);
    q.bindValue(QStringLiteral(":selfDocument"), d.selfDocument);
    q.bindValue(QStringLiteral(":source"), d.source);
    q.bindValue(QStringLiteral(":access"), d.access);
    q.bindValue(QStringLiteral(":priority"), d.priority);
    q.bindValue(QStringLiteral(":moreAttribs"), attribsToBytes(d.moreAttribs, attribsColumnVersion));
    q.bindValue(QStringLiteral(":language"), d.language);
    q.bindValue(QStringLiteral(":realCreatedAt"), d.realCreatedAt);
    q.bindValue(QStringLiteral(":hashtags"), d.hashtags.join(QLatin1Char(',')));
}

BaseDocumentDescr SqlDocumentsStorage::descrFromRow(const QSqlQuery &q) const
{
    BaseDocumentDescr d;
    d.id = q.value(0).toLongLong();
    d.type = q.value(Type).toLongLong();
    d.parentId = q.value(ParentId).toLongLong();
    d.title = q.value(Title).toString();
    if (d.title.isEmpty())
        d.title = untitled;
    d.modifiedAt = dateTimeFromColumn(q.value(ModifiedAt));
    d.createdAt = dateTimeFromColumn(q.value(CreatedAt));
    d.counter = q.value(Counter).toULongLong();
    d.categories = categoriesFromString(q.value(Categories).toString());
    if (d.categories.isEmpty())
        d.categories << -1;
    d.description = q.value(Description).toString();
    d.keywords = q.value(Keywords).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    d.geoPos.isSet = q.value(GeoPosIsSet).toBool();
    d.geoPos.x = q.value(GeoPosX).toDouble();
    d.geoPos.y = q.value(GeoPosY).toDouble();
    d.geoPos.zoom = q.value(GeoPosZoom).toUInt();
    d.date1 = dateFromColumn(q.value(Date1));
    d.date2 = dateFromColumn(q.value(Date2));
    d.selfDocument = q.value(SelfDocument).toBool();
    d.source = q.value(Source).toString();
    d.access = q.value(Access).toInt();
    d.priority = q.value(Priority).toInt();
    d.moreAttribs = attribsFromColumn(q.value(MoreAttribs).toByteArray());
    d.language = q.value(Language).toString();
    d.realCreatedAt = dateTimeFromColumn(q.value(RealCreatedAt));
    if (d.realCreatedAt.isNull())
        d.realCreatedAt = d.createdAt;
    d.hashtags = q.value(Hashtags).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    return d;
}

bool SqlDocumentsStorage::selectAll(const std::function<void(const BaseDocumentDescr &)> &take)
{
    if (!checkOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select * from tblDocuments;"))
        || !exec(q, "YTALocalHistoriesStorage::getHistoriesList: "))
        return fail(QStringLiteral("internal error"));
    while (q.next())
        take(descrFromRow(q));
    return true;
}

bool SqlDocumentsStorage::getObjects(QList<BaseDocumentDescr> &list)
{
    list.clear();
    return selectAll([&list](const BaseDocumentDescr &d) { list << d; });
}

bool SqlDocumentsStorage::getObjectsMap(QMap<qint64, BaseDocumentDescr> &map)
{
    map = {};
    return selectAll([&map](const BaseDocumentDescr &d) { map.insert(d.id, d); });
}

bool SqlDocumentsStorage::getObjectsIds(QList<qint64> &ids)
{
    ids.clear();
    if (!checkOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select id from tblDocuments;"))
        || !exec(q, "YTALocalHistoriesStorage::getHistoriesList: "))
        return fail(QStringLiteral("internal error"));
    while (q.next())
        ids << q.value(0).toLongLong();
    return true;
}

bool SqlDocumentsStorage::readDescr(qint64 id, BaseDocumentDescr &descr)
{
    if (isNullId(id))
        return fail(QStringLiteral("note id is empty"));
    QSqlQuery &q = statement(SelectOne);
    q.bindValue(QStringLiteral(":id"), id);
    if (!exec(q, "YTALocalHistoriesStorage::getStoryDescr: "))
        return false;
    if (!q.next())
        return fail(QStringLiteral("no note"));
    descr = descrFromRow(q);
    q.finish();
    return true;
}

bool SqlDocumentsStorage::getObjectDescr(BaseDocumentDescr &descr)
{
    if (!checkOpen())
        return false;
    BaseDocumentDescr stored;
    if (!readDescr(descr.id, stored))
        return false;
    descr = stored;
    return true;
}

bool SqlDocumentsStorage::hasObject(qint64 id, bool &exists)
{
    if (!checkOpen())
        return false;
    QSqlQuery &q = statement(SelectId);
    q.bindValue(QStringLiteral(":id"), id);
    if (!exec(q, nullptr))
        return false;
    exists = q.next();
    q.finish();
    return true;
}

bool SqlDocumentsStorage::writeContent(const BaseDocumentDescr &descr, BaseData *data,
                                       QPixmap &preview, QString &pretext, QString &tempPath)
{
    tempPath = temporarySibling(contentPath(descr.id));
    if (!m_types->writeDocumentData(descr, data, preview, pretext, tempPath)) {
        QFile::remove(tempPath);
        return fail(translated("Can't write document file: ") + m_types->lastError());
    }
    return true;
}

bool SqlDocumentsStorage::addObject(BaseDocumentDescr &descr)
{
    if (!checkOpen())
        return false;
    if (descr.title.isEmpty())
        descr.title = untitled;
    descr.createdAt = QDateTime::currentDateTime();
    descr.modifiedAt = descr.createdAt;
    descr.realCreatedAt = descr.createdAt;

    QSqlQuery &q = statement(Insert);
    bindDescr(q, descr);
    if (!q.exec()) {
        qDebug() << "SqlDocumentsStorage::addObject: " << q.lastError().text() << ": "
                 << q.lastQuery();
        return fail(QStringLiteral("internal error"));
    }
    descr.id = q.lastInsertId().toLongLong();

    std::unique_ptr<BaseData> empty(m_types->createDocumentData(descr.type));
    QPixmap preview;
    QString pretext;
    QString tempPath;
    QString replaceError;
    if (!writeContent(descr, empty.get(), preview, pretext, tempPath)
        || !replaceFile(tempPath, contentPath(descr.id), &replaceError)) {
        if (!replaceError.isEmpty()) {
            QFile::remove(tempPath);
            m_lastError = translated("Can't write document file: ") + replaceError;
        }
        const QString error = m_lastError;
        QSqlQuery &undo = statement(Delete);
        undo.bindValue(QStringLiteral(":id"), descr.id);
        undo.exec();
        descr.id = -1;
        return fail(error);
    }
    emit objectCreated(descr);
    return true;
}

bool SqlDocumentsStorage::removeObjectFiles(qint64 id)
{
    // Everything of the document moves into one hidden folder first: either all of it goes
    // or nothing does, and the row is deleted only once the files are out of the way.
    const QString trash = m_dataDir + QStringLiteral(".trash-") + QString::number(id);
    if (QFileInfo::exists(trash))
        removeDirRecursively(QDir(trash));
    const QStringList paths = {contentPath(id), previewPath(id), pretextPath(id), backupsPath(id)};
    QStringList present;
    for (const QString &p : paths) {
        if (QFileInfo::exists(p))
            present << p;
    }
    if (present.isEmpty())
        return true;
    if (!QDir().mkdir(trash))
        return fail(translated("Can't remove object file"));
    QStringList moved;
    for (const QString &p : qAsConst(present)) {
        const QString target = trash + QLatin1Char('/') + QFileInfo(p).fileName();
        if (!QDir().rename(p, target)) {
            for (const QString &back : qAsConst(moved))
                QDir().rename(trash + QLatin1Char('/') + QFileInfo(back).fileName(), back);
            QDir().rmdir(trash);
            return fail(translated("Can't remove object file"));
        }
        moved << p;
    }
    return true;
}

bool SqlDocumentsStorage::deleteObject(qint64 id)
{
    if (!checkOpen())
        return false;

    BaseDocumentDescr descr;
    if (readDescr(id, descr)) {
        std::unique_ptr<BaseData> data(m_types->createDocumentData(descr.type));
        if (m_types->readDocumentData(descr, data.get(), contentPath(id)))
            m_types->releaseDocumentResources(descr, data.get());
    }
    m_lastError.clear();

    if (!removeObjectFiles(id))
        return false;
    const QString trash = m_dataDir + QStringLiteral(".trash-") + QString::number(id);

    QSqlQuery &q = statement(Delete);
    q.bindValue(QStringLiteral(":id"), id);
    if (!exec(q, "YTALocalHistoriesStorage::delStory: ")) {
        // Put the files back: the document stays whole.
        const QDir trashDir(trash);
        for (const QString &name : trashDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            QDir().rename(trash + QLatin1Char('/') + name, m_dataDir + name);
        QDir().rmdir(trash);
        return false;
    }
    if (QFileInfo::exists(trash) && !removeDirRecursively(QDir(trash)))
        qDebug() << "SqlDocumentsStorage::deleteObject: can't clean up" << trash;

    emit objectDeleted(id);

    QList<qint64> children;
    if (getChildrenIds(id, children)) {
        for (qint64 child : qAsConst(children))
            deleteObject(child);
    }
    m_lastError.clear();
    return true;
}

bool SqlDocumentsStorage::setObjectDescr(BaseDocumentDescr &descr)
{
    if (!checkOpen())
        return false;
    if (descr.title.isEmpty())
        descr.title = untitled;
    BaseDocumentDescr stored;
    if (!readDescr(descr.id, stored))
        return false;
    descr.modifiedAt = QDateTime::currentDateTime();
    descr.counter = stored.counter + 1;

    QSqlQuery &q = statement(Update);
    bindDescr(q, descr);
    q.bindValue(QStringLiteral(":id"), descr.id);
    if (!exec(q, "YTALocalHistoriesStorage::setStoryDescr: ")) {
        descr.modifiedAt = stored.modifiedAt;
        descr.counter = stored.counter;
        return false;
    }
    emit objectDescrChanged(descr);
    return true;
}

void SqlDocumentsStorage::writePreviewAndPretext(qint64 id, const QPixmap &preview, QString pretext)
{
    if (preview.isNull()) {
        QFile::remove(previewPath(id));
    } else {
        QSaveFile file(previewPath(id));
        if (!file.open(QIODevice::WriteOnly) || !preview.save(&file, "jpg") || !file.commit())
            qDebug() << "SqlDocumentsStorage::setObjectData: can't write preview" << file.errorString();
    }
    if (pretext.isEmpty()) {
        QFile::remove(pretextPath(id));
    } else {
        pretext.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QString error;
        if (!writeFileAtomically(pretextPath(id), pretext.toUtf8(), &error))
            qDebug() << "SqlDocumentsStorage::setObjectData: can't write pretext" << error;
    }
}

bool SqlDocumentsStorage::setObjectData(BaseDocumentDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    BaseDocumentDescr stored;
    if (!readDescr(descr.id, stored))
        return false;

    QPixmap preview;
    QString pretext;
    QString tempPath;
    if (!writeContent(descr, data, preview, pretext, tempPath))
        return false;

    // The counter and the content change together: the row update and the rename of the new
    // content over the old one commit or roll back as one.
    const QDateTime now = QDateTime::currentDateTime();
    const quint64 counter = stored.counter + 1;
    m_db.transaction();
    QSqlQuery &q = statement(UpdateCounter);
    q.bindValue(QStringLiteral(":modifiedAt"), now);
    q.bindValue(QStringLiteral(":counter"), counter);
    q.bindValue(QStringLiteral(":id"), descr.id);
    if (!exec(q, "SqlDocumentsStorage::setObjectData: ")) {
        m_db.rollback();
        QFile::remove(tempPath);
        return false;
    }
    QString replaceError;
    if (!replaceFile(tempPath, contentPath(descr.id), &replaceError)) {
        m_db.rollback();
        QFile::remove(tempPath);
        return fail(translated("Can't write document file: ") + replaceError);
    }
    if (!m_db.commit())
        qDebug() << "SqlDocumentsStorage::setObjectData: " << m_db.lastError().text();

    writePreviewAndPretext(descr.id, preview, pretext);
    descr.modifiedAt = now;
    descr.counter = counter;
    emit objectDescrChanged(descr);
    emit objectDataChanged(descr);
    return true;
}

bool SqlDocumentsStorage::getObjectData(const BaseDocumentDescr &descr, BaseData *data)
{
    m_lastError.clear();
    if (m_dataDir.isEmpty())
        return fail(translated("database not initialized"));
    if (!m_types->readDocumentData(descr, data, contentPath(descr.id)))
        return fail(translated("Can't read document file: ") + m_types->lastError());
    return true;
}

QPixmap SqlDocumentsStorage::getPreview(const BaseDocumentDescr &descr)
{
    if (descr.isNull() || m_dataDir.isEmpty())
        return QPixmap();
    return QPixmap(previewPath(descr.id));
}

QString SqlDocumentsStorage::getPretext(const BaseDocumentDescr &descr)
{
    if (descr.isNull() || m_dataDir.isEmpty())
        return QString();
    QFile file(pretextPath(descr.id));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool SqlDocumentsStorage::getBackups(qint64 id, QList<DocumentBackup> &list)
{
    list.clear();
    const QDir backups(backupsPath(id));
    if (m_dataDir.isEmpty() || !backups.exists())
        return true;
    const QStringList folders = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        const QString descrFile = backups.filePath(folder + QStringLiteral("/backup.descr"));
        if (!QFileInfo::exists(descrFile))
            continue;
        const QSettings settings(descrFile, QSettings::IniFormat);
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

bool SqlDocumentsStorage::getBackupData(qint64 id, const QByteArray &backupId, BackupData &data)
{
    if (m_dataDir.isEmpty() || !QFileInfo::exists(backupsPath(id)))
        return false;
    QFile file(backupsPath(id) + QLatin1Char('/') + QString::fromUtf8(backupId)
               + QStringLiteral("/backup.data"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data.data = qUncompress(file.readAll());
    return true;
}

bool SqlDocumentsStorage::getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId)
{
    const QString path = backupsPath(descr.id) + QLatin1Char('/') + QString::fromUtf8(backupId)
        + QStringLiteral("/doc.descr");
    if (m_dataDir.isEmpty() || !QFileInfo::exists(backupsPath(descr.id)) || !QFileInfo::exists(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    return readDocumentDescr(descr, settings);
}

bool SqlDocumentsStorage::removeBackup(qint64 id, const QByteArray &backupId)
{
    const QDir folder(backupsPath(id) + QLatin1Char('/') + QString::fromUtf8(backupId));
    if (m_dataDir.isEmpty() || backupId.isEmpty() || !folder.exists())
        return false;
    return removeDirRecursively(folder);
}

bool SqlDocumentsStorage::makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                                     const BackupData &data)
{
    if (descr.isNull() || m_dataDir.isEmpty())
        return false;
    const QByteArray backupId = contentHash(descr, data);
    const QString folder = backupsPath(descr.id) + QLatin1Char('/') + QString::fromLatin1(backupId);
    const QString descrFile = folder + QStringLiteral("/backup.descr");

    if (QFileInfo::exists(folder)) {
        if (!QFileInfo::exists(descrFile))
            return fail(QStringLiteral("strange error {3b258693-fb17-46d0-8fc8-2fc1dffa6fb9}"));
        QSettings previous(descrFile, QSettings::IniFormat);
        previous.sync();
        if (previous.status() != QSettings::NoError)
            return fail(QStringLiteral("strange error {9b1a39b1-31bc-484e-a43f-2d85a74a532e}"));
        const QString previousTitle = previous.value(QStringLiteral("title")).toString();
        if (!previousTitle.isEmpty()) {
            backup.title = backup.title.isEmpty()
                ? previousTitle
                : backup.title + QStringLiteral(" (was ") + previousTitle + QLatin1Char(')');
        }
    } else if (!QDir().mkpath(folder)) {
        return fail(translated("can't write backup file"));
    }

    backup.date = QDateTime::currentDateTime();
    backup.counter = descr.counter;
    backup.id = backupId;

    bool written;
    {
        QSettings settings(descrFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("title"), backup.title);
        settings.setValue(QStringLiteral("counter"), backup.counter);
        settings.setValue(QStringLiteral("date"), backup.date);
        settings.sync();
        written = settings.status() == QSettings::NoError;
    }
    if (written) {
        QSettings settings(folder + QStringLiteral("/doc.descr"), QSettings::IniFormat);
        written = writeDocumentDescr(descr, settings);
    }
    if (!written
        || !writeFileAtomically(folder + QStringLiteral("/backup.data"), qCompress(data.data, -1))) {
        removeDirRecursively(QDir(folder));
        return fail(translated("can't write backup file"));
    }
    m_lastError.clear();
    return true;
}
