/*
 * Shows a source's serial ports in a table and runs identification on the selected one.
 * Construction, a source change and the Update button all go through fillTree, which also
 * remembers the port names for the next comparison. Listing and identifying can both run the event
 * loop, so the widget may be deleted during either call; each is followed by a check of a QPointer
 * to the widget before members are touched. The m_identifying flag, shared by the slot and the
 * destructor, keeps the override cursor balanced.
 */
#include "systemttydeviceslist.h"

#include "iconchangingbutton.h"
#include "iotserveridevicessource.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QTreeWidget>

namespace {

QString shownValue(const QByteArray &value)
{
    return value.isEmpty() ? QStringLiteral("N/A") : QString::fromUtf8(value);
}

} // namespace

SystemTtyDevicesList::SystemTtyDevicesList(IotServerIDevicesSource *source, QWidget *parent)
    : QWidget(parent), m_source(source)
{
    auto *title = new QLabel(this);
    title->setTextFormat(Qt::PlainText);
    title->setText(QStringLiteral("System tty (COM) devices list"));
    QFont font = title->font();
    font.setWeight(75);
    title->setFont(font);
    updateButton = new IconChangingButton(this);
    updateButton->setButtonText(QStringLiteral("Update"));
    identifyButton = new IconChangingButton(this);
    identifyButton->setButtonText(QStringLiteral("Identify"));
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(title);
    top->addWidget(updateButton);
    top->addWidget(identifyButton);
    top->addStretch();

    tree = new QTreeWidget(this);
    tree->setColumnCount(5);
    tree->setHeaderLabels({QStringLiteral("Port name"), QStringLiteral("Manufacturer"),
                           QStringLiteral("Serial number"), QStringLiteral("USB vendor"),
                           QStringLiteral("USB product")});
    tree->setRootIsDecorated(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(tree, 1);

    connect(updateButton, &QPushButton::clicked, this, &SystemTtyDevicesList::onUpdateClicked);
    connect(identifyButton, &QPushButton::clicked, this, &SystemTtyDevicesList::onIdentifyClicked);
    fillTree();
}

SystemTtyDevicesList::~SystemTtyDevicesList()
{
    // Override cursors form a stack, so the one pushed by onIdentifyClicked needs exactly one pop.
    // When the widget dies during the wait, the pop happens here, and the slot then returns
    // without a second one.
    if (m_identifying)
        QApplication::restoreOverrideCursor();
}

void SystemTtyDevicesList::setSource(IotServerIDevicesSource *source)
{
    m_source = source;
    fillTree();
}

void SystemTtyDevicesList::onUpdateClicked()
{
    emit infoMessage(QStringLiteral("Rebuild ports tree"));
    fillTree();
}

void SystemTtyDevicesList::onIdentifyClicked()
{
    // Identification waits in the event loop (up to about 10 s on a silent port); a press
    // meanwhile must not start a second one.
    if (m_identifying || !m_source)
        return;
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    if (selected.isEmpty())
        return;
    // The name is copied out because a refill during the wait deletes the row.
    const QString portName = selected.last()->text(0);
    QPointer<SystemTtyDevicesList> self(this);
    QPointer<IotServerIDevicesSource> source(m_source);
    m_identifying = true;
    identifyButton->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    emit infoMessage(QStringLiteral("Identifying ") + portName);
    const bool ok = source->identifyTty(portName.toUtf8());
    if (!self) {
        // The destructor gave the cursor back.
        return;
    }
    QApplication::restoreOverrideCursor();
    m_identifying = false;
    identifyButton->setEnabled(true);
    if (!ok)
        emit errorMessage(portName + QStringLiteral(": identification failed"));
}

void SystemTtyDevicesList::fillTree()
{
    // A remote source lists its ports in a call that waits in the event loop.
    QPointer<SystemTtyDevicesList> self(this);
    // The list is fetched before clear(), so the old rows stay visible during a slow call. With no
    // source the list is empty, and so is the tree.
    const QList<IotServerTtyPortDescr> ports = m_source ? m_source->listTty() : QList<IotServerTtyPortDescr>();
    if (!self)
        return;
    tree->clear();
    QStringList names;
    for (const IotServerTtyPortDescr &port : ports) {
        const QString name = QString::fromUtf8(port.portName);
        auto *item = new QTreeWidgetItem(tree);
        item->setText(0, name);
        item->setText(1, shownValue(port.manufacturer));
        item->setText(2, shownValue(port.serialNumber));
        item->setText(3, shownValue(port.usbVendorId));
        item->setText(4, shownValue(port.usbProductId));
        // knownPorts is empty at the first fill, so every port starts red. If A and B are followed
        // by A and C, only C is red; should B return in the next fill, it is red again, since only
        // the latest names are kept.
        if (!knownPorts.contains(name))
            item->setForeground(0, QBrush(Qt::red, Qt::SolidPattern));
        names.append(name);
    }
    knownPorts = names;
}
