#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Sends the meteo pages' capture navigations through their server's network manager, which
// turns the reply into a table or a sensor document; the page itself goes on to the server's
// "go back" page.
class MeteoPageInterceptor final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    static bool isCapturePath(const QString &path);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
