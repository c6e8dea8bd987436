#include "singlefileoperationdialog.h"

#include "fileoperations.h"

#include <QHBoxLayout>
#include <QVariant>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

namespace {

SingleFileOperationDialog::WorkerObserver &workerObserver()
{
    static SingleFileOperationDialog::WorkerObserver observer;
    return observer;
}

} // namespace

void SingleFileOperationDialog::setWorkerObserver(WorkerObserver observer)
{
    workerObserver() = std::move(observer);
}

SingleFileOperationDialog::SingleFileOperationDialog(const QString &oldPath,
                                                     const QString &newPath, int mode,
                                                     QWidget *parent)
    : QDialog(parent),
      m_oldPath(oldPath),
      m_newPath(newPath),
      m_mode(mode),
      m_progressBar(new QProgressBar(this)),
      m_abortButton(new QPushButton(QStringLiteral("abort"), this))
{
    m_progressBar->setRange(0, 1024);
    m_progressBar->setValue(0);
    m_abortButton->setProperty("styleExButton", true);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_progressBar, 1);
    layout->addWidget(m_abortButton);
}

int SingleFileOperationDialog::exec()
{
    auto *thread = new QThread;
    thread->start(QThread::InheritPriority);
    auto *operations = new FileOperations;
    operations->moveToThread(thread);

    connect(operations, &FileOperations::begin, this, &SingleFileOperationDialog::onBegin,
            Qt::QueuedConnection);
    connect(operations, &FileOperations::done, this, &SingleFileOperationDialog::onDone,
            Qt::QueuedConnection);
    connect(operations, &FileOperations::progress, this, &SingleFileOperationDialog::onProgress,
            Qt::QueuedConnection);
    // Only sets the flag, so it may run in the GUI thread while the worker copies.
    connect(m_abortButton, &QPushButton::clicked, operations, &FileOperations::abortOperation,
            Qt::DirectConnection);

    m_progressBar->setValue(0);
    emit operationsCreated(operations);
    if (workerObserver())
        workerObserver()(operations);
    if (m_mode == 1)
        operations->moveFile(m_oldPath, m_newPath);
    else if (m_mode == 0)
        operations->copyFile(m_oldPath, m_newPath);

    const int result = QDialog::exec();

    operations->abortOperation();
    thread->exit(0);
    // The worker stops at its next chunk; it is never terminated, so files are closed cleanly.
    if (!thread->wait(2000))
        thread->wait();
    disconnect(operations, nullptr, this, nullptr);
    disconnect(m_abortButton, nullptr, operations, nullptr);
    delete operations;
    delete thread;
    return result;
}

void SingleFileOperationDialog::onBegin()
{
}

void SingleFileOperationDialog::onDone(bool ok)
{
    if (ok)
        accept();
    else
        reject();
}

void SingleFileOperationDialog::onProgress(qint64 total, qint64 current)
{
    // Nothing to measure in an empty file: it is copied as soon as it started.
    const qint64 value = total > 0 ? current * 1024 / total : 1024;
    m_progressBar->setValue(int(value));
}
