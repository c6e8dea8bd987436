#include "win32localauthstorage2.h"

#include "protectedtext.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// Stream versions of the files: the protected files and the flag files were first written by
// different releases, and every file ever written must stay readable.
constexpr int protectedVersion = 12;  // QDataStream::Qt_4_8
constexpr int flagsVersion = 13;      // QDataStream::Qt_5_0

const char *const localSuffix = ".local";
const char *const externalSuffix = ".external";
const char *const hiddenSuffix = ".hidden";
const char *const localHiddenSuffix = ".local.hidden";
const char *const externalHiddenSuffix = ".external.hidden";

struct StoredPassword
{
    QString password;
    quint64 uid = 0;
};

QDataStream &operator<<(QDataStream &stream, const StoredPassword &entry)
{
    return stream << qint64(entry.uid) << entry.password;
}

QDataStream &operator>>(QDataStream &stream, StoredPassword &entry)
{
    qint64 uid = 0;
    stream >> uid >> entry.password;
    entry.uid = quint64(uid);
    return stream;
}

struct ExternalUserEntry
{
    QString text;  // written empty, never read
    StoredPassword stored;
};

QDataStream &operator<<(QDataStream &stream, const ExternalUserEntry &entry)
{
    return stream << entry.text << entry.stored;
}

QDataStream &operator>>(QDataStream &stream, ExternalUserEntry &entry)
{
    return stream >> entry.text >> entry.stored;
}

using LocalUsersMap = QMap<QString, StoredPassword>;
using NetworkAccountsMap = QMap<QString, LocalUsersMap>;
using DontAskPasswordMap = QMap<QString, bool>;
using ExternalUsersMap = QMap<QString, ExternalUserEntry>;
using FlagsMap = QMap<QString, bool>;
using NetworkFlagsMap = QMap<QString, FlagsMap>;

void wipe(LocalUsersMap &map)
{
    for (StoredPassword &entry : map)
        ProtectedText::wipe(entry.password);
    map.clear();
}

void wipe(NetworkAccountsMap &map)
{
    for (LocalUsersMap &logins : map)
        wipe(logins);
    map.clear();
}

// Wipes the maps it names when it goes out of scope, whatever path the operation takes.
template <typename Map>
class WipeGuard
{
public:
    explicit WipeGuard(Map &map) : m_map(map) {}
    ~WipeGuard() { wipe(m_map); }
    WipeGuard(const WipeGuard &) = delete;
    WipeGuard &operator=(const WipeGuard &) = delete;

private:
    Map &m_map;
};

using Reader = std::function<void(QDataStream &)>;
using Writer = std::function<void(QDataStream &)>;

bool readWholeFile(const QString &path, QByteArray &content)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool readProtected(const QString &path, const Reader &read)
{
    if (path.isEmpty())
        return false;
    QByteArray text;
    if (!readWholeFile(path, text))
        return false;
    QByteArray plain;
    QString error;
    if (!ProtectedText::unprotect(text, plain, &error)) {
        // Said once per file and reason: the user picker alone reads the files many times.
        static QSet<QString> reported;
        const QString line = QFileInfo(path).fileName() + QStringLiteral(": ") + error;
        if (!reported.contains(line) && reported.size() < 100) {
            reported.insert(line);
            qDebug().noquote() << "Win32LocalAuthStorage2: can't read " + line;
        }
        return false;
    }
    QDataStream stream(plain);
    stream.setVersion(protectedVersion);
    read(stream);
    const bool ok = stream.status() == QDataStream::Ok;
    ProtectedText::wipe(plain);
    return ok;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // Written beside and renamed over the old file: a cut write never loses what was there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeProtected(const QString &path, const Writer &write)
{
    if (path.isEmpty())
        return false;
    QByteArray plain;
    {
        QDataStream stream(&plain, QIODevice::WriteOnly);
        stream.setVersion(protectedVersion);
        write(stream);
    }
    QByteArray text;
    QString error;
    const bool protectedOk = ProtectedText::protect(plain, text, &error);
    ProtectedText::wipe(plain);
    if (!protectedOk) {
        qWarning().noquote() << "Win32LocalAuthStorage2: not saved, protection refused for "
                                    + QFileInfo(path).fileName() + ": " + error;
        return false;
    }
    if (!writeFile(path, text)) {
        qWarning().noquote() << "Win32LocalAuthStorage2: can't write " + path;
        return false;
    }
    return true;
}

enum class FlagsRead { Failed, Damaged, Ok };

template <typename Map>
FlagsRead readFlags(const QString &path, Map &map)
{
    map.clear();
    if (path.isEmpty())
        return FlagsRead::Failed;
    QByteArray content;
    if (!readWholeFile(path, content))
        return FlagsRead::Failed;
    QDataStream stream(content);
    stream.setVersion(flagsVersion);
    stream >> map;
    if (stream.status() != QDataStream::Ok) {
        map.clear();
        return FlagsRead::Damaged;
    }
    return FlagsRead::Ok;
}

template <typename Map>
bool writeFlags(const QString &path, const Map &map)
{
    if (path.isEmpty())
        return false;
    QByteArray content;
    {
        QDataStream stream(&content, QIODevice::WriteOnly);
        stream.setVersion(flagsVersion);
        stream << map;
    }
    return writeFile(path, content);
}

// A damaged flag file reads as no flags, but is not replaced by one holding a single flag:
// what it held might still be recovered.
template <typename Map, typename Change>
bool changeFlags(const QString &path, Change change)
{
    Map map;
    if (readFlags(path, map) != FlagsRead::Ok)
        return false;
    change(map);
    return writeFlags(path, map);
}

// One of the files beside the base file; empty while the store is not open, so that nothing
// is ever read or written relative to the working folder.
QString siblingOf(const QString &base, const char *suffix)
{
    return base.isEmpty() ? QString() : base + QLatin1String(suffix);
}

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

Win32LocalAuthStorage2::Win32LocalAuthStorage2(QObject *parent) : ILocalAuthStorage(parent) {}

Win32LocalAuthStorage2::~Win32LocalAuthStorage2() = default;

bool Win32LocalAuthStorage2::open(const QString &folder)
{
    if (folder.isEmpty()) {
        m_baseFileName.clear();
        return false;
    }
    m_baseFileName = folder + QStringLiteral("/accounts.dat");
    // Created here: on a first start the store is opened before anyone else makes the folder,
    // and accounts added then would have nowhere to go.
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir())
        return false;

    const QString local = siblingOf(m_baseFileName, localSuffix);
    const QString external = siblingOf(m_baseFileName, externalSuffix);
    // Only missing files are written; one that exists but cannot be read stays as it is.
    bool ok = true;
    if (!exists(m_baseFileName))
        ok = writeProtected(m_baseFileName, [](QDataStream &s) { s << NetworkAccountsMap(); }) && ok;
    if (!exists(local)) {
        ok = writeProtected(local, [](QDataStream &s) {
                 s << LocalUsersMap() << DontAskPasswordMap();
             }) && ok;
    }
    if (!exists(external))
        ok = writeProtected(external, [](QDataStream &s) { s << ExternalUsersMap(); }) && ok;
    const QString hidden = siblingOf(m_baseFileName, hiddenSuffix);
    if (!exists(hidden))
        ok = writeFlags(hidden, NetworkFlagsMap()) && ok;
    for (const char *suffix : {localHiddenSuffix, externalHiddenSuffix}) {
        const QString path = siblingOf(m_baseFileName, suffix);
        if (!exists(path))
            ok = writeFlags(path, FlagsMap()) && ok;
    }
    return ok;
}

// ---- network accounts ----

namespace {

bool readAccounts(const QString &path, NetworkAccountsMap &map)
{
    return readProtected(path, [&map](QDataStream &s) { s >> map; });
}

bool readLocal(const QString &path, LocalUsersMap &users, DontAskPasswordMap &dontAsk)
{
    return readProtected(path, [&](QDataStream &s) { s >> users >> dontAsk; });
}

bool readExternal(const QString &path, ExternalUsersMap &map)
{
    return readProtected(path, [&map](QDataStream &s) { s >> map; });
}

} // namespace

bool Win32LocalAuthStorage2::tryAuth(const QString &host, const QString &login,
                                     const QString &password, quint64 &uid)
{
    NetworkAccountsMap map;
    WipeGuard<NetworkAccountsMap> guard(map);
    if (!readAccounts(m_baseFileName, map))
        return false;
    const auto h = map.constFind(host);
    if (h == map.constEnd())
        return false;
    const auto entry = h->constFind(login);
    if (entry == h->constEnd() || entry->password.isEmpty() || entry->password != password)
        return false;
    uid = entry->uid;
    return true;
}

bool Win32LocalAuthStorage2::hosts(QStringList &list)
{
    NetworkAccountsMap map;
    WipeGuard<NetworkAccountsMap> guard(map);
    if (!readAccounts(m_baseFileName, map))
        return false;
    list = map.keys();
    return true;
}

bool Win32LocalAuthStorage2::logins(const QString &host, QStringList &list)
{
    NetworkAccountsMap map;
    WipeGuard<NetworkAccountsMap> guard(map);
    if (!readAccounts(m_baseFileName, map))
        return false;
    list = map.value(host).keys();
    return true;
}

bool Win32LocalAuthStorage2::hasUser(const QString &host, const QString &login)
{
    NetworkAccountsMap map;
    WipeGuard<NetworkAccountsMap> guard(map);
    return readAccounts(m_baseFileName, map) && map.value(host).contains(login);
}

bool Win32LocalAuthStorage2::savePassword(const QString &host, const QString &login)
{
    NetworkAccountsMap map;
    WipeGuard<NetworkAccountsMap> guard(map);
    if (!readAccounts(m_baseFileName, map))
        return false;
    const auto h = map.constFind(host);
    if (h == map.constEnd())
        return false;
    const auto entry = h->constFind(login);
    return entry != h->constEnd() && !entry->password.isEmpty();
}

QString Win32LocalAuthStorage2::password(const QString &host, const QString &login)
{
    NetworkAccountsMap map;
    WipeGuard<NetworkAccountsMap> guard(map);
    if (!readAccounts(m_baseFileName, map))
        return QString();
    const auto h = map.constFind(host);
    if (h == map.constEnd())
        return QString();
    const auto entry = h->constFind(login);
    // A deep copy: the map's own storage is wiped on return.
    return entry == h->constEnd() ? QString() : QString(entry->password.constData(),
                                                         entry->password.size());
}

quint64 Win32LocalAuthStorage2::userId(const QString &host, const QString &login)
{
    NetworkAccountsMap map;
    WipeGuard<NetworkAccountsMap> guard(map);
    if (!readAccounts(m_baseFileName, map))
        return 0;
    return map.value(host).value(login).uid;
}

void Win32LocalAuthStorage2::storeToDatabase(const QString &host, const QString &login,
                                             const QString &password, quint64 uid,
                                             bool savePassword)
{
    NetworkAccountsMap map;
    WipeGuard<NetworkAccountsMap> guard(map);
    // A file that cannot be read is not replaced by one holding only this account.
    if (!readAccounts(m_baseFileName, map))
        return;
    StoredPassword &entry = map[host][login];
    ProtectedText::wipe(entry.password);
    entry.password = savePassword ? QString(password.constData(), password.size()) : QString();
    entry.uid = uid;
    writeProtected(m_baseFileName, [&map](QDataStream &s) { s << map; });
}

bool Win32LocalAuthStorage2::hidden(const QString &host, const QString &login)
{
    NetworkFlagsMap map;
    readFlags(siblingOf(m_baseFileName, hiddenSuffix),
              map);
    return map.value(host).value(login, false);
}

bool Win32LocalAuthStorage2::setHidden(const QString &host, const QString &login, bool hidden)
{
    if (m_baseFileName.isEmpty())
        return false;
    return changeFlags<NetworkFlagsMap>(siblingOf(m_baseFileName, hiddenSuffix),
                                        [&](NetworkFlagsMap &map) { map[host][login] = hidden; });
}

// ---- local users ----

bool Win32LocalAuthStorage2::tryLocalAuth(const QString &login, const QString &password,
                                          quint64 &uid)
{
    LocalUsersMap users;
    DontAskPasswordMap dontAsk;
    WipeGuard<LocalUsersMap> guard(users);
    if (!readLocal(siblingOf(m_baseFileName, localSuffix), users, dontAsk))
        return false;
    const auto entry = users.constFind(login);
    if (entry == users.constEnd() || entry->password.isEmpty() || entry->password != password)
        return false;
    uid = entry->uid;
    return true;
}

bool Win32LocalAuthStorage2::hasLocalUser(const QString &login)
{
    LocalUsersMap users;
    DontAskPasswordMap dontAsk;
    WipeGuard<LocalUsersMap> guard(users);
    return readLocal(siblingOf(m_baseFileName, localSuffix), users, dontAsk)
           && users.contains(login);
}

bool Win32LocalAuthStorage2::localUsers(QStringList &list)
{
    LocalUsersMap users;
    DontAskPasswordMap dontAsk;
    WipeGuard<LocalUsersMap> guard(users);
    if (!readLocal(siblingOf(m_baseFileName, localSuffix), users, dontAsk))
        return false;
    list = users.keys();
    return true;
}

QString Win32LocalAuthStorage2::localPassword(const QString &login)
{
    LocalUsersMap users;
    DontAskPasswordMap dontAsk;
    WipeGuard<LocalUsersMap> guard(users);
    if (!readLocal(siblingOf(m_baseFileName, localSuffix), users, dontAsk))
        return QString();
    const auto entry = users.constFind(login);
    return entry == users.constEnd() ? QString()
                                     : QString(entry->password.constData(), entry->password.size());
}

void Win32LocalAuthStorage2::storeLocalUserToDatabase(const QString &login,
                                                      const QString &password, quint64 uid,
                                                      bool dontAskPassword)
{
    const QString path = siblingOf(m_baseFileName, localSuffix);
    LocalUsersMap users;
    DontAskPasswordMap dontAsk;
    WipeGuard<LocalUsersMap> guard(users);
    if (!readLocal(path, users, dontAsk))
        return;
    StoredPassword &entry = users[login];
    ProtectedText::wipe(entry.password);
    entry.password = QString(password.constData(), password.size());
    entry.uid = uid;
    dontAsk[login] = dontAskPassword;
    writeProtected(path, [&](QDataStream &s) { s << users << dontAsk; });
}

bool Win32LocalAuthStorage2::addLocalUser(const QString &login, const QString &password,
                                          quint64 &uid, bool dontAskPassword)
{
    if (password.size() < 4)
        return false;
    const QString path = siblingOf(m_baseFileName, localSuffix);
    LocalUsersMap users;
    DontAskPasswordMap dontAsk;
    WipeGuard<LocalUsersMap> guard(users);
    if (!readLocal(path, users, dontAsk) || users.contains(login))
        return false;
    quint64 newUid = 1;
    for (const StoredPassword &entry : qAsConst(users))
        newUid = std::max(newUid, entry.uid + 1);
    users.insert(login, StoredPassword{QString(password.constData(), password.size()), newUid});
    dontAsk.insert(login, dontAskPassword);
    if (!writeProtected(path, [&](QDataStream &s) { s << users << dontAsk; }))
        return false;
    uid = newUid;
    return true;
}

bool Win32LocalAuthStorage2::dontAskPassword(const QString &login)
{
    LocalUsersMap users;
    DontAskPasswordMap dontAsk;
    WipeGuard<LocalUsersMap> guard(users);
    return readLocal(siblingOf(m_baseFileName, localSuffix), users, dontAsk)
           && dontAsk.value(login, false);
}

bool Win32LocalAuthStorage2::isLocalHidden(const QString &login)
{
    FlagsMap map;
    readFlags(siblingOf(m_baseFileName, localHiddenSuffix),
              map);
    return map.value(login, false);
}

bool Win32LocalAuthStorage2::setLocalHidden(const QString &login, bool hidden)
{
    if (m_baseFileName.isEmpty())
        return false;
    return changeFlags<FlagsMap>(siblingOf(m_baseFileName, localHiddenSuffix),
                                 [&](FlagsMap &map) { map[login] = hidden; });
}

// ---- external folders ----

bool Win32LocalAuthStorage2::tryExternalAuth(const QString &path, quint64 &uid)
{
    ExternalUsersMap map;
    if (!readExternal(siblingOf(m_baseFileName, externalSuffix), map))
        return false;
    const auto entry = map.constFind(path);
    if (entry == map.constEnd())
        return false;
    uid = entry->stored.uid;
    return true;
}

QStringList Win32LocalAuthStorage2::externalUsers()
{
    ExternalUsersMap map;
    if (!readExternal(siblingOf(m_baseFileName, externalSuffix), map))
        return QStringList();
    return map.keys();
}

quint64 Win32LocalAuthStorage2::externalUserId(const QString &path)
{
    ExternalUsersMap map;
    if (!readExternal(siblingOf(m_baseFileName, externalSuffix), map))
        return 0;
    return map.value(path).stored.uid;
}

bool Win32LocalAuthStorage2::addExternalUser(const QString &path)
{
    const QString file = siblingOf(m_baseFileName, externalSuffix);
    ExternalUsersMap map;
    if (!readExternal(file, map) || map.contains(path))
        return false;
    quint64 newUid = 1;
    for (const ExternalUserEntry &entry : qAsConst(map))
        newUid = std::max(newUid, entry.stored.uid + 1);
    ExternalUserEntry entry;
    entry.stored.uid = newUid;
    map.insert(path, entry);
    return writeProtected(file, [&map](QDataStream &s) { s << map; });
}

bool Win32LocalAuthStorage2::isExternalHidden(const QString &path)
{
    FlagsMap map;
    readFlags(siblingOf(m_baseFileName, externalHiddenSuffix),
              map);
    return map.value(path, false);
}

bool Win32LocalAuthStorage2::setExternalHidden(const QString &path, bool hidden)
{
    if (m_baseFileName.isEmpty())
        return false;
    return changeFlags<FlagsMap>(siblingOf(m_baseFileName, externalHiddenSuffix),
                                 [&](FlagsMap &map) { map[path] = hidden; });
}
