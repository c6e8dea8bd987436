#pragma once

#include "ilocalauthstorage.h"
#include "memoryaccount.h"

#include <QList>
#include <QMap>

// Accounts kept only in memory for the life of the object: the store in use until a disk
// store is handed over, and whenever none is.
class MemoryLocalAuthStorage final : public ILocalAuthStorage
{
    Q_OBJECT
public:
    explicit MemoryLocalAuthStorage(QObject *parent = nullptr);

    using ILocalAuthStorage::storeToDatabase;

    bool tryAuth(const QString &host, const QString &login, const QString &password,
                 quint64 &uid) override;
    bool hosts(QStringList &list) override;
    bool logins(const QString &host, QStringList &list) override;
    bool hasUser(const QString &host, const QString &login) override;
    bool savePassword(const QString &host, const QString &login) override;
    QString password(const QString &host, const QString &login) override;
    quint64 userId(const QString &host, const QString &login) override;
    bool hidden(const QString &host, const QString &login) override;
    bool setHidden(const QString &host, const QString &login, bool hidden) override;

    bool tryLocalAuth(const QString &login, const QString &password, quint64 &uid) override;
    bool hasLocalUser(const QString &login) override;
    bool localUsers(QStringList &list) override;
    QString localPassword(const QString &login) override;
    void storeLocalUserToDatabase(const QString &login, const QString &password, quint64 uid,
                                  bool dontAskPassword) override;
    bool addLocalUser(const QString &login, const QString &password, quint64 &uid,
                      bool dontAskPassword) override;
    bool dontAskPassword(const QString &login) override;
    bool isLocalHidden(const QString &login) override;
    bool setLocalHidden(const QString &login, bool hidden) override;

    bool tryExternalAuth(const QString &path, quint64 &uid) override;
    QStringList externalUsers() override;
    quint64 externalUserId(const QString &path) override;
    bool addExternalUser(const QString &path) override;
    bool isExternalHidden(const QString &path) override;
    bool setExternalHidden(const QString &path, bool hidden) override;

    void storeToDatabase(const QString &host, const QString &login, const QString &password,
                         quint64 uid, bool savePassword) override;

private:
    // The first record of the login, or null.
    MemoryAccount *networkRecord(const QString &host, const QString &login);
    MemoryAccount *localRecord(const QString &login);

    QMap<QString, QList<MemoryAccount>> m_network;
    QList<MemoryAccount> m_local;
    QMap<QString, MemoryAccount> m_external;
};
