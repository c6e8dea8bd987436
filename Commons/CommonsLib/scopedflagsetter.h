#pragma once

#include <QtGlobal>

// Sets a flag for the life of a scope: the re-entrancy guard of handlers that must not run inside
// themselves (check the flag first, then set it with one of these).
class ScopedFlagSetter final
{
public:
    explicit ScopedFlagSetter(bool *flag) : m_flag(flag) { *m_flag = true; }
    ~ScopedFlagSetter() { *m_flag = false; }
    Q_DISABLE_COPY(ScopedFlagSetter)

private:
    bool *m_flag;
};
