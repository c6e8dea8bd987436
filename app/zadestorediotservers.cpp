/*
 * Remembers IoT server connections in an INI file, with address and user joined into the key and
 * the protected password as the value. store() and remove() start on a fresh QSettings object,
 * remember the previous value, make the change and sync it at once; if the write fails they put
 * the previous value back. list() reads the same object, so it reflects the outcome of the last
 * change.
 */
#include "zadestorediotservers.h"

#include "protectedtext.h"

#include <QDebug>
#include <QStringList>

namespace {

const QChar separator = QLatin1Char('|');

QString escapedPart(QString part)
{
    // "%" has to go first. In the other order "a/b" would become "a%2Fb" and then "a%252Fb", which
    // unescapes to "a%2Fb".
    part.replace(QLatin1Char('%'), QLatin1String("%25"));
    part.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return part;
}

// A single pass from left to right, so a decoded character is never read again: "%252F" gives
// "%2F", not "/". Other sequences, such as "%41" or a "%" at the end, are copied unchanged.
QString unescapedPart(const QString &part)
{
    QString result;
    result.reserve(part.size());
    for (int i = 0; i < part.size(); ++i) {
        if (part.at(i) == QLatin1Char('%')) {
            const QStringRef code = part.midRef(i + 1, 2);
            if (code.compare(QLatin1String("25"), Qt::CaseInsensitive) == 0) {
                result += QLatin1Char('%');
                i += 2;
                continue;
            }
            if (code.compare(QLatin1String("2F"), Qt::CaseInsensitive) == 0) {
                result += QLatin1Char('/');
                i += 2;
                continue;
            }
        }
        result += part.at(i);
    }
    return result;
}

} // namespace

ZADEStoredIotServers::ZADEStoredIotServers(const QString &settingsFolder)
    : m_filePath(settingsFolder + QStringLiteral("/storediotconnections.ini"))
{
    reopen();
}

// The settings library keeps the first write error of an object for good, so every change
// starts on a fresh object that reports only its own.
void ZADEStoredIotServers::reopen()
{
    // Destroys the old object before the new one is built; the assignment alone would have both
    // open on the same file for a moment.
    m_settings.reset();
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
}

ZADEStoredIotServers::~ZADEStoredIotServers() = default;

QString ZADEStoredIotServers::keyFor(const QString &address, const QString &user)
{
    return escapedPart(address) + separator + escapedPart(user);
}

bool ZADEStoredIotServers::splitKey(const QString &key, QString &address, QString &user)
{
    // Split before unescaping. "a%2Fb|user" gives "a/b" and "user"; a key with no separator, two
    // of them or an empty side is refused, and the output arguments are left untouched.
    const QStringList parts = key.split(separator, Qt::KeepEmptyParts);
    if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return false;
    address = unescapedPart(parts.at(0));
    user = unescapedPart(parts.at(1));
    return true;
}

QList<StoredIotServerConnection> ZADEStoredIotServers::list()
{
    QList<StoredIotServerConnection> result;
    const QStringList keys = m_settings->allKeys();
    for (const QString &key : keys) {
        StoredIotServerConnection connection;
        if (!splitKey(key, connection.address, connection.user)) {
            qWarning() << "ZADEStoredIotServers: skipping an entry that is not address|user:"
                       << key;
            continue;
        }
        QByteArray plain;
        QString error;
        if (ProtectedText::unprotect(m_settings->value(key).toByteArray(), plain, &error)) {
            connection.password = QString::fromUtf8(plain);
            ProtectedText::wipe(plain);
        } else {
            // Listed all the same, so the user can pick it and type the password again.
            qWarning() << "ZADEStoredIotServers: can't read the password of" << key << ':'
                       << error;
        }
        result.append(connection);
    }
    return result;
}

// Validation and protection come before reopen(), so a refused connection changes neither the
// settings object nor the file. Storing the same address and user again replaces the password.
void ZADEStoredIotServers::store(const StoredIotServerConnection &connection)
{
    m_lastError.clear();
    // Such a key would split into other parts than the ones stored, so it would never list.
    if (connection.address.isEmpty() || connection.user.isEmpty()) {
        fail(QStringLiteral("refusing a connection with an empty address or user"));
        return;
    }
    if (connection.address.contains(separator) || connection.user.contains(separator)) {
        fail(QStringLiteral("refusing a connection whose address or user holds \"|\""));
        return;
    }
    QByteArray plain = connection.password.toUtf8();
    QByteArray text;
    QString error;
    const bool protectedOk = ProtectedText::protect(plain, text, &error);
    // Done before the result is checked, so the plain bytes are wiped on the failure path too.
    ProtectedText::wipe(plain);
    // Storing the prefix alone would lose the password without a word; an earlier entry for
    // the same connection is better kept as it is.
    if (!protectedOk) {
        fail(QStringLiteral("can't protect the password of %1|%2: %3")
                 .arg(connection.address, connection.user, error));
        return;
    }
    const QString key = keyFor(connection.address, connection.user);
    reopen();
    // Read before setValue() overwrites it; an invalid QVariant means the key is new, and undo()
    // then removes it.
    const QVariant previous = m_settings->value(key);
    m_settings->setValue(key, text);
    if (!writeFile())
        undo(key, previous);
}

// Finds the entry by address and user; the password in the argument plays no part.
void ZADEStoredIotServers::remove(const StoredIotServerConnection &connection)
{
    m_lastError.clear();
    const QString key = keyFor(connection.address, connection.user);
    reopen();
    const QVariant previous = m_settings->value(key);
    // Removing an unknown connection is no error: lastError() stays empty and no write is
    // attempted.
    if (!previous.isValid())
        return;
    m_settings->remove(key);
    if (!writeFile())
        undo(key, previous);
}

void ZADEStoredIotServers::undo(const QString &key, const QVariant &previous)
{
    // The file keeps what it held, and so does the list.
    if (previous.isValid())
        m_settings->setValue(key, previous);
    else
        m_settings->remove(key);
}

bool ZADEStoredIotServers::writeFile()
{
    // QSettings otherwise delays writing, so status() would not yet tell whether this change
    // reached the file.
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    fail(QStringLiteral("can't write %1").arg(m_filePath));
    return false;
}

bool ZADEStoredIotServers::fail(const QString &text)
{
    m_lastError = text;
    qWarning() << "ZADEStoredIotServers:" << text;
    return false;
}
