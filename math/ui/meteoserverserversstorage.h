#pragma once

#include <QObject>
#include <QStringList>

// The user's list of meteo server addresses, one a line in "meteo_servers_list.txt".
class MeteoServerServersStorage final : public QObject
{
    Q_OBJECT
public:
    explicit MeteoServerServersStorage(QObject *parent = nullptr);

    // Makes the folder when missing; a folder that cannot be made leaves none set.
    void setPath(const QString &folder);
    QString path() const { return m_path; }

    QStringList servers();
    bool addServer(const QString &address);
    bool removeServer(const QString &address);
    QString lastError() const { return m_lastError; }

private:
    QString filePath() const;
    // Reads the list; a missing file is an empty list when `missingIsEmpty`.
    bool read(QStringList &list, bool missingIsEmpty);
    bool write(const QStringList &list);

    QString m_path;
    QString m_lastError;
};
