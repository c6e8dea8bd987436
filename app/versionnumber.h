#pragma once

#include <QString>

// A program version of three unsigned numbers, as the service announces it ("1.4.20").
struct VersionNumber
{
    quint32 major = 0;
    quint32 minor = 0;
    quint32 patch = 0;
    bool invalid = true;

    VersionNumber() = default;
    explicit VersionNumber(const QString &text) { parse(text); }

    // Exactly three dot-separated decimal numbers, each within 32 bits; white space around
    // them is allowed. Anything else leaves the record invalid.
    void parse(const QString &text);
    // An invalid version is older than any valid one.
    bool isOlderThan(const VersionNumber &other) const;
    QString toString() const;
};
