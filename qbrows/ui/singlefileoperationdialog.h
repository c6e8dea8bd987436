#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class FileOperations;
class QProgressBar;
class QPushButton;

// A small modal dialog that copies (mode 0) or moves (mode 1) one file in a worker thread
// with a progress bar and an abort button. exec() is Accepted only when the operation
// succeeded.
class SingleFileOperationDialog final : public QDialog
{
    Q_OBJECT
public:
    SingleFileOperationDialog(const QString &oldPath, const QString &newPath, int mode,
                              QWidget *parent = nullptr);

    int exec() override;

    // Called with the worker of every run as operationsCreated is emitted, for tests that hold
    // the worker of a dialog made out of their reach.
    using WorkerObserver = std::function<void(FileOperations *operations)>;
    static void setWorkerObserver(WorkerObserver observer);

    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *abortButton() const { return m_abortButton; }

signals:
    // The worker of this run, made in exec() and deleted before it returns; emitted in the
    // dialog's thread before the work is queued.
    void operationsCreated(FileOperations *operations);

public slots:
    void onBegin();
    void onDone(bool ok);
    void onProgress(qint64 total, qint64 current);

private:
    QString m_oldPath;
    QString m_newPath;
    int m_mode;
    QProgressBar *m_progressBar;
    QPushButton *m_abortButton;
};
