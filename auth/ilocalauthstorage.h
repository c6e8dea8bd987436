#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The store of what this computer knows of its users: network accounts (by host and login),
// local users (by login) and external user folders (by absolute path), each with a hidden
// flag for the user picker. An empty stored password means that none is stored.
class ILocalAuthStorage : public QObject
{
    Q_OBJECT
public:
    explicit ILocalAuthStorage(QObject *parent = nullptr);
    ~ILocalAuthStorage() override;

    QString lastError() const { return m_lastError; }

    virtual bool tryAuth(const QString &host, const QString &login, const QString &password,
                         quint64 &uid) = 0;
    virtual bool hosts(QStringList &list) = 0;
    virtual bool logins(const QString &host, QStringList &list) = 0;
    virtual bool hasUser(const QString &host, const QString &login) = 0;
    virtual bool savePassword(const QString &host, const QString &login) = 0;
    virtual QString password(const QString &host, const QString &login) = 0;
    virtual quint64 userId(const QString &host, const QString &login) = 0;
    virtual bool hidden(const QString &host, const QString &login) = 0;
    virtual bool setHidden(const QString &host, const QString &login, bool hidden) = 0;

    virtual bool tryLocalAuth(const QString &login, const QString &password, quint64 &uid) = 0;
    virtual bool hasLocalUser(const QString &login) = 0;
    virtual bool localUsers(QStringList &list) = 0;
    virtual QString localPassword(const QString &login) = 0;
    virtual void storeLocalUserToDatabase(const QString &login, const QString &password,
                                          quint64 uid, bool dontAskPassword) = 0;
    virtual bool addLocalUser(const QString &login, const QString &password, quint64 &uid,
                              bool dontAskPassword) = 0;
    virtual bool dontAskPassword(const QString &login) = 0;
    virtual bool isLocalHidden(const QString &login) = 0;
    virtual bool setLocalHidden(const QString &login, bool hidden) = 0;

    virtual bool tryExternalAuth(const QString &path, quint64 &uid) = 0;
    virtual QStringList externalUsers() = 0;
    virtual quint64 externalUserId(const QString &path) = 0;
    virtual bool addExternalUser(const QString &path) = 0;
    virtual bool isExternalHidden(const QString &path) = 0;
    virtual bool setExternalHidden(const QString &path, bool hidden) = 0;

    virtual void storeToDatabase(const QString &host, const QString &login,
                                 const QString &password, quint64 uid, bool savePassword) = 0;

    // The forms callers use: the password is stored exactly when the user asked to save it.
    void storeToDatabase(const QString &host, const QString &login, const QString &password,
                         quint64 uid)
    {
        storeToDatabase(host, login, password, uid, true);
    }
    void storeToDatabase(const QString &host, const QString &login, quint64 uid)
    {
        storeToDatabase(host, login, QString(), uid, false);
    }

protected:
    QString m_lastError;
};
