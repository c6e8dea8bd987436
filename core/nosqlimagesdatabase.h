#pragma once

#include "iimagesdatabasebackend.h"

#include <QDateTime>
#include <QMap>

#include <functional>

// Picture records as one INI file each, "Database/<id>.object" under the root folder, all read
// at open and answered from memory. The next id is one more than the greatest record found.
class NoSqlImagesDatabase final : public IImagesDatabaseBackend
{
public:
    NoSqlImagesDatabase() = default;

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

    // The absolute records folder; empty while closed.
    QString databasePath() const { return m_databasePath; }

private:
    struct Record
    {
        int refs = 0;
        QDateTime modifiedAt;
        bool modified = false;
        qint64 serverId = -1;
        QString serverUrl;
    };

    QString recordPath(qint64 id) const;
    bool readRecord(qint64 id, Record &record) const;
    bool writeRecord(qint64 id, const Record &record) const;
    bool change(qint64 id, const std::function<void(Record &)> &edit);
    bool find(const std::function<bool(const Record &)> &matches, qint64 &id, bool &found) const;

    QString m_databasePath;
    QMap<qint64, Record> m_records;
    qint64 m_nextId = 0;
};
