/*
 * Passes track calls on to a backing database and keeps each track's points as world pixels at
 * Mark::storageZoom, so that drawing and hit tests need only shift them. Tracks handed out point
 * back here and fetch their pixels by id. Changes to a track's points go to the backing and drop
 * the stored pixels, which are computed again when next needed.
 */
#include "trackscachedatabase.h"

namespace OSMaps {

TracksCacheDatabase::TracksCacheDatabase(ITrackDatabase *backing, ITileMath *math,
                                         QObject *parent)
    : QObject(parent), m_backing(backing), m_math(math)
{
}

QList<Track> TracksCacheDatabase::tracks(const GRealRect &area)
{
    if (!m_backing)
        return {};
    QList<Track> found = m_backing->tracks(area);
    // Without this pointer a track neither draws nor hits. No pixels are computed yet; that waits
    // for the first pixels() call.
    for (Track &t : found)
        t.setCache(this);
    return found;
}

QList<Track> TracksCacheDatabase::tracks(const GPixelRect &rect, int zoom)
{
    const GRealPoint topLeft =
        m_math ? m_math->pixelToLonLat(rect.topLeft(), zoom) : pixelToLonLat(rect.topLeft(), zoom);
    const GRealPoint bottomRight = m_math ? m_math->pixelToLonLat(rect.bottomRight(), zoom)
                                          : pixelToLonLat(rect.bottomRight(), zoom);
    return tracks(GRealRect(topLeft, bottomRight));
}

void TracksCacheDatabase::addTrack(Track &track)
{
    if (!m_backing)
        return;
    m_backing->addTrack(track);
    m_pixels.remove(track.id);   // an id handed out again after a clear elsewhere
}

int TracksCacheDatabase::addTracks(QList<Track> &tracks)
{
    if (!m_backing)
        return 0;
    const int added = m_backing->addTracks(tracks);
    // Clears every id in the list, whatever the count returned; dropping an entry needlessly only
    // costs computing it again.
    for (const Track &t : qAsConst(tracks))
        m_pixels.remove(t.id);
    return added;
}

Track TracksCacheDatabase::track(qint64 id)
{
    Track t = m_backing ? m_backing->track(id) : Track();
    t.setCache(this);
    // Without a backing, t is a default Track with id -1, so asking for id 7 stores nothing under
    // 7.
    if (!m_pixels.contains(id) && t.id == id)
        m_pixels.insert(id, pixelsOf(t));
    return t;
}

void TracksCacheDatabase::removeTrack(qint64 id)
{
    if (m_backing)
        m_backing->removeTrack(id);
    m_pixels.remove(id);
}

void TracksCacheDatabase::updateTrack(const Track &track)
{
    if (m_backing)
        m_backing->updateTrack(track);
    // Dropped after the backing has changed, so pixels computed from the old points during that
    // call go too.
    m_pixels.remove(track.id);
}

qint64 TracksCacheDatabase::newTrackId()
{
    return m_backing ? m_backing->newTrackId() : 0;
}

void TracksCacheDatabase::clear()
{
    if (m_backing)
        m_backing->clear();
    m_pixels.clear();
}

// Alpha is no part of the stored pixels, so they stay valid, as they do for the selected point.
void TracksCacheDatabase::setTrackAlpha(qint64 id, quint8 alpha)
{
    if (m_backing)
        m_backing->setTrackAlpha(id, alpha);
}

void TracksCacheDatabase::setSelectedPoint(qint64 id, int pointId)
{
    if (m_backing)
        m_backing->setSelectedPoint(id, pointId);
}

QVector<GPixelPoint> TracksCacheDatabase::pixels(qint64 id)
{
    const auto it = m_pixels.constFind(id);
    if (it != m_pixels.constEnd())
        return it.value();
    if (!m_backing)
        return {};
    const Track t = m_backing->track(id);
    if (t.id != id)
        return {};   // not held: nothing is cached, so a later track of that id is read afresh
    const QVector<GPixelPoint> computed = pixelsOf(t);
    m_pixels.insert(id, computed);
    return computed;
}

// Gives one pixel per point in the same order, since Track pairs the two lists by index. If a
// caller's track has 5 points but 3 pixels are stored, hitTest refuses it and draw stops after at
// most 3.
QVector<GPixelPoint> TracksCacheDatabase::pixelsOf(const Track &track) const
{
    QVector<GPixelPoint> result;
    result.reserve(track.points.size());
    for (const TrackPoint &p : track.points) {
        result.append(m_math ? m_math->lonLatToPixel(p.position, Mark::storageZoom)
                             : lonLatToPixel(p.position.longitude, p.position.latitude,
                                             Mark::storageZoom));
    }
    return result;
}

} // namespace OSMaps
