#include "connecteddeviceslist.h"

#include "controlui.h"
#include "iconchangingbutton.h"
#include "iotserveridevicessource.h"
#include "manualshowinglayoutitem.h"
#include "realdevice.h"
#include "searchlineedit.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

ConnectedDevicesList::ConnectedDevicesList(IotServerIDevicesSource *source, QWidget *parent)
    : QWidget(parent), m_source(source)
{
    qRegisterMetaType<SensorDef>();
    auto *title = plainLabel(QStringLiteral("Identified devices"), this);
    QFont bold = title->font();
    bold.setWeight(75);
    title->setFont(bold);
    controlButton = new IconChangingButton(this);
    controlButton->setButtonText(QStringLiteral("Control device"));
    addSensorButton = new IconChangingButton(this);
    addSensorButton->setButtonText(QStringLiteral("Add storage for sensor"));
    searchEdit = new SearchLineEdit(false, false, this);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(title);
    top->addWidget(controlButton);
    top->addWidget(addSensorButton);
    top->addWidget(searchEdit);
    top->addStretch();

    auto *captureWidget = new QWidget(this);
    auto *captureLayout = new QHBoxLayout(captureWidget);
    captureLayout->setContentsMargins(0, 0, 0, 0);
    captureLayout->addWidget(plainLabel(QStringLiteral("uuid"), captureWidget));
    uuidEdit = new QLineEdit(captureWidget);
    captureLayout->addWidget(uuidEdit, 1);
    m_captureButton = new QPushButton(QStringLiteral("Capture"), captureWidget);
    captureLayout->addWidget(m_captureButton);
    captureRow = new ManualShowingLayoutItem(captureWidget);

    tree = new QTreeWidget(this);
    tree->setColumnCount(2);
    tree->setHeaderLabels({QStringLiteral("Device name / sensor name"), QStringLiteral("Device id / sensor type")});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addItem(captureRow);
    layout->addWidget(tree, 1);

    connect(controlButton, &QPushButton::clicked, this, &ConnectedDevicesList::onControlClicked);
    connect(addSensorButton, &QPushButton::clicked, this, &ConnectedDevicesList::onAddSensorClicked);
    connect(searchEdit, &SearchLineEdit::search, this, &ConnectedDevicesList::onSearchClicked);
    connect(m_captureButton, &QPushButton::clicked, this, &ConnectedDevicesList::onCaptureDeviceClicked);
    connectSource();
}

ConnectedDevicesList::~ConnectedDevicesList() = default;

bool ConnectedDevicesList::isCaptureRowShown() const
{
    return captureRow->isShown();
}

void ConnectedDevicesList::connectSource()
{
    if (!m_source)
        return;
    connect(m_source, &IotServerIDevicesSource::deviceIdentified, this,
            [this](const QUuid &id) { onDeviceIdentified(id); });
    connect(m_source, &IotServerIDevicesSource::deviceLost, this, &ConnectedDevicesList::onDeviceLost);
}

void ConnectedDevicesList::setSource(IotServerIDevicesSource *source, bool showCapture)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    ++m_sourceGeneration;
    m_source = source;
    captureRow->setVisible(showCapture);
    connectSource();
    rebuildCache();
}

void ConnectedDevicesList::rebuildCache()
{
    sensorsCache.clear();
    QPointer<ConnectedDevicesList> self(this);
    const quint64 generation = m_sourceGeneration;
    QPointer<IotServerIDevicesSource> source(m_source);
    const QList<QUuid> ids = source ? source->identifiedDevices() : QList<QUuid>();
    for (const QUuid &id : ids) {
        if (!self)
            return;
        // Another source taken while a query waited does its own rebuild.
        if (!source || generation != m_sourceGeneration)
            return;
        QPointer<RealDevice> device(source->device(id));
        if (!device || !device->isConnected())
            continue;
        QList<SensorDef> sensors;
        device->querySensors(sensors);
        if (!self)
            return;
        if (device && source && generation == m_sourceGeneration && source->device(id) == device)
            sensorsCache.insert(id, sensors);
    }
    fillTree();
}

void ConnectedDevicesList::onDeviceIdentified(const QUuid &id)
{
    sensorsCache.remove(id);
    QPointer<ConnectedDevicesList> self(this);
    const quint64 generation = m_sourceGeneration;
    QPointer<IotServerIDevicesSource> source(m_source);
    QPointer<RealDevice> device(source ? source->device(id) : nullptr);
    if (device) {
        QList<SensorDef> sensors;
        device->querySensors(sensors);
        if (!self)
            return;
        // The answer belongs to the device and source that were asked; a device deleted or a
        // source switched meanwhile leaves no stale entry.
        if (device && source && generation == m_sourceGeneration && source->device(id) == device)
            sensorsCache.insert(id, sensors);
    }
    fillTree();
}

void ConnectedDevicesList::onDeviceLost(const QUuid &id)
{
    sensorsCache.remove(id);
    fillTree();
}

void ConnectedDevicesList::onSearchClicked()
{
    fillTree();
}

void ConnectedDevicesList::fillTree()
{
    const QString filter = searchEdit->text().trimmed();
    tree->clear();
    if (!m_source)
        return;
    QList<QUuid> ids = m_source->identifiedDevices();
    std::sort(ids.begin(), ids.end());
    QFont bold = tree->font();
    bold.setWeight(75);
    for (const QUuid &id : qAsConst(ids)) {
        RealDevice *device = m_source->device(id);
        if (!device || !device->isConnected())
            continue;
        const QString name = QString::fromUtf8(device->name());
        if (!filter.isEmpty() && !name.contains(filter, Qt::CaseInsensitive))
            continue;
        auto *item = new QTreeWidgetItem(tree);
        item->setData(0, kindRole, int(DeviceItem));
        item->setData(0, idRole, id);
        item->setText(0, name);
        item->setFont(0, bold);
        item->setText(1, id.toString());
        const auto cached = sensorsCache.constFind(id);
        if (cached == sensorsCache.constEnd())
            continue;
        for (const SensorDef &sensor : cached.value()) {
            auto *child = new QTreeWidgetItem(item);
            child->setData(0, kindRole, int(SensorItem));
            child->setText(0, QString::fromUtf8(sensor.name));
            child->setText(1, QString::fromUtf8(sensor.type.toString()));
        }
        item->setExpanded(true);
    }
    tree->sortItems(0, Qt::AscendingOrder);
}

void ConnectedDevicesList::onAddSensorClicked()
{
    QTreeWidgetItem *item = tree->currentItem();
    if (!item || !item->isSelected() || item->data(0, kindRole).toInt() != SensorItem)
        return;
    QTreeWidgetItem *parent = item->parent();
    if (!parent || parent->data(0, kindRole).toInt() != DeviceItem)
        return;
    const QByteArray name = item->text(0).toUtf8();
    const QUuid id = parent->data(0, idRole).toUuid();
    if (!m_source || !m_source->device(id))
        return;
    const auto cached = sensorsCache.constFind(id);
    if (cached == sensorsCache.constEnd())
        return;
    for (const SensorDef &sensor : cached.value()) {
        if (sensor.name == name) {
            emit addSensor(id, sensor);
            return;
        }
    }
}

void ConnectedDevicesList::onControlClicked()
{
    QTreeWidgetItem *item = tree->currentItem();
    if (!item || !item->isSelected())
        return;
    if (item->data(0, kindRole).toInt() == SensorItem)
        item = item->parent();
    if (!item || item->data(0, kindRole).toInt() != DeviceItem)
        return;
    const QUuid id = item->data(0, idRole).toUuid();
    if (!m_source)
        return;
    QPointer<ConnectedDevicesList> self(this);
    QPointer<IotServerIDevicesSource> source(m_source);
    const quint64 generation = m_sourceGeneration;
    QPointer<RealDevice> device(m_source->device(id));
    if (!device)
        return;
    ControlsGroup controls;
    const bool ok = device->queryControls(controls);
    if (!self || !ok || !device || !source || generation != m_sourceGeneration || source->device(id) != device)
        return;

    // Parentless and modal; a thousand commands scroll.
    auto *dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString::fromUtf8(device->name()).simplified());
    auto *layout = new QVBoxLayout(dialog);
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new ControlUi(device, controls));
    layout->addWidget(scroll);
    dialog->exec();
}

void ConnectedDevicesList::onCaptureDeviceClicked()
{
    const QUuid uuid = QUuid::fromString(uuidEdit->text().trimmed());
    if (!uuid.isNull())
        emit captureDevice(uuid);
}

void ConnectedDevicesList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int width = tree->width() / 2 - 5;
    tree->setColumnWidth(0, width);
    tree->setColumnWidth(1, width);
}
