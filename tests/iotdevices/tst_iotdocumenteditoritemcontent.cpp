// The device-bound contents of dashboard item frames over the program's own controller: a real
// storages folder with a continuous storage for the view items, the scripted firmware on a pty
// for the control, command and user command items; devices that are not there leave their
// placeholders.
#include "devicecommandwidget.h"
#include "devicecontrolwidget.h"
#include "deviceusercommandwidget.h"
#include "dialoganswerer.h"
#include "ilinkselector.h"
#include "statepixmaps.h"
#include "fsstoragesdatabase.h"
#include "iotdevicescontroller.h"
#include "iotdocumentdata.h"
#include "iotdocumenteditoritem.h"
#include "iotdocumenteditoritemtoolbar.h"
#include "localdevicessource.h"
#include "ptyfirmware.h"
#include "sensorstorage.h"
#include "sensordataview.h"
#include "testhome.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using namespace SensorStorageTypes;

namespace {

// Milliseconds, used for the steps that depend on the scripted firmware answering over the pty.
// The other retried checks keep Qt Test's default timeout.
const int wait = 60000;
// The firmware's configuration takes this text and the controller is asked for the QUuid parsed
// from it, so both sides name the same device. It has to stay above lampId, which is initialised
// from it.
const QByteArray lampIdText = "{a1b2c3d4-0000-4000-8000-0000000000a7}";
const QUuid lampId(lampIdText);

SensorDef sensorOf(const QByteArray &name, const QByteArray &type)
{
    SensorDef sensor;
    sensor.name = name;
    sensor.type.fromString(type);
    return sensor;
}

// Looks through all labels below the widget for an exact text match. isVisibleTo() leaves out
// labels hidden inside the widget, so a placeholder that still exists but is hidden does not
// count.
bool showsPlaceholder(QWidget *widget, const QString &text)
{
    for (QLabel *label : widget->findChildren<QLabel *>())
        if (label->isVisibleTo(widget) && label->text() == text)
            return true;
    return false;
}

// Takes web addresses only and records what it was asked and what it opened.
class RecordingWebSelector final : public ILinkSelector
{
public:
    StatePixmaps icon() override { return StatePixmaps(); }
    QString title() override { return QStringLiteral("web"); }
    QString shortName() override { return QStringLiteral("web"); }
    ILinkSelectorWidget *createWidget(QWidget *) override { return nullptr; }
    bool acceptsLink(const QString &link) override
    {
        // Recorded before the decision, so refused links are listed too. Comparing asked with
        // opened then tells a link that was refused from one that never arrived here.
        asked << link;
        return link.startsWith(QLatin1String("http://"));
    }
    bool fixLink(QString &) override { return false; }
    void openLink(const QString &link, QWidget *) override { opened << link; }

    QStringList asked;
    QStringList opened;
};

} // namespace

// Each test fills m_document with items, calls showFrames() to build one frame per item, and then
// checks the frame's content widget, its placeholder or what reached the device. init() and
// cleanup() run around every test, so no storage, device or item carries over to the next one.
class TestIotDocumentEditorItemContent : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void devicesThatAreNotThere();
    void userCommandReachesTheDevice();
    void viewShowsTheStoredSensor();
    void viewDoubleClickShowsTheDefaultView();
    void linkClicksOnlyAskTheSelectors();

private:
    // Returns the root frame, or null if the window was not exposed in time. m_root keeps
    // ownership. Items must be in m_document before the call, as frames are made only for the
    // children found then.
    IotDocumentEditorItem *showFrames();

    // Declared from the folder up to the frames that depend on the rest. Members are destroyed in
    // reverse, which gives the same order as cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<IotDevicesController> m_iot;
    IotDocumentData m_document;
    std::unique_ptr<IotDocumentEditorItem> m_root;
};

void TestIotDocumentEditorItemContent::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_iot = std::make_unique<IotDevicesController>(StoragesSet(), nullptr, QList<ILinkSelector *>(),
                                                   nullptr, nullptr);
    // The folder has to exist before the controller opens its storages in it. If a check in init()
    // fails, Qt Test does not run the test function.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("IotDevices"))));
    m_iot->openUserStorages(m_dir->filePath(QStringLiteral("IotDevices")));
    QVERIFY(m_iot->localStorages()->isOpened());
    m_document.root.clear();
    m_document.root.layout = IotDocumentDataItemGroup::VERT;
}

void TestIotDocumentEditorItemContent::cleanup()
{
    // Frames were built with raw pointers to the document's items and to the controller, so they
    // go first. The temporary folder goes last, once the controller that opened storages in it is
    // gone.
    m_root.reset();
    m_document.root.clear();
    m_iot.reset();
    m_dir.reset();
}

IotDocumentEditorItem *TestIotDocumentEditorItemContent::showFrames()
{
    m_root = std::make_unique<IotDocumentEditorItem>(m_iot.get(), &m_document.root, nullptr);
    // Passing the root frame as parent is what ties each new frame to m_root. The frames follow
    // the order of the document's items, so tests can find them by index.
    for (IotDocumentDataItemBase *child : m_document.root.children())
        new IotDocumentEditorItem(m_iot.get(), child, m_root.get());
    m_root->resize(640, 600);
    m_root->show();
    if (!QTest::qWaitForWindowExposed(m_root.get()))
        return nullptr;
    return m_root.get();
}

void TestIotDocumentEditorItemContent::devicesThatAreNotThere()
{
    // A fresh random id matches nothing in the new storages folder, and no firmware is started in
    // this test.
    const QUuid absent = QUuid::createUuid();
    auto *control = new IotDocumentDataItemControl;
    control->deviceId = absent;
    control->title = QStringLiteral("controls");
    auto *command = new IotDocumentDataItemCommand;
    command->deviceId = absent;
    command->control.command = "blink";
    auto *user = new IotDocumentDataItemUserCommand;
    user->deviceId = absent;
    user->command = "blink";
    user->buttonText = "Blink";
    auto *view = new IotDocumentDataItemView;
    view->deviceId = absent;
    view->sensorName = QStringLiteral("temp");
    // The order here fixes the indexes used below: 0 is the control, 1 the command, 2 the user
    // command and 3 the view.
    for (IotDocumentDataItemBase *item : QList<IotDocumentDataItemBase *>{control, command, user, view})
        m_document.root.addItem(item);
    QVERIFY(showFrames());

    const QList<IotDocumentEditorItem *> &frames = m_root->children();
    QCOMPARE(frames.size(), 4);
    QVERIFY(frames[0]->findChild<DeviceControlWidget *>());
    // Control and command frames hold their device widget as a descendant but report no content
    // widget. User command and view frames report theirs even without a device or storage.
    QVERIFY(!frames[0]->contentWidget());
    QVERIFY(showsPlaceholder(frames[0], QStringLiteral("Device not connected")));
    QVERIFY(frames[1]->findChild<DeviceCommandWidget *>());
    QVERIFY(!frames[1]->contentWidget());
    QVERIFY(showsPlaceholder(frames[1], QStringLiteral("Device not connected")));
    QVERIFY(qobject_cast<DeviceUserCommandWidget *>(frames[2]->contentWidget()));
    QVERIFY(showsPlaceholder(frames[2], QStringLiteral("Device not connected")));
    auto *sensorView = qobject_cast<SensorDataView *>(frames[3]->contentWidget());
    QVERIFY(sensorView);
    QVERIFY(showsPlaceholder(frames[3], QStringLiteral("No storage found")));
    // Refreshing what is not there changes nothing.
    frames[2]->refreshUserCommand();
    frames[3]->refreshView();
    QTRY_VERIFY(showsPlaceholder(frames[2], QStringLiteral("Device not connected")));
    QTRY_VERIFY(showsPlaceholder(frames[3], QStringLiteral("No storage found")));

    // A view's math document goes out through its frame.
    QSignalSpy math(frames[3], &IotDocumentEditorItem::saveMathDocument);
    // Emitted directly on the inner view, with the spy already on the frame, so a count of 1 shows
    // the signal is passed on exactly once.
    emit sensorView->saveMathDocument(GraphicData());
    QCOMPARE(math.count(), 1);
}

void TestIotDocumentEditorItemContent::userCommandReachesTheDevice()
{
    // Declared before the firmware so that it is destroyed after it, as the firmware works in this
    // folder.
    QTemporaryDir ptyFolder;
    PtyFirmware firmware(ptyFolder.path());
    QJsonObject config = PtyFirmware::deviceConfig(lampIdText, "lamp");
    config.insert(QStringLiteral("commands"), QJsonObject{{QStringLiteral("blink"), QJsonArray{}}});
    QVERIFY2(firmware.start(config), qPrintable(firmware.errorString()));
    QVERIFY(m_iot->localSource()->identifyTty(firmware.portName().toUtf8()));
    // The device may not be known yet when identifyTty() returns, so the pointer is checked before
    // isReady() on every retry.
    QTRY_VERIFY_WITH_TIMEOUT(m_iot->findDevice(lampId) && m_iot->findDevice(lampId)->isReady(), wait);

    auto *user = new IotDocumentDataItemUserCommand;
    user->deviceId = lampId;
    user->title = QStringLiteral("lamp");
    user->command = "blink";
    // The empty middle argument checks that it keeps its place: if it were dropped, "fast" would
    // arrive second instead of third.
    user->args = QByteArrayList{"3", "", "fast"};
    user->buttonText = "Blink";
    m_document.root.addItem(user);
    QVERIFY(showFrames());
    IotDocumentEditorItem *frame = m_root->children().first();
    auto *widget = qobject_cast<DeviceUserCommandWidget *>(frame->contentWidget());
    QVERIFY(widget);
    QTRY_VERIFY(widget->button());
    QCOMPARE(widget->button()->text(), QStringLiteral("Blink"));

    QTest::mouseClick(widget->button(), Qt::LeftButton);
    // Finds the first received call whose third field is "blink" and drops the two fields before
    // it, so {a, b, "blink", "3", "", "fast"} becomes {"blink", "3", "", "fast"}. value(2) gives
    // an empty array for shorter calls, which are skipped. An empty result means no such call has
    // arrived yet.
    auto blinkCall = [&firmware] {
        for (const QByteArrayList &call : firmware.receivedTitled("call"))
            if (call.value(2) == "blink")
                return call.mid(2);
        return QByteArrayList();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!blinkCall().isEmpty(), wait);
    QCOMPARE(blinkCall(), (QByteArrayList{"blink", "3", "", "fast"}));
    // The call has to end before the item is changed, so the refresh below is checked on an idle
    // widget.
    QTRY_VERIFY_WITH_TIMEOUT(!widget->isCallRunning(), wait);

    // The editor changed the button's text: the frame brings the button in line.
    user->buttonText = "Blink twice";
    frame->refreshUserCommand();
    QTRY_VERIFY(widget->button());
    QCOMPARE(widget->button()->text(), QStringLiteral("Blink twice"));
}

void TestIotDocumentEditorItemContent::viewShowsTheStoredSensor()
{
    // Created before the frames so the view can find it while being built. No device is started:
    // the view has to work from the storage alone, matched by device id and sensor name.
    QVERIFY(m_iot->localStorages()->createStorage(lampId, "lamp", CONTINUOUS,
                                                  sensorOf("temp", "s64_d2"), DONT_TOUCH, 1, false));
    auto *view = new IotDocumentDataItemView;
    view->deviceId = lampId;
    view->title = QStringLiteral("temperature");
    view->sensorName = QStringLiteral("temp");
    m_document.root.addItem(view);
    QVERIFY(showFrames());
    IotDocumentEditorItem *frame = m_root->children().first();
    auto *sensorView = qobject_cast<SensorDataView *>(frame->contentWidget());
    QVERIFY(sensorView);
    QVERIFY(sensorView->storage());
    QVERIFY(!showsPlaceholder(frame, QStringLiteral("No storage found")));
    // QPointer turns null once the widget is deleted. The retried check below therefore proves
    // that refreshView() replaced the inner view instead of keeping the old one, even if the
    // deletion waits for the event loop.
    QPointer<QWidget> before = sensorView->view();
    QVERIFY(before);
    frame->refreshView();
    QTRY_VERIFY(before.isNull());
    QVERIFY(sensorView->view());
}

void TestIotDocumentEditorItemContent::viewDoubleClickShowsTheDefaultView()
{
    QVERIFY(m_iot->localStorages()->createStorage(lampId, "lamp", CONTINUOUS,
                                                  sensorOf("temp", "s64_d2"), DONT_TOUCH, 1, false));
    auto *view = new IotDocumentDataItemView;
    view->deviceId = lampId;
    view->title = QStringLiteral("temperature");
    view->sensorName = QStringLiteral("temp");
    // Gives the item a configuration that differs from the empty one expected in the dialog, so
    // the two can be told apart.
    view->config.insert("mode", "table");
    m_document.root.addItem(view);
    QVERIFY(showFrames());
    IotDocumentEditorItem *frame = m_root->children().first();

    DialogAnswerer answerer;
    // Both flags start at the value that fails the test, so a handler that never runs cannot pass
    // for a good result.
    bool seenDefault = false;
    bool hasButtons = true;
    // Installed before the double click, because the dialog may run its own event loop inside
    // mouseDClick() and would then need an answer before that call returns.
    answerer.handle([&](QDialog *dialog) {
        auto *shown = dialog->findChild<SensorDataView *>();
        // The dialog must show another item object than the document's, with an empty
        // configuration but the same sensor, and still have found the storage.
        seenDefault = shown && shown->item() != view && shown->item()->config.isEmpty()
                      && shown->item()->sensorName == view->sensorName && shown->storage();
        hasButtons = !dialog->findChildren<QDialogButtonBox *>().isEmpty();
        dialog->reject();
    });
    QTest::mouseDClick(frame->titleBar()->label(), Qt::LeftButton);
    QVERIFY(answerer.waitUntilAnswered());
    QVERIFY(seenDefault);
    QVERIFY(!hasButtons);
    QCOMPARE(answerer.unexpectedCount(), 0);
    // The item keeps its own configuration.
    QCOMPARE(view->config.value("mode"), QByteArray("table"));
}

void TestIotDocumentEditorItemContent::linkClicksOnlyAskTheSelectors()
{
    // The controller is given a plain pointer to this local object, while m_iot is a member that
    // would outlive it. That is why this test tears everything down itself at its end.
    RecordingWebSelector selector;
    m_iot = std::make_unique<IotDevicesController>(StoragesSet(), nullptr,
                                                   QList<ILinkSelector *>{&selector}, nullptr, nullptr);
    auto *text = new IotDocumentDataItemText;
    // Three paragraphs give text blocks 0, 1 and 2, each holding one link of ten letters, so every
    // block has a wide target to click.
    text->text = "<p><a href=\"javascript:alert(1)\">AAAAAAAAAA</a></p>"
                 "<p><a href=\"file:///etc/passwd\">FFFFFFFFFF</a></p>"
                 "<p><a href=\"http://127.0.0.1:9/page\">WWWWWWWWWW</a></p>";
    m_document.root.addItem(text);
    QVERIFY(showFrames());
    IotDocumentEditorItem *frame = m_root->children().first();
    // As the editor wires its frames.
    connect(frame, &IotDocumentEditorItem::openLink, m_iot.get(), &IotDevicesController::onOpenLink);
    QTextBrowser *browser = frame->textBrowser();
    for (int block = 0; block < 3; ++block) {
        QTextCursor cursor(browser->document()->findBlockByNumber(block));
        // The cursor starts at the beginning of the block, so four steps right put it inside the
        // ten-letter link. cursorRect() answers in viewport coordinates, which is why the click
        // goes to the viewport.
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(cursor).center());
    }
    QTRY_COMPARE(selector.asked.size(), 3);
    QCOMPARE(selector.asked, (QStringList{QStringLiteral("javascript:alert(1)"),
                                          QStringLiteral("file:///etc/passwd"),
                                          QStringLiteral("http://127.0.0.1:9/page")}));
    // All three links were put to the selector, but only the one it accepted was opened.
    QCOMPARE(selector.opened, QStringList{QStringLiteral("http://127.0.0.1:9/page")});
    // The browser still has no source, so it did not follow any of the links on its own.
    QVERIFY(browser->source().isEmpty());
    // Same order as cleanup(), done here while the selector is still alive. cleanup() then finds
    // empty pointers and an empty document, which it handles without harm.
    m_root.reset();
    m_document.root.clear();
    m_iot.reset();
}

LUMENHALL_TEST_MAIN(TestIotDocumentEditorItemContent)
#include "tst_iotdocumenteditoritemcontent.moc"
