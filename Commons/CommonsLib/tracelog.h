#pragma once

#include <QLoggingCategory>

// Traces of single events (a widget shown, an object destroyed, the step times of a long
// operation), useful when chasing a fault and noise otherwise. Off unless asked for:
//     QT_LOGGING_RULES="lumenhall.trace.debug=true"
// Lines that tell what the program did (a login, a synchronisation, a failure) stay on qDebug.
Q_DECLARE_LOGGING_CATEGORY(lumenhallTrace)
