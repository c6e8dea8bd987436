#pragma once

#include <QString>

// One entry of the memory account store. `flag` is savePassword for a network account and
// dontAskPassword for a local user; an external folder uses only uid and hidden.
struct MemoryAccount
{
    QString login;
    QString password;
    quint64 uid = 0;
    bool flag = false;
    bool hidden = false;
};
