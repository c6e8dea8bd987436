/*
 * Fills the tile cache for one map area over several zoom levels, behind a dialog with a progress
 * bar. Start lists the tiles, asks for consent and sends the first few requests; from then on the
 * server's answers drive the run, as a finished tile calls step(), which sends the next one.
 * m_requested is the index of the next list entry, m_done counts finished tiles, and the run is
 * over when m_done reaches m_queued.
 */
#include "collecttileswidget.h"

#include "osmapstranslator.h"
#include "tilecache.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace OSMaps {

namespace {

const char *const context = "OSMaps::CollectTilesWidget";
// Start sends at most this many requests and a finished tile sends at most one more, so the number
// in flight does not grow past it.
const int maxInFlight = 5;

QString tr_(const char *text)
{
    return OSMapsTranslator::text(context, text);
}

} // namespace

CollectTilesWidget::CollectTilesWidget(QSharedPointer<BaseServer> server, GPixelRect area,
                                       int zoom, QWidget *parent)
    : QDialog(parent), m_server(server), m_area(area), m_zoom(zoom), m_cache(TileCache::instance())
{
    auto *layout = new QVBoxLayout(this);
    auto *depthRow = new QHBoxLayout;
    depthRow->addWidget(new QLabel(tr_("Depth")), 1);
    m_depthSpin = new QSpinBox;
    m_depthSpin->setRange(0, 5);
    m_depthSpin->setValue(2);
    depthRow->addWidget(m_depthSpin);
    layout->addLayout(depthRow);
    m_progress = new QProgressBar;
    // A range of 0 to 0 shows a busy bar until Start sets the real count.
    m_progress->setRange(0, 0);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    m_startButton = new QPushButton(tr_("Start"));
    m_cancelButton = new QPushButton(tr_("Cancel"));
    layout->addWidget(m_startButton);
    layout->addWidget(m_cancelButton);

    connect(this, &CollectTilesWidget::setProgressValue, m_progress, &QProgressBar::setValue);
    connect(m_startButton, &QPushButton::clicked, this, &CollectTilesWidget::onStartClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &CollectTilesWidget::onCancelClicked);

    if (m_server)
        m_server->setTileLoader(this);
}

CollectTilesWidget::~CollectTilesWidget()
{
    // Replies still in flight must not reach a dialog that is gone.
    if (m_server && m_server->tileLoader() == this)
        m_server->setTileLoader(nullptr);
}

void CollectTilesWidget::onStartClicked()
{
    // Refuses a second start while a run still has tiles open, and a start without a server.
    if (m_queued != m_done || !m_server)
        return;
    m_cancelRequested = false;
    m_tileList.clear();
    m_queued = 0;
    const int depth = m_depthSpin->value();
    const int lastZoom = qMin(m_zoom + depth, deepestZoom);
    for (int z = qMax(0, m_zoom); z <= lastZoom; ++z) {
        const int shift = z - m_zoom;
        const qint64 tiles = qint64(1) << z;
        // Pixel coordinates double with each level: an edge at 300 on zoom 3 lies at 600 on zoom
        // 4, in tile 600 / 256 = 2. The 1 is shifted and then multiplied because the edge itself
        // may be negative.
        const GPixelPoint topLeft(m_area.left * (qint64(1) << shift),
                                  m_area.top * (qint64(1) << shift));
        const GPixelPoint bottomRight(m_area.right * (qint64(1) << shift),
                                      m_area.bottom * (qint64(1) << shift));
        // Only tiles inside the world count; the loops start and end there.
        const qint64 firstX = qMax<qint64>(topLeft.x / 256, 0);
        const qint64 lastX = qMin<qint64>(bottomRight.x / 256, tiles - 1);
        const qint64 firstY = qMax<qint64>(topLeft.y / 256, 0);
        const qint64 lastY = qMin<qint64>(bottomRight.y / 256, tiles - 1);
        for (qint64 tx = firstX; tx <= lastX; ++tx) {
            for (qint64 ty = firstY; ty <= lastY; ++ty) {
                m_tileList.append({z, GPixelPoint(tx, ty)});
                ++m_queued;
            }
        }
    }

    // Reckons 5 Kb a tile, so 200 tiles are announced as near 1000 Kb.
    const QString text =
        QCoreApplication::translate(context, "Collect %1 tiles (near %2 Kb)?")
            .arg(m_queued)
            .arg(m_queued * 5);
    if (QMessageBox::question(this, tr_("Collect?"), text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::NoButton)
        != QMessageBox::Yes) {
        m_tileList.clear();
        m_queued = 0;
        return;
    }
    // The bar counts in int while the counters have 64 bits, so a larger total is capped.
    m_progress->setRange(0, int(qMin<qint64>(m_queued, INT_MAX)));
    m_cancelRequested = false;
    m_done = 0;
    m_requested = 0;
    emit setProgressValue(0);
    const qint64 first = qMin<qint64>(m_queued, maxInFlight);
    for (qint64 i = 0; i < first; ++i)
        requestNext();
}

void CollectTilesWidget::onCancelClicked()
{
    // During a run this only raises the flag, and step() closes the dialog at the next answer;
    // with nothing open it closes at once.
    m_cancelRequested = true;
    if (m_queued == m_done)
        reject();
}

void CollectTilesWidget::requestNext()
{
    // There must be an entry left at m_requested; both callers compare with m_queued first.
    const Entry &entry = m_tileList.at(int(m_requested));
    auto tile = TilePtr::create(entry.tile.x, entry.tile.y, entry.zoom, m_server->name());
    ++m_requested;
    m_server->checkTile(tile);
}

void CollectTilesWidget::step()
{
    // A late answer of a run that is over changes nothing.
    if (m_done >= m_queued)
        return;
    ++m_done;
    emit setProgressValue(int(qMin<qint64>(m_done, INT_MAX)));
    if (m_requested < m_queued && !m_cancelRequested)
        requestNext();
    // The last answer ends the run as accepted even if Cancel was pressed before it came.
    if (m_done == m_queued)
        accept();
    else if (m_cancelRequested)
        reject();
}

void CollectTilesWidget::tileLoaded(TilePtr, const QImage &)
{
    step();
}

void CollectTilesWidget::tileDownloaded(TilePtr tile, const QImage &image, const QByteArray &bytes,
                                        const QDateTime &serverTime)
{
    tile->setTime(serverTime);
    tile->setImage(image);
    m_cache->save(tile, bytes);
    step();
}

void CollectTilesWidget::tileChecked(TilePtr tile, const QDateTime &serverTime)
{
    bool current = false;
    if (m_cache->exists(tile->x(), tile->y(), tile->zoom(), tile->serverName())) {
        const QDateTime stored =
            m_cache->storedTime(tile->x(), tile->y(), tile->zoom(), tile->serverName());
        // Times are compared in whole seconds and a tie counts as current: stored 1000 against
        // 1000 on the server is not loaded again, 999 is. Without a valid stored time the tile is
        // loaded.
        current = stored.isValid()
                  && quint32(stored.toSecsSinceEpoch()) >= quint32(serverTime.toSecsSinceEpoch());
    }
    tile->setTime(serverTime);
    if (current)
        step();
    else
        m_server->loadTile(tile);
}

void CollectTilesWidget::tileCheckedWithoutDate(TilePtr)
{
    step();
}

// A failed tile still counts as done and is not tried again; otherwise the run could not reach its
// total.
void CollectTilesWidget::tileLoadFailed(TilePtr)
{
    step();
}

} // namespace OSMaps
