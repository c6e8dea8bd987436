#pragma once

#include "testhome.h"

#include <QApplication>

#include <cstdio>

// The application of a widget benchmark: offscreen unless the caller chose a platform, in a
// throw-away home, and with the widgets' size diagnostics and the offscreen platform's note on
// every shown window kept out of the table.
class OffscreenBenchApp
{
public:
    OffscreenBenchApp(int &argc, char **argv) : m_platformChosen(choosePlatform()), m_app(argc, argv)
    {
        qInstallMessageHandler(quietDebug);
    }

private:
    static bool choosePlatform()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    static void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && !message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }

    bool m_platformChosen;
    TestHome m_home;
    QApplication m_app;
};
