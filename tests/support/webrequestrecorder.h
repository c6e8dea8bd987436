#pragma once

#include <QMutex>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Records every request the web engine asks its profile about, before any page's own filter
// decides on it: a test sees that a page tried, whether or not the request went out.
class WebRequestRecorder final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        QMutexLocker lock(&m_mutex);
        m_urls.append(info.requestUrl());
    }

    // Whether a request whose path starts with prefix was asked for, on any host.
    bool sawPath(const QString &prefix) const
    {
        QMutexLocker lock(&m_mutex);
        for (const QUrl &url : m_urls) {
            if (url.path().startsWith(prefix))
                return true;
        }
        return false;
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_urls.clear();
    }

private:
    mutable QMutex m_mutex;
    QList<QUrl> m_urls;
};
