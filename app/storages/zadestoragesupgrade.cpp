#include "zadestoragesupgrade.h"

#include "descriptorio.h"
#include "inivalues.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace {

const QString connectionName = QStringLiteral("db_upgrade");
const QString currentFileName = QStringLiteral("db.sqlite");
// The SQL storages write their moreAttribs column at this stream version.
constexpr int sqlAttribsStreamVersion = 12;

// The one upgrade connection on a database file that exists: callers check first, because
// the driver would create a missing file.
class UpgradeDatabase
{
public:
    explicit UpgradeDatabase(const QString &file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(file);
        m_open = db.open();
    }
    ~UpgradeDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
    UpgradeDatabase(const UpgradeDatabase &) = delete;
    UpgradeDatabase &operator=(const UpgradeDatabase &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(connectionName, false); }

    bool hasTable(const QString &table) const
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select count(*) from sqlite_master where type='table' and name=:name"));
        q.bindValue(QStringLiteral(":name"), table);
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    }
    bool hasAnyTable() const
    {
        QSqlQuery q(db());
        return q.exec(QStringLiteral("select count(*) from sqlite_master where type='table'")) && q.next()
            && q.value(0).toInt() > 0;
    }
    // `table` is one of the program's own table names.
    bool hasColumn(const QString &table, const QString &column) const
    {
        QSqlQuery q(db());
        if (!q.exec(QStringLiteral("pragma table_info(") + table + QStringLiteral(")")))
            return false;
        while (q.next()) {
            if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    bool isEmpty(const QString &table) const
    {
        if (!hasAnyTable())
            return true;
        if (!hasTable(table))
            return false;
        QSqlQuery q(db());
        return q.exec(QStringLiteral("select count(*) from ") + table) && q.next() && q.value(0).toInt() == 0;
    }

private:
    bool m_open = false;
};

bool fileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

QStringList asHashtags(const QStringList &keywords)
{
    QStringList tags;
    tags.reserve(keywords.size());
    for (const QString &word : keywords)
        tags << QLatin1Char('#') + word;
    return tags;
}

} // namespace

ZADEStoragesUpgrade::ZADEStoragesUpgrade(QObject *parent) : QObject(parent)
{
    m_sqlSteps = {&ZADEStoragesUpgrade::upgradeSqlV1, &ZADEStoragesUpgrade::upgradeSqlV2};
    m_diskSteps = {&ZADEStoragesUpgrade::upgradeDiskV1, &ZADEStoragesUpgrade::upgradeDiskV2};
}

int ZADEStoragesUpgrade::appliedSteps(const QString &folder)
{
    QFile file(folder + versionFileName());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const int n = file.readAll().trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

bool ZADEStoragesUpgrade::writeAppliedSteps(const QString &folder, int steps)
{
    // A folder that does not exist yet gets the current layout from its storages, so it is
    // created here with nothing to upgrade.
    if (!QDir().mkpath(folder))
        return false;
    QSaveFile file(folder + versionFileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(steps));
    return file.commit();
}

void ZADEStoragesUpgrade::upgrade(const QString &folder, bool sqlite)
{
    const QList<Step> &steps = sqlite ? m_sqlSteps : m_diskSteps;
    int n = appliedSteps(folder);
    while (n < steps.size()) {
        if (!(this->*steps.at(n))(folder))
            return;
        ++n;
        if (!writeAppliedSteps(folder, n))
            return;
    }
}

bool ZADEStoragesUpgrade::upgradeSqlV1(const QString &folder)
{
    const QString file = folder + QStringLiteral("Documents/documents.sqlite");
    if (!fileExists(file))
        return true;
    {
        UpgradeDatabase u(file);
        if (!u.isOpen())
            return false;
        // An empty database holds nothing of the old layout.
        if (!u.hasTable(QStringLiteral("tblDocuments")))
            return true;
        QSqlQuery q(u.db());
        q.exec(QStringLiteral("alter table tblDocuments add column language default 'en';"));
        if (q.exec(QStringLiteral("alter table tblDocuments add column realCreatedAt;")))
            q.exec(QStringLiteral("update tblDocuments set realCreatedAt=createdAt;"));
    }
    return addHashtagsColumn(file, QStringLiteral("tblDocuments"));
}

bool ZADEStoragesUpgrade::upgradeSqlV2(const QString &folder)
{
    const QString categories = folder + QStringLiteral("Categories/documents.sqlite");
    if (fileExists(categories)) {
        bool hasTable = false;
        {
            UpgradeDatabase u(categories);
            if (!u.isOpen())
                return false;
            const bool old = u.hasTable(QStringLiteral("tblDocuments"));
            const bool renamed = u.hasTable(QStringLiteral("tblCategories"));
            if (old) {
                // Both tables would leave no way to tell which one holds the categories.
                if (renamed)
                    return false;
                QSqlQuery q(u.db());
                if (!q.exec(QStringLiteral("alter table tblDocuments rename to tblCategories;")))
                    return false;
            }
            hasTable = old || renamed;
        }
        if (hasTable && !addHashtagsColumn(categories, QStringLiteral("tblCategories")))
            return false;
    }
    return renameToCurrent(folder + QStringLiteral("Documents/documents.sqlite"),
                           QStringLiteral("tblDocuments"))
        && renameToCurrent(categories, QStringLiteral("tblCategories"))
        && renameToCurrent(folder + QStringLiteral("Files/files.sqlite"), QStringLiteral("tblFiles"));
}

bool ZADEStoragesUpgrade::renameToCurrent(const QString &oldFile, const QString &table)
{
    if (!fileExists(oldFile))
        return true;
    {
        UpgradeDatabase u(oldFile);
        if (!u.isOpen())
            return false;
        // A stray empty file (as older versions left behind) is no old database.
        if (!u.hasAnyTable())
            return true;
    }
    const QString target = QFileInfo(oldFile).absolutePath() + QLatin1Char('/') + currentFileName;
    if (fileExists(target)) {
        // The storages open a folder even when its upgrade failed, and so may have made an
        // empty current database beside the old one; it gives way. One with objects in it
        // is never overwritten.
        bool empty = false;
        {
            UpgradeDatabase u(target);
            empty = u.isOpen() && u.isEmpty(table);
        }
        if (!empty || !QFile::remove(target))
            return false;
    }
    return QFile::rename(oldFile, target);
}

bool ZADEStoragesUpgrade::addHashtagsColumn(const QString &file, const QString &table)
{
    if (!fileExists(file))
        return true;
    UpgradeDatabase u(file);
    if (!u.isOpen())
        return false;
    QSqlDatabase db = u.db();
    // One transaction, so that a step cut short leaves the table as it was.
    if (!db.transaction())
        return false;
    bool ok = true;
    {
        QSqlQuery q(db);
        if (!u.hasColumn(table, QStringLiteral("hashtags")))
            ok = q.exec(QStringLiteral("alter table ") + table + QStringLiteral(" add column hashtags;"));
        QMap<qint64, QStringList> tags;
        if (ok)
            ok = q.exec(QStringLiteral("select id,moreAttribs from ") + table + QStringLiteral(";"));
        while (ok && q.next()) {
            const QVariantMap attribs =
                attribsFromBytes(q.value(1).toByteArray(), sqlAttribsStreamVersion);
            const QStringList keywords = attribs.value(QStringLiteral("publicKeywords")).toStringList();
            if (!keywords.isEmpty())
                tags.insert(q.value(0).toLongLong(), keywords);
        }
        if (ok) {
            QSqlQuery update(db);
            update.prepare(QStringLiteral("update ") + table
                           + QStringLiteral(" set hashtags=:ht where id=:id;"));
            for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
                update.bindValue(QStringLiteral(":ht"), asHashtags(it.value()).join(QLatin1Char(',')));
                update.bindValue(QStringLiteral(":id"), it.key());
                update.exec();
            }
        }
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

bool ZADEStoragesUpgrade::upgradeDiskV1(const QString &folder)
{
    return addHashtagsFromAttrs(folder + QStringLiteral("Documents/Storage"), QStringLiteral("document"));
}

bool ZADEStoragesUpgrade::upgradeDiskV2(const QString &folder)
{
    return addHashtagsFromAttrs(folder + QStringLiteral("Categories/Storage"), QStringLiteral("category"));
}

bool ZADEStoragesUpgrade::addHashtagsFromAttrs(const QString &dir, const QString &group)
{
    const QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const QString moreAttribsKey = QStringLiteral("moreAttribs");
    const QString hashtagsKey = QStringLiteral("hashtags");
    for (const QString &name : names) {
        bool isId = false;
        name.toLongLong(&isId);
        const QString attrs = dir + QLatin1Char('/') + name + QStringLiteral("/attrs");
        // An object folder without its descriptor gets none made up here.
        if (!isId || !fileExists(attrs))
            continue;
        // A value Qt's own reader cannot take safely would also be written back here: such a
        // file is left as it is, for the storage's reader to leave that value out.
        if (!CheckedIniFile(attrs).refused().isEmpty()) {
            qDebug() << "ZADEStoragesUpgrade: left unchanged, it holds a refused value:" << attrs;
            continue;
        }
        QSettings settings(attrs, QSettings::IniFormat);
        const QVariantMap attribs = attribsFromBytes(settings.value(moreAttribsKey).toByteArray());
        settings.setValue(hashtagsKey,
                          asHashtags(attribs.value(QStringLiteral("publicKeywords")).toStringList()));
        // The folder storages keep the descriptor in a group of its own; one written before
        // hashtags existed gets them there too, where they are read.
        settings.beginGroup(group);
        if (settings.contains(moreAttribsKey) && !settings.contains(hashtagsKey)) {
            const QVariantMap inGroup = attribsFromBytes(settings.value(moreAttribsKey).toByteArray());
            settings.setValue(hashtagsKey,
                              asHashtags(inGroup.value(QStringLiteral("publicKeywords")).toStringList()));
        }
        settings.endGroup();
        settings.sync();
    }
    return true;
}
