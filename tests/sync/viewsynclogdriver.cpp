// A stand-in for the program that the live pane's test starts as a child: it builds the pane
// from its own command line, writes one line to it and prints what the pane shows.
#include "viewsynclog.h"

#include <QApplication>
#include <QTextEdit>
#include <QTextStream>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ViewSyncLog pane;
    pane.writeToSyncLog(QStringLiteral("<font color=#0000dd>first line</font>\n"));
    QTextStream out(stdout);
    out << "enabled=" << (pane.isLogEnabled() ? 1 : 0) << " log="
        << pane.findChild<QTextEdit *>(QStringLiteral("logView"))->toPlainText().trimmed() << '\n';
    return 0;
}
