#pragma once

#include <QtGlobal>

// The process's Qt message handler: debug and warning messages go to standard output,
// critical, fatal and info messages to standard error, each as its bare text on one UTF-8
// line, flushed at once. It keeps no state, so any thread may log through it.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
