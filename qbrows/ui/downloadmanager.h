#pragma once

#include "idownloadspagesource.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWebEngineDownloadItem;
class QWidget;
class WidthFitScrollArea;

namespace QBrows {

class DownloadManagerWidget;
class FileDownloadInstance;

// The downloads of one browser: one instance per download item, all shown on one page that
// is built on demand and built again after a tab has deleted it.
class DownloadManager final : public QObject, public IDownloadsPageSource
{
    Q_OBJECT
public:
    explicit DownloadManager(QObject *parent = nullptr);
    ~DownloadManager() override;

    void addDownload(QWebEngineDownloadItem *item);
    // The downloads page, built when there is none.
    DownloadManagerWidget *widget();

    QList<FileDownloadInstance *> downloads() const { return m_downloads; }

    QString downloadsPageName() const override;
    ICustomWidget *downloadsPage() override;

public slots:
    void onDownloadFinished() {}
    void onOpenClicked();
    void onCloseClicked();

private:
    QPointer<DownloadManagerWidget> m_page;
    WidthFitScrollArea *m_scrollArea = nullptr;
    QWidget *m_listWidget = nullptr;
    QList<FileDownloadInstance *> m_downloads;
};

} // namespace QBrows
