#pragma once

#include "mapsgeometry.h"
#include "track.h"

namespace OSMaps {

// A store of tracks by id. Alpha and selection changes by an unknown id (or -1) change nothing.
class ITrackDatabase
{
public:
    virtual ~ITrackDatabase() = default;
    // The tracks having a point strictly inside the area, in storage order.
    virtual QList<Track> tracks(const GRealRect &area) = 0;
    virtual void addTrack(Track &track) = 0;
    virtual int addTracks(QList<Track> &tracks) = 0;
    virtual Track track(qint64 id) = 0;
    virtual void removeTrack(qint64 id) = 0;
    virtual void updateTrack(const Track &track) = 0;
    virtual qint64 newTrackId() = 0;
    virtual void clear() = 0;
    virtual void setTrackAlpha(qint64 id, quint8 alpha) = 0;
    virtual void setSelectedPoint(qint64 id, int pointId) = 0;
};

} // namespace OSMaps
