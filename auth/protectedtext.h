#pragma once

#include <QByteArray>
#include <QString>

// The text form of protected data kept in account files, the SQLite account store and the
// settings: "!crypted!:" followed by the Base64 of what the data-protection layer made of the
// bytes. Also the wiping of plaintext that held passwords.
class ProtectedText final
{
public:
    static const QLatin1String prefix;

    static bool hasPrefix(const QString &text) { return text.startsWith(prefix); }
    static bool hasPrefix(const QByteArray &text) { return text.startsWith("!crypted!:"); }

    // False, with `text` untouched and the reason in `error`, when the layer refuses.
    static bool protect(const QByteArray &plain, QByteArray &text, QString *error = nullptr);
    // False for a text without the prefix, broken Base64 or data the layer refuses.
    static bool unprotect(const QByteArray &text, QByteArray &plain, QString *error = nullptr);

    // Overwrites the bytes with 0x00, then 0xFF, then 0xAA, in a way the compiler keeps.
    static void wipe(QByteArray &bytes);
    static void wipe(QString &text);
};
