#pragma once

#include "iimagesdatabasebackend.h"

#include <QSqlDatabase>
#include <QVariant>

class QSqlQuery;

// Picture records as rows of "tblImages" in the root folder's "images.sqlite". Ids come from
// SQLite's autoincrement, so a removed picture's id is never handed out again.
class SqlImagesDatabase final : public IImagesDatabaseBackend
{
public:
    SqlImagesDatabase() = default;
    ~SqlImagesDatabase() override;
    SqlImagesDatabase(const SqlImagesDatabase &) = delete;
    SqlImagesDatabase &operator=(const SqlImagesDatabase &) = delete;

    void open(const QString &rootFolder) override;
    bool addImage(qint64 &id, const std::function<bool(qint64 id)> &beforeCommit = {},
                  qint64 serverId = -1, const QString &serverUrl = QString()) override;
    bool removeImage(qint64 id) override;
    bool setServerId(qint64 id, qint64 serverId) override;
    bool getServerId(qint64 id, qint64 &serverId) override;
    bool setServerUrl(qint64 id, const QString &url) override;
    bool getServerUrl(qint64 id, QString &url) override;
    bool hasImage(qint64 id, bool &exists) override;
    bool findByServerId(qint64 serverId, qint64 &id, bool &found) override;
    bool findByServerUrl(const QString &url, qint64 &id, bool &found) override;

    bool isOpen() const { return m_db.isOpen(); }

private:
    void close();
    void migrate();
    // Runs a statement with one bound value; false when it could not run.
    bool run(QSqlQuery &query, const QString &statement, const QString &placeholder,
             const QVariant &value);
    bool update(qint64 id, const QString &statement, const QString &placeholder,
                const QVariant &value);
    bool selectValue(qint64 id, const QString &statement, QVariant &value);
    bool findId(const QString &statement, const QString &placeholder, const QVariant &value,
                qint64 &id, bool &found);

    QSqlDatabase m_db;
    QString m_connectionName;
    QString m_folder;
};
