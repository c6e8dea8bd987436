#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// The guard's workings: a lock file says who is first (the lock of a process that died is
// found stale and taken over), and a local socket beside it carries the wake-up.
class SingleInstancePrivate final : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstancePrivate(QObject *parent = nullptr);
    ~SingleInstancePrivate() override;

    bool start(const QString &name);
    void stop();

    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const;
    bool isStarted() const { return m_started; }
    QString lastError() const { return m_lastError; }

signals:
    void raiseMainWindow();

private slots:
    void onNewConnection();

private:
    QString lockPath() const;
    QString socketPath() const;   // both in the folder chosen by start
    void listenForWakeUps();
    void wakeFirstInstance();
    void readWakeUp(QLocalSocket *socket);
    void report(const QString &text);   // console line, kept as the last error too

    QString m_name;
    QString m_folder;         // as set; empty for the default
    QString m_activeFolder;   // the folder start decided on
    bool m_isFirst = false;
    bool m_started = false;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QString m_lastError;
};
