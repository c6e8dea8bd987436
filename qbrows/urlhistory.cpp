#include "urlhistory.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QtEndian>

#include <memory>

namespace QBrows {

namespace {

std::unique_ptr<UrlHistory> &holder()
{
    static std::unique_ptr<UrlHistory> history;
    return history;
}

constexpr quint32 nullStringLength = 0xFFFFFFFFu;

} // namespace

UrlHistory &UrlHistory::instance()
{
    if (!holder()) {
        holder() = std::make_unique<UrlHistory>();
        holder()->load(defaultPath());
    }
    return *holder();
}

void UrlHistory::resetInstance()
{
    holder().reset();
}

QString UrlHistory::defaultPath()
{
    return QDir::homePath() + QStringLiteral("/.QBrows/urlHistory.dat");
}

QString UrlHistory::withoutPassword(const QString &address)
{
    if (!address.contains(QLatin1String("://")))
        return address;
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.password().isEmpty())
        return address;
    return url.toString(QUrl::RemovePassword);
}

void UrlHistory::add(const QString &typed)
{
    const QString address = withoutPassword(typed);
    if (address.isEmpty() || m_entries.contains(address))
        return;
    m_entries.prepend(address);
    while (m_entries.size() > MaxEntries)
        m_entries.removeLast();
}

QStringList UrlHistory::suggestions(const QString &text) const
{
    QStringList found;
    if (text.isEmpty())
        return found;
    for (const QString &entry : m_entries) {
        if (entry.contains(text, Qt::CaseInsensitive)) {
            found.append(entry);
            if (found.size() == MaxSuggestions)
                break;
        }
    }
    return found;
}

bool UrlHistory::load(const QString &path)
{
    m_entries.clear();
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Every length is checked against what is left of the file before anything is read or
    // allocated, so a hostile length costs nothing.
    while (m_entries.size() < MaxEntries) {
        uchar header[4];
        if (file.read(reinterpret_cast<char *>(header), 4) != 4)
            break;
        const quint32 length = qFromBigEndian<quint32>(header);
        if (length == nullStringLength)
            continue;
        if (length % 2 != 0 || qint64(length) > file.size() - file.pos())
            break;
        const QByteArray bytes = file.read(length);
        if (bytes.size() != int(length))
            break;
        QString entry(int(length / 2), Qt::Uninitialized);
        for (int i = 0; i < entry.size(); ++i)
            entry[i] = QChar(qFromBigEndian<quint16>(bytes.constData() + 2 * i));
        if (!entry.isEmpty())
            m_entries.append(entry);
    }
    return true;
}

bool UrlHistory::save(const QString &path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(12);
    for (const QString &entry : m_entries)
        out << entry;
    if (out.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace QBrows
