/*
 * Fills a map with the built-in mark pictures from the program's resources and hands out pointers
 * into it, which marks keep without owning.
 */
#include "markiconscache.h"

// Stands outside the namespace because Q_INIT_RESOURCE refers to a global function and does not
// work inside one.
static void initOsmPictures()
{
    Q_INIT_RESOURCE(osm);
}

namespace OSMaps {

MarkIconsCache::MarkIconsCache(QObject *parent) : QObject(parent)
{
    // Runs once per process, and before the loop below reads its first ":/osm" path.
    static const bool registered = (initOsmPictures(), true);
    Q_UNUSED(registered)
    static const char *const builtIn[] = {"add",   "flag",  "info",  "calendar", "chat",  "tag",
                                          "clock", "hazard", "heart", "home",     "lamp",  "phone",
                                          "picture", "stop", "warning", "zoom"};
    for (const char *name : builtIn) {
        const QString key = QString::fromLatin1(name);
        m_icons.insert(key, QImage(QStringLiteral(":/osm/marks/%1.png").arg(key)));
    }
}

const QImage *MarkIconsCache::icon(const QString &name) const
{
    const auto it = m_icons.constFind(name);
    return it == m_icons.constEnd() ? nullptr : &it.value();
}

void MarkIconsCache::setIcon(const QString &name, const QImage &image)
{
    // Replaces the picture when the name is already there, built-in names included.
    m_icons.insert(name, image);
}

} // namespace OSMaps
