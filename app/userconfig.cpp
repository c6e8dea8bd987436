#include "userconfig.h"

#include "inivalues.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <cstdio>

namespace {

const char *const sortingOrderKey = "objectsList_sortingOrder";
const char *const sortingReversedKey = "objectsList_isSortingReversed";
const char *const lastOpenedKey = "lastOpenedDocuments";

QString statusText(QSettings::Status status)
{
    return status == QSettings::FormatError ? QStringLiteral("not an INI file")
                                            : QStringLiteral("access denied");
}

} // namespace

UserConfig::UserConfig(const QString &userDir) : m_path(userDir + fileName()) {}

bool UserConfig::fail(const QString &text)
{
    m_lastError = text;
    return false;
}

void UserConfig::resetValues()
{
    m_sortingOrder = 0;
    m_sortingReversed = false;
    m_lastOpened.clear();
}

void UserConfig::setSorting(int order, bool reversed)
{
    m_sortingOrder = order;
    m_sortingReversed = reversed;
}

bool UserConfig::read()
{
    m_lastError.clear();
    resetValues();
    const QFileInfo info(m_path);
    if (!info.exists())
        return true;
    if (!info.isFile())
        return fail(QStringLiteral("%1 is not a file").arg(m_path));
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("can't read %1: %2").arg(m_path, file.errorString()));
    file.close();
    // Values in Qt's own stream form are checked before QSettings decodes them.
    const CheckedIniFile checked(m_path);
    if (checked.path().isEmpty())
        return fail(QStringLiteral("can't read %1: %2").arg(m_path, checked.refused()));
    const QSettings settings(checked.path(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return fail(QStringLiteral("can't read %1: %2").arg(m_path, statusText(settings.status())));

    bool ok = false;
    // Through the text: QVariant cuts a number too large for an int instead of refusing it.
    const int order = settings.value(QLatin1String(sortingOrderKey)).toString().trimmed().toInt(&ok);
    m_sortingOrder = ok ? order : 0;
    m_sortingReversed = settings.value(QLatin1String(sortingReversedKey), false).toBool();
    const QVariant ids = settings.value(QLatin1String(lastOpenedKey));
    if (ids.type() == QVariant::ByteArray)
        m_lastOpened = deserializeIds(ids.toByteArray());
    if (!checked.refused().isEmpty())
        return fail(QStringLiteral("%1: %2").arg(m_path, checked.refused()));
    return true;
}

bool UserConfig::write()
{
    m_lastError.clear();
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return fail(QStringLiteral("can't create the folder of %1").arg(m_path));
    if (!isDamaged()) {
        const QSettings::Status status = writeTo(m_path);
        if (status != QSettings::NoError)
            return fail(QStringLiteral("can't write %1: %2").arg(m_path, statusText(status)));
        return true;
    }
    // QSettings would refuse to write over a file it can't parse, or trust its forged values:
    // the damaged file is set aside rather than lost, and the values go into a file of
    // another name that then takes its place.
    const QString aside = m_path + QStringLiteral(".bad");
    QFile::remove(aside);
    if (!QFile::copy(m_path, aside))
        return fail(QStringLiteral("can't set the damaged %1 aside").arg(m_path));
    QTemporaryFile fresh(m_path + QStringLiteral(".XXXXXX"));
    if (!fresh.open())
        return fail(QStringLiteral("can't write %1: %2").arg(m_path, fresh.errorString()));
    fresh.close();
    const QSettings::Status status = writeTo(fresh.fileName());
    if (status != QSettings::NoError)
        return fail(QStringLiteral("can't write %1: %2").arg(m_path, statusText(status)));
    if (std::rename(QFile::encodeName(fresh.fileName()).constData(),
                    QFile::encodeName(m_path).constData()) != 0)
        return fail(QStringLiteral("can't replace the damaged %1").arg(m_path));
    fresh.setAutoRemove(false);
    return true;
}

bool UserConfig::isDamaged() const
{
    QFile file(m_path);
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (!IniValues::check(bytes).isEmpty())
        return true;
    // Parsed under a name of its own: QSettings keeps what it parsed of a path and does not
    // report a format error for it twice.
    QTemporaryFile probe;
    if (!probe.open() || probe.write(bytes) != bytes.size() || !probe.flush())
        return false;
    return QSettings(probe.fileName(), QSettings::IniFormat).status() == QSettings::FormatError;
}

QSettings::Status UserConfig::writeTo(const QString &path) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QLatin1String(sortingOrderKey), m_sortingOrder);
    settings.setValue(QLatin1String(sortingReversedKey), m_sortingReversed);
    settings.setValue(QLatin1String(lastOpenedKey), serializeIds(m_lastOpened));
    settings.sync();
    return settings.status();
}

QByteArray UserConfig::serializeIds(const QList<qint64> &ids)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_0);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << quint32(ids.size());
    for (qint64 id : ids)
        stream << id;
    return bytes;
}

QList<qint64> UserConfig::deserializeIds(const QByteArray &bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_5_0);
    stream.setByteOrder(QDataStream::BigEndian);
    quint32 count = 0;
    stream >> count;
    QList<qint64> ids;
    // The count only bounds the loop; the list grows with what the bytes really hold.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint64 id = 0;
        stream >> id;
        if (stream.status() != QDataStream::Ok)
            break;
        ids.append(id);
    }
    return ids;
}
