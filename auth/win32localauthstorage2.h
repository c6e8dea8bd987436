#pragma once

#include "ilocalauthstorage.h"

// The account store of a normal run: six account files beside each other, "accounts.dat"
// (network accounts), ".local" (local users) and ".external" (external folders) in the
// protected text form, and three plain files of hidden flags. Nothing is cached: every call
// reads the files it needs and writes a change before it returns, and plaintext that held
// passwords is overwritten once used.
//
// A protected file that cannot be read back (another user's, another key's, damaged) is never
// replaced: operations on it give false, empty or 0 and leave it as it is.
class Win32LocalAuthStorage2 final : public ILocalAuthStorage
{
    Q_OBJECT
public:
    explicit Win32LocalAuthStorage2(QObject *parent = nullptr);
    ~Win32LocalAuthStorage2() override;

    // Creates the folder and the missing files; false when the folder is empty or unusable.
    bool open(const QString &folder);
    QString baseFileName() const { return m_baseFileName; }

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

    using ILocalAuthStorage::storeToDatabase;
    void storeToDatabase(const QString &host, const QString &login, const QString &password,
                         quint64 uid, bool savePassword) override;

private:
    QString m_baseFileName;
};
