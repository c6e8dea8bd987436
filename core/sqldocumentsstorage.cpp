#include "sqldocumentsstorage.h"

#include "backupfiles.h"
#include "commonstranslator.h"
#include "crashpoint.h"
#include "descriptorio.h"
#include "inivalues.h"
#include "itypesconfig.h"
#include "objectfilesremoval.h"
#include "pendingfiles.h"
#include "sidefiles.h"
#include "sqlcolumns.h"
#include "sqlrows.h"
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
    finishInterruptedWrites();
    m_spares.reset(isOpen() ? m_database.dataDir() : QString());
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

template <class Row>
BaseDocumentDescr SqlDocumentsStorage::descrFrom(const Row &row) const
{
    BaseDocumentDescr d;
    d.id = row.integer(0);
    d.type = row.integer(Type);
    d.parentId = row.integer(ParentId);
    d.title = row.text(Title);
    if (d.title.isEmpty())
        d.title = untitled;
    d.modifiedAt = dateTimeFromColumn(row.value(ModifiedAt));
    d.createdAt = dateTimeFromColumn(row.value(CreatedAt));
    d.counter = row.unsignedInteger(Counter);
    d.categories = m_lastCategories.get(row.text(Categories), [](const QString &text) {
        QList<qint64> ids = categoriesFromString(text);
        if (ids.isEmpty())
            ids << -1;
        return ids;
    });
    d.description = row.text(Description);
    d.keywords = m_lastKeywords.get(row.text(Keywords),
                                    [](const QString &text) { return listFromColumn(text); });
    d.geoPos.isSet = row.boolean(GeoPosIsSet);
    d.geoPos.x = row.real(GeoPosX);
    d.geoPos.y = row.real(GeoPosY);
    d.geoPos.zoom = row.uint32(GeoPosZoom);
    d.date1 = dateFromColumn(row.value(Date1));
    d.date2 = dateFromColumn(row.value(Date2));
    d.selfDocument = row.boolean(SelfDocument);
    d.source = row.text(Source);
    d.access = row.int32(Access);
    d.priority = row.int32(Priority);
    d.moreAttribs = m_lastAttribs.get(row.bytes(MoreAttribs),
                                      [](const QByteArray &bytes) { return attribsFromColumn(bytes); });
    d.language = row.text(Language);
    d.realCreatedAt = dateTimeFromColumn(row.value(RealCreatedAt));
    if (d.realCreatedAt.isNull())
        d.realCreatedAt = d.createdAt;
    d.hashtags = m_lastHashtags.get(row.text(Hashtags),
                                    [](const QString &text) { return listFromColumn(text); });
    return d;
}

BaseDocumentDescr SqlDocumentsStorage::descrFromRow(const QSqlQuery &q) const
{
    return descrFrom(QueryRow(q));
}

bool SqlDocumentsStorage::selectAll(const std::function<void(const BaseDocumentDescr &)> &take)
{
    if (!checkOpen())
        return false;
    sqlite3 *db = sqliteHandle(m_database.database());
    if (!db)
        return SqlObjectsStorage::selectAll(take);
    SqliteStatement statement(db, selectAllStatement());
    if (!statement.isValid()) {
        qDebug() << listDebugPrefix() << statement.error();
        return fail(QStringLiteral("internal error"));
    }
    while (statement.next())
        take(descrFrom(statement.row()));
    if (!statement.error().isEmpty()) {
        qDebug() << listDebugPrefix() << statement.error();
        return fail(QStringLiteral("internal error"));
    }
    return true;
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

bool SqlDocumentsStorage::writeContent(const BaseDocumentDescr &descr, quint64 counter,
                                       BaseData *data, QPixmap &preview, QString &pretext,
                                       QString &tempPath)
{
    // Named by the counter the row holds once the write takes effect (see open).
    tempPath = pendingPath(descr.id, counter, QStringLiteral(".zip"));
    m_spares.takeInto(tempPath);
    QString error;
    if (!m_types->writeDocumentData(descr, data, preview, pretext, tempPath)) {
        error = m_types->lastError();
    } else if (QFileInfo::exists(tempPath) && !syncFileToDisk(tempPath, &error)) {
        qDebug() << "SqlDocumentsStorage: can't sync" << tempPath << error;
    } else {
        return true;
    }
    QFile::remove(tempPath);
    return fail(translated("Can't write document file: ") + error);
}

bool SqlDocumentsStorage::addObject(BaseDocumentDescr &descr)
{
    return insertObject(descr, nullptr);
}

bool SqlDocumentsStorage::addObjectWithData(BaseDocumentDescr &descr, BaseData *data)
{
    if (!data)
        return fail(QStringLiteral("internal error"));
    return insertObject(descr, data);
}

bool SqlDocumentsStorage::insertObject(BaseDocumentDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    const auto point = [data](const char *addPoint, const char *withDataPoint) {
        crashPoint(data ? withDataPoint : addPoint);
    };
    if (descr.title.isEmpty())
        descr.title = untitled;
    const QDateTime now = QDateTime::currentDateTime();
    if (!data || !descr.createdAt.isValid())
        descr.createdAt = now;
    if (!data || !descr.realCreatedAt.isValid())
        descr.realCreatedAt = descr.createdAt;
    descr.modifiedAt = now;
    // The content's write counts as the first change, as it does when it follows a plain add.
    if (data)
        descr.counter = 1;

    // The row commits only once its content file (and, with content given, its preview and
    // excerpt) are complete under pending names: a crash before the commit leaves no row (and
    // open drops the files), one after it leaves the row and files that open puts in place.
    m_database.begin();
    QSqlQuery &q = m_database.prepared(m_database.insertStatement());
    bindDescr(q, descr);
    if (!q.exec()) {
        qDebug() << "SqlDocumentsStorage::addObject: " << q.lastError().text() << ": "
                 << q.lastQuery();
        m_database.rollback();
        return fail(QStringLiteral("internal error"));
    }
    descr.id = q.lastInsertId().toLongLong();
    point("sqlDocuments.add.rowInserted", "sqlDocuments.addWithData.rowInserted");

    std::unique_ptr<BaseData> empty;
    if (!data) {
        empty.reset(m_types->createDocumentData(descr.type));
        data = empty.get();
    }
    QPixmap preview;
    QString pretext;
    QString tempPath;
    const QString previewPending = pendingPath(descr.id, descr.counter, QStringLiteral(".preview"));
    const QString pretextPending = pendingPath(descr.id, descr.counter, QStringLiteral(".pretext"));
    const auto dropPending = [&] {
        QFile::remove(tempPath);
        QFile::remove(previewPending);
        QFile::remove(pretextPending);
    };
    const auto undo = [&](const QString &error) {
        dropPending();
        m_database.rollback();
        descr.id = -1;
        return fail(error);
    };
    if (!writeContent(descr, descr.counter, data, preview, pretext, tempPath))
        return undo(m_lastError);
    point("sqlDocuments.add.contentWritten", "sqlDocuments.addWithData.contentWritten");
    PendingSideFiles sideFiles;
    if (!empty) {
        sideFiles = writePendingPreviewAndPretext(previewPending, previewPath(descr.id),
                                                  pretextPending, pretextPath(descr.id), preview,
                                                  pretext, "SqlDocumentsStorage::addObject:");
        crashPoint("sqlDocuments.addWithData.sideFilesWritten");
    }
    if (!m_database.commit()) {
        qDebug() << "SqlDocumentsStorage::addObject: " << m_database.driverError();
        return undo(QStringLiteral("internal error"));
    }
    point("sqlDocuments.add.committed", "sqlDocuments.addWithData.committed");
    QString replaceError;
    if (!replaceFile(tempPath, contentPath(descr.id), &replaceError)) {
        dropPending();
        QSqlQuery &remove = m_database.prepared(deleteOne);
        remove.bindValue(QStringLiteral(":id"), descr.id);
        remove.exec();
        descr.id = -1;
        return fail(translated("Can't write document file: ") + replaceError);
    }
    if (!empty) {
        crashPoint("sqlDocuments.addWithData.contentRenamed");
        commitPendingPreviewAndPretext(sideFiles, previewPending, previewPath(descr.id),
                                       pretextPending, pretextPath(descr.id),
                                       "SqlDocumentsStorage::addObject:");
    }
    emit objectCreated(descr);
    return true;
}

bool SqlDocumentsStorage::deleteObject(qint64 id)
{
    if (!checkOpen())
        return false;

    // The content is read while its file is still there, but what it refers to (its pictures)
    // is released only once the delete has gone through: a failed delete keeps them.
    BaseDocumentDescr descr;
    std::unique_ptr<BaseData> data;
    if (readRow(id, descr)) {
        data.reset(m_types->createDocumentData(descr.type));
        if (data && !m_types->readDocumentData(descr, data.get(), contentPath(id)))
            data.reset();
    }
    m_lastError.clear();

    // The files go first and the row only once they are out of the way; when they cannot be
    // moved the document stays whole, so a later synchronisation never brings back half of it.
    ObjectFilesRemoval removal(m_database.dataDir(), id);
    if (!removal.setAside({contentPath(id), previewPath(id), pretextPath(id), backupsPath(id)}))
        return fail(translated("Can't remove object file"));
    crashPoint("sqlDocuments.delete.filesAside");

    QSqlQuery &q = m_database.prepared(deleteOne);
    q.bindValue(QStringLiteral(":id"), id);
    if (!exec(q, "YTALocalHistoriesStorage::delStory: ")) {
        removal.restore();
        return false;
    }
    crashPoint("sqlDocuments.delete.rowDeleted");
    removal.discard();
    if (data)
        m_types->releaseDocumentResources(descr, data.get());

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
    return writeData(descr, data, false);
}

bool SqlDocumentsStorage::replaceObject(BaseDocumentDescr &descr, BaseData *data)
{
    return writeData(descr, data, true);
}

bool SqlDocumentsStorage::writeData(BaseDocumentDescr &descr, BaseData *data, bool withDescr)
{
    if (!checkOpen())
        return false;
    if (withDescr && descr.title.isEmpty())
        descr.title = untitled;
    BaseDocumentDescr stored;
    if (!readRow(descr.id, stored))
        return false;
    const auto point = [withDescr](const char *dataPoint, const char *replacePoint) {
        crashPoint(withDescr ? replacePoint : dataPoint);
    };

    // Content, preview and excerpt wait under names that carry the new counter until the row
    // holds it; open finishes the write from them when a crash came after the row changed.
    // The row changes in one statement, descriptor and counter together.
    const QDateTime now = QDateTime::currentDateTime();
    const quint64 counter = stored.counter + 1;
    QPixmap preview;
    QString pretext;
    QString tempPath;
    if (!writeContent(descr, counter, data, preview, pretext, tempPath))
        return false;
    point("sqlDocuments.setData.contentWritten", "sqlDocuments.replace.contentWritten");
    const QString previewPending = pendingPath(descr.id, counter, QStringLiteral(".preview"));
    const QString pretextPending = pendingPath(descr.id, counter, QStringLiteral(".pretext"));
    const PendingSideFiles sideFiles = writePendingPreviewAndPretext(
        previewPending, previewPath(descr.id), pretextPending, pretextPath(descr.id), preview, pretext,
        "SqlDocumentsStorage::setObjectData:");
    const auto dropPending = [&] {
        QFile::remove(tempPath);
        QFile::remove(previewPending);
        QFile::remove(pretextPending);
    };
    point("sqlDocuments.setData.sideFilesWritten", "sqlDocuments.replace.sideFilesWritten");

    QString error;
    BaseDocumentDescr written = descr;
    written.modifiedAt = now;
    written.counter = counter;
    const bool rowWritten = withDescr ? writeRow(written, &error)
                                      : m_database.updateCounter(descr.id, now, counter, &error);
    if (!rowWritten) {
        qDebug() << "SqlDocumentsStorage::setObjectData: " << error;
        dropPending();
        return fail(QStringLiteral("internal error"));
    }
    point("sqlDocuments.setData.rowUpdated", "sqlDocuments.replace.rowUpdated");
    // The content it replaces stays a file, to be written again by a later write.
    const bool contentWritten = QFileInfo::exists(tempPath);
    const QString retired = contentWritten ? m_spares.retire(contentPath(descr.id)) : QString();
    if (!retired.isEmpty())
        point("sqlDocuments.setData.contentRetired", "sqlDocuments.replace.contentRetired");
    if (contentWritten && !replaceFile(tempPath, contentPath(descr.id), &error)) {
        if (!retired.isEmpty())
            m_spares.restore(retired, contentPath(descr.id));
        dropPending();
        if (withDescr)
            writeRow(stored, nullptr);
        else
            m_database.updateCounter(descr.id, stored.modifiedAt, stored.counter, nullptr);
        return fail(translated("Can't write document file: ") + error);
    }
    point("sqlDocuments.setData.contentRenamed", "sqlDocuments.replace.contentRenamed");
    commitPendingPreviewAndPretext(sideFiles, previewPending, previewPath(descr.id), pretextPending,
                                   pretextPath(descr.id), "SqlDocumentsStorage::setObjectData:");
    if (withDescr)
        descr = written;
    descr.modifiedAt = now;
    descr.counter = counter;
    emit objectDescrChanged(descr);
    emit objectDataChanged(descr);
    return true;
}

bool SqlDocumentsStorage::writeRow(const BaseDocumentDescr &row, QString *error)
{
    QSqlQuery &q = m_database.prepared(m_database.updateStatement());
    bindDescr(q, row);
    q.bindValue(QStringLiteral(":id"), row.id);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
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
    // Out of the listing in one step, so that a crash never leaves half a backup listed.
    const QString aside = m_database.dataDir() + QStringLiteral(".backup-removed-")
        + QString::number(id) + QLatin1Char('-') + QString::fromUtf8(backupId);
    if (QFileInfo::exists(aside))
        removeEntry(aside);
    if (!QDir().rename(folder.absolutePath(), aside))
        return false;
    crashPoint("sqlDocuments.removeBackup.movedAside");
    return removeEntry(aside);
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
    }

    backup.date = QDateTime::currentDateTime();
    backup.counter = descr.counter;
    backup.id = backupId;

    // The backup is made whole in a hidden folder and then takes the place of the folder
    // readers list in one step; open drops a staging folder that a crash left behind.
    const QString staging = m_database.dataDir() + QStringLiteral(".backup-")
        + QString::number(descr.id) + QLatin1Char('-') + QString::fromLatin1(backupId);
    if (QFileInfo::exists(staging))
        removeEntry(staging);
    bool written = QDir().mkpath(staging) && QDir().mkpath(backupsPath(descr.id));
    if (written) {
        QSettings settings(staging + QStringLiteral("/backup.descr"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("title"), backup.title);
        settings.setValue(QStringLiteral("counter"), backup.counter);
        settings.setValue(QStringLiteral("date"), backup.date);
        settings.sync();
        written = settings.status() == QSettings::NoError;
    }
    if (written) {
        QSettings settings(staging + QStringLiteral("/doc.descr"), QSettings::IniFormat);
        written = writeDocumentDescr(descr, settings);
    }
    written = written
        && writePendingFile(staging + QStringLiteral("/backup.data"), qCompress(data.data, -1));
    crashPoint("sqlDocuments.makeBackup.staged");
    written = written && swapFolderInto(staging, folder);
    if (!written) {
        removeEntry(staging);
        return fail(translated("can't write backup file"));
    }
    crashPoint("sqlDocuments.makeBackup.swapped");
    // What is left at the staging place is the backup this one replaced, if any.
    if (QFileInfo::exists(staging))
        removeEntry(staging);
    m_lastError.clear();
    return true;
}
