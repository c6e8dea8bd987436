#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The record store behind ImagesDatabase: one record per picture holding its id on the
// service and the URL the service serves it under. The pictures' files are not its business.
class IImagesDatabaseBackend
{
public:
    virtual ~IImagesDatabaseBackend() = default;

    // An empty folder leaves the store closed; a store that cannot open fails every operation.
    virtual void open(const QString &rootFolder) = 0;
    // A new record with the given service id and URL (none: -1 and empty); its id is handed
    // out. beforeCommit, when given, runs with the new id before the record is stored for good
    // (it writes the picture's files); when it fails, no record is kept.
    virtual bool addImage(qint64 &id, const std::function<bool(qint64 id)> &beforeCommit = {},
                          qint64 serverId = -1, const QString &serverUrl = QString()) = 0;
    virtual bool removeImage(qint64 id) = 0;
    virtual bool setServerId(qint64 id, qint64 serverId) = 0;
    virtual bool getServerId(qint64 id, qint64 &serverId) = 0;
    virtual bool setServerUrl(qint64 id, const QString &url) = 0;
    virtual bool getServerUrl(qint64 id, QString &url) = 0;
    // The results say whether the question could be answered; the flags give the answer.
    virtual bool hasImage(qint64 id, bool &exists) = 0;
    virtual bool findByServerId(qint64 serverId, qint64 &id, bool &found) = 0;
    virtual bool findByServerUrl(const QString &url, qint64 &id, bool &found) = 0;
};
