#pragma once

#include <QImage>
#include <QMap>
#include <QObject>

namespace OSMaps {

// The pictures marks are drawn with, by name: the component's own sixteen and what hosts add.
class MarkIconsCache : public QObject
{
    Q_OBJECT
public:
    explicit MarkIconsCache(QObject *parent = nullptr);

    // Null for a name the cache does not hold. The pointer stays valid until the entry is
    // replaced or the cache dies.
    const QImage *icon(const QString &name) const;
    void setIcon(const QString &name, const QImage &image);
    QStringList names() const { return m_icons.keys(); }

private:
    QMap<QString, QImage> m_icons;
};

} // namespace OSMaps
