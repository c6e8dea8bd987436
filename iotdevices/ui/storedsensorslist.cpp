/*
 * Shows the sensor data storages of a database in a tree, with the sessions and session attributes
 * of the selected storage beneath, and lets the user open, remove or bind a storage. Signals of
 * the database and the device source rebuild the tree in setupList(). Selecting a row hands its
 * storage to the session control, whose own selection then loads the attributes. A separate dialog
 * asks for a storing mode and a time stamp rule. Questions to the user run the event loop, so the
 * handlers check the storage again after them.
 */
#include "storedsensorslist.h"

#include "adddataexportdialog.h"
#include "datacollectionunit.h"
#include "iconchangingbutton.h"
#include "iotserveridevicessource.h"
#include "iotservercommands.h"
#include "iotserverstoragescommands.h"
#include "lastnvaluesstorage.h"
#include "manualshowinglayoutitem.h"
#include "remoteproxyserver.h"
#include "sensordatatranslator.h"
#include "zadeauth.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setWeight(75);
    label->setFont(font);
    return label;
}

IconChangingButton *textButton(const QString &text, QWidget *parent)
{
    auto *button = new IconChangingButton(parent);
    button->setButtonText(text);
    return button;
}

// Any answer but Yes counts as no, closing the box included. The box runs its own event loop, so
// rows and storages the caller held before may be gone when this returns.
bool askSure(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, QStringLiteral("Sure?"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

// ---------------------------------------------------------------------------------------------

StoreTypeSelectDialog::StoreTypeSelectDialog(const SensorDef::Type &type, QWidget *parent)
    : QDialog(parent), sensorType(type)
{
    // Radio buttons exclude each other among the children of one parent. The two group boxes
    // therefore make two independent choices, one storing mode and one time stamp rule.
    auto *modes = new QGroupBox(QStringLiteral("Storing mode"), this);
    modes->setAlignment(Qt::AlignHCenter);
    auto *modesLayout = new QVBoxLayout(modes);
    modesLayout->setContentsMargins(0, 0, 0, 0);
    continuousBtn = new QRadioButton(QStringLiteral("Continuous"), modes);
    autoSessionsBtn = new QRadioButton(QStringLiteral("Auto sessions"), modes);
    manualSessionsBtn = new QRadioButton(QStringLiteral("Manual sessions"), modes);
    lastNBtn = new QRadioButton(QStringLiteral("Last N values"), modes);
    valuesBox = new QSpinBox(modes);
    // A last-N storage keeps at most this many values; more would be refused at creation.
    valuesBox->setRange(1, SensorStorageTypes::maxStoredValuesCount);
    valuesBox->setSuffix(QStringLiteral(" values"));
    valuesBox->setValue(1);
    for (QWidget *widget : {static_cast<QWidget *>(continuousBtn), static_cast<QWidget *>(autoSessionsBtn),
                            static_cast<QWidget *>(manualSessionsBtn), static_cast<QWidget *>(lastNBtn),
                            static_cast<QWidget *>(valuesBox)})
        modesLayout->addWidget(widget);

    auto *rules = new QGroupBox(QStringLiteral("Time stamp processing rule"), this);
    rules->setAlignment(Qt::AlignHCenter);
    auto *rulesLayout = new QVBoxLayout(rules);
    keepTimeBtn = new QRadioButton(QStringLiteral("Keep as is"), rules);
    addGlobalTimeBtn = new QRadioButton(QStringLiteral("Add global time on client"), rules);
    dropTimeBtn = new QRadioButton(QStringLiteral("Drop time stamp"), rules);
    rulesLayout->addWidget(keepTimeBtn);
    rulesLayout->addWidget(addGlobalTimeBtn);
    rulesLayout->addWidget(dropTimeBtn);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(modes, 0, 0);
    grid->addWidget(rules, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);

    // clicked is emitted for the user's clicks and not by setChecked(), so the number box is
    // disabled by hand here to match the mode checked at the start.
    continuousBtn->setChecked(true);
    keepTimeBtn->setChecked(true);
    valuesBox->setEnabled(false);
    for (QRadioButton *button : {continuousBtn, autoSessionsBtn, manualSessionsBtn, lastNBtn})
        connect(button, &QRadioButton::clicked, this, &StoreTypeSelectDialog::onStoreModeBtnClicked);
}

// One of the four buttons is checked from the constructor on, and they exclude each other, so
// getting past the first three tests means last N values.
int StoreTypeSelectDialog::storeMode() const
{
    if (continuousBtn->isChecked())
        return SensorStorageTypes::CONTINUOUS;
    if (autoSessionsBtn->isChecked())
        return SensorStorageTypes::AUTO_SESSIONS;
    if (manualSessionsBtn->isChecked())
        return SensorStorageTypes::MANUAL_SESSIONS;
    return SensorStorageTypes::LAST_N_VALUES;
}

// Works like storeMode(): when neither of the first two rules is checked, the third one is.
int StoreTypeSelectDialog::timestampRule() const
{
    if (keepTimeBtn->isChecked())
        return SensorStorageTypes::DONT_TOUCH;
    if (addGlobalTimeBtn->isChecked())
        return SensorStorageTypes::ADD_GLOBAL_TIME;
    return SensorStorageTypes::DROP_TIME;
}

// The number in the box is returned whatever the mode, so it has a meaning only together with
// LAST_N_VALUES.
int StoreTypeSelectDialog::valuesCount() const
{
    return valuesBox->value();
}

// The reverse of storeMode(), from a mode to its button. A value outside the four modes gives
// null, so the result needs a test before use.
QRadioButton *StoreTypeSelectDialog::modeButton(int storeMode) const
{
    switch (storeMode) {
    case SensorStorageTypes::CONTINUOUS: return continuousBtn;
    case SensorStorageTypes::MANUAL_SESSIONS: return manualSessionsBtn;
    case SensorStorageTypes::AUTO_SESSIONS: return autoSessionsBtn;
    case SensorStorageTypes::LAST_N_VALUES: return lastNBtn;
    default: return nullptr;
    }
}

// The reverse of timestampRule(), with null for an unknown rule.
QRadioButton *StoreTypeSelectDialog::ruleButton(int timestampRule) const
{
    switch (timestampRule) {
    case SensorStorageTypes::DONT_TOUCH: return keepTimeBtn;
    case SensorStorageTypes::ADD_GLOBAL_TIME: return addGlobalTimeBtn;
    case SensorStorageTypes::DROP_TIME: return dropTimeBtn;
    default: return nullptr;
    }
}

// Connected to all four mode buttons, so that leaving the last-N mode disables the number box just
// as entering it enables the box.
void StoreTypeSelectDialog::onStoreModeBtnClicked()
{
    valuesBox->setEnabled(lastNBtn->isChecked());
}

// ---------------------------------------------------------------------------------------------

SessionStorageControl::SessionStorageControl(QWidget *parent) : QWidget(parent)
{
    // The start and stop buttons sit in layout items of their own, through which setStorage()
    // shows or hides them. The other controls stay visible and are only enabled or disabled.
    removeSessionButton = textButton(QStringLiteral("Remove session"), this);
    startSessionButton = textButton(QStringLiteral("Start session"), this);
    stopSessionButton = textButton(QStringLiteral("Stop session"), this);
    startItem = new ManualShowingLayoutItem(startSessionButton);
    stopItem = new ManualShowingLayoutItem(stopSessionButton);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new QLabel(QStringLiteral("Sessions: "), this));
    top->addWidget(removeSessionButton);
    top->addItem(startItem);
    top->addItem(stopItem);
    top->addStretch(1);

    // The attribute buttons share one parent widget, so that a single setEnabled() switches the
    // whole row.
    attrsRow = new QWidget(this);
    auto *attrs = new QHBoxLayout(attrsRow);
    addAttrButton = textButton(QStringLiteral("Add attribute"), attrsRow);
    removeAttrButton = textButton(QStringLiteral("Remove attribute"), attrsRow);
    attrs->addWidget(new QLabel(QStringLiteral("Attributes: "), attrsRow));
    attrs->addWidget(addAttrButton);
    attrs->addWidget(removeAttrButton);
    attrs->addStretch(1);

    sessionsList = new QListWidget(this);
    attrsTree = new QTreeWidget(this);
    attrsTree->setColumnCount(2);
    attrsTree->setHeaderLabels({QStringLiteral("key"), QStringLiteral("value")});
    attrsTree->setRootIsDecorated(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(sessionsList, 1);
    layout->addWidget(attrsRow);
    layout->addWidget(attrsTree, 1);
    attrsRow->setEnabled(false);
    attrsTree->setEnabled(false);

    connect(sessionsList, &QListWidget::itemSelectionChanged, this,
            &SessionStorageControl::onSessionSelChanged);
    // A QTreeWidget emits itemChanged for changes made by code as well as for the user's edits;
    // m_fillingAttributes tells them apart in onAttrChanged().
    connect(attrsTree, &QTreeWidget::itemChanged, this, &SessionStorageControl::onAttrChanged);
    connect(addAttrButton, &QPushButton::clicked, this, &SessionStorageControl::onAddAttrClicked);
    connect(removeAttrButton, &QPushButton::clicked, this,
            &SessionStorageControl::onRemoveAttrClicked);
    connect(removeSessionButton, &QPushButton::clicked, this,
            &SessionStorageControl::onRemoveSessionClicked);
    connect(startSessionButton, &QPushButton::clicked, this,
            &SessionStorageControl::onStartSessionClicked);
    connect(stopSessionButton, &QPushButton::clicked, this,
            &SessionStorageControl::onStopSessionClicked);
    // Brings the control into its state without a storage: disabled, and with start and stop
    // hidden.
    setStorage(nullptr);
}

// Switches the control to another storage, or to none with null. The old selection is forgotten
// first and the list is cleared with its signals blocked, so onSessionSelChanged() does not run
// halfway through the change.
void SessionStorageControl::setStorage(ISessionSensorStorage *storage)
{
    m_storage = storage;
    setEnabled(storage != nullptr);
    selectedSession = QUuid();
    selectedItem = nullptr;
    {
        const QSignalBlocker block(sessionsList);
        sessionsList->clear();
    }
    attrsTree->clear();
    attrsTree->setEnabled(false);
    attrsRow->setEnabled(false);
    if (!storage) {
        m_startStopShown = false;
        startItem->setVisible(false);
        stopItem->setVisible(false);
        return;
    }
    // Only manual sessions are started and stopped by the user. For automatic ones the list, the
    // removal and the attributes remain.
    m_startStopShown = storage->storeMode() == SensorStorageTypes::MANUAL_SESSIONS;
    startItem->setVisible(m_startStopShown);
    stopItem->setVisible(m_startStopShown);
    // A closed storage is opened here on demand. If that fails, or the sessions can't be listed,
    // the control stays enabled with an empty list.
    if (!storage->isOpened() && !storage->open())
        return;
    QList<QUuid> ids;
    QByteArrayList titles;
    if (!storage->listSessions(ids, titles))
        return;
    // The loop stops at the shorter list, so each row has both a title and an id. The id goes into
    // the row's data because two sessions may have the same title.
    for (int i = 0; i < ids.size() && i < titles.size(); ++i) {
        auto *row = new QListWidgetItem(QString::fromUtf8(titles.at(i)), sessionsList);
        row->setData(Qt::UserRole, ids.at(i));
    }
    // Selecting the first row emits itemSelectionChanged, and onSessionSelChanged() then loads its
    // attributes; nothing else here fills the attribute tree.
    if (sessionsList->count() > 0) {
        sessionsList->setCurrentRow(0);
        sessionsList->item(0)->setSelected(true);
    }
}

// A list can keep a current row that is no longer selected, so both are tested. Without a selected
// row the session id becomes null, which the attribute and removal handlers take as a reason to do
// nothing.
void SessionStorageControl::onSessionSelChanged()
{
    QListWidgetItem *row = sessionsList->currentItem();
    if (!row || !row->isSelected() || !m_storage) {
        selectedSession = QUuid();
        selectedItem = nullptr;
        attrsTree->clear();
        attrsTree->setEnabled(false);
        attrsRow->setEnabled(false);
        return;
    }
    selectedItem = row;
    selectedSession = row->data(Qt::UserRole).toUuid();
    reloadAttributes();
}

// Fills the tree from the storage again, with the flag set so that onAttrChanged() does not write
// the values just read back to it. If the attributes can't be listed, the tree stays empty but
// enabled.
void SessionStorageControl::reloadAttributes()
{
    m_fillingAttributes = true;
    attrsTree->clear();
    attrsTree->setEnabled(true);
    attrsRow->setEnabled(true);
    QMap<QByteArray, QByteArray> attributes;
    if (m_storage && m_storage->listSessionAttributes(selectedSession, attributes)) {
        for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
            addAttributeRow(it.key(), it.value());
    }
    m_fillingAttributes = false;
}

// Called during a reload, with the flag already set, and for a single new attribute, with it
// clear. Putting back the former value instead of false keeps the guard of a running reload in
// place.
void SessionStorageControl::addAttributeRow(const QByteArray &key, const QByteArray &value)
{
    const bool filling = m_fillingAttributes;
    m_fillingAttributes = true;
    auto *row = new QTreeWidgetItem(attrsTree);
    row->setText(0, QString::fromUtf8(key));
    // The key is kept as bytes beside its text: the user can edit the text, and bytes that are not
    // valid UTF-8 would not survive the way through QString.
    row->setData(0, Qt::UserRole, key);
    row->setText(1, QString::fromUtf8(value));
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    m_fillingAttributes = filling;
}

// Writes an edited value to the storage. The whole row is editable, so an edit of the key column
// arrives here too: the old key is put back under the flag, as setText() would otherwise call this
// slot again, and the value is stored once more under that key.
void SessionStorageControl::onAttrChanged(QTreeWidgetItem *item, int column)
{
    if (m_fillingAttributes || selectedSession.isNull() || !m_storage || !item)
        return;
    const QByteArray key = item->data(0, Qt::UserRole).toByteArray();
    if (column == 0) {
        m_fillingAttributes = true;
        item->setText(0, QString::fromUtf8(key));
        m_fillingAttributes = false;
    }
    if (m_storage->setSessionAttribute(selectedSession, key, item->text(1).toUtf8()))
        return;
    emit errorMessage("Can't set attribute " + key);
    // The row shows the value the storage kept. Not from within the view's own signal.
    QTimer::singleShot(0, this, [this, session = selectedSession] {
        if (m_storage && selectedSession == session)
            reloadAttributes();
    });
}

void SessionStorageControl::onAddAttrClicked()
{
    if (selectedSession.isNull() || !m_storage)
        return;
    const QByteArray key =
        QInputDialog::getText(this, QStringLiteral("Attribute key"), QStringLiteral("key")).toUtf8();
    // QInputDialog gives an empty text for a cancel too, so a cancel and an empty key end alike.
    if (key.isEmpty())
        return;
    // A key that exists is left alone, since storing it again with an empty value would wipe the
    // value it has. The stored bytes are compared, not the text shown.
    for (int i = 0; i < attrsTree->topLevelItemCount(); ++i) {
        if (attrsTree->topLevelItem(i)->data(0, Qt::UserRole).toByteArray() == key)
            return;
    }
    if (!m_storage)
        return;
    if (m_storage->setSessionAttribute(selectedSession, key, QByteArray()))
        addAttributeRow(key, QByteArray());
    else
        emit errorMessage("Can't add attribute " + key);
}

void SessionStorageControl::onRemoveAttrClicked()
{
    QTreeWidgetItem *row = attrsTree->currentItem();
    if (selectedSession.isNull() || !m_storage || !row || !row->isSelected())
        return;
    const QByteArray key = row->data(0, Qt::UserRole).toByteArray();
    // The storage goes first and the row follows only on success; deleting the item also takes it
    // out of the tree. After a failure the tree is read again, so that it shows what the storage
    // holds.
    if (m_storage->removeSessionAttribute(selectedSession, key)) {
        delete row;
        return;
    }
    emit errorMessage("Can't remove attribute " + key);
    reloadAttributes();
}

void SessionStorageControl::onRemoveSessionClicked()
{
    if (selectedSession.isNull() || !m_storage)
        return;
    // A copy of the id, to be compared after the question: a yes given for one session must not
    // remove another one that was selected in the meantime.
    const QUuid session = selectedSession;
    if (!askSure(this, QStringLiteral("Remove session?")))
        return;
    // The answer waited in a dialog: the storage or the selection may have changed meanwhile.
    if (!m_storage || selectedSession != session || !selectedItem)
        return;
    if (!m_storage->removeSession(session)) {
        emit errorMessage("Can't remove session " + selectedItem->text().toUtf8());
        return;
    }
    // Both members are cleared before the delete, because deleting the current row can select a
    // neighbour and run onSessionSelChanged() at once; clearing them afterwards would lose that
    // new selection. The explicit call at the end covers a delete that emits no signal.
    QListWidgetItem *row = selectedItem;
    selectedItem = nullptr;
    selectedSession = QUuid();
    delete row;
    onSessionSelChanged();
}

// Creates a session under the title the user gives, then starts it by the id that createSession()
// filled in. The row is added only when both steps succeeded, and it is not selected, so the
// attributes on view stay those of the earlier session.
void SessionStorageControl::onStartSessionClicked()
{
    if (!m_storage || m_storage->storeMode() != SensorStorageTypes::MANUAL_SESSIONS)
        return;
    const QByteArray title = QInputDialog::getText(this, QStringLiteral("New session title"),
                                                   QStringLiteral("title")).toUtf8();
    // Empty stands for a cancel as well as for no title. The storage is tested again because the
    // input dialog ran the event loop.
    if (title.isEmpty() || !m_storage)
        return;
    QUuid id;
    if (!m_storage->createSession(title, id)) {
        emit errorMessage("Can't start session " + title);
        return;
    }
    if (!m_storage->startSession(id)) {
        // A session made for writing that never started is not kept.
        if (m_storage && !m_storage->removeSession(id))
            qWarning() << "SessionStorageControl: a session that did not start is left:" << id;
        emit errorMessage("Can't start session " + title);
        return;
    }
    auto *row = new QListWidgetItem(QString::fromUtf8(title), sessionsList);
    row->setData(Qt::UserRole, id);
}

// Ends the storage's running session. stopSession() takes no id, so the session selected in the
// list has no influence here, and the list stays as it is.
void SessionStorageControl::onStopSessionClicked()
{
    if (!m_storage || m_storage->storeMode() != SensorStorageTypes::MANUAL_SESSIONS)
        return;
    if (!m_storage->stopSession())
        emit errorMessage("Can't stop session");
}

// ---------------------------------------------------------------------------------------------

StoredSensorsList::StoredSensorsList(IStoragesDatabase *storages, IotServerIDevicesSource *devices,
                                     RemoteProxyServer *server,
                                     LocalDataCollectionUnits *collectionUnits, QWidget *parent)
    : QWidget(parent), m_storages(storages), m_devices(devices), collectionUnits(collectionUnits),
      m_server(server)
{
    removeButton = textButton(QStringLiteral("Remove"), this);
    bindButton = textButton(QStringLiteral("Bind storage"), this);
    bindButton->setToolTip(QStringLiteral("Bind storage to external service to export sensor data"));
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(boldLabel(QStringLiteral("Sensor data storages"), this));
    top->addWidget(removeButton);
    top->addWidget(bindButton);
    top->addStretch(1);

    tree = new QTreeWidget(this);
    tree->setColumnCount(4);
    tree->setHeaderLabels({QStringLiteral("Device id"), QStringLiteral("Sensor name"),
                           QStringLiteral("Sensor value type"), QStringLiteral("Storage mode")});
    tree->setRootIsDecorated(false);
    sessionControl = new SessionStorageControl(this);
    // Passes the errors of the session control on as the list's own, so that one connection to
    // this widget receives both.
    connect(sessionControl, &SessionStorageControl::errorMessage, this,
            &StoredSensorsList::errorMessage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(tree, 1);
    layout->addWidget(sessionControl, 1);

    connect(tree, &QTreeWidget::itemDoubleClicked, this, &StoredSensorsList::onTreeDClicked);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &StoredSensorsList::onStorageSelChanged);
    connect(removeButton, &QPushButton::clicked, this, &StoredSensorsList::onRemoveStorageClicked);
    connect(bindButton, &QPushButton::clicked, this, &StoredSensorsList::onBindStorageClicked);
    // The signals are connected before the first fill; from then on each change reported by the
    // sources builds the list anew.
    connectSources(true);
    setupList();
}

// Leads every connected signal to setupList(), and passes over a source that is null. Calling it
// twice for the same source would connect twice and rebuild twice per signal, hence the
// disconnects in setStorages().
void StoredSensorsList::connectSources(bool withOpenClose)
{
    if (m_storages) {
        connect(m_storages, &IStoragesDatabase::storageCreated, this, &StoredSensorsList::setupList);
        connect(m_storages, &IStoragesDatabase::storageRemoved, this, &StoredSensorsList::setupList);
        if (withOpenClose) {
            connect(m_storages, &IStoragesDatabase::opened, this, &StoredSensorsList::setupList);
            connect(m_storages, &IStoragesDatabase::closed, this, &StoredSensorsList::setupList);
        }
    }
    if (m_devices) {
        connect(m_devices, &IotServerIDevicesSource::deviceIdentified, this,
                &StoredSensorsList::setupList);
        connect(m_devices, &IotServerIDevicesSource::deviceLost, this, &StoredSensorsList::setupList);
    }
}

// Moves the widget to other sources. The session control lets go of its storage first, then the
// old sources are disconnected while the members still point to them, and only then are the new
// ones stored and connected. Each disconnect drops all signals from that source to this widget.
void StoredSensorsList::setStorages(IStoragesDatabase *storages, IotServerIDevicesSource *devices,
                                    RemoteProxyServer *server)
{
    clear();
    if (m_storages)
        disconnect(m_storages, nullptr, this, nullptr);
    if (m_devices)
        disconnect(m_devices, nullptr, this, nullptr);
    m_storages = storages;
    m_devices = devices;
    m_server = server;
    connectSources(false);
    setupList();
}

// The session control is emptied before the tree, so that it does not go on working on a storage
// whose row is gone.
void StoredSensorsList::clear()
{
    sessionControl->setStorage(nullptr);
    tree->clear();
}

// Builds the tree from nothing instead of updating rows, so the selection and the session view are
// lost with each rebuild. Row pointers do not outlive it either, which is why handlers take the
// row's key before they ask the user something.
void StoredSensorsList::setupList()
{
    sessionControl->setStorage(nullptr);
    tree->clear();
    QList<StorageId> ids;
    if (!m_storages || !m_storages->listStorages(ids))
        return;
    for (const StorageId &id : ids) {
        ISensorStorage *storage = m_storages->storage(id);
        if (!storage)
            continue;
        auto *row = new QTreeWidgetItem(tree);
        const QByteArray name = storage->deviceName();
        // The name is only for display, with the id in its place when there is none. The id itself
        // goes into the row's data, where rowKey() finds it.
        row->setText(0, name.isEmpty() ? storage->deviceId().toString() : QString::fromUtf8(name));
        row->setData(0, Qt::UserRole, storage->deviceId());
        row->setText(1, QString::fromUtf8(storage->sensor().name));
        row->setText(2, QString::fromUtf8(storage->effectiveValueType().toString()));
        row->setText(3, QString::fromUtf8(storeModeToString(storage->storeMode())));
        // Storages of devices that the source knows at this moment stand out by a heavier font;
        // deviceIdentified and deviceLost rebuild the list and so keep this current.
        if (m_devices && m_devices->device(storage->deviceId())) {
            QFont font = row->font(0);
            font.setWeight(75);
            row->setFont(0, font);
        }
    }
}

// Puts the storage's key together from the device id in column 0's data and the sensor name in
// column 1's text. That column must therefore hold the plain name, without any decoration, or the
// lookup fails. The item must not be null.
StorageId StoredSensorsList::rowKey(const QTreeWidgetItem *item)
{
    return {item->data(0, Qt::UserRole).toUuid(), item->text(1).toUtf8()};
}

// The current row can be unselected, for instance after the selection was cleared; such a row
// counts as none, so the buttons don't act on a row that isn't highlighted.
QTreeWidgetItem *StoredSensorsList::selectedCurrentRow() const
{
    QTreeWidgetItem *row = tree->currentItem();
    return row && row->isSelected() ? row : nullptr;
}

void StoredSensorsList::onTreeDClicked(QTreeWidgetItem *item)
{
    if (!item || !m_storages)
        return;
    const StorageId key = rowKey(item);
    // The database is asked again, so a row whose storage has gone opens nothing.
    if (m_storages->hasStorage(key))
        emit openSensor(key.deviceId, key.sensorName);
}

void StoredSensorsList::onRemoveStorageClicked()
{
    QTreeWidgetItem *row = selectedCurrentRow();
    if (!row || !m_storages)
        return;
    // Taken before the question: while the box is open, a signal may run setupList() and delete
    // the row, so only the key is used from here on.
    const StorageId key = rowKey(row);
    if (!askSure(this, QStringLiteral("Remove storage?")))
        return;
    // The session control drops its pointer before the database removes the storage behind it. The
    // row itself goes when storageRemoved rebuilds the list.
    sessionControl->setStorage(nullptr);
    if (m_storages && !m_storages->removeStorage(key))
        emit errorMessage("Can't remove storage " + key.sensorName);
}

// Gives the selected row's storage to the session control when its mode has sessions. In all other
// cases, a failed cast included, the control gets null and is disabled.
void StoredSensorsList::onStorageSelChanged()
{
    QTreeWidgetItem *row = selectedCurrentRow();
    if (!row || !m_storages) {
        sessionControl->setStorage(nullptr);
        return;
    }
    ISensorStorage *storage = m_storages->storage(rowKey(row));
    if (storage && (storage->storeMode() == SensorStorageTypes::MANUAL_SESSIONS ||
                    storage->storeMode() == SensorStorageTypes::AUTO_SESSIONS))
        sessionControl->setStorage(dynamic_cast<ISessionSensorStorage *>(storage));
    else
        sessionControl->setStorage(nullptr);
}

// Binds the selected storage to an export service in three stages: collect the services and
// accounts, let the user choose in a dialog, then check the account and store the configuration.
// Each early return before addDataExport() leaves the storage's exports as they were.
void StoredSensorsList::onBindStorageClicked()
{
    QTreeWidgetItem *row = selectedCurrentRow();
    if (!row || !m_storages)
        return;
    const StorageId key = rowKey(row);
    QPointer<RemoteProxyServer> server = m_server;
    // Decided once for the whole run: a server that goes away while the dialog is open doesn't
    // turn the binding into a local one.
    const bool local = !server;

    // With a server the list comes from it; without one it is made from the translators of this
    // program, each with its name and configuration keys.
    QList<DataExportServiceDescr> services;
    if (!local) {
        if (!server->commands()->storages()->availableDataExportServices(services)) {
            emit errorMessage("Can't get the list of export services from the server");
            return;
        }
    } else {
        for (const QUuid &id : ISensorDataTranslator::availableServices()) {
            DataExportServiceDescr descr;
            descr.uid = id;
            ISensorDataTranslator::serviceInfo(id, descr.name, descr.configKeys);
            services.append(descr);
        }
    }
    // Looked up again once the services are known, so that no dialog opens for a storage that no
    // longer exists.
    if (!m_storages || !m_storages->storage(key))
        return;
    // A failure here is reported but doesn't end the binding: the dialog still opens, only with no
    // accounts to choose from.
    QList<QPair<QByteArray, QByteArray>> accounts;
    if (!local && server && !server->commands()->storages()->cindermoorList(accounts))
        emit errorMessage("Can't get the list of service accounts from the server");

    AddDataExportDialog dialog(services, accounts, local, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QUuid serviceId = dialog.selectedServiceUid();
    if (serviceId.isNull())
        return;
    QMap<QByteArray, QByteArray> config = dialog.config();
    // This service needs an account, so its configuration is checked further; the other services'
    // configurations go to the storage as the dialog gives them. A removal is passed on as an
    // empty configuration and skips the account checks.
    if (serviceId == ISensorDataTranslator::cindermoorServiceId) {
        if (dialog.removeExport()) {
            config.clear();
        } else {
            const QByteArray host = config.value("host");
            const QByteArray email = config.value("email");
            if (host.isEmpty() || email.isEmpty()) {
                emit errorMessage("Storage not bound: no account host or e-mail given");
                return;
            }
            // The password comes from the application's own login or from the new account's entry.
            // An account that is neither needs none and skips the check with the server.
            QByteArray password;
            bool needsPassword = true;
            if (dialog.useAppAccount())
                password = ZADEAuth::instance().password().toUtf8();
            else if (dialog.newAccount())
                password = dialog.newAccountPassword();
            else
                needsPassword = false;
            if (needsPassword) {
                if (password.isEmpty()) {
                    emit errorMessage("Storage not bound: no password for the account " + email);
                    return;
                }
                if (!local) {
                    // A server that went away during the dialog is treated like a refusal. Without
                    // a server from the start this test is left out, and the password only has to
                    // be non-empty.
                    if (!server || !server->commands()->storages()->cindermoorAuth(host, email, password)) {
                        emit errorMessage("Storage not bound: the server refused the account " + email);
                        return;
                    }
                }
            }
        }
    }
    // The database may have gone with the user or the server while the dialog was open.
    ISensorStorage *storage = m_storages ? m_storages->storage(key) : nullptr;
    if (!storage) {
        emit errorMessage("Storage not bound: the storage is gone");
        return;
    }
    // The configuration is stored first, so that the translators rebuilt for this key can take it
    // up. The rebuild is for local units only and is left out when a server was in use.
    storage->addDataExport(serviceId, config);
    if (local && collectionUnits)
        collectionUnits->rebuildTranslators(key);
    emit infoMessage("Storage " + key.sensorName + " bound to the export service");
}
