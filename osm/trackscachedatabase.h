#pragma once

#include "itrackdatabase.h"
#include "mark.h"

#include <QHash>
#include <QObject>
#include <QVector>

namespace OSMaps {

// One map's view of a shared track database: the tracks it hands out point back to it, and it
// keeps each track's points as zoom-40 pixels, computed once per track.
class TracksCacheDatabase : public QObject, public ITrackDatabase
{
    Q_OBJECT
public:
    TracksCacheDatabase(ITrackDatabase *backing, ITileMath *math, QObject *parent = nullptr);

    QList<Track> tracks(const GRealRect &area) override;
    QList<Track> tracks(const GPixelRect &rect, int zoom);
    void addTrack(Track &track) override;
    int addTracks(QList<Track> &tracks) override;
    Track track(qint64 id) override;
    void removeTrack(qint64 id) override;
    void updateTrack(const Track &track) override;
    qint64 newTrackId() override;
    void clear() override;
    void setTrackAlpha(qint64 id, quint8 alpha) override;
    void setSelectedPoint(qint64 id, int pointId) override;

    // The track's points at zoom 40; empty for a track the database does not hold.
    QVector<GPixelPoint> pixels(qint64 id);

private:
    QVector<GPixelPoint> pixelsOf(const Track &track) const;

    ITrackDatabase *m_backing;
    ITileMath *m_math;
    QHash<qint64, QVector<GPixelPoint>> m_pixels;
};

} // namespace OSMaps
