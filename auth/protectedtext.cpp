#include "protectedtext.h"

#include "dataprotection.h"

const QLatin1String ProtectedText::prefix("!crypted!:");

namespace {

void overwrite(void *data, size_t size)
{
    volatile unsigned char *p = static_cast<volatile unsigned char *>(data);
    for (const unsigned char value : {0x00, 0xFF, 0xAA}) {
        for (size_t i = 0; i < size; ++i)
            p[i] = value;
    }
}

} // namespace

bool ProtectedText::protect(const QByteArray &plain, QByteArray &text, QString *error)
{
    QByteArray sealed;
    if (!DataProtection::protect(plain, sealed, error))
        return false;
    text = QByteArray("!crypted!:") + sealed.toBase64();
    return true;
}

bool ProtectedText::unprotect(const QByteArray &text, QByteArray &plain, QString *error)
{
    if (!hasPrefix(text)) {
        if (error)
            *error = QStringLiteral("not in the protected form");
        return false;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(prefix.size()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        if (error)
            *error = QStringLiteral("broken Base64");
        return false;
    }
    return DataProtection::unprotect(decoded.decoded, plain, error);
}

void ProtectedText::wipe(QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    overwrite(bytes.data(), size_t(bytes.size()));
}

void ProtectedText::wipe(QString &text)
{
    if (text.isEmpty())
        return;
    overwrite(text.data(), size_t(text.size()) * sizeof(QChar));
}
