/*
 * Runs the IoT devices page and the dashboard documents, and keeps the links to remote IoT
 * servers. A server object starts in m_pendingServers when the connect dialog is accepted, moves
 * to m_servers under its server id at its first connection, and is dropped if it fails before
 * that. m_currentServerId decides what the page works on: a null id means the local source and
 * storages, another id an entry of m_servers. Code that changes this id also has to rebind the
 * lists and set the state of the lists and buttons, which the small set... helpers do. The page's
 * widgets exist only between devicesWidget() and the deletion of the page, so these helpers test
 * m_panel first.
 */
#include "iotdevicescontroller.h"

#include "chpassdialog.h"
#include "iotdocumenteditor.h"
#include "iotaccesspolicydialog.h"
#include "connecteddeviceslist.h"
#include "datacollectionunit.h"
#include "documentpropertiesdialog.h"
#include "fsstoragesdatabase.h"
#include "iconchangingbutton.h"
#include "igraphicdatareceiver.h"
#include "idocumentsstoragemanager.h"
#include "ilinkselector.h"
#include "iotdevicescontrollermaker.h"
#include "iotdocumentdata.h"
#include "iotserveraccesspolicycommands.h"
#include "iotservercommands.h"
#include "iotserverconnection.h"
#include "iotserverdevices.h"
#include "iotserverstoragesdatabase.h"
#include "istorediotservers.h"
#include "localdevicessource.h"
#include "logcoalescer.h"
#include "logview.h"
#include "mapscontrollermaker.h"
#include "proxyserversdiscovery.h"
#include "realdevice.h"
#include "remoteproxyserver.h"
#include "remoteserverconnectdialog.h"
#include "sensordataview.h"
#include "storedsensorslist.h"
#include "systemttydeviceslist.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

IconChangingButton *textButton(const QString &text, QWidget *parent)
{
    auto *button = new IconChangingButton(parent);
    button->setButtonText(text);
    return button;
}

} // namespace

IotDevicesController::IotDevicesController(const StoragesSet &storages,
                                           DocEditorsControllersFactory *factory,
                                           const QList<ILinkSelector *> &linkSelectors,
                                           IStoredIotServers *storedServers,
                                           QWidget *dialogParent, QObject *parent)
    : IDocEditorsController(storages, factory, dialogParent, parent),
      m_storedServers(storedServers), m_linkSelectors(linkSelectors)
{
    startDiscovery();
    m_localSource = new LocalDevicesSource(this);
    m_localStorages = new FSStoragesDatabase(this);
    // The collection units are given both the local source and the local storages, so those two
    // have to be created first.
    m_collectionUnits = new LocalDataCollectionUnits(m_localSource, m_localStorages, this);
    m_mapsController =
        OSMaps::makeMapsController(OSMaps::MapquestSchema, OSMaps::MapsSettings(), this);
    // Editors and sensor views forward their graphics into this controller's own signal, and this
    // one connection hands them on. The receiver is held as a plain QObject, so its interface is
    // looked up on each signal; with no receiver, or one without the interface, the data is
    // ignored.
    connect(this, &IotDevicesController::saveMathDocument, this, [this](const GraphicData &data) {
        if (auto *receiver = dynamic_cast<IGraphicDataReceiver *>(m_graphicDataReceiver.data()))
            receiver->createGraphicFromData(data);
    });
}

void IotDevicesController::setGraphicDataReceiver(QObject *receiver)
{
    // May be called again later with another object or null: the receiver is read anew for each
    // graphic, so no connection has to be remade.
    m_graphicDataReceiver = receiver;
}

IotDevicesController::~IotDevicesController()
{
    // The server objects have no parent: their links and I/O threads end here, before the
    // lists that show them go with the page.
    const QMap<QUuid, RemoteProxyServer *> servers = m_servers;
    // Emptied before the objects are deleted, so that server() finds nothing during the teardown;
    // the copy above keeps the pointers for qDeleteAll().
    m_servers.clear();
    for (const QPointer<RemoteProxyServer> &pending : qAsConst(m_pendingServers))
        delete pending.data();
    m_pendingServers.clear();
    // The lists leave the servers' sources and databases while these still exist, not after the
    // servers are deleted.
    setListsToLocal();
    qDeleteAll(servers);
    // The stored sensors list was given the collection units, so the page goes before them. If the
    // page's owner has deleted it already, the pointer is null and the delete does nothing.
    delete m_panel.data();
    delete m_collectionUnits;
    m_collectionUnits = nullptr;
}

const QList<qint64> &IotDevicesController::supportedTypes() const
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the caller.
    static const QList<qint64> types = {dashboardType};
    return types;
}

// Documents of other types are left alone, and descr is changed only once the dialog is accepted,
// so a cancel leaves the caller's copy as it was.
void IotDevicesController::editDocumentProperties(BaseDocumentDescr &descr)
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (descr.type != dashboardType || !documents)
        return;
    DocumentPropertiesDialog dialog(descr, nullptr, m_mapsController,
                                    storages().categoriesManager, documents, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.saveToDescr(descr);
    if (!documents->setObjectDescr(descr))
        QMessageBox::warning(dialogParent(), QStringLiteral("Warning!"), documents->lastError());
}

// Failure is reported through descr: its id is -1 when the dashboard or its data could not be
// stored. A cancelled dialog returns before anything is stored and leaves descr as it came. With
// showDialog false, descr is stored as given.
void IotDevicesController::createDocument(BaseDocumentDescr &descr, bool showDialog, BaseData *data)
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (descr.type != dashboardType || !documents)
        return;
    if (showDialog) {
        DocumentPropertiesDialog dialog(nullptr, m_mapsController, storages().categoriesManager,
                                        documents, dialogParent());
        dialog.setDescr(descr);
        if (dialog.exec() != QDialog::Accepted)
            return;
        dialog.saveToDescr(descr);
    }
    if (!documents->addObject(descr)) {
        descr.id = -1;
        QMessageBox::warning(dialogParent(), QStringLiteral("Warning!"), documents->lastError());
        return;
    }
    // Without data the dashboard is complete at this point, with its description alone.
    if (descr.isNull() || !data)
        return;
    if (!documents->setObjectData(descr, data)) {
        // A dashboard without its data must not stay behind.
        const QString error = documents->lastError();
        // The error text is read before this call because another storage operation could replace
        // it. The user is told why the data was refused; a failed clean-up goes only to the debug
        // output.
        if (!documents->deleteObject(descr.id))
            qWarning() << "IotDevicesController: half-made dashboard kept:" << descr.id;
        descr.id = -1;
        QMessageBox::warning(dialogParent(), QStringLiteral("Warning!"), error);
    }
}

// Returns null for a type other than a dashboard. The editor's graphics and links come back to
// this controller, so the graphic receiver and the link selectors are used in one place for all
// editors.
IDocEditor *IotDevicesController::createEditor(const BaseDocumentDescr &descr, QWidget *parent)
{
    if (descr.type != dashboardType)
        return nullptr;
    auto *editor = new IotDocumentEditor(storages(), factory(), this, parent);
    connect(editor, &IotDocumentEditor::saveMathDocument, this, &IotDevicesController::saveMathDocument);
    connect(editor, &IotDocumentEditor::openLink, this, &IotDevicesController::onOpenLink);
    return editor;
}

// Builds the page on the first call and returns the same one afterwards. It is created without a
// parent: the caller may place it in its own window, and the destructor deletes it if it still
// exists.
QWidget *IotDevicesController::devicesWidget()
{
    if (m_panel)
        return m_panel;
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("IotDevicesPage"));
    m_panel = panel;
    m_ttyList = new SystemTtyDevicesList(m_localSource, panel);
    m_storedList = new StoredSensorsList(m_localStorages, m_localSource, nullptr, m_collectionUnits,
                                         panel);
    m_devicesList = new ConnectedDevicesList(m_localSource, panel);
    m_devicesList->setSource(m_localSource, false);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_connectButton = textButton(QStringLiteral("Connect to IoT server"), panel);
    m_serverSelect = new QComboBox(panel);
    m_manageRulesButton = textButton(QStringLiteral("Manage access policy"), panel);
    m_changePasswordButton = textButton(QStringLiteral("Change password"), panel);
    // Both buttons act on a remote server, and the page starts with the local devices, so they
    // stay off until a server becomes current.
    m_manageRulesButton->setEnabled(false);
    m_changePasswordButton->setEnabled(false);
    top->addWidget(m_connectButton);
    top->addWidget(m_serverSelect, 1);
    top->addWidget(m_manageRulesButton);
    top->addWidget(m_changePasswordButton);
    // The local choice has to stay at index 0 with a null id: the fallback in
    // onServerSelectActivated() selects index 0, and replacing a server's item spares that index.
    m_serverSelect->addItem(QStringLiteral("Local devices"), QVariant::fromValue(QUuid()));
    // Servers that connected before the page was built are listed here; later ones add their item
    // in onServerConnectedFirstTime().
    for (RemoteProxyServer *server : qAsConst(m_servers))
        m_serverSelect->addItem(serverItemText(server), QVariant::fromValue(server->serverId()));

    auto *messages = new QVBoxLayout;
    messages->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("Messages: "), panel);
    QFont bold = label->font();
    bold.setWeight(75);
    label->setFont(bold);
    m_log = new LogView(panel);
    messages->addWidget(label);
    messages->addWidget(m_log, 1);

    auto *grid = new QGridLayout(panel);
    grid->setSpacing(16);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(m_ttyList, 1, 0);
    grid->addWidget(m_devicesList, 2, 0);
    grid->addWidget(m_storedList, 1, 1, 2, 1);
    grid->addLayout(messages, 3, 0, 1, 2);
    // Spare height is shared 2:2:1 between rows 1 to 3, so the messages get about a fifth of it.
    // The stored sensors list spans rows 1 and 2 and gets the other four fifths; row 0, with no
    // stretch, keeps the height of its buttons.
    grid->setRowStretch(1, 2);
    grid->setRowStretch(2, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    connect(m_ttyList, &SystemTtyDevicesList::errorMessage, m_log, &LogView::writeError);
    connect(m_ttyList, &SystemTtyDevicesList::infoMessage, m_log, &LogView::writeInfo);
    connect(m_devicesList, &ConnectedDevicesList::addSensor, this, &IotDevicesController::onAddSensor);
    connect(m_devicesList, &ConnectedDevicesList::errorMessage, m_log, &LogView::writeError);
    connect(m_devicesList, &ConnectedDevicesList::infoMessage, m_log, &LogView::writeInfo);
    connect(m_devicesList, &ConnectedDevicesList::captureDevice, this,
            &IotDevicesController::onCaptureDevice);
    connect(m_storedList, &StoredSensorsList::openSensor, this, &IotDevicesController::onOpenSensor);
    connect(m_storedList, &StoredSensorsList::errorMessage, this,
            [this](const QByteArray &msg) { writeError(QString::fromUtf8(msg)); });
    connect(m_storedList, &StoredSensorsList::infoMessage, this,
            [this](const QByteArray &msg) { writeInfo(QString::fromUtf8(msg)); });
    // activated is sent only for a choice made by the user, not for setCurrentIndex(). Code that
    // moves the selection therefore has to switch the lists itself, and it does not start this
    // slot by doing so.
    connect(m_serverSelect, QOverload<int>::of(&QComboBox::activated), this,
            &IotDevicesController::onServerSelectActivated);
    connect(m_connectButton, &QPushButton::clicked, this,
            &IotDevicesController::onConnectToServerClicked);
    connect(m_collectionUnits, &LocalDataCollectionUnits::errorMessage, this,
            [this](const QByteArray &msg) { writeError(QString::fromUtf8(msg)); });
    // Every written value is an info line: they reach the log coalesced.
    m_valuesLog = new LogCoalescer(m_log, m_log);
    connect(m_collectionUnits, &LocalDataCollectionUnits::infoMessage, m_valuesLog,
            &LogCoalescer::addInfo);
    connect(m_localSource, &LocalDevicesSource::errorMessage, this,
            [this](const QByteArray &msg) { writeError(QString::fromUtf8(msg)); });
    connect(m_manageRulesButton, &QPushButton::clicked, this,
            &IotDevicesController::onManageRulesClicked);
    connect(m_changePasswordButton, &QPushButton::clicked, this,
            &IotDevicesController::onChangePasswordClicked);
    return panel;
}

void IotDevicesController::writeInfo(const QString &text)
{
    if (!m_panel)
        return;
    // Value lines still waiting in the coalescer are written first, so that the log keeps the
    // order in which things happened. Without a page there is no log, and the message is dropped.
    m_valuesLog->flush();
    m_log->writeInfo(text);
}

void IotDevicesController::writeError(const QString &text)
{
    if (!m_panel)
        return;
    // As in writeInfo(), the waiting value lines go first, so an error appears after the values
    // that came before it.
    m_valuesLog->flush();
    m_log->writeError(text);
}

// The collection units and the list let go of the storages before the database closes, so neither
// is left working with a closed one.
void IotDevicesController::closeUserStorages()
{
    m_collectionUnits->clear();
    if (m_panel)
        m_storedList->clear();
    m_localStorages->close();
}

void IotDevicesController::openUserStorages(const QString &folder)
{
    // Opened twice, the storages of the first folder are closed first.
    if (m_localStorages->isOpened())
        closeUserStorages();
    if (!m_localStorages->open(folder))
        writeError(QStringLiteral("Can't open the sensor storages in ") + folder);
    // The list and the collection units both work from m_localStorages, so they are refreshed only
    // after the folder has been opened. They are refreshed after a failed open as well.
    if (m_panel)
        m_storedList->setupList();
    m_collectionUnits->reload();
}

// Falls back to the local source when the current id is null or has no entry in m_servers. The
// link is not tested: a disconnected server still gives its own source, not the local one.
IotServerIDevicesSource *IotDevicesController::currentDevicesSource() const
{
    if (RemoteProxyServer *srv = server(m_currentServerId))
        return srv->devices();
    return m_localSource;
}

IStoragesDatabase *IotDevicesController::currentStoragesDatabase() const
{
    if (RemoteProxyServer *srv = server(m_currentServerId))
        return srv->storagesDb();
    return m_localStorages;
}

// Unlike currentDevicesSource(), this gives null for a null or unknown id, so a caller asking for
// a particular server is not handed local devices in its place.
IotServerIDevicesSource *IotDevicesController::devicesSource(const QUuid &serverId) const
{
    RemoteProxyServer *srv = server(serverId);
    return srv ? srv->devices() : nullptr;
}

IStoragesDatabase *IotDevicesController::storagesDatabase(const QUuid &serverId) const
{
    RemoteProxyServer *srv = server(serverId);
    return srv ? srv->storagesDb() : nullptr;
}

// Finds only servers that have connected at least once; those still in m_pendingServers have no
// entry here. The null id stands for the local devices and gives null.
RemoteProxyServer *IotDevicesController::server(const QUuid &serverId) const
{
    if (serverId.isNull())
        return nullptr;
    return m_servers.value(serverId, nullptr);
}

// The local source comes first, so a device known both locally and on a server is returned as the
// local one. Servers without a link are passed over; the rest are tried in the order of their ids.
RealDevice *IotDevicesController::findDevice(const QUuid &id) const
{
    if (RealDevice *device = m_localSource->device(id))
        return device;
    for (RemoteProxyServer *srv : m_servers) {
        if (!srv->isConnected())
            continue;
        if (RealDevice *device = srv->devices()->device(id))
            return device;
    }
    return nullptr;
}

// The item data follows the page's own selector, with a null id for the local devices. A null
// controller is allowed and leaves just that choice.
void IotDevicesController::addServerChoices(const IotDevicesController *controller, QComboBox *combo)
{
    combo->addItem(QStringLiteral("Local devices"), QVariant::fromValue(QUuid()));
    if (!controller)
        return;
    const QList<QUuid> ids = controller->serverIds();
    for (const QUuid &id : ids) {
        if (RemoteProxyServer *server = controller->server(id))
            combo->addItem(QStringLiteral("Remote server: ") + server->serverName(), QVariant::fromValue(id));
    }
}

// The address tells apart servers that share a name: one named Home at address hub reads "Remote
// server: Home (hub)".
QString IotDevicesController::serverItemText(const RemoteProxyServer *server)
{
    return QStringLiteral("Remote server: ") + server->serverName() + QStringLiteral(" (") +
           server->address() + QStringLiteral(")");
}

// Changes only what the lists show. m_currentServerId and the enabled state are left to the
// caller, which has to keep them in step.
void IotDevicesController::setListsToLocal()
{
    if (!m_panel)
        return;
    m_ttyList->setSource(m_localSource);
    m_devicesList->setSource(m_localSource, false);
    m_storedList->setStorages(m_localStorages, m_localSource, nullptr);
}

// The server must not be null. Devices and storages are switched together, so that the stored
// sensors list does not pair one server's storages with another's devices.
void IotDevicesController::setListsToServer(RemoteProxyServer *server)
{
    if (!m_panel)
        return;
    m_ttyList->setSource(server->devices());
    m_devicesList->setSource(server->devices(), true);
    m_storedList->setStorages(server->storagesDb(), server->devices(), server);
}

// While a link is being made or is down, the lists stay bound to their source but take no input.
void IotDevicesController::setListsEnabled(bool enabled)
{
    if (!m_panel)
        return;
    m_ttyList->setEnabled(enabled);
    m_devicesList->setEnabled(enabled);
    m_storedList->setEnabled(enabled);
}

void IotDevicesController::setServerButtonsEnabled(bool enabled)
{
    if (!m_panel)
        return;
    // While one of their dialogs is built or shown, a second press would open another inside it.
    enabled = enabled && !m_serverDialogOpen;
    m_manageRulesButton->setEnabled(enabled);
    m_changePasswordButton->setEnabled(enabled);
}

// Runs a dialog on the current server, one at a time. The flag is set before the dialog is built,
// because its constructor may already wait for the server while the page's events go on.
template<class Dialog>
void IotDevicesController::runServerDialog()
{
    RemoteProxyServer *srv = server(m_currentServerId);
    if (!srv || m_serverDialogOpen || !m_panel)
        return;
    m_serverDialogOpen = true;
    setServerButtonsEnabled(false);
    QPointer<IotDevicesController> self(this);
    // The dialog may ask the server before it shows, and the page goes on meanwhile: the server
    // or the page may be gone when it returns. It gets its parent once it is built.
    QPointer<Dialog> dialog = new Dialog(srv, nullptr);
    // self is tested first because m_panel is a member and must not be read once the controller is
    // gone. The window flags are passed along since setParent() with a parent alone would turn the
    // dialog into a plain child widget of the page.
    if (self && m_panel) {
        dialog->setParent(m_panel, dialog->windowFlags());
        dialog->exec();
    }
    // If the page was deleted while the dialog ran, the dialog went with it as its child; the
    // guarded pointer is then null and this does nothing.
    delete dialog.data();
    if (!self)
        return;
    m_serverDialogOpen = false;
    // Worked out anew, since the current server may have changed during the dialog, and requests
    // to enable the buttons had no effect while the flag was set.
    setServerButtonsEnabled(server(m_currentServerId) != nullptr);
}

void IotDevicesController::onConnectToServerClicked()
{
    QMap<QUuid, QPair<QString, QString>> offered = detectedServers();
    for (RemoteProxyServer *srv : qAsConst(m_servers)) {
        // A server found by discovery keeps its detected address and name; the connected ones are
        // added only where discovery did not find them.
        if (!offered.contains(srv->serverId()))
            offered.insert(srv->serverId(), {srv->address(), srv->serverName()});
    }
    RemoteServerConnectDialog dialog(offered, m_storedServers, m_panel);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString address = dialog.address().trimmed();
    if (address.isEmpty()) {
        writeError(QStringLiteral("No server address given"));
        return;
    }
    writeInfo(QStringLiteral("Connecting to ") + address);
    auto *srv = new RemoteProxyServer(address, dialog.user(), dialog.password(),
                                      dialog.storeConnection());
    // The server's id is the key of m_servers and is read only once it has connected, so until
    // then the object is kept in this list, where the destructor can find it.
    m_pendingServers.append(srv);
    connect(srv, &RemoteProxyServer::connected, this,
            &IotDevicesController::onServerConnectedFirstTime);
    connect(srv, &RemoteProxyServer::disconnected, this, &IotDevicesController::onServerDisconnected);
    connect(srv, &RemoteProxyServer::connectionError, this,
            &IotDevicesController::onServerConnectionError);
    connect(srv, &RemoteProxyServer::authenticationFailed, this,
            &IotDevicesController::onServerAuthFailed);
    connect(srv, &RemoteProxyServer::errorMessage, this,
            [this](const QByteArray &msg) { writeError(QString::fromUtf8(msg)); });
    connect(srv, &RemoteProxyServer::infoMessage, this,
            [this](const QByteArray &msg) { writeInfo(QString::fromUtf8(msg)); });
    // The lists are turned on again by onServerConnectedFirstTime() or, after a failure, by
    // dropUnknownServer().
    setListsEnabled(false);
}

// Gives up a server that has no entry in m_servers and puts the page back on the local devices.
// Its signals are cut at once, so if a failure sends both an error and a disconnect, only the
// first of them is handled.
void IotDevicesController::dropUnknownServer(RemoteProxyServer *srv)
{
    m_pendingServers.removeAll(srv);
    disconnect(srv, nullptr, this, nullptr);
    m_currentServerId = QUuid();
    setListsToLocal();
    setListsEnabled(true);
    setServerButtonsEnabled(false);
    // The server may be in the middle of its own signal.
    srv->deleteLater();
}

void IotDevicesController::onServerConnectedFirstTime()
{
    auto *srv = qobject_cast<RemoteProxyServer *>(sender());
    if (!srv)
        return;
    const QUuid id = srv->serverId();
    if (id.isNull()) {
        writeError(QStringLiteral("The server at ") + srv->address() +
                   QStringLiteral(" gave no server id"));
        dropUnknownServer(srv);
        return;
    }
    m_pendingServers.removeAll(srv);
    const StoredIotServerConnection record{srv->address(), srv->user(), srv->password()};
    // Reached only after a successful connection, so a login that was refused is not stored.
    // Connecting without the wish to store also removes a matching record kept from an earlier
    // time.
    if (m_storedServers) {
        if (srv->storeConnection())
            m_storedServers->store(record);
        else
            m_storedServers->remove(record);
    }
    if (RemoteProxyServer *old = m_servers.value(id, nullptr)) {
        // The same server connected a second time through the dialog: the new link replaces
        // the old one and its item.
        disconnect(old, nullptr, this, nullptr);
        // Its signals had to be cut first: a late disconnect from the old object, no longer in the
        // map, would be taken for a server that never connected and would throw the page back to
        // the local devices.
        old->deleteLater();
        if (m_panel) {
            // findData() gives -1 when there is no such item, and index 0 is the local choice, so
            // only indexes above 0 are removed. With the old item at 2, that one goes and the new
            // one is added at the end.
            const int oldIndex = m_serverSelect->findData(QVariant::fromValue(id));
            if (oldIndex > 0)
                m_serverSelect->removeItem(oldIndex);
        }
    }
    m_servers.insert(id, srv);
    if (m_panel) {
        m_serverSelect->addItem(serverItemText(srv), QVariant::fromValue(id));
        m_serverSelect->setCurrentIndex(m_serverSelect->count() - 1);
    }
    // Selecting the item by code does not run onServerSelectActivated(), so the current id, lists
    // and buttons are switched here by hand.
    m_currentServerId = id;
    writeInfo(QStringLiteral("Connected to ") + serverItemText(srv));
    setListsEnabled(true);
    setListsToServer(srv);
    setServerButtonsEnabled(true);
    // From here on a connection of this object is a reconnection: onServerConnected() only
    // refreshes the page, without storing the login or adding a second item.
    disconnect(srv, &RemoteProxyServer::connected, this,
               &IotDevicesController::onServerConnectedFirstTime);
    connect(srv, &RemoteProxyServer::connected, this, &IotDevicesController::onServerConnected);
    // Sent last, so that a listener can already find the server by its id and sees the page
    // switched to it.
    emit serverAdded(id);
}

void IotDevicesController::onServerConnected()
{
    auto *srv = qobject_cast<RemoteProxyServer *>(sender());
    // A server that reconnects in the background must not take over the page, so its id has to be
    // the current one. The last test makes sure that the sender is the object now in the map and
    // not one that was replaced.
    if (!srv || srv->serverId() != m_currentServerId || m_servers.value(srv->serverId()) != srv)
        return;
    setListsEnabled(true);
    setListsToServer(srv);
    setServerButtonsEnabled(true);
}

void IotDevicesController::onServerDisconnected()
{
    auto *srv = qobject_cast<RemoteProxyServer *>(sender());
    if (!srv)
        return;
    // Looked up by pointer and not by id, since a server that never connected may have no id yet.
    if (!m_servers.values().contains(srv)) {
        // Dropped before it ever connected (a refused password among others).
        dropUnknownServer(srv);
        return;
    }
    // A known server keeps its place in the map and the selector, so that it can be chosen again.
    // Only if the page shows it are the lists turned off, until onServerConnected() turns them on.
    if (m_servers.key(srv) == m_currentServerId)
        setListsEnabled(false);
}

// Serves both the first attempt and a later reconnect(). A server that has connected before is
// kept, and choosing it again in the selector makes another attempt.
void IotDevicesController::onServerConnectionError()
{
    auto *srv = qobject_cast<RemoteProxyServer *>(sender());
    if (!srv)
        return;
    writeError(QStringLiteral("Can't connect to ") + srv->address());
    if (!m_servers.values().contains(srv)) {
        dropUnknownServer(srv);
        return;
    }
    if (m_servers.key(srv) == m_currentServerId)
        setListsEnabled(false);
}

void IotDevicesController::onServerAuthFailed()
{
    writeError(QStringLiteral("authentification failed"));
    auto *srv = qobject_cast<RemoteProxyServer *>(sender());
    if (!srv)
        return;
    // A refused login keeps no link open; a server that never connected goes as after a
    // connection error.
    if (!m_servers.values().contains(srv)) {
        dropUnknownServer(srv);
        return;
    }
    if (srv->connection())
        srv->connection()->disconnectFromServer();
    // Turned off here directly, so the page does not have to wait for a disconnect signal.
    if (m_servers.key(srv) == m_currentServerId)
        setListsEnabled(false);
}

void IotDevicesController::onServerSelectActivated(int index)
{
    if (!m_panel)
        return;
    // An index without an item gives an invalid value, which converts to a null id and so to the
    // local devices.
    m_currentServerId = m_serverSelect->itemData(index).toUuid();
    if (m_currentServerId.isNull()) {
        setListsToLocal();
        setListsEnabled(true);
    } else if (RemoteProxyServer *srv = server(m_currentServerId)) {
        if (srv->isConnected()) {
            setListsToServer(srv);
            setListsEnabled(true);
        } else {
            // Turned off before reconnect(), so that a connected signal arriving during the call
            // can turn the lists on without being undone here.
            setListsEnabled(false);
            srv->reconnect();
        }
    } else {
        // The item names a server that is no longer in the map. The id is cleared and the selector
        // moved to the local item, so that both agree with the lists.
        m_currentServerId = QUuid();
        setListsToLocal();
        setListsEnabled(true);
        m_serverSelect->setCurrentIndex(0);
    }
    // Comes after the fallback, which may have cleared the id. The buttons are on for a chosen
    // server even while its link is still being made.
    setServerButtonsEnabled(!m_currentServerId.isNull());
}

// The storage is created in the database that belongs to the shown devices: the current server's
// for its devices, the local one otherwise. A device that the source does not know, or a cancelled
// dialog, creates nothing.
void IotDevicesController::onAddSensor(const QUuid &deviceId, const SensorDef &sensor)
{
    IotServerIDevicesSource *source = currentDevicesSource();
    RealDevice *device = source ? source->device(deviceId) : nullptr;
    if (!device)
        return;
    StoreTypeSelectDialog dialog(sensor.type, m_panel);
    if (dialog.exec() != QDialog::Accepted)
        return;
    IStoragesDatabase *database = currentStoragesDatabase();
    if (!database)
        return;
    if (!database->createStorage(deviceId, device->name(), dialog.storeMode(), sensor,
                                 dialog.timestampRule(), dialog.valuesCount(), false))
        writeError(QStringLiteral("Can't create storage for sensor ") +
                   QString::fromUtf8(sensor.name));
}

void IotDevicesController::onOpenSensor(const QUuid &deviceId, const QByteArray &sensorName)
{
    IStoragesDatabase *db = currentStoragesDatabase();
    const StorageId key{deviceId, sensorName};
    if (!db || !db->hasStorage(key) || !db->storage(key))
        return;
    // The view's item lives until the dialog is gone.
    IotDocumentDataItemView item;
    item.deviceId = deviceId;
    IotServerIDevicesSource *devices = currentDevicesSource();
    RealDevice *device = devices ? devices->device(deviceId) : nullptr;
    // Stored values can be viewed without their device being present in the source; the name is
    // then empty.
    item.deviceName = device ? device->name() : QByteArray();
    item.sensorName = QString::fromUtf8(sensorName);
    item.serverId = m_currentServerId;

    QPointer<QDialog> dialog = new QDialog;
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowMaximizeButtonHint);
    dialog->setObjectName(QStringLiteral("sensorDataViewDialog"));
    dialog->setWindowTitle(QString::fromUtf8(sensorName));
    auto *layout = new QVBoxLayout(dialog);
    auto *view = new SensorDataView(this, &item, dialog);
    connect(view, &SensorDataView::saveMathDocument, this, &IotDevicesController::saveMathDocument);
    layout->addWidget(view, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Room for a plot's time axis to be read; the view's own hint is a small widget's.
    dialog->resize(dialog->sizeHint().expandedTo(QSize(720, 480)));
    // Each side of the size set above is the larger of the hint and the minimum: a hint of 900 by
    // 300 opens at 900 by 480.
    dialog->exec();
    // The dialog has no parent, so it is deleted here. The view goes with it while item, which it
    // points to, is still in scope.
    delete dialog;
}

// The owner is changed by a command to the server, so with the local devices current there is
// nothing to do.
void IotDevicesController::onCaptureDevice(const QUuid &uid)
{
    RemoteProxyServer *srv = server(m_currentServerId);
    if (!srv)
        return;
    if (!srv->commands()->accessPolicy()->devs()->changeDeviceOwner(uid))
        writeError(QStringLiteral("Can't capture device ") + uid.toString());
}

void IotDevicesController::onManageRulesClicked()
{
    // The dialog asks the server for its devices while it is being built, a wait during which
    // runServerDialog() already keeps both buttons off.
    runServerDialog<IotAccessPolicyDialog>();
}

void IotDevicesController::onChangePasswordClicked()
{
    runServerDialog<ChPassDialog>();
}

// The first selector that accepts the link gets it, so their order in the list decides when
// several would. Null entries are skipped, and a link that none accepts is ignored.
void IotDevicesController::onOpenLink(const QString &link)
{
    for (ILinkSelector *selector : qAsConst(m_linkSelectors)) {
        if (selector && selector->acceptsLink(link)) {
            selector->openLink(link, nullptr);
            return;
        }
    }
}

void registerIotDevicesControllerMaker()
{
    // This is the overload that takes a maker function, not a call of itself. The controller type
    // is named only inside the lambda, so users of the maker need just the IDocEditorsController
    // interface.
    registerIotDevicesControllerMaker(
        [](const StoragesSet &storages, DocEditorsControllersFactory *factory,
           const QList<ILinkSelector *> &linkSelectors, IStoredIotServers *storedServers,
           QWidget *dialogParent, QObject *parent) -> IDocEditorsController * {
            return new IotDevicesController(storages, factory, linkSelectors, storedServers,
                                            dialogParent, parent);
        });
}
