#pragma once

#include "idoceditorscontroller.h"
#include "igraphicdatasource.h"
#include "iiotdevicespage.h"
#include "graphicdata.h"
#include "sensordef.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QUuid>

class ConnectedDevicesList;
class QComboBox;
class FSStoragesDatabase;

class IconChangingButton;
class ILinkSelector;
class IStoragesDatabase;
class IStoredIotServers;
class IotServerIDevicesSource;
class LocalDataCollectionUnits;
class LocalDevicesSource;
class LogCoalescer;
class LogView;
class QComboBox;
class RealDevice;
class RemoteProxyServer;
class StoredSensorsList;
class SystemTtyDevicesList;

namespace OSMaps {
class IMapsController;
}

// The IoT module's entry: the editors controller of IoT dashboards (type 16) and the owner of
// the device side, the local devices and storages, their collection into the storages, the
// remote IoT servers and the IoT page with its lists and message log.
class IotDevicesController : public IDocEditorsController,
                             public IIotDevicesPage,
                             public IGraphicDataSource
{
    Q_OBJECT
public:
    static constexpr qint64 dashboardType = 16;

    IotDevicesController(const StoragesSet &storages, DocEditorsControllersFactory *factory,
                         const QList<ILinkSelector *> &linkSelectors,
                         IStoredIotServers *storedServers, QWidget *dialogParent,
                         QObject *parent = nullptr);
    ~IotDevicesController() override;

    const QList<qint64> &supportedTypes() const override;
    void editDocumentProperties(BaseDocumentDescr &descr) override;
    void createDocument(BaseDocumentDescr &descr, bool showDialog, BaseData *data) override;
    IDocEditor *createEditor(const BaseDocumentDescr &descr, QWidget *parent) override;

    QWidget *devicesWidget() override;
    void closeUserStorages() override;
    void openUserStorages(const QString &folder) override;
    void setGraphicDataReceiver(QObject *receiver) override;

    LocalDevicesSource *localSource() const { return m_localSource; }
    FSStoragesDatabase *localStorages() const { return m_localStorages; }
    LocalDataCollectionUnits *collectionUnits() const { return m_collectionUnits; }
    IotServerIDevicesSource *currentDevicesSource() const;
    IStoragesDatabase *currentStoragesDatabase() const;
    IotServerIDevicesSource *devicesSource(const QUuid &serverId) const;
    IStoragesDatabase *storagesDatabase(const QUuid &serverId) const;
    RemoteProxyServer *server(const QUuid &serverId) const;
    QList<QUuid> serverIds() const { return m_servers.keys(); }
    // "Local devices" (a null id) and every connected remote server by name, as the dashboard's
    // item dialogs offer them; only the first without a controller.
    static void addServerChoices(const IotDevicesController *controller, QComboBox *combo);
    RealDevice *findDevice(const QUuid &id) const;
    QUuid currentServerId() const { return m_currentServerId; }

    // The page's parts, null until the page is built.
    SystemTtyDevicesList *ttyDevicesList() const { return m_panel ? m_ttyList : nullptr; }
    ConnectedDevicesList *connectedDevicesList() const { return m_panel ? m_devicesList : nullptr; }
    StoredSensorsList *storedSensorsList() const { return m_panel ? m_storedList : nullptr; }
    LogView *messagesLog() const { return m_panel ? m_log : nullptr; }
    QComboBox *serverSelector() const { return m_panel ? m_serverSelect : nullptr; }
    IconChangingButton *connectButton() const { return m_panel ? m_connectButton : nullptr; }
    IconChangingButton *manageRulesButton() const { return m_panel ? m_manageRulesButton : nullptr; }
    IconChangingButton *changePasswordButton() const { return m_panel ? m_changePasswordButton : nullptr; }

signals:
    void saveMathDocument(GraphicData data);
    // A server connected for the first time through this controller, or connected anew in
    // place of an earlier link to it: server (serverId) and its storages are there now.
    void serverAdded(const QUuid &serverId);

public slots:
    void onAddSensor(const QUuid &deviceId, const SensorDef &sensor);
    void onOpenSensor(const QUuid &deviceId, const QByteArray &sensorName);
    void onServerSelectActivated(int index);
    void onServerConnectedFirstTime();
    void onServerConnected();
    void onServerDisconnected();
    void onServerConnectionError();
    void onConnectToServerClicked();
    void onOpenLink(const QString &link);
    void onCaptureDevice(const QUuid &uid);
    void onManageRulesClicked();
    void onChangePasswordClicked();
    void onServerAuthFailed();

private:
    void setListsToLocal();
    void setListsToServer(RemoteProxyServer *server);
    void setListsEnabled(bool enabled);
    void setServerButtonsEnabled(bool enabled);
    // Runs a dialog of the current server modally, the server buttons disabled meanwhile.
    template<class Dialog>
    void runServerDialog();
    void dropUnknownServer(RemoteProxyServer *server);
    static QString serverItemText(const RemoteProxyServer *server);
    void writeInfo(const QString &text);
    void writeError(const QString &text);

    IStoredIotServers *m_storedServers;
    QList<ILinkSelector *> m_linkSelectors;
    LocalDevicesSource *m_localSource;
    FSStoragesDatabase *m_localStorages;
    LocalDataCollectionUnits *m_collectionUnits;
    QMap<QUuid, RemoteProxyServer *> m_servers;
    // Servers made by the connect dialog that have not connected yet.
    QList<QPointer<RemoteProxyServer>> m_pendingServers;
    QPointer<QWidget> m_panel;
    OSMaps::IMapsController *m_mapsController;
    SystemTtyDevicesList *m_ttyList = nullptr;
    StoredSensorsList *m_storedList = nullptr;
    ConnectedDevicesList *m_devicesList = nullptr;
    LogView *m_log = nullptr;
    LogCoalescer *m_valuesLog = nullptr;
    QComboBox *m_serverSelect = nullptr;
    IconChangingButton *m_connectButton = nullptr;
    IconChangingButton *m_manageRulesButton = nullptr;
    IconChangingButton *m_changePasswordButton = nullptr;
    QUuid m_currentServerId;
    bool m_serverDialogOpen = false;
    QPointer<QObject> m_graphicDataReceiver;
};

// Makes the editor areas build an IoT devices controller for the own and the buffer storages.
void registerIotDevicesControllerMaker();
