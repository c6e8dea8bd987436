#include "tracelog.h"

// Debug and info messages are off by default; warnings pass as they always do.
Q_LOGGING_CATEGORY(lumenhallTrace, "lumenhall.trace", QtWarningMsg)
