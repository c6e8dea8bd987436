/*
 * Keeps the process-wide map server settings and prepares what requests and logs show: the user
 * agent and a URL with its secrets hidden. Settings are handed out as copies, so a later change
 * does not reach a copy already taken.
 */
#include "mapsserversettings.h"

#include <QUrlQuery>

namespace OSMaps {

namespace {

// Built with the defaults on first use, so no set-up call has to come first.
MapsServerSettings &currentSettings()
{
    static MapsServerSettings settings;
    return settings;
}

} // namespace

QString MapsServerSettings::defaultTileServerUrl()
{
    return QStringLiteral("https://maps.wikimedia.org");
}

MapsServerSettings MapsServerSettings::current()
{
    return currentSettings();
}

void MapsServerSettings::setCurrent(const MapsServerSettings &settings)
{
    currentSettings() = settings;
}

void MapsServerSettings::reset()
{
    currentSettings() = MapsServerSettings();
}

QByteArray mapsUserAgent()
{
    return QByteArrayLiteral("Lumenhall/" LUMENHALL_VERSION);
}

QString maskedUrl(const QUrl &url)
{
    QUrl copy(url);
    QUrlQuery query(copy);
    if (query.hasQueryItem(QStringLiteral("key"))) {
        // The query is rebuilt in order, masking repeated "key" items too: "key=abc&zoom=3"
        // becomes "key=***&zoom=3".
        const QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
        QUrlQuery masked;
        for (const auto &item : items) {
            masked.addQueryItem(item.first, item.first == QLatin1String("key")
                                                ? QStringLiteral("***")
                                                : item.second);
        }
        copy.setQuery(masked);
    }
    // Neither a password in the authority.
    return copy.toString(QUrl::RemovePassword);
}

} // namespace OSMaps
