/*
 * Follows one web engine download and mirrors its state in a row of widgets. Item signals and
 * button clicks both end in onDownloadStateChanged(), which settles m_state and then has
 * updateActionBtnText() redraw the row. The row may be missing or deleted with its page at any
 * time, so the raw widget pointers are used only while m_row is set.
 */
#include "filedownloadinstance.h"

#include "qbrowstranslator.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineDownloadItem>

#include <limits>

namespace QBrows {

FileDownloadInstance::FileDownloadInstance(QWebEngineDownloadItem *item, QObject *parent)
    : QObject(parent), m_item(item)
{
    if (item) {
        m_path = item->downloadFileName();
        m_url = item->url();
        connect(item, &QWebEngineDownloadItem::downloadProgress, this,
                &FileDownloadInstance::onDownloadProgress);
        connect(item, &QWebEngineDownloadItem::stateChanged, this,
                &FileDownloadInstance::onDownloadStateChanged);
    }
    // Takes over the state the item already has, since no signal will report it.
    onDownloadStateChanged();
}

FileDownloadInstance::~FileDownloadInstance()
{
    delete m_row.data();
}

// Divides both sizes by the same number, so their ratio stays. For 3000000000 of 6000000000 the
// larger is 2 times the int limit, rounded down, so the divisor is 3 and the results are
// 1000000000 and 2000000000.
void FileDownloadInstance::scaleToInt(qint64 received, qint64 total, int &value, int &maximum)
{
    received = qMax<qint64>(received, 0);
    total = qMax<qint64>(total, 0);
    const qint64 limit = std::numeric_limits<int>::max();
    const qint64 largest = qMax(received, total);
    if (largest > limit) {
        // The added 1 makes up for the rounding down; without it the larger size could still
        // exceed an int.
        const qint64 divisor = largest / limit + 1;
        received /= divisor;
        total /= divisor;
    }
    value = int(received);
    maximum = int(total);
}

void FileDownloadInstance::onDownloadStateChanged()
{
    // A gone item keeps the last state it reported. A stopped one stays stopped unless it
    // was complete already: the engine, still retrying a broken-off body, is asked again.
    if (m_item) {
        // The State values equal those of the engine's DownloadState, so a cast is enough.
        m_state = int(m_item->state());
        if (m_stopped && m_state != Completed && m_state != Cancelled) {
            if (m_state != Interrupted)
                m_item->cancel();
            // A stopped download that reports Interrupted also ends as Cancelled, so its row shows
            // no Error button.
            m_state = Cancelled;
        }
    }
    if (m_state == InProgress) {
        if (m_row)
            m_progressBar->setValue(0);
    } else if (m_item) {
        // Replaces the bare file name with the full path that open needs.
        m_path = QDir(m_item->downloadDirectory()).filePath(m_item->downloadFileName());
    }
    updateActionBtnText();
}

void FileDownloadInstance::onDownloadProgress(qint64 received, qint64 total)
{
    if (!m_item)
        return;
    if (m_stopped) {
        // Bytes after Stop come from a try the engine started by itself.
        if (m_item->state() == QWebEngineDownloadItem::DownloadInProgress)
            m_item->cancel();
        return;
    }
    if (!m_row)
        return;
    int value = 0;
    int maximum = 0;
    scaleToInt(received, total, value, maximum);
    // The range comes first because setValue ignores values outside it. An unknown total given as
    // -1 becomes 0, and a range of 0 to 0 shows a busy bar.
    m_progressBar->setRange(0, maximum);
    m_progressBar->setValue(value);
}

void FileDownloadInstance::updateActionBtnText()
{
    if (!m_row)
        return;
    switch (m_state) {
    case Requested:
    case InProgress:
        m_actionButton->setText(QBrowsTranslator::text("FileDownloadInstance", "Stop"));
        break;
    case Completed:
        m_actionButton->setText(QBrowsTranslator::text("FileDownloadInstance", "Open"));
        break;
    case Cancelled:
        m_actionItem->setVisible(false);
        resetBar();
        break;
    case Interrupted:
        m_actionButton->setText(QBrowsTranslator::text("FileDownloadInstance", "Error"));
        resetBar();
        break;
    default:
        break;
    }
}

void FileDownloadInstance::resetBar()
{
    if (!m_row)
        return;
    m_progressBar->setRange(0, 1);
    m_progressBar->setValue(0);
}

void FileDownloadInstance::cancelItem()
{
    if (m_item)
        m_item->cancel();
    resetBar();
}

void FileDownloadInstance::onActionBtnClicked()
{
    switch (m_state) {
    case Requested:
    case InProgress:
        // Set before the cancel, so a state change reported during it already counts as stopped.
        m_stopped = true;
        cancelItem();
        // An item that is gone can't report the cancel itself.
        if (!m_item)
            m_state = Cancelled;
        onDownloadStateChanged();
        break;
    case Completed:
        emit open();
        break;
    case Interrupted:
        QMessageBox::warning(m_row, QBrowsTranslator::text("FileDownloadInstance", "Download error!"),
                             QBrowsTranslator::text("FileDownloadInstance",
                                                    "Network error or target file accessing error"));
        break;
    default:
        break;
    }
}

// Cancels only a download still under way; a finished one just asks for its row to be removed.
void FileDownloadInstance::onCloseClicked()
{
    if (m_state == Requested || m_state == InProgress)
        cancelItem();
    emit close();
}

QWidget *FileDownloadInstance::row()
{
    if (m_row)
        return m_row;
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("QBrowsDownloadRow"));
    auto *layout = new QVBoxLayout(row);
    layout->addWidget(new QLabel(m_url.toString(), row));
    auto *inner = new QWidget(row);
    auto *innerLayout = new QHBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    m_progressBar = new QProgressBar(inner);
    m_actionButton = new QPushButton(inner);
    m_actionButton->setProperty("styleExButton", true);
    m_closeButton = new QPushButton(QStringLiteral("X"), inner);
    m_closeButton->setProperty("styleExButton", true);
    innerLayout->addWidget(m_progressBar, 2);
    m_actionItem = new QBrowsManualShowingLayoutItem(m_actionButton);
    innerLayout->addItem(m_actionItem);
    // addItem takes no stretch, so the action item, at index 1, gets it here: 1 part against the
    // bar's 2.
    innerLayout->setStretch(1, 1);
    innerLayout->addWidget(m_closeButton);
    layout->addWidget(inner);
    // Must be set before updateActionBtnText(), which returns at once without a row.
    m_row = row;
    m_actionItem->setVisible(true);

    connect(m_actionButton, &QPushButton::clicked, this, &FileDownloadInstance::onActionBtnClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &FileDownloadInstance::onCloseClicked);
    // The bar starts full for every ended state; the call below empties it again for Cancelled and
    // Interrupted, so only Completed stays full. It also hides the action item shown above if the
    // download was cancelled.
    if (m_state != Requested && m_state != InProgress) {
        m_progressBar->setRange(0, 1);
        m_progressBar->setValue(1);
    }
    updateActionBtnText();
    return row;
}

} // namespace QBrows
