/*
 * Lays out the widgets for stored sensor data: a list of storages, the session panel it holds for
 * the selected storage, and a separate dialog that picks a storage's options. The list works on
 * sources handed in from outside, which setStorages can swap at run time, and maps a tree row back
 * to its StorageId. The panel works on one storage handed over through setStorage and keeps the id
 * of the session selected in it. Both pass messages on as signals, so the owner decides how they
 * are shown.
 */
#pragma once

#include "sensordef.h"
#include "remoteproxyserver.h"
#include "sensorstorage.h"

#include <QDialog>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class IconChangingButton;
class IotServerIDevicesSource;
class LocalDataCollectionUnits;
class ManualShowingLayoutItem;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;


// Asks how a new storage of a sensor keeps its values: the store mode, the time stamp rule and,
// for the last-N mode, how many values.
class StoreTypeSelectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StoreTypeSelectDialog(const SensorDef::Type &type, QWidget *parent = nullptr);

    int storeMode() const;
    int timestampRule() const;
    int valuesCount() const;

    QRadioButton *modeButton(int storeMode) const;
    QRadioButton *ruleButton(int timestampRule) const;
    QSpinBox *valuesCountBox() const { return valuesBox; }

public slots:
    void onStoreModeBtnClicked();

private:
    SensorDef::Type sensorType;
    // Qt makes radio buttons under one parent exclusive by default, so the store modes and the
    // time rules need separate parents or button groups; otherwise choosing a rule would clear the
    // chosen mode.
    QRadioButton *continuousBtn;
    QRadioButton *autoSessionsBtn;
    QRadioButton *manualSessionsBtn;
    QRadioButton *lastNBtn;
    QRadioButton *keepTimeBtn;
    QRadioButton *addGlobalTimeBtn;
    QRadioButton *dropTimeBtn;
    QSpinBox *valuesBox;
};

// The sessions of one session-mode storage and the attributes of the selected session.
class SessionStorageControl : public QWidget
{
    Q_OBJECT
public:
    explicit SessionStorageControl(QWidget *parent = nullptr);

    void setStorage(ISessionSensorStorage *storage);
    // Null before a storage is set and again once that storage is destroyed, so check it before
    // use.
    ISessionSensorStorage *storage() const { return m_storage; }
    QUuid selectedSessionId() const { return selectedSession; }

    QListWidget *sessions() const { return sessionsList; }
    QTreeWidget *attributes() const { return attrsTree; }
    IconChangingButton *addAttributeButton() const { return addAttrButton; }
    IconChangingButton *removeAttributeButton() const { return removeAttrButton; }
    IconChangingButton *removeSessionBtn() const { return removeSessionButton; }
    IconChangingButton *startSessionBtn() const { return startSessionButton; }
    IconChangingButton *stopSessionBtn() const { return stopSessionButton; }
    bool areStartStopShown() const { return m_startStopShown; }

signals:
    // A call the storage refused; the panel then shows what the storage holds.
    void errorMessage(const QByteArray &msg);

public slots:
    void onSessionSelChanged();
    // The parameters match QTreeWidget::itemChanged, which Qt emits for changes made by code as
    // well as for user edits, so filling the rows can emit it too.
    void onAttrChanged(QTreeWidgetItem *item, int column);
    void onAddAttrClicked();
    void onRemoveAttrClicked();
    void onRemoveSessionClicked();
    void onStartSessionClicked();
    void onStopSessionClicked();

private:
    void reloadAttributes();
    void addAttributeRow(const QByteArray &key, const QByteArray &value);

    QPointer<ISessionSensorStorage> m_storage;
    QUuid selectedSession;
    // A list item is not a QObject, so no QPointer can watch it. QListWidget deletes its items in
    // clear(), so this pointer must be reset whenever its row goes.
    QListWidgetItem *selectedItem = nullptr;
    QWidget *attrsRow;
    QListWidget *sessionsList;
    QTreeWidget *attrsTree;
    IconChangingButton *addAttrButton;
    IconChangingButton *removeAttrButton;
    IconChangingButton *removeSessionButton;
    IconChangingButton *startSessionButton;
    IconChangingButton *stopSessionButton;
    ManualShowingLayoutItem *startItem;
    ManualShowingLayoutItem *stopItem;
    bool m_startStopShown = false;
    bool m_fillingAttributes = false;
};

// The sensor storages of one storages database: the local one of the current user or a remote
// server's. Removes storages, binds them to export services and shows the sessions of the
// selected one.
class StoredSensorsList : public QWidget
{
    Q_OBJECT
public:
    StoredSensorsList(IStoragesDatabase *storages, IotServerIDevicesSource *devices,
                      RemoteProxyServer *server, LocalDataCollectionUnits *collectionUnits,
                      QWidget *parent = nullptr);

    void setStorages(IStoragesDatabase *storages, IotServerIDevicesSource *devices,
                     RemoteProxyServer *server);
    void clear();

    IStoragesDatabase *storagesDatabase() const { return m_storages; }
    RemoteProxyServer *server() const { return m_server; }
    QTreeWidget *storagesTree() const { return tree; }
    IconChangingButton *removeStorageButton() const { return removeButton; }
    IconChangingButton *bindStorageButton() const { return bindButton; }
    SessionStorageControl *sessionsControl() const { return sessionControl; }

signals:
    void openSensor(const QUuid &deviceId, const QByteArray &sensorName);
    void infoMessage(const QByteArray &msg);
    void errorMessage(const QByteArray &msg);

public slots:
    void setupList();
    void onTreeDClicked(QTreeWidgetItem *item);
    void onRemoveStorageClicked();
    void onStorageSelChanged();
    void onBindStorageClicked();

private:
    void connectSources(bool withOpenClose);
    // The tree owns the row, so the pointer is good only until the tree is cleared or rebuilt.
    QTreeWidgetItem *selectedCurrentRow() const;
    static StorageId rowKey(const QTreeWidgetItem *item);

    // QPointer does not own its target and turns null when the target is destroyed, so these
    // sources may vanish while the widget lives.
    QPointer<IStoragesDatabase> m_storages;
    QPointer<IotServerIDevicesSource> m_devices;
    IconChangingButton *removeButton;
    IconChangingButton *bindButton;
    QTreeWidget *tree;
    SessionStorageControl *sessionControl;
    // A plain pointer, unlike the sources held by QPointer: nothing resets it when the object is
    // destroyed, so the object must outlive its last use here.
    LocalDataCollectionUnits *collectionUnits;
    QPointer<RemoteProxyServer> m_server;
};
