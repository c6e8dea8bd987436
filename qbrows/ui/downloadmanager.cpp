/*
 * Keeps the list of downloads apart from the page that shows them, so the page can vanish and be
 * rebuilt without losing a download. Each instance makes its own row, and its open and close
 * signals come back to the slots here, which find the instance through sender().
 */
#include "downloadmanager.h"

#include "downloadmanagerwidget.h"
#include "filedownloadinstance.h"
#include "widthfitscrollarea.h"

#include <QDesktopServices>
#include <QUrl>
#include <QVBoxLayout>

namespace QBrows {

DownloadManager::DownloadManager(QObject *parent) : QObject(parent) {}

DownloadManager::~DownloadManager()
{
    // The rows live in the page; the instances delete their rows before the page goes.
    qDeleteAll(m_downloads);
    m_downloads.clear();
    delete m_page.data();
}

void DownloadManager::addDownload(QWebEngineDownloadItem *item)
{
    auto *download = new FileDownloadInstance(item, this);
    connect(download, &FileDownloadInstance::close, this, &DownloadManager::onCloseClicked);
    connect(download, &FileDownloadInstance::open, this, &DownloadManager::onOpenClicked);
    m_downloads.append(download);
    // m_listWidget belongs to the page and is valid only while m_page is set; with no page,
    // widget() adds the row later.
    if (m_page) {
        m_listWidget->layout()->addWidget(download->row());
        m_listWidget->adjustSize();
    }
}

DownloadManagerWidget *DownloadManager::widget()
{
    if (m_page)
        return m_page;
    m_page = new DownloadManagerWidget;
    auto *pageLayout = new QVBoxLayout(m_page);
    m_scrollArea = new WidthFitScrollArea(m_page);
    pageLayout->addWidget(m_scrollArea);
    m_listWidget = new QWidget;
    auto *listLayout = new QVBoxLayout(m_listWidget);
    // Rows deleted with an earlier page are made anew by row().
    for (FileDownloadInstance *download : qAsConst(m_downloads))
        listLayout->addWidget(download->row());
    m_scrollArea->setWidget(m_listWidget);
    m_listWidget->adjustSize();
    return m_page;
}

QString DownloadManager::downloadsPageName() const
{
    return DownloadManagerWidget::pageName();
}

ICustomWidget *DownloadManager::downloadsPage()
{
    return widget();
}

void DownloadManager::onOpenClicked()
{
    auto *download = qobject_cast<FileDownloadInstance *>(sender());
    if (!download || download->path().isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(download->path()));
}

void DownloadManager::onCloseClicked()
{
    // Removing it from the list first makes a repeated close of the same download do nothing. The
    // row is hidden now and deleted by the instance's destructor.
    auto *download = qobject_cast<FileDownloadInstance *>(sender());
    if (!download || !m_downloads.removeOne(download))
        return;
    // Deleted later: the close button that asked is still inside its own click.
    if (QWidget *row = download->existingRow())
        row->hide();
    download->deleteLater();
}

} // namespace QBrows
