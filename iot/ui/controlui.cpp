/*
 * Builds a tree of groups and command blocks from a controls description and ties it to one
 * device. User actions travel up: a block collects the values of its parameters and emits
 * executeCommand, which the groups pass on to ControlUi and so to the device. State travels down:
 * SimpleMsgDispatch splits the device's reports, and updateState walks the tree to the blocks of
 * the named command. Elements and widgets form two separate ownership trees, so widgets are held
 * in QPointers and deleted by their element only while they have no parent.
 */
#include "controlui.h"

#include "paramelements.h"
#include "realdevice.h"
#include "simplemsgdispatch.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

ControlUiGroup::ControlUiGroup(const ControlsGroup &group, QObject *parent)
    : ControlUiElement(parent), groupBox(new QGroupBox)
{
    groupBox->setAlignment(Qt::AlignHCenter);
    QFont font = groupBox->font();
    font.setWeight(75);
    groupBox->setFont(font);
    groupBox->setTitle(controlsDisplayText(group.title));
    auto *layout = new QBoxLayout(
        group.layout == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, groupBox);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const ControlsGroup::Element &member : group.elements) {
        ControlUiElement *child = nullptr;
        if (member.isGroup())
            child = new ControlUiGroup(*member.group(), this);
        else if (member.isControl())
            child = new ControlUiCommand(*member.control(), this);
        else
            continue;
        children.append(child);
        QWidget *w = child->widget();
        // From here on groupBox owns the widget, and the child's destructor leaves it alone.
        w->setParent(groupBox);
        layout->addWidget(w);
        // Signal to signal, so a command from any depth reaches the root group unchanged.
        connect(child, &ControlUiElement::executeCommand, this, &ControlUiElement::executeCommand);
    }
}

ControlUiGroup::~ControlUiGroup()
{
    // A placed box belongs to its parent widget; if that has already deleted it, the QPointer is
    // null.
    if (groupBox && !groupBox->parent())
        delete groupBox;
}

QWidget *ControlUiGroup::widget() { return groupBox; }

// The flags decide the static_cast, so only classes derived from the matching type may return true
// for them. Commands missing from the state keep what they show, and two blocks with the same
// command both move.
void ControlUiGroup::updateState(const DeviceState &state)
{
    for (ControlUiElement *child : qAsConst(children)) {
        if (child->isGroup()) {
            static_cast<ControlUiGroup *>(child)->updateState(state);
        } else if (child->isCommand()) {
            auto *command = static_cast<ControlUiCommand *>(child);
            const auto it = state.commandParams.constFind(command->commandBytes());
            if (it != state.commandParams.constEnd())
                command->updateState(it.value());
        }
    }
}

ControlUiCommand::ControlUiCommand(const CommandControl &control, QObject *parent)
    : ControlUiElement(parent), m_command(control.command)
{
    int visible = 0;
    int firstVisible = -1;
    for (int i = 0; i < control.params.size(); ++i) {
        const ControlParam::Type type = control.params[i].type;
        if (type != ControlParam::BAD && type != ControlParam::HIDDEN) {
            if (visible++ == 0)
                firstVisible = i;
        }
    }
    // The count is tested first, so firstVisible is never -1 when used as an index. With a hidden
    // parameter and then a checkbox, visible is 1 and firstVisible is 1: the checkbox sends on
    // each click, and the hidden value goes along.
    sendOnChange = visible == 1 && !control.forceBtn
        && control.params[firstVisible].type != ControlParam::TEXT_EDIT;
    // Hidden and bad parameters get an element too, so that params[i] stays parameter i + 1 for
    // updateState and for the order of arguments.
    for (const ControlParam &param : control.params) {
        IParamElement *element = makeParamElement(param);
        element->setParent(this);
        params.append(element);
        connect(element, &IParamElement::activated, this, &ControlUiCommand::onElementActivated);
    }

    // With nothing to show, the block is a bare button that still sends the hidden values.
    if (visible == 0) {
        auto *button = new QPushButton(controlsDisplayText(control.title));
        connect(button, &QPushButton::clicked, this, &ControlUiCommand::onSendCommand);
        m_widget = button;
    } else if (sendOnChange) {
        m_widget = params[firstVisible]->widget();
    } else {
        QWidget *container = nullptr;
        if (!control.title.isEmpty()) {
            auto *box = new QGroupBox(controlsDisplayText(control.title));
            box->setAlignment(Qt::AlignHCenter);
            container = box;
        } else {
            container = new QWidget;
        }
        auto *layout = new QBoxLayout(
            control.layout == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, container);
        for (IParamElement *element : qAsConst(params)) {
            // An element without a widget takes no room in the layout but still gives its value to
            // the command.
            if (QWidget *w = element->widget()) {
                w->setParent(container);
                layout->addWidget(w);
            }
        }
        const QByteArray text = !control.buttonText.isEmpty() ? control.buttonText : control.title;
        auto *button = new QPushButton(text.isEmpty() ? QStringLiteral("Send") : controlsDisplayText(text),
                                       container);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, &ControlUiCommand::onSendCommand);
        m_widget = container;
    }
}

ControlUiCommand::~ControlUiCommand()
{
    if (m_widget && !m_widget->parent())
        delete m_widget;
}

QWidget *ControlUiCommand::widget() { return m_widget; }

void ControlUiCommand::updateState(const QMap<int, QByteArray> &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // Keys are 1-based and the list is 0-based: key 2 sets params[1].
        if (it.key() >= 1 && it.key() <= params.size())
            params[it.key() - 1]->setValue(it.value());
    }
}

void ControlUiCommand::onElementActivated()
{
    // In a block with a send button, changes wait for the button.
    if (sendOnChange)
        onSendCommand();
}

void ControlUiCommand::onSendCommand()
{
    // One argument per parameter, in the order of the description, whichever of them the user
    // changed.
    QByteArrayList args;
    for (IParamElement *element : qAsConst(params))
        args.append(element->value());
    emit executeCommand(m_command, args);
}

// A null device is allowed: the panel is built and shown but sends nothing.
ControlUi::ControlUi(RealDevice *device, const ControlsGroup &group, QWidget *parent)
    : QWidget(parent), m_device(device)
{
    msgDispatch = new SimpleMsgDispatch(this);
    if (device) {
        connect(device, &QObject::destroyed, this, &ControlUi::onDeviceDestroyed);
        connect(device, &RealDevice::newMessageFromDevice, msgDispatch, &SimpleMsgDispatch::onNewMessageFromDevice);
        // The device takes "statechanged" in for its own state and tells it by stateChanged.
        connect(device, &RealDevice::stateChanged, msgDispatch, [this](const QByteArrayList &args) {
            // Wrapped as a message again, so that the dispatcher's check and split of the triples
            // serves this path too.
            msgDispatch->onNewMessageFromDevice(Message(DeviceTitles::stateChanged, args));
        });
    }
    rootGroup = new ControlUiGroup(group, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout gives the root box this panel as parent, so the widget tree deletes it.
    layout->addWidget(rootGroup->widget());
    connect(rootGroup, &ControlUiElement::executeCommand, this, &ControlUi::onExecuteCommand);
    connect(msgDispatch, &SimpleMsgDispatch::commandStateChanged, this, &ControlUi::onCommandStateChanged);
    // The state query waits in the event loop, where this panel or its device may go: it runs
    // after the panel stands, and its answer is applied only to what is still there.
    if (device && device->isConnected()) {
        m_waitingForState = true;
        // The timer is bound to this panel and does not fire once the panel is deleted.
        QTimer::singleShot(0, this, &ControlUi::askForState);
    }
}

ControlUi::~ControlUi() = default;

void ControlUi::askForState()
{
    // A local guard: if the panel is deleted during queryState, no member may be touched
    // afterwards, not even the waiting flag.
    QPointer<ControlUi> self(this);
    QPointer<RealDevice> device(m_device);
    DeviceState state;
    const bool ok = device && device->isConnected() && device->queryState(state);
    if (!self)
        return;
    // Cleared on failure too; the widgets then keep their starting values.
    m_waitingForState = false;
    if (ok && device && device == m_device)
        rootGroup->updateState(state);
}

void ControlUi::onDeviceDestroyed()
{
    m_device = nullptr;
}

void ControlUi::onExecuteCommand(const QByteArray &command, const QByteArrayList &args)
{
    // A command made without a device is dropped, not queued.
    if (!m_device)
        return;
    m_device->execCommand(command, args);
}

void ControlUi::onCommandStateChanged(const QByteArray &command, int index, const QByteArray &value)
{
    // A single change is wrapped as a small state, so it takes the same way through the tree as a
    // full one: ("led", 2, "1") moves only the second parameter of "led" blocks.
    DeviceState state;
    state.commandParams[command][index] = value;
    rootGroup->updateState(state);
}
