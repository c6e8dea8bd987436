// A stand-in for the lumenhall program that tests start as a child process. It runs the real
// entry steps of the shell library and reports on standard output what a test needs to see:
//   lumenhall_testdriver instance     start-up as the program does it; then, instead of the
//                                     main window, print "raised" for every wake-up until
//                                     standard input is closed; message boxes are answered
//                                     with their first button and printed as "message box: "
//   lumenhall_testdriver run          start-up and run routine as the program does them, with
//                                     the real main window; the login dialog is closed as the
//                                     window manager would and printed as "login dialog"
//   lumenhall_testdriver log <type>   install the message handler and log one message of that
//                                     type (debug, warning, critical, info, fatal)

#include "applicationcontext.h"
#include "authdialog.h"
#include "messagehandler.h"
#include "singleinstance.h"
#include "zadeeditorsettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray &line)
{
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

void answerMessageBoxes(QApplication &application)
{
    auto *timer = new QTimer(&application);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *login = qobject_cast<AuthDialog *>(modal)) {
            say("login dialog");
            login->close();
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || box->buttons().isEmpty())
            return;
        say("message box: " + box->windowTitle().toUtf8() + ": " + box->text().toUtf8());
        box->buttons().constFirst()->click();
    });
    timer->start(20);
}

int runInstance(QApplication &application)
{
    answerMessageBoxes(application);
    ApplicationContext context;
    fillApplicationContext(context);
    const int result = context.startUp();
    if (result != -1)
        return result;

    QObject::connect(SingleInstance::instance(), &SingleInstance::raiseMainWindow,
                     [] { say("raised"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&application, &input] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            application.quit();
        }
    });
    return application.exec();
}

int runProgram(QApplication &application)
{
    answerMessageBoxes(application);
    ApplicationContext context;
    fillApplicationContext(context);
    int result = context.startUp();
    // The main web browser's first home page stays inside the program.
    ZADEEditorSettings::instance()->setValue(QStringLiteral("browserStartPage"),
                                             QStringLiteral("about:blank"));
    if (result == -1)
        result = context.run();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible())
            say("visible window: " + QByteArray(window->metaObject()->className()));
    }
    say("run ended with " + QByteArray::number(result));
    return result;
}

int logOne(const QByteArray &type)
{
    qInstallMessageHandler(messageHandler);
    const char *text = "\xd0\x96 line";   // a Cyrillic letter, then ASCII
    if (type == "debug")
        qDebug("debug %s", text);
    else if (type == "warning")
        qWarning("warning %s", text);
    else if (type == "critical")
        qCritical("critical %s", text);
    else if (type == "info")
        qInfo("info %s", text);
    else if (type == "fatal")
        qFatal("fatal %s", text);
    else
        return 2;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "instance")
        return runInstance(application);
    if (mode == "run")
        return runProgram(application);
    if (mode == "log" && argc > 2)
        return logOne(argv[2]);
    std::fprintf(stderr, "usage: %s instance | run | log <type>\n", argv[0]);
    return 2;
}
