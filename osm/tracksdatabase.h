#pragma once

#include "itrackdatabase.h"

#include <QMap>
#include <QObject>

namespace OSMaps {

// The tracks of every map instance of one name, in the order they were added.
class TracksDatabase : public QObject, public ITrackDatabase
{
    Q_OBJECT
public:
    explicit TracksDatabase(QObject *parent = nullptr);

    QList<Track> tracks(const GRealRect &area) override;
    void addTrack(Track &track) override;
    int addTracks(QList<Track> &tracks) override;
    Track track(qint64 id) override;
    void removeTrack(qint64 id) override;
    void updateTrack(const Track &track) override;
    qint64 newTrackId() override;
    void clear() override;
    void setTrackAlpha(qint64 id, quint8 alpha) override;
    void setSelectedPoint(qint64 id, int pointId) override;

private:
    Track *find(qint64 id);

    qint64 m_nextId = 0;
    QList<Track> m_tracks;
};

// The track databases by name, one factory per process; databases live as long as it does.
class TracksDatabaseFactory : public QObject
{
    Q_OBJECT
public:
    static TracksDatabaseFactory *instance();

    TracksDatabase *database(const QString &name);

private:
    explicit TracksDatabaseFactory(QObject *parent = nullptr);

    QMap<QString, TracksDatabase *> m_databases;
};

} // namespace OSMaps
