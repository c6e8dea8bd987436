#pragma once

#include <QObject>
#include <QString>

#include <atomic>

// Copies or moves one file in 4 MiB chunks in the thread it lives in, reporting progress per
// chunk; an abort requested from any thread takes effect at the next chunk. A copy writes a
// hidden file beside the target and puts it in the target's place only once it is whole, so
// a failed or aborted copy leaves an existing target as it was and nothing else behind.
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
    // The whole copy in a hidden file in the target's folder; its name, empty on failure.
    QString copyToTemporary(const QString &oldPath, const QString &newPath);

    std::atomic<bool> m_aborted{false};
};
