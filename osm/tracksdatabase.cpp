/*
 * Keeps tracks in an in-memory list and lets maps that ask for the same name share it. The factory
 * makes a database when its name is first asked for. Ids come from the database's own counter, and
 * calls that change one track look it up by id and do nothing when it is absent.
 */
#include "tracksdatabase.h"

#include <QCoreApplication>
#include <QPointer>

namespace OSMaps {

TracksDatabase::TracksDatabase(QObject *parent) : QObject(parent) {}

QList<Track> TracksDatabase::tracks(const GRealRect &area)
{
    QList<Track> found;
    for (const Track &t : qAsConst(m_tracks)) {
        for (const TrackPoint &p : t.points) {
            if (area.contains(p.position)) {
                found.append(t);
                // One point inside is enough; going on would list the track once per such point.
                break;
            }
        }
    }
    return found;
}

void TracksDatabase::addTrack(Track &track)
{
    // The id goes into the caller's track, replacing what it had, before the copy is stored, so
    // both carry the same one.
    track.setId(newTrackId());
    m_tracks.append(track);
}

int TracksDatabase::addTracks(QList<Track> &tracks)
{
    for (Track &t : tracks)
        addTrack(t);
    return tracks.size();
}

Track TracksDatabase::track(qint64 id)
{
    const Track *t = find(id);
    return t ? *t : Track();
}

void TracksDatabase::removeTrack(qint64 id)
{
    for (int i = 0; i < m_tracks.size(); ++i) {
        if (m_tracks.at(i).id == id) {
            m_tracks.removeAt(i);
            return;
        }
    }
}

void TracksDatabase::updateTrack(const Track &track)
{
    if (Track *t = find(track.id))
        *t = track;
}

qint64 TracksDatabase::newTrackId()
{
    return m_nextId++;
}

void TracksDatabase::clear()
{
    m_tracks.clear();
    m_nextId = 0;
}

void TracksDatabase::setTrackAlpha(qint64 id, quint8 alpha)
{
    if (Track *t = find(id))
        t->setAlpha(alpha);
}

void TracksDatabase::setSelectedPoint(qint64 id, int pointId)
{
    if (Track *t = find(id))
        t->setSelectedPoint(pointId);
}

// The pointer leads into m_tracks and is good only until the list next changes.
Track *TracksDatabase::find(qint64 id)
{
    if (id == -1)
        return nullptr;
    for (Track &t : m_tracks) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

TracksDatabaseFactory::TracksDatabaseFactory(QObject *parent) : QObject(parent) {}

TracksDatabaseFactory *TracksDatabaseFactory::instance()
{
    // Dies with the application object, and its databases with it.
    static QPointer<TracksDatabaseFactory> factory;
    // The guarded pointer turns null when the factory is deleted, so a later call makes a new one.
    if (!factory)
        factory = new TracksDatabaseFactory(QCoreApplication::instance());
    return factory;
}

TracksDatabase *TracksDatabaseFactory::database(const QString &name)
{
    // A new name inserts a null entry here, which the reference then fills.
    TracksDatabase *&db = m_databases[name];
    if (!db)
        db = new TracksDatabase(this);
    return db;
}

} // namespace OSMaps
