#include "sqldocumentsstorage.h"

#include "backupfiles.h"
#include "commonstranslator.h"
#include "descriptorio.h"
#include "inivalues.h"
#include "itypesconfig.h"
#include "objectfilesremoval.h"
#include "sidefiles.h"
#include "sqlcolumns.h"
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

const QString untitled = QStringLiteral("[Untitled]");
const QString deleteOne = QStringLiteral("delete from tblDocuments where id=:id;");

} // namespace

SqlDocumentsStorage::SqlDocumentsStorage(ITypesConfig *types, QObject *parent)
    : SqlObjectsStorage({"SqlDocumentsStorage", "YTALocalHistoriesStorage::getHistoriesList: ",
                         "YTALocalHistoriesStorage::getStoryDescr: ",
                         "YTALocalHistoriesStorage::setStoryDescr: "},
                        QStringLiteral("SqlDocumentsStorage:"), QStringLiteral("tblDocuments"),
                        columns(), parent),
      m_types(types)
{
}

SqlDocumentsStorage::~SqlDocumentsStorage() = default;

void SqlDocumentsStorage::open(const QString &path)
{
    openDatabase(path, SqlStorageDatabase::Ids::Generated,
                 "SqlDocumentsStorage::SqlDocumentsStorage: ");
}

QString SqlDocumentsStorage::contentPath(qint64 id) const
{
    return m_database.dataPath(id, ".zip");
}

QString SqlDocumentsStorage::previewPath(qint64 id) const
{
    return m_database.dataPath(id, ".preview");
}

QString SqlDocumentsStorage::pretextPath(qint64 id) const
{
    return m_database.dataPath(id, ".pretext");
}

QString SqlDocumentsStorage::backupsPath(qint64 id) const
{
    return m_database.dataPath(id, "_backups");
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
    q.bindValue(QStringLiteral(":moreAttribs"), attribsToColumn(d.moreAttribs));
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
    d.keywords = listFromColumn(q.value(Keywords));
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
    d.moreAttribs = attribsFromColumn(q.value(MoreAttribs));
    d.language = q.value(Language).toString();
    d.realCreatedAt = dateTimeFromColumn(q.value(RealCreatedAt));
    if (d.realCreatedAt.isNull())
        d.realCreatedAt = d.createdAt;
    d.hashtags = listFromColumn(q.value(Hashtags));
    return d;
}

bool SqlDocumentsStorage::getObjectDescr(BaseDocumentDescr &descr)
{
    if (!checkOpen())
        return false;
    BaseDocumentDescr stored;
    if (!readRow(descr.id, stored))
        return false;
    descr = stored;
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

    QSqlQuery &q = m_database.prepared(m_database.insertStatement());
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
        QSqlQuery &undo = m_database.prepared(deleteOne);
        undo.bindValue(QStringLiteral(":id"), descr.id);
        undo.exec();
        descr.id = -1;
        return fail(error);
    }
    emit objectCreated(descr);
    return true;
}

bool SqlDocumentsStorage::deleteObject(qint64 id)
{
    if (!checkOpen())
        return false;

    BaseDocumentDescr descr;
    if (readRow(id, descr)) {
        std::unique_ptr<BaseData> data(m_types->createDocumentData(descr.type));
        if (m_types->readDocumentData(descr, data.get(), contentPath(id)))
            m_types->releaseDocumentResources(descr, data.get());
    }
    m_lastError.clear();

    // The files go first and the row only once they are out of the way; when they cannot be
    // moved the document stays whole, so a later synchronisation never brings back half of it.
    ObjectFilesRemoval removal(m_database.dataDir(), id);
    if (!removal.setAside({contentPath(id), previewPath(id), pretextPath(id), backupsPath(id)}))
        return fail(translated("Can't remove object file"));

    QSqlQuery &q = m_database.prepared(deleteOne);
    q.bindValue(QStringLiteral(":id"), id);
    if (!exec(q, "YTALocalHistoriesStorage::delStory: ")) {
        removal.restore();
        return false;
    }
    removal.discard();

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
    if (!readRow(descr.id, stored))
        return false;
    if (!rewriteRow(descr, stored))
        return false;
    emit objectDescrChanged(descr);
    return true;
}

bool SqlDocumentsStorage::setObjectData(BaseDocumentDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    BaseDocumentDescr stored;
    if (!readRow(descr.id, stored))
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
    QString error;
    switch (m_database.commitContent(descr.id, now, counter, tempPath, contentPath(descr.id),
                                     &error)) {
    case SqlStorageDatabase::CommitResult::RowFailed:
        qDebug() << "SqlDocumentsStorage::setObjectData: " << error;
        return fail(QStringLiteral("internal error"));
    case SqlStorageDatabase::CommitResult::FileFailed:
        return fail(translated("Can't write document file: ") + error);
    case SqlStorageDatabase::CommitResult::Done:
        break;
    }

    writePreviewAndPretext(previewPath(descr.id), pretextPath(descr.id), preview, pretext,
                           "SqlDocumentsStorage::setObjectData:");
    descr.modifiedAt = now;
    descr.counter = counter;
    emit objectDescrChanged(descr);
    emit objectDataChanged(descr);
    return true;
}

bool SqlDocumentsStorage::getObjectData(const BaseDocumentDescr &descr, BaseData *data)
{
    m_lastError.clear();
    if (m_database.dataDir().isEmpty())
        return fail(translated("database not initialized"));
    if (!m_types->readDocumentData(descr, data, contentPath(descr.id)))
        return fail(translated("Can't read document file: ") + m_types->lastError());
    return true;
}

QPixmap SqlDocumentsStorage::getPreview(const BaseDocumentDescr &descr)
{
    if (descr.isNull() || m_database.dataDir().isEmpty())
        return QPixmap();
    return QPixmap(previewPath(descr.id));
}

QString SqlDocumentsStorage::getPretext(const BaseDocumentDescr &descr)
{
    if (descr.isNull() || m_database.dataDir().isEmpty())
        return QString();
    return readPretextFile(pretextPath(descr.id));
}

bool SqlDocumentsStorage::getBackups(qint64 id, QList<DocumentBackup> &list)
{
    list.clear();
    const QDir backups(backupsPath(id));
    if (m_database.dataDir().isEmpty() || !backups.exists())
        return true;
    const QStringList folders = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        // A folder this storage did not name could never be read or removed by its id.
        if (!isBackupId(folder.toUtf8()))
            continue;
        const QString descrFile = backups.filePath(folder + QStringLiteral("/backup.descr"));
        if (!QFileInfo::exists(descrFile))
            continue;
        const CheckedIniFile checked(descrFile);
        if (checked.path().isEmpty())
            continue;
        const QSettings settings(checked.path(), QSettings::IniFormat);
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
    const QString folder = backupFolder(id, backupId);
    if (folder.isEmpty() || !QFileInfo::exists(backupsPath(id)))
        return false;
    QFile file(folder + QStringLiteral("/backup.data"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes;
    if (!uncompressBackup(file.readAll(), bytes))
        return fail(translated("damaged backup file"));
    data.data = bytes;
    return true;
}

bool SqlDocumentsStorage::getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId)
{
    const QString folder = backupFolder(descr.id, backupId);
    if (folder.isEmpty())
        return false;
    const QString path = folder + QStringLiteral("/doc.descr");
    if (m_database.dataDir().isEmpty() || !QFileInfo::exists(backupsPath(descr.id)) || !QFileInfo::exists(path))
        return false;
    const CheckedIniFile checked(path);
    if (checked.path().isEmpty())
        return false;
    QSettings settings(checked.path(), QSettings::IniFormat);
    return readDocumentDescr(descr, settings);
}

bool SqlDocumentsStorage::removeBackup(qint64 id, const QByteArray &backupId)
{
    const QString path = backupFolder(id, backupId);
    if (path.isEmpty())
        return false;
    const QDir folder(path);
    if (!folder.exists())
        return false;
    return removeDirRecursively(folder);
}

QString SqlDocumentsStorage::backupFolder(qint64 id, const QByteArray &backupId) const
{
    if (m_database.dataDir().isEmpty() || !isBackupId(backupId))
        return QString();
    return backupsPath(id) + QLatin1Char('/') + QString::fromLatin1(backupId);
}

bool SqlDocumentsStorage::makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                                     const BackupData &data)
{
    if (descr.isNull() || m_database.dataDir().isEmpty())
        return false;
    const QByteArray backupId = contentHash(descr, data);
    const QString folder = backupsPath(descr.id) + QLatin1Char('/') + QString::fromLatin1(backupId);
    const QString descrFile = folder + QStringLiteral("/backup.descr");

    if (QFileInfo::exists(folder)) {
        if (!QFileInfo::exists(descrFile))
            return fail(QStringLiteral("strange error {3b258693-fb17-46d0-8fc8-2fc1dffa6fb9}"));
        const CheckedIniFile checked(descrFile);
        QSettings previous(checked.path(), QSettings::IniFormat);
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
