#pragma once

#include <QObject>
#include <QString>

#include <atomic>

// Copies or moves one file in 4 MiB chunks in the thread it lives in, reporting progress per
// chunk; an abort requested from any thread takes effect at the next chunk.
class FileOperations final : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 chunkSize = 4194304;

    explicit FileOperations(QObject *parent = nullptr);

signals:
    void begin();
    void progress(qint64 total, qint64 current);
    void done(bool ok);

public slots:
    void abortOperation();
    // Queue the work to this object's own thread.
    void copyFile(const QString &oldPath, const QString &newPath);
    void moveFile(const QString &oldPath, const QString &newPath);

    void copyFilePrivate(const QString &oldPath, const QString &newPath);
    void moveFilePrivate(const QString &oldPath, const QString &newPath);

private:
    bool chunkedCopy(const QString &oldPath, const QString &newPath);

    std::atomic<bool> m_aborted{false};
};
