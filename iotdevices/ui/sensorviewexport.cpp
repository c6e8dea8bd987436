/*
 * Exports sensor values to CSV files, from picking the file name to putting the finished file in
 * place. writeRangeCsv() opens a QSaveFile and lets readRange() fetch the samples page by page;
 * its visitor turns them into lines, gathers these in a buffer and writes it out in blocks. A
 * short write or a result other than Complete cancels the file, and only commit() replaces the old
 * one. Reading can run the event loop, so the parent, the storage and the progress dialog are
 * watched through QPointers.
 */
#include "sensorviewexport.h"

#include "sensorstorage.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QSaveFile>

#include <memory>

namespace SensorViewExport {

namespace {

// Made on first use and handed out by reference, so that setFileChooser() assigns to the same
// object chooseCsvFile() reads. It starts empty, which means the real dialog.
FileChooser &fileChooser()
{
    static FileChooser chooser;
    return chooser;
}

void warn(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QStringLiteral("Warning!"), text);
}

// The wait cursor for the life of an export.
class WaitCursor final
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY(WaitCursor)
};

} // namespace

void setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

QString chooseCsvFile(QWidget *parent)
{
    QString name = fileChooser()
        ? fileChooser()(parent)
        : QFileDialog::getSaveFileName(parent, QString(), QString(), QStringLiteral("CSV files (*.csv)"));
    // An empty name stays empty, so the caller can still tell a cancelled choice; "run" becomes
    // "run.csv".
    if (!name.isEmpty() && !name.endsWith(QLatin1String(".csv")))
        name += QLatin1String(".csv");
    return name;
}

ReadResult readRange(QWidget *parent, ISensorStorage *storage, quint64 start, quint64 end,
                     const std::function<bool(const SensorValue *value)> &visit)
{
    QPointer<ISensorStorage> guard(storage);
    if (!storage || !storage->isOpened())
        return StorageGone;
    if (end < start)
        return Complete;
    // Both ends count: 0 to 2500 makes 2500 / 1000 + 1 = 3 pages, the last with 2500 - 2000 + 1 =
    // 501 samples. 0 to 9999 is 10 pages and shows no dialog, 0 to 10000 is 11 and does.
    const quint64 pages = (end - start) / pageSize + 1;
    // One step per page, so that the dialog takes its events (the user's cancel) on every page.
    // The dialog is the parent's child: closing the parent while it waits deletes it.
    const quint64 steps = qMin<quint64>(pages, 1 << 30);
    QPointer<QProgressDialog> progress;
    if (pages > progressPages) {
        progress = new QProgressDialog(QStringLiteral("Reading values..."), QStringLiteral("Cancel"), 0,
                                       int(steps), parent);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setAutoReset(false);
        progress->setAutoClose(false);
    }
    // Deletes the dialog on every way out. If the parent has deleted it already, the QPointer is
    // null and the delete does nothing.
    struct ProgressCloser
    {
        QPointer<QProgressDialog> &dialog;
        ~ProgressCloser() { delete dialog.data(); }
    } closer{progress};
    // Remembers that a dialog was made: a null pointer later on means that it was deleted, not
    // that the range was short.
    const bool withProgress = progress;
    PagedPointerArray<SensorValue> samples;
    for (quint64 page = 0; page < pages; ++page) {
        if (withProgress) {
            // The dialog's own event processing may run anything, the storage's removal too.
            if (!progress)
                return Cancelled;
            progress->setValue(int(page * steps / pages));
            if (!progress || progress->wasCanceled())
                return Cancelled;
            if (!guard || !guard->isOpened())
                return StorageGone;
        }
        const quint64 from = start + page * pageSize;
        const quint64 count = qMin(pageSize, end - from + 1);
        if (!storage->readSamples(from, count, 1, samples))
            return StorageGone;
        for (quint64 i = 0; i < samples.count(); ++i) {
            if (!visit(samples.at(i)))
                return Cancelled;
        }
        if (samples.count() < count)
            break;   // an unreadable sample ends the range
    }
    return Complete;
}

bool writeRangeCsv(QWidget *parent, const QString &path, ISensorStorage *storage, quint64 start,
                   quint64 end, const std::function<QByteArray(const SensorValue *value)> &lineOf)
{
    // The read runs events: the parent may be gone when a warning is shown.
    const QPointer<QWidget> owner(parent);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        warn(parent, QStringLiteral("Can't open the file %1: %2").arg(path, file.errorString()));
        return false;
    }
    ReadResult result = Complete;
    bool written = true;
    {
        // Lives in a block of its own, so that the normal cursor is back before a warning box
        // opens.
        WaitCursor cursor;
        QByteArray buffer;
        result = readRange(parent, storage, start, end, [&](const SensorValue *value) {
            buffer += lineOf(value);
            if (buffer.size() >= (1 << 16)) {
                written = file.write(buffer) == buffer.size();
                buffer.clear();
            }
            return written;
        });
        // Lines that did not fill a 64 KiB block are still in the buffer when the reading ends.
        if (written && !buffer.isEmpty())
            written = file.write(buffer) == buffer.size();
    }
    // Looked at before the result: a failed write makes the visitor answer false, which
    // readRange() reports as Cancelled, and a cancel shows no warning.
    if (!written) {
        file.cancelWriting();
        warn(owner, QStringLiteral("Can't write the file %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (result != Complete) {
        file.cancelWriting();
        if (result == StorageGone)
            warn(owner, QStringLiteral("The storage was closed, %1 is not written").arg(path));
        return false;
    }
    if (!file.commit()) {
        warn(owner, QStringLiteral("Can't save the file %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool writeCsv(QWidget *parent, const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        warn(parent, QStringLiteral("Can't open the file %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        warn(parent, QStringLiteral("Can't write the file %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (!file.commit()) {
        warn(parent, QStringLiteral("Can't save the file %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace SensorViewExport
