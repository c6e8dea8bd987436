/*
 * Parses, compares and prints three-part version numbers, treating the invalid flag before the
 * numbers.
 */
#include "versionnumber.h"

#include <QRegularExpression>

void VersionNumber::parse(const QString &text)
{
    invalid = true;
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return;
    quint32 parts[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Fails above 4294967295; the numbers are collected in parts first, so the fields keep
        // their former values.
        parts[i] = match.capturedRef(i + 1).toUInt(&ok, 10);
        if (!ok)
            return;
    }
    major = parts[0];
    minor = parts[1];
    patch = parts[2];
    invalid = false;
}

bool VersionNumber::isOlderThan(const VersionNumber &other) const
{
    // Two invalid versions are not older than each other.
    if (invalid)
        return !other.invalid;
    if (other.invalid)
        return false;
    if (major != other.major)
        return major < other.major;
    // Numeric comparison: 1.4.20 is older than 1.10.0.
    if (minor != other.minor)
        return minor < other.minor;
    return patch < other.patch;
}

QString VersionNumber::toString() const
{
    if (invalid)
        return QStringLiteral("(invalid)");
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}
