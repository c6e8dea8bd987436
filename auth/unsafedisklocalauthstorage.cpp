#include "unsafedisklocalauthstorage.h"

#include "protectedtext.h"
#include "zadeauthtranslator.h"

#include <QDebug>
#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char *const connectionBase = "zadeAuthDBUnsafe";

// The psw column's form of a password: empty stays empty, anything else is protected. False
// when the layer refuses; the caller then stores nothing.
bool storedForm(const QString &password, QString &stored, const char *operation)
{
    if (password.isEmpty()) {
        stored.clear();
        return true;
    }
    QByteArray plain = password.toUtf8();
    QByteArray text;
    QString error;
    const bool ok = ProtectedText::protect(plain, text, &error);
    ProtectedText::wipe(plain);
    if (!ok) {
        qWarning().noquote() << QStringLiteral("UnsafeDiskLocalAuthStorage::%1: password not "
                                               "stored, protection refused: %2")
                                    .arg(QLatin1String(operation), error);
        return false;
    }
    stored = QString::fromLatin1(text);
    return true;
}

// A protected value that cannot be unprotected reads as no password; a value without the
// prefix was written in the clear by an older release and is taken as it is.
QString readablePassword(const QVariant &value)
{
    const QString stored = value.toString();
    if (!ProtectedText::hasPrefix(stored))
        return stored;
    QByteArray plain;
    if (!ProtectedText::unprotect(stored.toLatin1(), plain))
        return QString();
    const QString password = QString::fromUtf8(plain);
    ProtectedText::wipe(plain);
    return password;
}

bool run(QSqlQuery &query, const QString &statement, const QVariantMap &values)
{
    // A closed database fails every statement; saying so once per statement helps nobody.
    if (!query.driver() || !query.driver()->isOpen())
        return false;
    if (!query.prepare(statement))
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    return query.exec();
}

QString driverText(const QSqlQuery &query)
{
    return query.lastError().text();
}

} // namespace

UnsafeDiskLocalAuthStorage::UnsafeDiskLocalAuthStorage(QObject *parent)
    : ILocalAuthStorage(parent)
{
    // The first store keeps the old name; later ones are numbered so that none of them can
    // take away another one's connection.
    m_connectionName = QLatin1String(connectionBase);
    for (int n = 2; QSqlDatabase::contains(m_connectionName); ++n)
        m_connectionName = QLatin1String(connectionBase) + QLatin1Char('_') + QString::number(n);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
}

UnsafeDiskLocalAuthStorage::~UnsafeDiskLocalAuthStorage()
{
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void UnsafeDiskLocalAuthStorage::open(const QString &folder)
{
    if (m_db.isOpen())
        m_db.close();
    m_folder = folder;
    if (folder.isEmpty())
        return;
    QString name;
    if (folder == QLatin1String(":memory:")) {
        m_folder.clear();
        name = QStringLiteral(":memory:");
    } else {
        QDir().mkpath(folder);
        name = folder + QStringLiteral("/accounts.sqlite");
    }
    m_db.setDatabaseName(name);
    // A failed open shows up as failing statements, each reported by its operation.
    m_db.open();
    QSqlQuery query(m_db);
    const char *const statements[] = {
        "create table tblAuth (uid,psw,log,host,save_pwd,hidden);",
        "create table tblLocalAuth (uid integer primary key autoincrement,psw,log,hidden);",
        "create table tblExtUsers (uid integer primary key autoincrement,path,hidden);",
        "alter table tblAuth add column hidden;",
        "alter table tblLocalAuth add column dont_ask_pass;",
        "alter table tblLocalAuth add column hidden;",
        "alter table tblExtUsers add column hidden;",
    };
    for (const char *statement : statements)
        query.exec(QLatin1String(statement));   // an existing table or column fails harmlessly
}

bool UnsafeDiskLocalAuthStorage::internalError(const QSqlQuery &query)
{
    m_lastError = ZADEAuthTranslator::text("UnsafeDiskLocalAuthStorage", "internal error")
                  + QStringLiteral(": ") + driverText(query);
    return false;
}

QVariant UnsafeDiskLocalAuthStorage::firstValue(const QString &statement,
                                                const QVariantMap &values, bool *ran)
{
    QSqlQuery query(m_db);
    const bool ok = run(query, statement, values);
    if (ran)
        *ran = ok;
    if (!ok || !query.next())
        return QVariant();
    return query.value(0);
}

bool UnsafeDiskLocalAuthStorage::changesRows(const QString &statement, const QVariantMap &values)
{
    QSqlQuery query(m_db);
    return run(query, statement, values) && query.numRowsAffected() > 0;
}

// ---- network accounts ----

bool UnsafeDiskLocalAuthStorage::tryAuth(const QString &host, const QString &login,
                                         const QString &password, quint64 &uid)
{
    QSqlQuery query(m_db);
    if (!run(query, QStringLiteral("select uid,psw from tblAuth where log=:log and host=:host;"),
             {{"log", login}, {"host", host}})) {
        qDebug().noquote() << "ZADEAuth::tryAuth: " + driverText(query);
        return internalError(query);
    }
    while (query.next()) {
        QString stored = readablePassword(query.value(1));
        // No stored password is no password at all: it never matches, not even an empty one.
        const bool match = !stored.isEmpty() && stored == password;
        ProtectedText::wipe(stored);
        if (match) {
            uid = query.value(0).toULongLong();
            return true;
        }
    }
    return false;
}

bool UnsafeDiskLocalAuthStorage::hosts(QStringList &list)
{
    if (!m_db.isOpen()) {
        m_lastError = QStringLiteral("database not opened");
        return false;
    }
    QSqlQuery query(m_db);
    if (!run(query, QStringLiteral("select host from tblAuth;"), {}))
        return internalError(query);
    list.clear();
    while (query.next()) {
        const QString host = query.value(0).toString();
        if (!list.contains(host, Qt::CaseSensitive))
            list.append(host);
    }
    m_lastError.clear();
    return true;
}

bool UnsafeDiskLocalAuthStorage::logins(const QString &host, QStringList &list)
{
    if (!m_db.isOpen()) {
        m_lastError = QStringLiteral("database not opened");
        return false;
    }
    QSqlQuery query(m_db);
    if (!run(query, QStringLiteral("select log from tblAuth where host=:host;"), {{"host", host}}))
        return internalError(query);
    list.clear();
    while (query.next())
        list.append(query.value(0).toString());
    m_lastError.clear();
    return true;
}

bool UnsafeDiskLocalAuthStorage::hasUser(const QString &host, const QString &login)
{
    if (!m_db.isOpen()) {
        m_lastError = QStringLiteral("database not opened or host not set");
        return false;
    }
    return firstValue(QStringLiteral("select uid from tblAuth where log=:log and host=:host;"),
                      {{"log", login}, {"host", host}})
        .isValid();
}

bool UnsafeDiskLocalAuthStorage::savePassword(const QString &host, const QString &login)
{
    QSqlQuery query(m_db);
    if (!run(query,
             QStringLiteral("select save_pwd from tblAuth where log=:log and host=:host;"),
             {{"log", login}, {"host", host}})) {
        qDebug().noquote() << driverText(query);
        return false;
    }
    return query.next() && query.value(0).toBool();
}

QString UnsafeDiskLocalAuthStorage::password(const QString &host, const QString &login)
{
    return readablePassword(
        firstValue(QStringLiteral("select psw from tblAuth where log=:log and host=:host;"),
                   {{"log", login}, {"host", host}}));
}

quint64 UnsafeDiskLocalAuthStorage::userId(const QString &host, const QString &login)
{
    return firstValue(QStringLiteral("select uid from tblAuth where log=:log and host=:host;"),
                      {{"log", login}, {"host", host}})
        .toULongLong();
}

bool UnsafeDiskLocalAuthStorage::hidden(const QString &host, const QString &login)
{
    return firstValue(QStringLiteral("select hidden from tblAuth where log=:log and host=:host;"),
                      {{"log", login}, {"host", host}})
        .toBool();
}

bool UnsafeDiskLocalAuthStorage::setHidden(const QString &host, const QString &login,
                                           bool hidden)
{
    return changesRows(
        QStringLiteral("update tblAuth set hidden=:hidden where log=:log and host=:host;"),
        {{"hidden", hidden ? 1 : 0}, {"log", login}, {"host", host}});
}

void UnsafeDiskLocalAuthStorage::storeToDatabase(const QString &host, const QString &login,
                                                 const QString &password, quint64 uid,
                                                 bool savePassword)
{
    if (!m_db.isOpen())
        return;
    QString stored;
    if (!storedForm(password, stored, "storeToDatabase"))
        return;
    const QVariantMap key{{"uid", uid}, {"host", host}};
    QSqlQuery select(m_db);
    if (!run(select, QStringLiteral("select * from tblAuth where uid=:uid and host=:host;"), key)) {
        qDebug().noquote() << "UnsafeDiskLocalAuthStorage::storeToDatabase:1 "
                                  + driverText(select);
        return;
    }
    const bool exists = select.next();
    select.finish();
    QVariantMap values = key;
    values.insert("log", login);
    values.insert("psw", stored);
    values.insert("save_pwd", savePassword ? 1 : 0);
    QSqlQuery change(m_db);
    if (exists) {
        if (!run(change,
                 QStringLiteral("update tblAuth set log=:log,psw=:psw,save_pwd=:save_pwd "
                                "where uid=:uid and host=:host;"),
                 values))
            qDebug().noquote() << "UnsafeDiskLocalAuthStorage::storeToDatabase:2 "
                                      + driverText(change);
    } else if (!run(change,
                    QStringLiteral("insert into tblAuth (log,psw,uid,host,save_pwd) values "
                                   "(:log,:psw,:uid,:host,:save_pwd);"),
                    values)) {
        qDebug().noquote() << "UnsafeDiskLocalAuthStorage::storeToDatabase:3 "
                                  + driverText(change);
    }
}

// ---- local users ----

bool UnsafeDiskLocalAuthStorage::tryLocalAuth(const QString &login, const QString &password,
                                              quint64 &uid)
{
    QSqlQuery query(m_db);
    if (!run(query, QStringLiteral("select uid,psw from tblLocalAuth where log=:log;"),
             {{"log", login}})) {
        qDebug().noquote() << "ZADEAuth::tryLocalAuth: " + driverText(query);
        return internalError(query);
    }
    while (query.next()) {
        QString stored = readablePassword(query.value(1));
        const bool match = !stored.isEmpty() && stored == password;
        ProtectedText::wipe(stored);
        if (match) {
            uid = query.value(0).toULongLong();
            return true;
        }
    }
    return false;
}

bool UnsafeDiskLocalAuthStorage::hasLocalUser(const QString &login)
{
    return firstValue(QStringLiteral("select uid from tblLocalAuth where log=:log;"),
                      {{"log", login}})
        .isValid();
}

bool UnsafeDiskLocalAuthStorage::localUsers(QStringList &list)
{
    QSqlQuery query(m_db);
    if (!run(query, QStringLiteral("select log from tblLocalAuth;"), {}))
        return false;
    list.clear();
    while (query.next())
        list.append(query.value(0).toString());
    return true;
}

QString UnsafeDiskLocalAuthStorage::localPassword(const QString &login)
{
    return readablePassword(firstValue(
        QStringLiteral("select psw from tblLocalAuth where log=:log;"), {{"log", login}}));
}

void UnsafeDiskLocalAuthStorage::storeLocalUserToDatabase(const QString &login,
                                                          const QString &password, quint64 uid,
                                                          bool dontAskPassword)
{
    if (!m_db.isOpen())
        return;
    QString stored;
    if (!storedForm(password, stored, "storeLocalUserToDatabase"))
        return;
    QSqlQuery select(m_db);
    if (!run(select, QStringLiteral("select * from tblLocalAuth where uid=:uid;"),
             {{"uid", uid}})) {
        qDebug().noquote() << "UnsafeDiskLocalAuthStorage::storeLocalUserToDatabase:1 "
                                  + driverText(select);
        return;
    }
    const bool exists = select.next();
    select.finish();
    if (!exists)
        return;
    QSqlQuery update(m_db);
    if (!run(update,
             QStringLiteral("update tblLocalAuth set log=:log,psw=:psw,"
                            "dont_ask_pass=:dont_ask_pass where uid=:uid;"),
             {{"log", login}, {"psw", stored}, {"dont_ask_pass", dontAskPassword ? 1 : 0},
              {"uid", uid}}))
        qDebug().noquote() << "UnsafeDiskLocalAuthStorage::storeLocalUserToDatabase:2 "
                                  + driverText(update);
}

bool UnsafeDiskLocalAuthStorage::addLocalUser(const QString &login, const QString &password,
                                              quint64 &uid, bool dontAskPassword)
{
    if (!m_db.isOpen())
        return false;
    QString stored;
    if (!storedForm(password, stored, "addLocalUser"))
        return false;
    QSqlQuery insert(m_db);
    if (!run(insert,
             QStringLiteral("insert into tblLocalAuth (log,psw,dont_ask_pass) values "
                            "(:log,:psw,:dont_ask_pass);"),
             {{"log", login}, {"psw", stored}, {"dont_ask_pass", dontAskPassword ? 1 : 0}})) {
        qDebug().noquote() << "UnsafeDiskLocalAuthStorage::storeLocalUserToDatabase:3 "
                                  + driverText(insert);
        return false;
    }
    uid = insert.lastInsertId().toULongLong();
    return true;
}

bool UnsafeDiskLocalAuthStorage::dontAskPassword(const QString &login)
{
    if (!m_db.isOpen())
        return false;
    return firstValue(QStringLiteral("select dont_ask_pass from tblLocalAuth where log=:log;"),
                      {{"log", login}})
        .toBool();
}

bool UnsafeDiskLocalAuthStorage::isLocalHidden(const QString &login)
{
    if (!m_db.isOpen())
        return false;
    return firstValue(QStringLiteral("select hidden from tblLocalAuth where log=:log;"),
                      {{"log", login}})
        .toBool();
}

bool UnsafeDiskLocalAuthStorage::setLocalHidden(const QString &login, bool hidden)
{
    return changesRows(QStringLiteral("update tblLocalAuth set hidden=:hidden where log=:log;"),
                       {{"hidden", hidden ? 1 : 0}, {"log", login}});
}

// ---- external folders ----

bool UnsafeDiskLocalAuthStorage::tryExternalAuth(const QString &path, quint64 &uid)
{
    QSqlQuery query(m_db);
    if (!run(query, QStringLiteral("select uid from tblExtUsers where path=:path;"),
             {{"path", path}})) {
        qDebug().noquote() << "ZADEAuth::tryLocalAuth: " + driverText(query);
        return internalError(query);
    }
    if (!query.next())
        return false;
    uid = query.value(0).toULongLong();
    return true;
}

QStringList UnsafeDiskLocalAuthStorage::externalUsers()
{
    QStringList list;
    QSqlQuery query(m_db);
    if (!run(query, QStringLiteral("select path from tblExtUsers;"), {}))
        return list;
    while (query.next())
        list.append(query.value(0).toString());
    return list;
}

quint64 UnsafeDiskLocalAuthStorage::externalUserId(const QString &path)
{
    return firstValue(QStringLiteral("select uid from tblExtUsers where path=:path;"),
                      {{"path", path}})
        .toULongLong();
}

bool UnsafeDiskLocalAuthStorage::addExternalUser(const QString &path)
{
    QSqlQuery query(m_db);
    return run(query,
               QStringLiteral("insert into tblExtUsers (path,hidden)values(:path,:hidden);"),
               {{"path", path}, {"hidden", 0}});
}

bool UnsafeDiskLocalAuthStorage::isExternalHidden(const QString &path)
{
    return firstValue(QStringLiteral("select hidden from tblExtUsers where path=:path;"),
                      {{"path", path}})
        .toBool();
}

bool UnsafeDiskLocalAuthStorage::setExternalHidden(const QString &path, bool hidden)
{
    return changesRows(QStringLiteral("update tblExtUsers set hidden=:hidden where path=:path;"),
                       {{"hidden", hidden ? 1 : 0}, {"path", path}});
}
