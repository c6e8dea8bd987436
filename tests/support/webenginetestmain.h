#pragma once

#include "testhome.h"

#include <QApplication>
#include <QAtomicInt>
#include <QMutex>
#include <QStringList>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QtTest>

#include <unistd.h>

// Counts the requests of web pages that leave the program: anything but qrc:, data:, blob:,
// about: and files under one allowed folder. Tests install it on their profile and expect none.
class OutsideRequestCounter final : public QWebEngineUrlRequestInterceptor
{
public:
    explicit OutsideRequestCounter(const QString &allowedFolder = QString(),
                                   QObject *parent = nullptr)
        : QWebEngineUrlRequestInterceptor(parent), m_allowedFolder(allowedFolder)
    {
    }

    void setAllowedFolder(const QString &folder) { m_allowedFolder = folder; }
    // Requests to 127.0.0.1 (and to the given host names, which a test proxy maps there) are
    // not counted.
    void allowLoopback(const QStringList &mappedHosts = {})
    {
        QMutexLocker lock(&m_mutex);
        m_allowLoopback = true;
        m_mappedHosts = mappedHosts;
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        if (scheme == "qrc" || scheme == "data" || scheme == "blob" || scheme == "about")
            return;
        if (url.isLocalFile() && !m_allowedFolder.isEmpty()
            && url.toLocalFile().startsWith(m_allowedFolder))
            return;
        QMutexLocker lock(&m_mutex);
        if (m_allowLoopback
            && (url.host() == QLatin1String("127.0.0.1") || m_mappedHosts.contains(url.host())))
            return;
        m_outside.append(url.toString());
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_outside.clear();
    }

    QStringList outside() const
    {
        QMutexLocker lock(&m_mutex);
        return m_outside;
    }

private:
    QString m_allowedFolder;
    bool m_allowLoopback = false;
    QStringList m_mappedHosts;
    mutable QMutex m_mutex;
    QStringList m_outside;
};

// Runs a QtTest class that drives the real web engine: offscreen with software rendering,
// GL contexts shared before the application exists, and in a throw-away home. The engine's
// sandbox refuses to start as root, so only then is it turned off (the program never does).
// Tests make their pages on an off-the-record profile (QWebEngineProfile without a name).
#define LUMENHALL_WEBENGINE_TEST_MAIN(TestClass)                                              \
    int main(int argc, char **argv)                                                           \
    {                                                                                         \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                   \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                          \
        qputenv("QT_QUICK_BACKEND", "software");                                              \
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-background-networking");             \
        if (::geteuid() == 0)                                                                 \
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");                                      \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                           \
        TestHome home;                                                                        \
        QApplication app(argc, argv);                                                         \
        TestClass test;                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                            \
        return QTest::qExec(&test, argc, argv);                                               \
    }
