/*
 * Exercises a control panel, built from a tree of groups, commands and parameters, against a
 * scripted device, checking both the calls that go out and the values that come back into the
 * widgets. The panel tests mostly follow one path: build a Device, build a ControlUi on it, run
 * the event loop until the panel stops waiting for the "#state" answer, then click or inject a
 * message and compare. That wait matters because the state is fetched after construction, so an
 * answer still under way could move a widget in the middle of a check. Message dispatch, block
 * layout, ranges and choices are tested on their own objects, without a device.
 */
#include "scripteddevice.h"

#include "controlsdescription.h"
#include "controlui.h"
#include "iottiming.h"
#include "paramelements.h"
#include "simplemsgdispatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

#include <memory>

// QTest::addColumn and QFETCH carry these types through QVariant, which needs them declared as
// metatypes. Declaring ControlParam also makes QList<ControlParam> usable as a column type.
Q_DECLARE_METATYPE(ControlParam::Type)
Q_DECLARE_METATYPE(ControlParam)

namespace {

// Written in the braced form that QUuid parses.
const QByteArray deviceIdText = "{7c2e1a00-1111-4222-8333-444455556666}";

// Attributes written as "key=value" entries, so that tables stay one line per case.
QMap<QByteArray, QByteArray> attributesOf(const QByteArrayList &entries)
{
    // A map, so if a key is given twice the last entry wins.
    QMap<QByteArray, QByteArray> out;
    for (const QByteArray &e : entries) {
        // Split at the first '=' alone: "a=b=c" gives key "a" and value "b=c", and "onValue="
        // gives a key that is present with an empty value. An entry must contain a '='.
        const int eq = e.indexOf('=');
        out.insert(e.left(eq), e.mid(eq + 1));
    }
    return out;
}

// Fields not set here keep the defaults of ControlParam.
ControlParam makeParam(ControlParam::Type type, const QByteArrayList &attributes = {},
                       const QByteArray &title = {})
{
    ControlParam p;
    p.type = type;
    p.title = title;
    p.attributes = attributesOf(attributes);
    return p;
}

// The order of params counts twice: it is the order of the arguments in the sent command, and it
// gives the index, starting at 1, by which a state message addresses a parameter.
CommandControl makeControl(const QByteArray &command, const QList<ControlParam> &params, bool forceBtn = false,
                           const QByteArray &title = {}, const QByteArray &buttonText = {})
{
    CommandControl c;
    c.command = command;
    c.params = params;
    c.forceBtn = forceBtn;
    c.title = title;
    c.buttonText = buttonText;
    return c;
}

// Puts a heap copy of each command into an element, so the group does not refer to the caller's
// list. Nested groups are appended by the tests themselves.
ControlsGroup groupOf(const QList<CommandControl> &controls, const QByteArray &title = {})
{
    ControlsGroup g;
    g.title = title;
    for (const CommandControl &c : controls)
        g.elements.append(ControlsGroup::Element(new CommandControl(c)));
    return g;
}

// A connected, identified device that answers "sync" and, when asked, "#state" with `state`
// (no answer while holdState is set). Commands the panel starts are recorded.
struct Device
{
    // Owned through a pointer so that a test can destroy the device early with reset(). The Device
    // object itself must stay where it was built, as the answer handler captures its address.
    std::unique_ptr<ScriptedDevice> device{new ScriptedDevice};
    // Flat triples of command, index and value, such as {"set", "1", "42"}. It is read when the
    // query is answered, so a test may fill it after construction as long as the event loop has
    // not run yet.
    QByteArrayList state;
    bool holdState = false;
    QList<QByteArrayList> commands;   // command and arguments of every "call" but "#state"
    std::function<void()> onStateAsked;   // run from the event loop once "#state" is asked

    Device()
    {
        // The handler captures this plain pointer; it is stored in the device it points to.
        ScriptedDevice *d = device.get();
        d->answer = [this, d](const Message &m) {
            if (m.title == "sync") {
                // In a "call", args[0] is the call id and args[1] the command name, so two
                // arguments are needed before either can be looked at.
                d->injectLater(Message("syncr"));
            } else if (m.title == "call" && m.args.size() >= 2) {
                if (m.args[1] == "#state") {
                    // A zero timer lets the callback delete the device or the panel after the
                    // current send has returned. With d as context, the timer is dropped if the
                    // device goes first.
                    if (onStateAsked)
                        QTimer::singleShot(0, d, onStateAsked);
                    // The answer repeats the call id first, then the triples: for id "7" the
                    // arguments are "7", "set", "1", "42".
                    if (!holdState)
                        d->injectLater(Message("ok", QByteArrayList{m.args[0]} + state));
                    // Returning here keeps the query out of commands, which stateQueries() relies
                    // on.
                    return;
                }
                // Drops the call id, so a test compares the command name and its arguments, such
                // as {"set", "0"}.
                commands.append(m.args.mid(1));
                d->injectLater(Message("ok", {m.args[0]}));
            }
        };
        // The handler is installed and the identity set before connecting, so whatever connecting
        // sends already finds an answer.
        d->resetIdentification(QUuid(deviceIdText.constData()), "lamp");
        d->onConnected();
    }
    // The handler records each well-formed call except "#state", so the difference is the number
    // of queries: 3 calls sent with 2 recorded means 1 query. Needs a live device, so it must not
    // be used after device.reset().
    int stateQueries() const { return device->sentTitled("call").size() - commands.size(); }
};

// Searches depth first in child order, so a command inside an earlier group is found before a
// later sibling. Groups without commands are passed over; null means there is none in the whole
// tree.
ControlUiCommand *firstCommand(ControlUiGroup *group)
{
    for (ControlUiElement *e : group->childElements()) {
        if (e->isCommand())
            return static_cast<ControlUiCommand *>(e);
        if (e->isGroup()) {
            if (ControlUiCommand *c = firstCommand(static_cast<ControlUiGroup *>(e)))
                return c;
        }
    }
    return nullptr;
}

// Adds up the tree recursively. Any element that is not a command is cast to a group, so these two
// kinds must be the only ones in the tree.
int countCommands(ControlUiGroup *group)
{
    int n = 0;
    for (ControlUiElement *e : group->childElements())
        n += e->isCommand() ? 1 : countCommands(static_cast<ControlUiGroup *>(e));
    return n;
}

// Asks the style where the handle is drawn at the current value. QSlider::initStyleOption is
// protected, so the option is filled by hand; range, position and orientation all affect the
// result. The slider must already have its final size.
QPoint handleCentre(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_SliderHandle;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// Relies on the send button being the last push button in child order. Null when the panel has
// none.
QPushButton *sendButton(QWidget *panel)
{
    const auto buttons = panel->findChildren<QPushButton *>();
    return buttons.isEmpty() ? nullptr : buttons.last();
}

// One user action on the single visible parameter of a panel.
void act(QWidget *panel, const QString &action)
{
    // An action is "verb" or "verb:argument". The argument runs to the end of the string, so
    // "type:a:b" types "a:b". An unknown verb does nothing.
    const QString verb = action.section(QLatin1Char(':'), 0, 0);
    const QString arg = action.section(QLatin1Char(':'), 1);
    if (verb == QLatin1String("check")) {
        auto *box = panel->findChild<QCheckBox *>();
        // Clicked near the left edge, on the indicator: a box stretched by its layout ignores
        // clicks beyond its own text.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    } else if (verb == QLatin1String("type")) {
        auto *edit = panel->findChild<QLineEdit *>();
        edit->setFocus();
        QTest::keyClicks(edit, arg);
        // Return is pressed as a user might do; the text edit row expects a single command, so
        // this key must not send one before the button does.
        QTest::keyClick(edit, Qt::Key_Return);
    } else if (verb == QLatin1String("down")) {
        // On a closed combo box the key steps to the next entry, from "a" to "b" in the rows that
        // use it.
        QTest::keyClick(panel->findChild<QComboBox *>(), Qt::Key_Down);
    } else if (verb == QLatin1String("slide")) {
        // The drag itself is the slider's business; the release is what sends.
        auto *slider = panel->findChild<QSlider *>();
        // Sets the value first, so that the handle is already in place. The slider clamps it to
        // its range: "slide:150" on 0..99 leaves 99.
        slider->setValue(arg.toInt());
        // Pressing exactly on the handle and releasing at the same point ends a drag without
        // changing the value. A press on the groove would move the slider by a page instead.
        const QPoint at = handleCentre(slider);
        QTest::mousePress(slider, Qt::LeftButton, {}, at);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    } else if (verb == QLatin1String("dial")) {
        auto *dial = panel->findChild<QDial *>();
        const QPoint top(dial->width() / 2, 4);
        QTest::mousePress(dial, Qt::LeftButton, {}, top);
        QTest::mouseRelease(dial, Qt::LeftButton, {}, top);
    } else if (verb == QLatin1String("radio")) {
        // The argument is the button's position counted from 0. It must exist, because the height
        // is read from the button found.
        auto *button = panel->findChildren<QRadioButton *>().value(arg.toInt());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    } else if (verb == QLatin1String("send")) {
        QTest::mouseClick(sendButton(panel), Qt::LeftButton);
    }
}

} // namespace

// Qt Test runs each private slot as a test, with a slot ending in _data filling the table for its
// namesake, which then runs once per row. The tests build their own devices and panels, so they
// share nothing but the sync period.
class TestControlUi : public QObject
{
    Q_OBJECT
private slots:
    // The period is held by IotTiming for the whole process, so it is set once before the first
    // test and put back after the last.
    void initTestCase() { IotTiming::setSyncPeriod(500); }
    void cleanupTestCase() { IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod); }

    void dispatch_data();
    void dispatch();
    void userActions_data();
    void userActions();
    void stateMovesWidgets_data();
    void stateMovesWidgets();
    void statechangedFromDevice_data();
    void statechangedFromDevice();
    void blocks_data();
    void blocks();
    void ranges_data();
    void ranges();
    void choices_data();
    void choices();
    void textsArePlain();
    void stateAskedAfterConstruction();
    void deviceDeletedWhileStateWaits();
    void panelDeletedWhileStateWaits();
    void deadDisplaySendsNothing();
    void largeAndDeepDescriptions();
};

// Each expected string is one emitted signal: "info" with the text, "meas" with name and value,
// "cmd" with command, index and value, "add" with key and value. An empty list means that the
// message is ignored.
void TestControlUi::dispatch_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QStringList>("emitted");
    QTest::newRow("info") << QByteArray("info") << QByteArrayList{"hello", "x"} << QStringList{"info hello"};
    QTest::newRow("info without text") << QByteArray("info") << QByteArrayList{} << QStringList{};
    // Arguments beyond those needed, here the "x", are ignored.
    QTest::newRow("meas") << QByteArray("meas") << QByteArrayList{"t", "21.5", "x"} << QStringList{"meas t 21.5"};
    QTest::newRow("meas short") << QByteArray("meas") << QByteArrayList{"t"} << QStringList{};
    // The arguments are read in threes. A triple starting with "#" carries a key and a value
    // instead of a command, an index and a value.
    QTest::newRow("state and attribute")
        << QByteArray("statechanged") << QByteArrayList{"lamp", "1", "on", "#", "mode", "auto"}
        << QStringList{"cmd lamp 1 on", "add mode auto"};
    QTest::newRow("index 0") << QByteArray("statechanged") << QByteArrayList{"lamp", "0", "on"} << QStringList{};
    QTest::newRow("negative index") << QByteArray("statechanged") << QByteArrayList{"lamp", "-2", "on"}
                                    << QStringList{};
    // What was read before the bad index stays emitted, but nothing after it is, although the last
    // triple is valid on its own.
    QTest::newRow("index abc stops the rest")
        << QByteArray("statechanged") << QByteArrayList{"lamp", "2", "x", "lamp", "abc", "on", "lamp", "1", "y"}
        << QStringList{"cmd lamp 2 x"};
    // The count is checked before anything is emitted: with 4 arguments even the complete first
    // triple is lost.
    QTest::newRow("not a multiple of three") << QByteArray("statechanged")
                                             << QByteArrayList{"lamp", "1", "on", "lamp"} << QStringList{};
    // The empty command name in the second triple ends the reading, so "b" is not reached.
    QTest::newRow("empty first value stops")
        << QByteArray("statechanged") << QByteArrayList{"a", "1", "v", "", "1", "w", "b", "1", "z"}
        << QStringList{"cmd a 1 v"};
    QTest::newRow("# with empty key stops")
        << QByteArray("statechanged") << QByteArrayList{"#", "", "v", "a", "1", "w"} << QStringList{};
    QTest::newRow("other title") << QByteArray("measb") << QByteArrayList{"t", "1"} << QStringList{};
}

void TestControlUi::dispatch()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArrayList, args);
    QFETCH(QStringList, emitted);
    SimpleMsgDispatch dispatch;
    // Filled by the slots in the order of the signals, so the comparison checks the order as well
    // as the content.
    QStringList got;
    connect(&dispatch, &SimpleMsgDispatch::infoMsg, this, [&](const QByteArray &s) { got << "info " + s; });
    connect(&dispatch, &SimpleMsgDispatch::measurementMsg, this,
            [&](const QByteArray &s, const QByteArray &v) { got << "meas " + s + " " + v; });
    connect(&dispatch, &SimpleMsgDispatch::commandStateChanged, this,
            [&](const QByteArray &c, int i, const QByteArray &v) {
                got << "cmd " + c + " " + QByteArray::number(i) + " " + v;
            });
    connect(&dispatch, &SimpleMsgDispatch::additionalStateChanged, this,
            [&](const QByteArray &k, const QByteArray &v) { got << "add " + k + " " + v; });
    // The connections are direct, so all signals have been handled when this call returns.
    dispatch.onNewMessageFromDevice(Message(title, args));
    QCOMPARE(got, emitted);
}

// A command "set" whose parameters are a hidden "h" (value "hv"), the parameter under test and
// an unknown kind, so the arguments show every value in order.
void TestControlUi::userActions_data()
{
    QTest::addColumn<ControlParam::Type>("type");
    QTest::addColumn<QByteArrayList>("attributes");
    QTest::addColumn<bool>("forceBtn");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QList<QByteArrayList>>("sent");
    // Builds the full command expected for one value of the tested parameter: "hv" comes from the
    // hidden parameter in front, "null" from the unknown kind behind.
    const auto args = [](const QByteArray &v) { return QByteArrayList{"set", "hv", v, "null"}; };
    QTest::newRow("checkbox defaults") << ControlParam::CHECKBOX << QByteArrayList{} << false
                                       << QStringList{"check", "check"}
                                       << QList<QByteArrayList>{args("1"), args("0")};
    QTest::newRow("checkbox on/off") << ControlParam::CHECKBOX << QByteArrayList{"onValue=on", "offValue=off"}
                                     << false << QStringList{"check"} << QList<QByteArrayList>{args("on")};
    // An empty onValue counts as not given, so the default "1" is sent rather than an empty
    // argument.
    QTest::newRow("checkbox empty on value keeps 1")
        << ControlParam::CHECKBOX << QByteArrayList{"onValue=", "offValue=off"} << false << QStringList{"check"}
        << QList<QByteArrayList>{args("1")};
    // Two actions but one command: the click on the box only changes the value that the button
    // sends later.
    QTest::newRow("checkbox with button waits for it")
        << ControlParam::CHECKBOX << QByteArrayList{} << true << QStringList{"check", "send"}
        << QList<QByteArrayList>{args("1")};
    QTest::newRow("text edit needs its button")
        << ControlParam::TEXT_EDIT << QByteArrayList{} << false << QStringList{"type:hello world", "send"}
        << QList<QByteArrayList>{args("hello world")};
    QTest::newRow("select sends the value, not the title")
        << ControlParam::SELECT << QByteArrayList{"values=a|b|c", "titles=A|B|C"} << false << QStringList{"down"}
        << QList<QByteArrayList>{args("b")};
    // With 3 values and 2 titles the titles cannot be paired, yet the second entry still sends its
    // value "b".
    QTest::newRow("select titles count differs")
        << ControlParam::SELECT << QByteArrayList{"values=a|b|c", "titles=A|B"} << false << QStringList{"down"}
        << QList<QByteArrayList>{args("b")};
    QTest::newRow("select with button") << ControlParam::SELECT << QByteArrayList{"values=a|b"} << true
                                        << QStringList{"down", "send"} << QList<QByteArrayList>{args("b")};
    QTest::newRow("slider sends on release") << ControlParam::SLIDER << QByteArrayList{"min=0", "max=100"} << false
                                             << QStringList{"slide:50"} << QList<QByteArrayList>{args("50")};
    QTest::newRow("slider with button sends on the button")
        << ControlParam::SLIDER << QByteArrayList{"min=0", "max=100"} << true << QStringList{"slide:30", "send"}
        << QList<QByteArrayList>{args("30")};
    // A range with min 200 and max 100 is dropped as a whole and 0..99 stays, so 150 is clamped to
    // 99.
    QTest::newRow("slider min above max keeps defaults")
        << ControlParam::SLIDER << QByteArrayList{"min=200", "max=100"} << false << QStringList{"slide:150"}
        << QList<QByteArrayList>{args("99")};
    // The value " x " is sent trimmed. The first button starts checked, so the second is clicked
    // first and each click really changes the choice.
    QTest::newRow("radio sends the value") << ControlParam::RADIO << QByteArrayList{"values= x |y", "titles=X|Y"}
                                           << false << QStringList{"radio:1", "radio:0"}
                                           << QList<QByteArrayList>{args("y"), args("x")};
    // Both values are blank after trimming and are dropped, which leaves a single choice with the
    // value "0".
    QTest::newRow("radio blank values only") << ControlParam::RADIO << QByteArrayList{"values= | "} << true
                                             << QStringList{"send"} << QList<QByteArrayList>{args("0")};
    // Neither hidden nor unknown parameters count as visible, so the block is reduced to a button.
    QTest::newRow("only hidden: a button") << ControlParam::HIDDEN << QByteArrayList{"value=v2"} << false
                                           << QStringList{"send"} << QList<QByteArrayList>{args("v2")};
}

void TestControlUi::userActions()
{
    QFETCH(ControlParam::Type, type);
    QFETCH(QByteArrayList, attributes);
    QFETCH(bool, forceBtn);
    QFETCH(QStringList, actions);
    QFETCH(QList<QByteArrayList>, sent);
    Device d;
    ControlParam unknown = makeParam(ControlParam::BAD);
    const ControlsGroup group = groupOf({makeControl(
        "set", {makeParam(ControlParam::HIDDEN, {"value=hv"}), makeParam(type, attributes, "p"), unknown}, forceBtn)});
    ControlUi panel(d.device.get(), group);
    panel.resize(400, 300);
    panel.show();
    // Clicks are aimed by widget geometry, which is settled once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTRY_VERIFY(!panel.isWaitingForState());
    for (const QString &action : qAsConst(actions)) {
        act(&panel, action);
        // Checked after each step, so a command sent too early is caught at the action that caused
        // it.
        if (action.startsWith(QLatin1String("send")) == false && forceBtn)
            QCOMPARE(d.commands.size(), 0);   // nothing goes before the button
    }
    // No event loop runs in between, so a click has to reach the device before it returns.
    // Comparing the whole list also catches an extra or repeated command.
    QCOMPARE(d.commands, sent);
}

// "initial" is reported by the device at start, "state" arrives later as a change, and "value" is
// what the element must hold afterwards.
void TestControlUi::stateMovesWidgets_data()
{
    QTest::addColumn<ControlParam::Type>("type");
    QTest::addColumn<QByteArrayList>("attributes");
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("checkbox on") << ControlParam::CHECKBOX << QByteArrayList{"onValue=on", "offValue=off"}
                                 << QByteArray("off") << QByteArray("on") << QByteArray("on");
    // Text that is neither onValue nor offValue leaves the box as it was, here checked.
    QTest::newRow("checkbox other text") << ControlParam::CHECKBOX << QByteArrayList{"onValue=on", "offValue=off"}
                                         << QByteArray("on") << QByteArray("maybe") << QByteArray("on");
    // Markup must come back unchanged, as plain characters.
    QTest::newRow("text") << ControlParam::TEXT_EDIT << QByteArrayList{} << QByteArray("")
                          << QByteArray("<b>x</b>") << QByteArray("<b>x</b>");
    QTest::newRow("select by value with titles") << ControlParam::SELECT
                                                 << QByteArrayList{"values=a|b|c", "titles=A|B|C"}
                                                 << QByteArray("a") << QByteArray("c") << QByteArray("c");
    // "B" is not among the values, so it is looked up in the titles; the element then reports the
    // matching value "b", not the title.
    QTest::newRow("select by title") << ControlParam::SELECT << QByteArrayList{"values=a|b|c", "titles=A|B|C"}
                                     << QByteArray("a") << QByteArray("B") << QByteArray("b");
    QTest::newRow("select no match keeps") << ControlParam::SELECT << QByteArrayList{"values=a|b|c"}
                                           << QByteArray("b") << QByteArray("z") << QByteArray("b");
    // Only max is given; 150 fits in 0..200 but would have been cut to 99 by the default range.
    QTest::newRow("slider") << ControlParam::SLIDER << QByteArrayList{"max=200"} << QByteArray("0")
                            << QByteArray("150") << QByteArray("150");
    // Text that is not a number must not be taken for 0, which is why the slider starts at 40.
    QTest::newRow("slider text ignored") << ControlParam::SLIDER << QByteArrayList{} << QByteArray("40")
                                         << QByteArray("abc") << QByteArray("40");
    // A number outside the range is clamped, not ignored: 50 becomes 10.
    QTest::newRow("slider clamps") << ControlParam::SLIDER << QByteArrayList{"min=0", "max=10"} << QByteArray("0")
                                   << QByteArray("50") << QByteArray("10");
    QTest::newRow("dial") << ControlParam::DIAL << QByteArrayList{} << QByteArray("0") << QByteArray("33")
                          << QByteArray("33");
    QTest::newRow("radio by value with titles") << ControlParam::RADIO << QByteArrayList{"values=x|y", "titles=X|Y"}
                                                << QByteArray("x") << QByteArray("y") << QByteArray("y");
    QTest::newRow("radio by title") << ControlParam::RADIO << QByteArrayList{"values=x|y", "titles=X|Y"}
                                    << QByteArray("y") << QByteArray("X") << QByteArray("x");
    // A radio group must keep one button checked, so an unknown value does not clear the choice.
    QTest::newRow("radio no match keeps a button")
        << ControlParam::RADIO << QByteArrayList{"values=x|y"} << QByteArray("y") << QByteArray("q")
        << QByteArray("y");
    QTest::newRow("hidden") << ControlParam::HIDDEN << QByteArrayList{"value=a"} << QByteArray("a")
                            << QByteArray("b") << QByteArray("b");
}

void TestControlUi::stateMovesWidgets()
{
    QFETCH(ControlParam::Type, type);
    QFETCH(QByteArrayList, attributes);
    QFETCH(QByteArray, initial);
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, value);
    Device d;
    // The device's state at start sets the widget; a "statechanged" then moves it.
    d.state = {"set", "1", initial};
    ControlUi panel(d.device.get(), groupOf({makeControl("set", {makeParam(type, attributes)}, true)}));
    QTRY_VERIFY(!panel.isWaitingForState());
    IParamElement *element = firstCommand(panel.rootElement())->paramElements().first();
    QCOMPARE(element->value(), initial);
    d.device->inject(Message("statechanged", {"set", "1", state}));
    // Compared right after inject(), so the change has to reach the widget within that call.
    QCOMPARE(element->value(), value);
    // A change that comes from the device must not be sent back to it as a command.
    QCOMPARE(d.commands.size(), 0);
}

void TestControlUi::statechangedFromDevice_data()
{
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArrayList>("values");   // of lamp's two parameters, and of the second lamp block
    // Index 1 reaches the first parameter of both blocks named "lamp". The "#" triple that follows
    // touches no widget.
    QTest::newRow("both blocks of lamp") << QByteArrayList{"lamp", "1", "7", "#", "mode", "auto"}
                                         << QByteArrayList{"7", "0", "7"};
    // The nested block has a single parameter, so index 2 lies beyond it and its value stays "0".
    QTest::newRow("second parameter") << QByteArrayList{"lamp", "2", "9"} << QByteArrayList{"0", "9", "0"};
    QTest::newRow("index 0") << QByteArrayList{"lamp", "0", "7"} << QByteArrayList{"0", "0", "0"};
    QTest::newRow("beyond the parameters") << QByteArrayList{"lamp", "5", "7"} << QByteArrayList{"0", "0", "0"};
    // The stray fourth argument invalidates the whole message, including its complete first
    // triple.
    QTest::newRow("count not a multiple of 3") << QByteArrayList{"lamp", "1", "7", "lamp"}
                                               << QByteArrayList{"0", "0", "0"};
    QTest::newRow("other command") << QByteArrayList{"fan", "1", "7"} << QByteArrayList{"0", "0", "0"};
}

void TestControlUi::statechangedFromDevice()
{
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArrayList, values);
    Device d;
    // The same command appears twice: at the top with a slider and a dial, and in a nested group
    // with a slider alone.
    ControlsGroup root;
    root.elements.append(ControlsGroup::Element(new CommandControl(makeControl(
        "lamp", {makeParam(ControlParam::SLIDER), makeParam(ControlParam::DIAL)}))));
    auto *inner = new ControlsGroup(groupOf({makeControl("lamp", {makeParam(ControlParam::SLIDER)})}, "inner"));
    root.elements.append(ControlsGroup::Element(inner));
    ControlUi panel(d.device.get(), root);
    QTRY_VERIFY(!panel.isWaitingForState());
    d.device->inject(Message("statechanged", args));
    const auto top = firstCommand(panel.rootElement())->paramElements();
    // The children follow the order of the description, so position 1 is the nested group; the
    // cast depends on that.
    const auto nested = firstCommand(static_cast<ControlUiGroup *>(panel.rootElement()->childElements().at(1)));
    // The outer parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QByteArrayList{top[0]->value(), top[1]->value(), nested->paramElements().first()->value()}), values);
    QCOMPARE(d.commands.size(), 0);
}

// The rows show the order in which the button's text is chosen: the button text, then the title,
// then "Send". A block without visible parameters uses its title alone, even when that is empty.
void TestControlUi::blocks_data()
{
    QTest::addColumn<QList<ControlParam>>("params");
    QTest::addColumn<bool>("forceBtn");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("buttonText");
    QTest::addColumn<bool>("sendOnChange");
    QTest::addColumn<QString>("button");   // the send button's text; empty: none
    const ControlParam slider = makeParam(ControlParam::SLIDER);
    // One visible parameter that can send by itself needs no button, so the given text "Go"
    // appears nowhere.
    QTest::newRow("single slider") << QList<ControlParam>{slider} << false << QByteArray("Dim") << QByteArray("Go")
                                   << true << QString();
    QTest::newRow("forced button, title") << QList<ControlParam>{slider} << true << QByteArray("Dim")
                                          << QByteArray() << false << QString("Dim");
    QTest::newRow("forced button, button text") << QList<ControlParam>{slider} << true << QByteArray("Dim")
                                                << QByteArray("Go") << false << QString("Go");
    QTest::newRow("forced button, no title") << QList<ControlParam>{slider} << true << QByteArray() << QByteArray()
                                             << false << QString("Send");
    QTest::newRow("text edit always has one") << QList<ControlParam>{makeParam(ControlParam::TEXT_EDIT)} << false
                                              << QByteArray() << QByteArray() << false << QString("Send");
    // Two visible parameters need a button. QPushButton takes a single "&" as a shortcut mark, so
    // it is doubled to be shown as itself.
    QTest::newRow("two visible") << QList<ControlParam>{slider, makeParam(ControlParam::CHECKBOX)} << false
                                 << QByteArray("A & B") << QByteArray() << false << QString("A && B");
    QTest::newRow("hidden only: the title") << QList<ControlParam>{makeParam(ControlParam::HIDDEN)} << false
                                            << QByteArray("Reset") << QByteArray("x") << false << QString("Reset");
    QTest::newRow("nothing at all: empty title") << QList<ControlParam>{} << false << QByteArray() << QByteArray()
                                                 << false << QString("");
}

void TestControlUi::blocks()
{
    QFETCH(QList<ControlParam>, params);
    QFETCH(bool, forceBtn);
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, buttonText);
    QFETCH(bool, sendOnChange);
    QFETCH(QString, button);
    ControlUiCommand command(makeControl("c", params, forceBtn, title, buttonText));
    QCOMPARE(command.sendsOnChange(), sendOnChange);
    QWidget *w = command.widget();
    QVERIFY(w);
    // Without visible parameters the block's widget is the button itself. findChildren() does not
    // return the widget it is called on, so this case is looked at separately.
    auto *asButton = qobject_cast<QPushButton *>(w);
    const auto buttons = w->findChildren<QPushButton *>();
    if (sendOnChange) {
        QVERIFY(!asButton);
        QVERIFY(buttons.isEmpty());
    } else {
        // "-" stands for no button found, to tell that apart from a button whose text is empty, as
        // the last row expects.
        const QString text = asButton ? asButton->text() : buttons.value(0) ? buttons.value(0)->text() : QString("-");
        QCOMPARE(text, button);
    }
}

void TestControlUi::ranges_data()
{
    QTest::addColumn<ControlParam::Type>("type");
    QTest::addColumn<QByteArrayList>("attributes");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("step");
    QTest::newRow("given") << ControlParam::SLIDER << QByteArrayList{"min=-5", "max=5", "step=2"} << -5 << 5 << 2;
    // The missing max falls back to 99, giving 10..99.
    QTest::newRow("min only keeps max") << ControlParam::SLIDER << QByteArrayList{"min=10"} << 10 << 99 << 1;
    // Neither bound is kept when they contradict each other; the result is the default 0..99, not
    // 10..99 or 0..5.
    QTest::newRow("min above max") << ControlParam::SLIDER << QByteArrayList{"min=10", "max=5"} << 0 << 99 << 1;
    QTest::newRow("step 0") << ControlParam::SLIDER << QByteArrayList{"step=0"} << 0 << 99 << 1;
    QTest::newRow("negative step") << ControlParam::DIAL << QByteArrayList{"step=-3"} << 0 << 99 << 1;
    // Each attribute must be a plain integer. "2e1" is 20 as a floating point number, but is
    // refused here and the step stays 1.
    QTest::newRow("not integers") << ControlParam::DIAL << QByteArrayList{"min=1.5", "max=x", "step=2e1"} << 0 << 99
                                  << 1;
}

void TestControlUi::ranges()
{
    QFETCH(ControlParam::Type, type);
    QFETCH(QByteArrayList, attributes);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, step);
    // The caller owns the element that the factory returns.
    std::unique_ptr<IParamElement> element(makeParamElement(makeParam(type, attributes)));
    // QSlider and QDial share this base class, so one lookup serves both kinds.
    auto *slider = element->widget()->findChild<QAbstractSlider *>();
    QVERIFY(slider);
    QCOMPARE(slider->minimum(), min);
    QCOMPARE(slider->maximum(), max);
    QCOMPARE(slider->singleStep(), step);
    if (auto *s = qobject_cast<QSlider *>(slider))
        QCOMPARE(s->orientation(), Qt::Horizontal);
}

// "texts" are the labels on screen and "value" is what the element reports before any user action,
// that is, its first choice.
void TestControlUi::choices_data()
{
    QTest::addColumn<ControlParam::Type>("type");
    QTest::addColumn<QByteArrayList>("attributes");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("select titles") << ControlParam::SELECT << QByteArrayList{"values=1|2", "titles=One|Two"}
                                   << QStringList{"One", "Two"} << QByteArray("1");
    // Titles are used only when there is one for each value; otherwise the values serve as labels.
    QTest::newRow("select counts differ") << ControlParam::SELECT << QByteArrayList{"values=1|2|3", "titles=a|b"}
                                          << QStringList{"1", "2", "3"} << QByteArray("1");
    // A select keeps empty parts, unlike a radio group, so its first entry is empty and so is its
    // value.
    QTest::newRow("select empty part kept") << ControlParam::SELECT << QByteArrayList{"values=|b"}
                                            << QStringList{"", "b"} << QByteArray("");
    QTest::newRow("select no values") << ControlParam::SELECT << QByteArrayList{} << QStringList{} << QByteArray();
    // Values are trimmed and blank ones dropped: " a | |c" leaves "a" and "c".
    QTest::newRow("radio trimmed, blanks dropped") << ControlParam::RADIO << QByteArrayList{"values= a | |c"}
                                                   << QStringList{"a", "c"} << QByteArray("a");
    QTest::newRow("radio blank only") << ControlParam::RADIO << QByteArrayList{"values= || "} << QStringList{"0"}
                                      << QByteArray("0");
    QTest::newRow("radio no attribute") << ControlParam::RADIO << QByteArrayList{} << QStringList{"0"}
                                        << QByteArray("0");
    // Only values are trimmed; the title keeps its leading space.
    QTest::newRow("radio titles not trimmed") << ControlParam::RADIO << QByteArrayList{"values=a|b", "titles= A|B"}
                                              << QStringList{" A", "B"} << QByteArray("a");
    QTest::newRow("radio titles count differs") << ControlParam::RADIO << QByteArrayList{"values=a|b", "titles=A"}
                                                << QStringList{"a", "b"} << QByteArray("a");
}

void TestControlUi::choices()
{
    QFETCH(ControlParam::Type, type);
    QFETCH(QByteArrayList, attributes);
    QFETCH(QStringList, texts);
    QFETCH(QByteArray, value);
    std::unique_ptr<IParamElement> element(makeParamElement(makeParam(type, attributes)));
    // An element has either a combo box or radio buttons, so one of the two loops below adds
    // nothing.
    QStringList shown;
    if (auto *combo = element->widget()->findChild<QComboBox *>()) {
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
    }
    const auto radios = element->widget()->findChildren<QRadioButton *>();
    for (QRadioButton *r : radios)
        shown << r->text();
    if (!radios.isEmpty())
        QVERIFY(radios.first()->isChecked());
    QCOMPARE(shown, texts);
    QCOMPARE(element->value(), value);
}

void TestControlUi::textsArePlain()
{
    Device d;
    // Holds both a tag and a line break. If a label guessed its format, the tag would be turned
    // into bold text.
    const QByteArray markup = "<b>bold</b>\nnext line";
    ControlsGroup group = groupOf({makeControl("c", {makeParam(ControlParam::SLIDER, {}, markup),
                                                      makeParam(ControlParam::RADIO, {"values=a"}, markup)},
                                               false, markup)},
                                  markup);
    ControlUi panel(d.device.get(), group);
    const auto labels = panel.findChildren<QLabel *>();
    // One label for each titled parameter. The command's title is not a label: it appears on the
    // send button, which two visible parameters bring with them.
    QCOMPARE(labels.size(), 2);
    for (QLabel *label : labels) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QString::fromUtf8(markup));
    }
    QCOMPARE(qobject_cast<QGroupBox *>(panel.rootElement()->widget())->title(), QString::fromUtf8(markup));
    // The text has no "&", so nothing is doubled and it can be compared as it is.
    QCOMPARE(panel.findChildren<QPushButton *>().last()->text(), QString::fromUtf8(markup));
}

void TestControlUi::stateAskedAfterConstruction()
{
    Device d;
    d.state = {"set", "1", "42"};
    ControlUi panel(d.device.get(), groupOf({makeControl("set", {makeParam(ControlParam::SLIDER)})}));
    // The constructor asked nothing and waited for nothing.
    QVERIFY(panel.isWaitingForState());
    // No event loop has run since the constructor, so the query is still to come.
    QCOMPARE(d.stateQueries(), 0);
    QSlider *slider = panel.findChild<QSlider *>();
    QCOMPARE(slider->value(), 0);
    QTRY_COMPARE(slider->value(), 42);
    QVERIFY(!panel.isWaitingForState());
    // The panel has exactly one query to its name once the state has arrived.
    QCOMPARE(d.stateQueries(), 1);

    // A device not connected is not asked.
    ScriptedDevice offline;
    ControlUi idle(&offline, groupOf({makeControl("set", {makeParam(ControlParam::SLIDER)})}));
    QVERIFY(!idle.isWaitingForState());
    // Gives a postponed query the chance to run before checking that nothing was sent.
    QCoreApplication::processEvents();
    QVERIFY(offline.sent.isEmpty());
}

void TestControlUi::deviceDeletedWhileStateWaits()
{
    Device d;
    // The query stays unanswered, so the wait can end only through the loss of the device.
    d.holdState = true;
    // Created on the heap so that the guard can show that losing the device does not take the
    // panel with it.
    auto *panel = new ControlUi(d.device.get(), groupOf({makeControl("set", {makeParam(ControlParam::CHECKBOX)})}));
    QPointer<ControlUi> guard(panel);
    // The device goes while the panel waits for its state.
    d.onStateAsked = [&d] { d.device.reset(); };
    QTRY_VERIFY(!d.device);
    QTRY_VERIFY(!panel->isWaitingForState());
    QVERIFY(guard);
    // The panel must forget the deleted device instead of keeping a dangling pointer.
    QCOMPARE(panel->device(), nullptr);
    panel->show();
    auto *box = panel->findChild<QCheckBox *>();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(box->isChecked());   // a dead display, which sends nothing
    delete panel;
}

void TestControlUi::panelDeletedWhileStateWaits()
{
    Device d;
    d.holdState = true;
    QPointer<ControlUi> panel(
        new ControlUi(d.device.get(), groupOf({makeControl("set", {makeParam(ControlParam::SLIDER)})})));
    // The panel goes while it waits for the state; the answer comes after.
    d.onStateAsked = [&] {
        delete panel.data();
        // No command has been sent, so the last call is the "#state" query. Its id is needed for
        // the late answer to be matched to it.
        const QByteArray callId = d.device->sentTitled("call").last().args.first();
        d.device->injectLater(Message("ok", {callId, "set", "1", "5"}));
    };
    QTRY_VERIFY(!panel);
    // The device still takes in the answer after the panel has gone: parameter 1 of "set" becomes
    // "5".
    QTRY_COMPARE(d.device->currentState().commandParams.value("set").value(1), QByteArray("5"));
}

void TestControlUi::deadDisplaySendsNothing()
{
    Device d;
    ControlUi panel(d.device.get(), groupOf({makeControl("set", {makeParam(ControlParam::SLIDER)}, true, "Go")}));
    QTRY_VERIFY(!panel.isWaitingForState());
    panel.show();
    QTest::mouseClick(sendButton(&panel), Qt::LeftButton);
    // The untouched slider sends its starting value 0, which proves that the button works while
    // the device is there.
    QCOMPARE(d.commands, (QList<QByteArrayList>{{"set", "0"}}));
    // Attached after the first click, so the count below covers the second click alone.
    QSignalSpy executed(panel.rootElement(), &ControlUiElement::executeCommand);
    d.device.reset();
    QCOMPARE(panel.device(), nullptr);
    QTest::mouseClick(sendButton(&panel), Qt::LeftButton);
    QCOMPARE(executed.size(), 1);   // the block still reacts; the panel sends it nowhere
    QVERIFY(panel.isVisible());
}

void TestControlUi::largeAndDeepDescriptions()
{
    Device d;
    // The state is for the last of the 1000 commands, so the whole list has to be searched to
    // apply it.
    d.state = {"c999", "1", "7"};
    QList<CommandControl> many;
    for (int i = 0; i < 1000; ++i)
        many.append(makeControl("c" + QByteArray::number(i), {makeParam(ControlParam::SLIDER)}));
    ControlUi wide(d.device.get(), groupOf(many));
    QCOMPARE(countCommands(wide.rootElement()), 1000);
    QTRY_VERIFY(!wide.isWaitingForState());
    // Sliders are found in the order they were built, so the last one belongs to "c999".
    QCOMPARE(wide.findChildren<QSlider *>().last()->value(), 7);

    // As deep as the description readers let a group be; the deepest command follows the state.
    QByteArray xml;
    // Opens exactly as many nested groups as the reader allows; the second loop closes the same
    // number.
    for (int i = 0; i < ControlsDescription::maxGroupDepth; ++i)
        xml += "<group title=\"g" + QByteArray::number(i) + "\">";
    xml += "<control command=\"deep\"><param type=\"slider\"/></control>";
    for (int i = 0; i < ControlsDescription::maxGroupDepth; ++i)
        xml += "</group>";
    ControlsGroup deep;
    QVERIFY(ControlsDescription::parseXml("<controls>" + xml + "</controls>", deep));
    ControlUi tall(d.device.get(), deep);
    ControlUiCommand *command = firstCommand(tall.rootElement());
    QVERIFY(command);
    // Sent without waiting for this panel's own state, which names only "c999" and so cannot
    // change the value of "deep".
    d.device->inject(Message("statechanged", {"deep", "1", "12"}));
    QCOMPARE(command->paramElements().first()->value(), QByteArray("12"));
}

// Supplies main() with an application object, which widgets need, and runs the test class.
QTEST_MAIN(TestControlUi)
#include "tst_controlui.moc"
