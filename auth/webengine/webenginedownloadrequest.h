#pragma once

#include "iwebdownloadrequest.h"

#include <QPointer>
#include <QWebEngineDownloadItem>

// The web engine's download item behind the module's IWebDownloadRequest.
class WebEngineDownloadRequest final : public IWebDownloadRequest
{
public:
    explicit WebEngineDownloadRequest(QWebEngineDownloadItem *item) : m_item(item) {}

    QString suggestedPath() const override;
    void setPath(const QString &path) override;
    void accept() override;
    bool isAccepted() const override { return m_accepted; }
    QWebEngineDownloadItem *engineItem() const override { return m_item; }

private:
    QPointer<QWebEngineDownloadItem> m_item;
    bool m_accepted = false;
};
