#pragma once

#include "baseserver.h"
#include "itileloader.h"
#include "mapsgeometry.h"

#include <QDialog>
#include <QList>
#include <QSharedPointer>

class QProgressBar;
class QPushButton;
class QSpinBox;

namespace OSMaps {

class TileCache;

// Downloads every tile of the shown area, at its zoom and a chosen number of deeper levels,
// into the disk cache. While open it is the tile server's loader; at most five tiles are in
// flight at once.
class CollectTilesWidget final : public QDialog, public ITileLoader
{
    Q_OBJECT
public:
    CollectTilesWidget(QSharedPointer<BaseServer> server, GPixelRect area, int zoom,
                       QWidget *parent = nullptr);
    ~CollectTilesWidget() override;

    void tileLoaded(TilePtr tile, const QImage &image) override;
    void tileDownloaded(TilePtr tile, const QImage &image, const QByteArray &bytes,
                        const QDateTime &serverTime) override;
    void tileChecked(TilePtr tile, const QDateTime &serverTime) override;
    void tileCheckedWithoutDate(TilePtr tile) override;
    void tileLoadFailed(TilePtr tile) override;
    TilePtr findLoadingTile(const QString &, qint64, qint64, int) override { return {}; }

    QSpinBox *depthSpin() const { return m_depthSpin; }
    QProgressBar *progress() const { return m_progress; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    qint64 queued() const { return m_queued; }
    qint64 done() const { return m_done; }
    qint64 requested() const { return m_requested; }

    // The deepest zoom collected: world tile numbers beyond it no longer fit.
    static constexpr int deepestZoom = 30;

signals:
    void setProgressValue(int value);

public slots:
    void onStartClicked();
    void onCancelClicked();

private:
    struct Entry
    {
        int zoom;
        GPixelPoint tile;
    };
    void requestNext();
    void step();

    QSharedPointer<BaseServer> m_server;
    GPixelRect m_area;
    int m_zoom;
    TileCache *m_cache;
    QList<Entry> m_tileList;
    qint64 m_queued = 0;
    qint64 m_done = 0;
    qint64 m_requested = 0;
    bool m_cancelRequested = false;
    QSpinBox *m_depthSpin;
    QProgressBar *m_progress;
    QPushButton *m_startButton;
    QPushButton *m_cancelButton;
};

} // namespace OSMaps
