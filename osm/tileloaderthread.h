#pragma once

#include "baseserver.h"
#include "tilecache.h"
#include "tileloader.h"

#include <QSharedPointer>
#include <QThread>

namespace OSMaps {

// Where a map asks for its tiles. Never started: it holds the loader, the server and the
// cache, and everything runs on the GUI thread's event loop.
class TileLoaderThread final : public QThread
{
    Q_OBJECT
public:
    explicit TileLoaderThread(QObject *parent = nullptr);

    void setLoader(TileLoader *loader) { m_loader = loader; }
    void setServer(QSharedPointer<BaseServer> server) { m_server = server; }
    TileLoader *loader() const { return m_loader; }
    QSharedPointer<BaseServer> server() const { return m_server; }

    // The tile at once from memory or disk, or an empty tile that fills when it arrives (the
    // same object for every request while it is in flight); null without loader or server.
    TilePtr requestTile(qint64 x, qint64 y, int zoom);

private:
    TileLoader *m_loader = nullptr;
    QSharedPointer<BaseServer> m_server;
    TileCache *m_cache;
};

} // namespace OSMaps
