#include "memorylocalauthstorage.h"

namespace {

// A record saved without its password must never open with an empty one.
bool passwordMatches(const MemoryAccount &record, const QString &password)
{
    return !record.password.isEmpty() && record.password == password;
}

} // namespace

MemoryLocalAuthStorage::MemoryLocalAuthStorage(QObject *parent) : ILocalAuthStorage(parent) {}

MemoryAccount *MemoryLocalAuthStorage::networkRecord(const QString &host, const QString &login)
{
    const auto it = m_network.find(host);
    if (it == m_network.end())
        return nullptr;
    for (MemoryAccount &record : *it) {
        if (record.login == login)
            return &record;
    }
    return nullptr;
}

MemoryAccount *MemoryLocalAuthStorage::localRecord(const QString &login)
{
    for (MemoryAccount &record : m_local) {
        if (record.login == login)
            return &record;
    }
    return nullptr;
}

bool MemoryLocalAuthStorage::tryAuth(const QString &host, const QString &login,
                                     const QString &password, quint64 &uid)
{
    const auto it = m_network.constFind(host);
    if (it == m_network.constEnd())
        return false;
    for (const MemoryAccount &record : *it) {
        if (record.login == login && passwordMatches(record, password)) {
            uid = record.uid;
            return true;
        }
    }
    return false;
}

bool MemoryLocalAuthStorage::hosts(QStringList &list)
{
    list = m_network.keys();
    return true;
}

bool MemoryLocalAuthStorage::logins(const QString &host, QStringList &list)
{
    const auto it = m_network.constFind(host);
    if (it == m_network.constEnd())
        return false;
    list.clear();
    for (const MemoryAccount &record : *it)
        list << record.login;
    return true;
}

bool MemoryLocalAuthStorage::hasUser(const QString &host, const QString &login)
{
    return networkRecord(host, login) != nullptr;
}

bool MemoryLocalAuthStorage::savePassword(const QString &host, const QString &login)
{
    const MemoryAccount *record = networkRecord(host, login);
    return record && record->flag;
}

QString MemoryLocalAuthStorage::password(const QString &host, const QString &login)
{
    const MemoryAccount *record = networkRecord(host, login);
    return record ? record->password : QString();
}

quint64 MemoryLocalAuthStorage::userId(const QString &host, const QString &login)
{
    const MemoryAccount *record = networkRecord(host, login);
    return record ? record->uid : 0;
}

bool MemoryLocalAuthStorage::hidden(const QString &host, const QString &login)
{
    const MemoryAccount *record = networkRecord(host, login);
    return record && record->hidden;
}

bool MemoryLocalAuthStorage::setHidden(const QString &host, const QString &login, bool hidden)
{
    MemoryAccount *record = networkRecord(host, login);
    if (!record)
        return false;
    record->hidden = hidden;
    return true;
}

bool MemoryLocalAuthStorage::tryLocalAuth(const QString &login, const QString &password,
                                          quint64 &uid)
{
    for (const MemoryAccount &record : qAsConst(m_local)) {
        if (record.login == login && passwordMatches(record, password)) {
            uid = record.uid;
            return true;
        }
    }
    return false;
}

bool MemoryLocalAuthStorage::hasLocalUser(const QString &login)
{
    return localRecord(login) != nullptr;
}

bool MemoryLocalAuthStorage::localUsers(QStringList &list)
{
    list.clear();
    for (const MemoryAccount &record : qAsConst(m_local))
        list << record.login;
    return true;
}

QString MemoryLocalAuthStorage::localPassword(const QString &login)
{
    const MemoryAccount *record = localRecord(login);
    return record ? record->password : QString();
}

void MemoryLocalAuthStorage::storeLocalUserToDatabase(const QString &login,
                                                      const QString &password, quint64 uid,
                                                      bool dontAskPassword)
{
    for (MemoryAccount &record : m_local) {
        if (record.uid == uid) {
            record = {login, password, uid, dontAskPassword, false};
            return;
        }
    }
    m_local.append({login, password, uid, dontAskPassword, false});
}

bool MemoryLocalAuthStorage::addLocalUser(const QString &login, const QString &password,
                                          quint64 &uid, bool dontAskPassword)
{
    if (localRecord(login))
        return false;
    quint64 largest = 0;
    for (const MemoryAccount &record : qAsConst(m_local))
        largest = qMax(largest, record.uid);
    uid = largest + 1;
    m_local.append({login, password, uid, dontAskPassword, false});
    return true;
}

bool MemoryLocalAuthStorage::dontAskPassword(const QString &login)
{
    const MemoryAccount *record = localRecord(login);
    return record && record->flag;
}

bool MemoryLocalAuthStorage::isLocalHidden(const QString &login)
{
    const MemoryAccount *record = localRecord(login);
    return record && record->hidden;
}

bool MemoryLocalAuthStorage::setLocalHidden(const QString &login, bool hidden)
{
    MemoryAccount *record = localRecord(login);
    if (!record)
        return false;
    record->hidden = hidden;
    return true;
}

bool MemoryLocalAuthStorage::tryExternalAuth(const QString &path, quint64 &uid)
{
    const auto it = m_external.constFind(path);
    if (it == m_external.constEnd())
        return false;
    uid = it->uid;
    return true;
}

QStringList MemoryLocalAuthStorage::externalUsers()
{
    return m_external.keys();
}

quint64 MemoryLocalAuthStorage::externalUserId(const QString &path)
{
    return m_external.value(path).uid;
}

bool MemoryLocalAuthStorage::addExternalUser(const QString &path)
{
    if (m_external.contains(path))
        return false;
    quint64 largest = 0;
    for (const MemoryAccount &record : qAsConst(m_external))
        largest = qMax(largest, record.uid);
    MemoryAccount record;
    record.uid = largest + 1;
    m_external.insert(path, record);
    return true;
}

bool MemoryLocalAuthStorage::isExternalHidden(const QString &path)
{
    return m_external.value(path).hidden;
}

bool MemoryLocalAuthStorage::setExternalHidden(const QString &path, bool hidden)
{
    const auto it = m_external.find(path);
    if (it == m_external.end())
        return false;
    it->hidden = hidden;
    return true;
}

void MemoryLocalAuthStorage::storeToDatabase(const QString &host, const QString &login,
                                             const QString &password, quint64 uid,
                                             bool savePassword)
{
    // The record is found by uid, not by login: a renamed account keeps its entry.
    QList<MemoryAccount> &list = m_network[host];
    for (MemoryAccount &record : list) {
        if (record.uid == uid) {
            record = {login, password, uid, savePassword, false};
            return;
        }
    }
    list.append({login, password, uid, savePassword, false});
}
