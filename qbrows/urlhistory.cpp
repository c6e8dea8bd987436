#include "urlhistory.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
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
    const int schemeEnd = address.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return address;
    const QUrl url(address, QUrl::TolerantMode);
    if (url.isValid())
        return url.password().isEmpty() ? address : url.toString(QUrl::RemovePassword);

    // An address the parser refuses (a port out of range, a blank in the host, a broken
    // bracket) still carries what was typed: the password goes from between the first colon
    // of the authority and its last "@".
    const int authorityStart = schemeEnd + 3;
    int authorityEnd = address.size();
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = address.indexOf(end, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    QString kept = address;
    const int userInfoEnd = address.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    const int colon = address.indexOf(QLatin1Char(':'), authorityStart);
    if (userInfoEnd >= authorityStart && colon >= 0 && colon < userInfoEnd)
        kept.remove(colon, userInfoEnd - colon);

    // A password with a slash, a question mark or a hash in it ends the authority early: when
    // what follows the authority's last colon is no port and an "@" comes later, the secret
    // can't be told from the rest and nothing is kept.
    int keptEnd = kept.size();
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = kept.indexOf(end, authorityStart);
        if (at >= 0 && at < keptEnd)
            keptEnd = at;
    }
    const QStringRef authority = kept.midRef(authorityStart, keptEnd - authorityStart);
    const int lastColon = authority.lastIndexOf(QLatin1Char(':'));
    if (!authority.contains(QLatin1Char('@')) && lastColon >= 0
        && kept.indexOf(QLatin1Char('@'), keptEnd) >= 0) {
        const QStringRef port = authority.mid(lastColon + 1);
        const bool isPort = std::all_of(port.begin(), port.end(),
                                        [](QChar c) { return c.isDigit(); });
        if (!isPort)
            return QString();
    }
    return kept;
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
