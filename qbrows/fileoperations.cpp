#include "fileoperations.h"

#include <QDir>
#include <QFile>

#include <cstdio>

FileOperations::FileOperations(QObject *parent) : QObject(parent)
{
}

void FileOperations::abortOperation()
{
    m_aborted = true;
}

void FileOperations::copyFile(const QString &oldPath, const QString &newPath)
{
    QMetaObject::invokeMethod(this, "copyFilePrivate", Qt::QueuedConnection,
                              Q_ARG(QString, oldPath), Q_ARG(QString, newPath));
}

void FileOperations::moveFile(const QString &oldPath, const QString &newPath)
{
    QMetaObject::invokeMethod(this, "moveFilePrivate", Qt::QueuedConnection,
                              Q_ARG(QString, oldPath), Q_ARG(QString, newPath));
}

void FileOperations::copyFilePrivate(const QString &oldPath, const QString &newPath)
{
    m_aborted = false;
    emit begin();
    emit done(chunkedCopy(oldPath, newPath));
}

void FileOperations::moveFilePrivate(const QString &oldPath, const QString &newPath)
{
    m_aborted = false;
    emit begin();
    const QByteArray from = QFile::encodeName(QDir::toNativeSeparators(oldPath));
    const QByteArray to = QFile::encodeName(QDir::toNativeSeparators(newPath));
    if (std::rename(from.constData(), to.constData()) == 0) {
        emit done(true);
        return;
    }
    // Across volumes a rename cannot work; the source goes only once its copy is whole.
    const bool ok = chunkedCopy(oldPath, newPath);
    if (ok)
        QFile::remove(oldPath);
    emit done(ok);
}

bool FileOperations::chunkedCopy(const QString &oldPath, const QString &newPath)
{
    QFile source(oldPath);
    if (!source.exists() || !source.open(QIODevice::ReadOnly))
        return false;
    QFile target(newPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    const qint64 total = source.size();
    qint64 current = 0;
    emit progress(total, current);
    QByteArray chunk = source.read(chunkSize);
    while (!chunk.isEmpty()) {
        const qint64 written = target.write(chunk);
        if (written < chunk.size() || m_aborted)
            return false;
        current += written;
        emit progress(total, current);
        chunk = source.read(chunkSize);
    }
    // An empty read is also how a read error shows; only a source read to its end counts.
    const bool readWhole = source.error() == QFileDevice::NoError && source.atEnd();
    target.close();
    return readWhole && target.error() == QFileDevice::NoError;
}
