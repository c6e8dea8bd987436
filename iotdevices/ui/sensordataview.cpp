/*
 * Shows one child widget for a dashboard item's sensor and swaps it as the sensor's storage
 * appears, changes or goes. The constructor and the signals of the controller and the database
 * lead to findStorage(), and buildView() then picks the child from the storage's type and the
 * item's configuration. Losing the storage goes through dropView() to showNoStorage(). m_storage
 * is the state they share: while it is null the label is up and a search is allowed, and once it
 * is set, later "created" or "opened" signals change nothing. An old child is dropped before a new
 * one is built, since m_view tracks a single widget.
 */
#include "sensordataview.h"

#include "fsstoragesdatabase.h"
#include "iotdevicescontroller.h"
#include "iotdocumentdata.h"
#include "sensordatalastvalueviews.h"
#include "sensordataviewpacket.h"
#include "sensordataviewsimple.h"
#include "sensordataviewsingle.h"
#include "sensordataviewtable.h"
#include "sensordataviewtext.h"
#include "sensorstorage.h"
#include "sensorviewconfigdialog.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace SensorViewConfig;

SensorDataView::SensorDataView(IotDevicesController *controller, IotDocumentDataItemView *item,
                               QWidget *parent)
    : QWidget(parent), m_controller(controller), m_item(item), m_layout(nullptr)
{
    // A null server id stands for the controller's local storages, so such an item has no server
    // to wait for.
    if (m_controller && m_item && !m_item->serverId.isNull()) {
        // A server connected (again, or anew through the dialog) brings its own database.
        connect(m_controller.data(), &IotDevicesController::serverAdded, this,
                &SensorDataView::onServerAdded);
    }
    // The order matters: findStorage() searches the m_database that watchDatabase() sets, and
    // buildView() needs m_layout to exist.
    watchDatabase();
    findStorage();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (m_storage && !m_storage->isOpened())
        m_storage->open();
    buildView();
}

// Chooses the database by the item's server id and moves the signal connections over to it. When
// the controller does not know the server, db stays null: the old connections are cut, no new ones
// are made, and onServerAdded() tries again later.
void SensorDataView::watchDatabase()
{
    if (!m_controller || !m_item)
        return;
    IStoragesDatabase *db = nullptr;
    if (m_item->serverId.isNull())
        db = m_controller->localStorages();
    else if (m_controller->server(m_item->serverId))
        db = m_controller->storagesDatabase(m_item->serverId);
    // Going on with the same database would connect its signals a second time and run each slot
    // twice per signal.
    if (db == m_database)
        return;
    if (m_database)
        disconnect(m_database.data(), nullptr, this, nullptr);
    // The QPointer turns null when the database is destroyed, so the comparison above sees a
    // replacement as new and connects to it.
    m_database = db;
    if (!db)
        return;
    connect(db, &IStoragesDatabase::storageCreated, this, &SensorDataView::onStorageCreated);
    connect(db, &IStoragesDatabase::storageRemoved, this, &SensorDataView::onStorageRemoved);
    connect(db, &IStoragesDatabase::opened, this, &SensorDataView::onDatabaseOpened);
}

// Uses the same key as the lookup in findStorage(), device id plus the sensor name in UTF-8; the
// two must stay alike, or signals for the item's own storage would be ignored. Without an item
// nothing matches.
bool SensorDataView::isItemStorage(const StorageId &id) const
{
    return m_item && id == StorageId{m_item->deviceId, m_item->sensorName.toUtf8()};
}

// Does nothing once a storage is held, so destroyed is connected once per storage taken. A failed
// search leaves m_storage null, which callers test instead of a return value.
void SensorDataView::findStorage()
{
    if (!m_database || !m_item || m_storage)
        return;
    ISensorStorage *found = m_database->storage({m_item->deviceId, m_item->sensorName.toUtf8()});
    if (!found)
        return;
    m_storage = found;
    // The page's "Remove" and a server's "storage_removed" delete the storage under the view.
    connect(found, &QObject::destroyed, this, &SensorDataView::onStorageDestroyed);
}

// The common path of the signals that can bring a storage. A storage already shown keeps its view,
// along with whatever the user has selected in it.
void SensorDataView::showFoundStorage()
{
    if (m_storage)
        return;
    findStorage();
    if (!m_storage)
        return;
    // Reached only with a storage in hand, so a search that fails leaves the present label alone.
    dropView();
    if (!m_storage->isOpened())
        m_storage->open();
    buildView();
}

void SensorDataView::onStorageCreated(const StorageId &id)
{
    if (isItemStorage(id))
        showFoundStorage();
}

void SensorDataView::onStorageRemoved(const StorageId &id)
{
    if (!isItemStorage(id) || !m_storage)
        return;
    // Cut before the pointer is cleared: if the object is destroyed later, onStorageDestroyed()
    // must not run for it and tear down the view that is current by then.
    disconnect(m_storage.data(), nullptr, this, nullptr);
    m_storage = nullptr;
    dropView();
    showNoStorage();
}

void SensorDataView::onDatabaseOpened()
{
    showFoundStorage();
}

// The signal comes for other servers too, hence the id check. The database is switched first so
// that the search runs in the new one.
void SensorDataView::onServerAdded(const QUuid &serverId)
{
    if (!m_item || serverId != m_item->serverId)
        return;
    watchDatabase();
    showFoundStorage();
}

// Works with the storage already held: it neither searches for one nor opens it, and a closed
// storage gets the label.
void SensorDataView::recreateView()
{
    dropView();
    if (!m_storage || !m_storage->isOpened()) {
        showNoStorage();
        return;
    }
    buildView();
}

// Runs from the storage's QObject destructor, when the derived part is already gone, so nothing
// here may call into the storage.
void SensorDataView::onStorageDestroyed()
{
    m_storage = nullptr;
    dropView();
    showNoStorage();
    // A database that went with it (its server replaced) is followed again on serverAdded.
    watchDatabase();
}

void SensorDataView::dropView()
{
    if (!m_view)
        return;
    // The view may be inside one of its own slots (a read waiting on a server): it goes when
    // control is back in the event loop.
    m_layout->removeWidget(m_view);
    // Taking a widget out of the layout does not hide it; without this it would stay on screen
    // beside its successor until the deferred delete.
    m_view->hide();
    m_view->deleteLater();
    // Cleared at once, not when the delete happens, so that the next child can take the place and
    // a second dropView() finds nothing to do.
    m_view = nullptr;
}

// The label is kept in m_view like any other child, so dropView() removes it in the same way.
void SensorDataView::showNoStorage()
{
    auto *label = new QLabel(tr("No storage found"), this);
    m_view = label;
    m_layout->addWidget(label);
}

// The storage's type decides first: a text or packet storage gets its own view whatever mode is
// configured, so a text sensor set to "dial" still shows text. The mode counts only for the
// remaining types.
void SensorDataView::buildView()
{
    if (!m_storage) {
        showNoStorage();
        return;
    }
    ISensorStorage *storage = m_storage;
    const SensorDef::Type type = storage->effectiveValueType();
    // Without an item the map is empty, so the mode is empty too and the choice ends at the
    // graphic branch below.
    const Map config = m_item ? m_item->config : Map();
    QWidget *view = nullptr;
    if (type.numType == SensorDef::TEXT) {
        view = new SensorDataViewText(storage, this);
    } else if (type.packType == SensorDef::PACKET) {
        view = new SensorDataViewPacket(storage, this);
    } else {
        const QString mode = QString::fromUtf8(config.value(viewModeKey));
        const bool showValue = flag(config, showValueKey);
        if (mode == QLatin1String("dial")) {
            view = new SensorDataViewDial(storage, number(config, dialMinKey), number(config, dialMaxKey),
                                          showValue, this);
        } else if (mode == QLatin1String("leds")) {
            view = new SensorDataViewLeds(storage, ledsSize(config), showValue, flag(config, ledsVerticalKey),
                                          ledsValues(config), flag(config, ledsReversedKey), this);
        } else if (mode == QLatin1String("indicator")) {
            view = new SensorDataViewIndicator(storage, number(config, indicatorMinKey),
                                               number(config, indicatorMaxKey),
                                               flag(config, indicatorVerticalKey), showValue, this);
        } else if (mode == QLatin1String("last_number")) {
            view = new SensorDataViewLastNumber(storage, QString::fromUtf8(config.value(lastNumPrefixKey)),
                                                QString::fromUtf8(config.value(lastNumSuffixKey)), this);
        } else if (mode == QLatin1String("table")) {
            view = new SensorDataViewTable(storage, this);
        } else {
            // "2" sets withGrid and therefore simple as well, "1" sets simple alone, and anything
            // else, a missing key included, gives the full graphic.
            const QByteArray simpleMode = config.value(graphicSimpleKey);
            const bool withGrid = simpleMode == "2";
            const bool simple = simpleMode == "1" || withGrid;
            if (simple) {
                auto *graphic = new SensorDataViewSimple(storage, withGrid, this);
                graphic->setDimAsX(dimAsX(config));
                view = graphic;
            } else {
                auto *graphic = new SensorDataViewSingle(storage, this);
                // Passes the child's signal on, so listeners connect to this widget once and are
                // unaffected when the child is replaced.
                connect(graphic, &SensorDataViewSingle::saveMathDocument, this,
                        &SensorDataView::saveMathDocument);
                graphic->setDimAsX(dimAsX(config));
                graphic->setLegend(legend(config));
                view = graphic;
            }
        }
    }
    m_view = view;
    m_layout->addWidget(view);
    adjustSize();
}
