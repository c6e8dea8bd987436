#pragma once

#include "ilocalauthstorage.h"

#include <QSqlDatabase>

class QSqlQuery;

// Accounts kept in an SQLite database, "accounts.sqlite" in the folder given to open (or an
// in-memory database for ":memory:"). Passwords are stored in the protected text form; rows
// written in the older clear form are still read and are protected when next stored.
class UnsafeDiskLocalAuthStorage final : public ILocalAuthStorage
{
    Q_OBJECT
public:
    explicit UnsafeDiskLocalAuthStorage(QObject *parent = nullptr);
    ~UnsafeDiskLocalAuthStorage() override;

    void open(const QString &folder);
    bool isOpen() const { return m_db.isOpen(); }
    QString connectionName() const { return m_connectionName; }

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
    bool internalError(const QSqlQuery &query);   // sets the error text, returns false
    QVariant firstValue(const QString &statement, const QVariantMap &values, bool *ran = nullptr);
    bool changesRows(const QString &statement, const QVariantMap &values);

    QString m_folder;
    QString m_connectionName;
    QSqlDatabase m_db;
};
