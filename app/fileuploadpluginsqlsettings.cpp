#include "fileuploadpluginsqlsettings.h"

#include "zadeauth.h"

#include <QDebug>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString memoryDatabase = QStringLiteral(":memory:");

} // namespace

FileUploadPluginSqlSettings::FileUploadPluginSqlSettings(const QUuid &pluginUid, QObject *parent)
    : QObject(parent),
      m_uidText(pluginUid.toString(QUuid::WithoutBraces)),
      m_connectionName(QStringLiteral("file_upload_") + m_uidText)
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    openDatabase(memoryDatabase);
    ZADEAuth &auth = ZADEAuth::instance();
    connect(&auth, &ZADEAuth::authChanged, this, &FileUploadPluginSqlSettings::onAuthChanged);
    if (auth.isAuthorized())
        onAuthChanged();
}

FileUploadPluginSqlSettings::~FileUploadPluginSqlSettings()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString FileUploadPluginSqlSettings::databaseName() const
{
    return QSqlDatabase::database(m_connectionName, false).databaseName();
}

void FileUploadPluginSqlSettings::onAuthChanged()
{
    ZADEAuth &auth = ZADEAuth::instance();
    if (auth.isAuthorized()) {
        QString userDir = auth.userDir();
        if (!userDir.endsWith(QLatin1Char('/')))
            userDir += QLatin1Char('/');
        const QString folder = userDir + QStringLiteral("plugins/file_upload/");
        if (QDir().mkpath(folder)) {
            const QString name = QDir(folder).absolutePath() + QLatin1Char('/') + m_uidText
                                 + QStringLiteral(".sqlite");
            if (openDatabase(name))
                return;
        } else {
            qWarning() << "FileUploadPluginSqlSettings: can't create" << folder;
        }
        // The plugin still works for this session; a damaged or unreachable file is left as
        // it is for the user to look at.
        qWarning() << "FileUploadPluginSqlSettings: settings of plugin" << m_uidText
                   << "are kept in memory until the next change of user";
    }
    openDatabase(memoryDatabase);
}

bool FileUploadPluginSqlSettings::openDatabase(const QString &name)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
    db.setDatabaseName(name);
    if (!db.open()) {
        qWarning() << "FileUploadPluginSqlSettings: can't open" << name << db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("create table if not exists tblSett (fKey,fVal);"))
        || !query.exec(QStringLiteral("select count(*) from tblSett"))) {
        qWarning() << "FileUploadPluginSqlSettings: can't use" << name
                   << query.lastError().text();
        query.clear();
        db.close();
        return false;
    }
    return true;
}

QStringList FileUploadPluginSqlSettings::keys()
{
    QStringList result;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(QStringLiteral("select fKey from tblSett")))
        return result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

QVariant FileUploadPluginSqlSettings::value(const QString &key)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("select fVal from tblSett where fKey=:fKey;"));
    query.bindValue(QStringLiteral(":fKey"), key);
    if (query.exec() && query.next())
        return query.value(0);
    if (query.lastError().isValid())
        qDebug() << "FileUploadPluginSqlSettings::value:" << query.lastError().text();
    return QVariant();
}

void FileUploadPluginSqlSettings::remove(const QString &key)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("delete from tblSett where fKey=:fKey;"));
    query.bindValue(QStringLiteral(":fKey"), key);
    if (!query.exec())
        qDebug() << "FileUploadPluginSqlSettings::remove:" << query.lastError().text();
}

void FileUploadPluginSqlSettings::setValue(const QString &key, const QVariant &value)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select fVal from tblSett where fKey=:fKey;"));
    query.bindValue(QStringLiteral(":fKey"), key);
    if (!query.exec()) {
        qDebug() << "FileUploadPluginSqlSettings::setValue:" << query.lastError().text();
        return;
    }
    const bool exists = query.next();
    query.finish();
    QSqlQuery write(db);
    write.prepare(exists ? QStringLiteral("update tblSett set fVal=:fVal where fKey=:fKey")
                         : QStringLiteral("insert into tblSett (fKey,fVal)values(:fKey,:fVal)"));
    write.bindValue(QStringLiteral(":fKey"), key);
    write.bindValue(QStringLiteral(":fVal"), value);
    if (!write.exec())
        qDebug() << "FileUploadPluginSqlSettings::setValue:" << write.lastError().text();
}
