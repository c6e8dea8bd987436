#pragma once

#include <QByteArray>
#include <QString>

// Protects bytes so that only the same user on this computer can read them back: AES-256-GCM
// under a random 256-bit key kept in a file that only the user may read, with the program's
// entropy as associated data. The output is nonce, ciphertext and tag in one block.
//
// Nothing is protected or unprotected until the entropy has been given (at start-up, from the
// application settings). A key file that is not exactly what this layer writes (wrong length,
// a symbolic link, open to others, someone else's) is refused with a logged reason and never
// replaced, since replacing it would make everything protected under it unreadable.
class DataProtection final
{
public:
    static void setEntropy(const QByteArray &entropy);
    static bool hasEntropy();

    // The folder of the key file; by default the application data folder + "/keys".
    static void setKeyFolder(const QString &folder);
    static QString keyFolder();
    static QString keyFilePath();
    // Forgets the entropy, the folder and the loaded key. For tests.
    static void reset();

    // False with the reason in `error` (never the data) when the layer refuses.
    static bool protect(const QByteArray &plain, QByteArray &sealed, QString *error = nullptr);
    static bool unprotect(const QByteArray &sealed, QByteArray &plain, QString *error = nullptr);

    static constexpr int keySize = 32;
    static constexpr int nonceSize = 12;
    static constexpr int tagSize = 16;
};
