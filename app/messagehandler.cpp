#include "messagehandler.h"

#include <QString>

#include <cstdio>

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Q_UNUSED(context)
    FILE *stream = (type == QtDebugMsg || type == QtWarningMsg) ? stdout : stderr;
    // One formatted write per message, so lines of different threads do not interleave.
    std::fprintf(stream, "%s\n", message.toUtf8().constData());
    std::fflush(stream);
}
