// The dashboard's sensor data view: the view it hosts for each value type and configuration
// over real continuous, session and last-N storages in a temporary folder and over a storage
// of the fake IoT server, storages that are missing or go away while shown, and the IoT page
// opening a stored sensor's view on a double click.

#include "dialoganswerer.h"
#include "fsstoragesdatabase.h"
#include "iconchangingbutton.h"
#include "iotdevicescontroller.h"
#include "iotdocumentdata.h"
#include "iotremoteports.h"
#include "iotserverstoragesdatabase.h"
#include "iotservertestkit.h"
#include "remoteproxyserver.h"
#include "sensordatalastvalueviews.h"
#include "sensordataview.h"
#include "sensordataviewpacket.h"
#include "sensordataviewsimple.h"
#include "sensordataviewsingle.h"
#include "sensordataviewtable.h"
#include "sensordataviewtext.h"
#include "sensorviewgraphic.h"
#include "sensorviewstestkit.h"
#include "storedsensorslist.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <qwt_plot.h>

#include <memory>

using ConfigMap = QMap<QByteArray, QByteArray>;
// The alias is needed because the comma in the map's template arguments would split the macro's
// argument in two. The registration lets the map be a test data column.
Q_DECLARE_METATYPE(ConfigMap)

namespace {

// Upper limit in milliseconds for what comes over the network; a check that succeeds earlier does
// not use it up.
const int wait = 60000;
// Used both as a device id and, as text with its braces, at the front of the keys of the fake
// server's binaryValues, so the spelling has to stay the same in both.
const QByteArray serverDevice = "{11111111-2222-3333-4444-555555555555}";

// One value with a time as 12 little-endian bytes: the time in bytes 0 to 7, the float in 8 to 11.
// The two writes fill the whole array, so it may start uninitialised. For binValue(2, 4) the last
// four bytes are 00 00 80 40.
QByteArray binValue(qint64 ts, float v)
{
    QByteArray out(12, Qt::Uninitialized);
    qToLittleEndian<qint64>(ts, out.data());
    qToLittleEndian<float>(v, out.data() + 8);
    return out;
}

// Empty if the view is null or not a label, so an empty result on an existing view means that it
// is not the "No storage found" text.
QString labelText(QWidget *view)
{
    auto *label = qobject_cast<QLabel *>(view);
    return label ? label->text() : QString();
}

// The hosted view's class (two of the views have no meta-object of their own).
QString viewClassOf(QWidget *view)
{
    // The casts have to come first: for a class without its own meta-object className() would give
    // the name of a base class. A null view passes both casts and ends as an empty string.
    if (dynamic_cast<SensorDataViewTable *>(view))
        return QStringLiteral("SensorDataViewTable");
    if (dynamic_cast<SensorDataViewPacket *>(view))
        return QStringLiteral("SensorDataViewPacket");
    return view ? QString::fromLatin1(view->metaObject()->className()) : QString();
}

} // namespace

// Each test gets its own device id, folder and controller. The fake server in m_kit exists only in
// the tests that call newServer(), which have to set its port before they connect.
class TestSensorDataView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chosenView_data();
    void chosenView();
    void ledSizesAndThresholds_data();
    void ledSizesAndThresholds();
    void graphicOptions_data();
    void graphicOptions();
    void missingStorage_data();
    void missingStorage();
    void storageRemovedWhileShown();
    void recreatedFromTheItemsMap();
    void fullGraphicForwardsSaveMathDocument();
    void serverStorageRemovedOrDropped();
    void localStorageMadeOrOpenedLaterIsShown();
    void serverStorageIsShownOnceTheServerConnects();
    void doubleClickOnTheIotPageOpensTheView_data();
    void doubleClickOnTheIotPageOpensTheView();

private:
    ISensorStorage *makeStorage(const QByteArray &type, int mode = SensorStorageTypes::CONTINUOUS,
                                const QByteArray &sensor = "s", int storedValues = 0);
    IotDocumentDataItemView itemFor(const ISensorStorage *storage, const ConfigMap &config = {}) const;
    bool connectToServer();

    QUuid m_device;
    IotServerTestKit m_kit;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<IotDevicesController> m_iot;
    std::unique_ptr<QWidget> m_page;
};

void TestSensorDataView::initTestCase()
{
    QVERIFY(m_kit.create());
}

// A new folder and device id for each test keep storages made in one test from being found in
// another.
void TestSensorDataView::init()
{
    m_device = QUuid::createUuid();
    m_dir = std::make_unique<QTemporaryDir>();
    m_answers = std::make_unique<DialogAnswerer>();
    m_iot = std::make_unique<IotDevicesController>(StoragesSet(), nullptr, QList<ILinkSelector *>(),
                                                   nullptr, nullptr);
    m_iot->openUserStorages(m_dir->path());
    QVERIFY(m_iot->localStorages()->isOpened());
}

void TestSensorDataView::cleanup()
{
    QCOMPARE(m_answers->unexpectedCount(), 0);
    // Taken down from the outside in: the page came from the controller, and the controller keeps
    // storages in the folder. QTemporaryDir deletes its folder when destroyed, so it goes last.
    m_page.reset();
    m_iot.reset();
    m_answers.reset();
    m_kit.server.reset();
    m_dir.reset();
}

// Makes a storage for m_device in the local storages. The tests do not delete the result
// themselves, and stop using it once it is removed or the storages are closed. storedValues is
// given for last-N storages and left at 0 for the other modes.
ISensorStorage *TestSensorDataView::makeStorage(const QByteArray &type, int mode, const QByteArray &sensor,
                                                int storedValues)
{
    return m_iot->localStorages()->createStorage(m_device, "dev", mode, SensorViewsTestKit::sensorOf(type, sensor),
                                                 SensorStorageTypes::DONT_TOUCH, storedValues, false);
}

// Without a storage the item names m_device and sensor "s", which finds nothing until such a
// storage is made. The server id stays unset, which means the local storages. The view is given a
// pointer to the item and reads its map again later, so the caller has to keep the item alive as
// long as the view.
IotDocumentDataItemView TestSensorDataView::itemFor(const ISensorStorage *storage, const ConfigMap &config) const
{
    IotDocumentDataItemView item;
    item.deviceId = storage ? storage->deviceId() : m_device;
    item.sensorName = storage ? QString::fromUtf8(storage->sensor().name) : QStringLiteral("s");
    item.config = config;
    return item;
}

// The value type comes before the configuration: text and packet types keep their own view
// whatever mode is asked for. For the single values here an absent or unknown mode falls back to
// the full graphic.
void TestSensorDataView::chosenView_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<ConfigMap>("config");
    QTest::addColumn<QString>("viewClass");
    using namespace SensorStorageTypes;
    QTest::newRow("empty map") << QByteArray("f32_sv") << int(CONTINUOUS) << ConfigMap()
                               << "SensorDataViewSingle";
    QTest::newRow("unknown mode") << QByteArray("f32_sv") << int(CONTINUOUS)
                                  << ConfigMap{{"cm_viewmode", "spiral"}} << "SensorDataViewSingle";
    QTest::newRow("dial, sessions") << QByteArray("f32_sv") << int(AUTO_SESSIONS)
                                    << ConfigMap{{"cm_viewmode", "dial"}} << "SensorDataViewDial";
    QTest::newRow("leds, last-N") << QByteArray("s16_sv") << int(LAST_N_VALUES)
                                  << ConfigMap{{"cm_viewmode", "leds"}} << "SensorDataViewLeds";
    QTest::newRow("indicator") << QByteArray("f64_sv") << int(CONTINUOUS)
                               << ConfigMap{{"cm_viewmode", "indicator"}} << "SensorDataViewIndicator";
    QTest::newRow("last number") << QByteArray("u8_sv") << int(LAST_N_VALUES)
                                 << ConfigMap{{"cm_viewmode", "last_number"}} << "SensorDataViewLastNumber";
    QTest::newRow("table, sessions") << QByteArray("f32_d2_sv") << int(MANUAL_SESSIONS)
                                     << ConfigMap{{"cm_viewmode", "table"}} << "SensorDataViewTable";
    // No view mode is given here: the graphic is the default, and this key alone turns it into the
    // simple one.
    QTest::newRow("simple graphic") << QByteArray("f32_sv") << int(AUTO_SESSIONS)
                                    << ConfigMap{{"cm_graphic_simple", "1"}} << "SensorDataViewSimple";
    QTest::newRow("text asked for dial") << QByteArray("txt_sv") << int(CONTINUOUS)
                                         << ConfigMap{{"cm_viewmode", "dial"}} << "SensorDataViewText";
    QTest::newRow("text in sessions") << QByteArray("txt_sv") << int(AUTO_SESSIONS) << ConfigMap()
                                      << "SensorDataViewText";
    QTest::newRow("packets asked for leds") << QByteArray("s16_d3_pv") << int(CONTINUOUS)
                                            << ConfigMap{{"cm_viewmode", "leds"}} << "SensorDataViewPacket";
}

void TestSensorDataView::chosenView()
{
    QFETCH(QByteArray, type);
    QFETCH(int, mode);
    QFETCH(ConfigMap, config);
    QFETCH(QString, viewClass);
    // A last-N storage needs to know how many values to keep; for the other modes the number is 0.
    ISensorStorage *storage = makeStorage(type, mode, "s", mode == SensorStorageTypes::LAST_N_VALUES ? 5 : 0);
    QVERIFY(storage);
    // Closed on purpose, since the view has to open the storage by itself.
    storage->close();
    const IotDocumentDataItemView item = itemFor(storage, config);
    IotDocumentDataItemView copy = item;
    SensorDataView view(m_iot.get(), &copy);
    QCOMPARE(view.storage(), storage);
    // A closed storage is opened for the view.
    QVERIFY(storage->isOpened());
    QVERIFY(view.view());
    QCOMPARE(viewClassOf(view.view()), viewClass);
    QCOMPARE(view.view()->parentWidget(), &view);
    // A default QMargins is zero on all four sides, so the hosted view fills the whole widget.
    QCOMPARE(view.layout()->contentsMargins(), QMargins());
}

// The width stays within 16 and 128: 8 is raised to 16 and 1000 lowered to 128, while 32 and 64
// are kept. An absent size gives 16, but -5 ends at the upper limit and not at the lower one.
void TestSensorDataView::ledSizesAndThresholds_data()
{
    QTest::addColumn<ConfigMap>("config");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("leds");
    QTest::newRow("size 8") << ConfigMap{{"cm_leds_size", "8"}, {"cm_leds_values", "1"}} << 16 << 1;
    QTest::newRow("size 1000") << ConfigMap{{"cm_leds_size", "1000"}, {"cm_leds_values", "1"}} << 128 << 1;
    QTest::newRow("size -5") << ConfigMap{{"cm_leds_size", "-5"}, {"cm_leds_values", "1"}} << 128 << 1;
    QTest::newRow("size absent") << ConfigMap{{"cm_leds_values", "1;2"}} << 16 << 2;
    // The part that is not a number is skipped without ending the list, so two LEDs are left, for
    // 3 and for 1.
    QTest::newRow("size 64, thresholds 3;x;1")
        << ConfigMap{{"cm_leds_size", "64"}, {"cm_leds_values", "3;x;1"}} << 64 << 2;
    // Without thresholds the view is still made, with no LED labels in it.
    QTest::newRow("no thresholds") << ConfigMap{{"cm_leds_size", "32"}} << 32 << 0;
}

void TestSensorDataView::ledSizesAndThresholds()
{
    QFETCH(ConfigMap, config);
    QFETCH(int, width);
    QFETCH(int, leds);
    config.insert("cm_viewmode", "leds");
    ISensorStorage *storage = makeStorage("f32_sv");
    // Stores one value starting at 2, which lies between the thresholds 3 and 1 of the row
    // examined below.
    QVERIFY(SensorViewsTestKit::fill(storage, 2, 1));
    IotDocumentDataItemView item = itemFor(storage, config);
    SensorDataView view(m_iot.get(), &item);
    auto *ledsView = qobject_cast<SensorDataViewLeds *>(view.view());
    QVERIFY(ledsView);
    QCOMPARE(ledsView->redLed().width(), width);
    QCOMPARE(ledsView->ledLabels().size(), leds);
    // Comparing with a QByteArray compares the text; two plain char pointers would be compared by
    // address.
    if (QTest::currentDataTag() == QByteArray("size 64, thresholds 3;x;1")) {
        // The thresholds keep their written order: 3 is not reached by the value 2, 1 is.
        QVERIFY(!ledsView->isLit(0));
        QVERIFY(ledsView->isLit(1));
    }
}

// Only 1 and 2 select the simple graphic, 2 with its axes; 3 gives the full one, as does an absent
// key. The legend column means something for the full graphic only, so the simple rows leave it
// empty.
void TestSensorDataView::graphicOptions_data()
{
    QTest::addColumn<ConfigMap>("config");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<bool>("axes");
    QTest::addColumn<int>("dimAsX");
    QTest::addColumn<QStringList>("legend");
    QTest::newRow("empty map") << ConfigMap() << false << true << -1 << QStringList();
    QTest::newRow("simple 2: axes and grid") << ConfigMap{{"cm_graphic_simple", "2"}, {"cm_graphic_dim_as_x", "1"}}
                                             << true << true << 1 << QStringList();
    QTest::newRow("simple 1: bare") << ConfigMap{{"cm_graphic_simple", "1"}} << true << false << -1 << QStringList();
    // The legend is split at line breaks and empty lines are kept, so that the later names stay
    // with their curves: "a\n\nb" gives three entries.
    QTest::newRow("simple 3: full")
        << ConfigMap{{"cm_graphic_simple", "3"}, {"cm_graphic_legend", "a\n\nb"}} << false << true << -1
        << QStringList{"a", "", "b"};
    // A text that is not a number counts as no dimension, which is -1.
    QTest::newRow("dimension abc") << ConfigMap{{"cm_graphic_dim_as_x", "abc"}} << false << true << -1
                                   << QStringList();
    // Dimension 0 is a real choice and must not be mixed up with -1. A single line break splits
    // into two empty entries.
    QTest::newRow("dimension 0, legend of one empty line")
        << ConfigMap{{"cm_graphic_dim_as_x", "0"}, {"cm_graphic_legend", "\n"}} << false << true << 0
        << QStringList{"", ""};
}

void TestSensorDataView::graphicOptions()
{
    QFETCH(ConfigMap, config);
    QFETCH(bool, simple);
    QFETCH(bool, axes);
    QFETCH(int, dimAsX);
    QFETCH(QStringList, legend);
    // Two dimensions, so that both 0 and 1 are possible choices for the x axis.
    ISensorStorage *storage = makeStorage("f32_d2_sv");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 3));
    IotDocumentDataItemView item = itemFor(storage, config);
    SensorDataView view(m_iot.get(), &item);
    SensorViewGraphic *graphic = nullptr;
    // The two graphics are hosted by different classes, each with its own graphic(). The checks
    // after this branch apply to both.
    if (simple) {
        auto *hosted = qobject_cast<SensorDataViewSimple *>(view.view());
        QVERIFY(hosted);
        graphic = hosted->graphic();
    } else {
        auto *hosted = qobject_cast<SensorDataViewSingle *>(view.view());
        QVERIFY(hosted);
        graphic = hosted->graphic();
        QCOMPARE(graphic->legend(), legend);
    }
    QVERIFY(graphic);
    QCOMPARE(graphic->dimAsX(), dimAsX);
    QCOMPARE(graphic->plot()->axisEnabled(QwtPlot::yLeft), axes);
}

// Each row breaks one thing only: the device, the server or the open state of the storages.
void TestSensorDataView::missingStorage_data()
{
    QTest::addColumn<bool>("otherDevice");
    QTest::addColumn<bool>("unknownServer");
    QTest::addColumn<bool>("closedDatabase");
    QTest::newRow("no such device") << true << false << false;
    QTest::newRow("no such server") << false << true << false;
    QTest::newRow("storages closed") << false << false << true;
}

void TestSensorDataView::missingStorage()
{
    QFETCH(bool, otherDevice);
    QFETCH(bool, unknownServer);
    QFETCH(bool, closedDatabase);
    // The storage does exist in each row, so a failed search comes from the one thing changed
    // below.
    ISensorStorage *storage = makeStorage("f32_sv");
    IotDocumentDataItemView item = itemFor(storage);
    if (otherDevice)
        item.deviceId = QUuid::createUuid();
    if (unknownServer)
        item.serverId = QUuid::createUuid();
    if (closedDatabase)
        m_iot->closeUserStorages();
    SensorDataView view(m_iot.get(), &item);
    QVERIFY(!view.storage());
    QCOMPARE(labelText(view.view()), QStringLiteral("No storage found"));
    view.recreateView();
    QCOMPARE(labelText(view.view()), QStringLiteral("No storage found"));
    // The old label is not deleted at once, so right after the rebuild there are two; the next
    // check runs the event loop until only the new one is left. Code that searches the children
    // just after a rebuild can therefore still meet the old view.
    QCOMPARE(view.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    QTRY_COMPARE(view.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

void TestSensorDataView::storageRemovedWhileShown()
{
    // The mode serves as the sensor's name as well, which gives each round a storage of its own.
    for (const char *mode : {"dial", "table", "graphic"}) {
        ISensorStorage *storage = makeStorage("f32_sv", SensorStorageTypes::CONTINUOUS, mode);
        QVERIFY(SensorViewsTestKit::fill(storage, 0, 3));
        IotDocumentDataItemView item = itemFor(storage, {{"cm_viewmode", mode}});
        // Declared after the item, so it is destroyed first and takes the view with it while the
        // item still exists.
        QWidget window;
        auto *view = new SensorDataView(m_iot.get(), &item, &window);
        window.show();
        // Becomes null when the hosted widget is deleted, which is how its end is noticed below.
        QPointer<QWidget> hosted = view->view();
        QVERIFY(hosted && !labelText(hosted).size());
        // The page's "Remove" deletes the storage.
        QVERIFY(m_iot->localStorages()->removeStorage({m_device, mode}));
        // Checked without running the event loop: the view has to let go of the storage during the
        // removal itself, since the pointer is of no use afterwards.
        QVERIFY(!view->storage());
        QCOMPARE(labelText(view->view()), QStringLiteral("No storage found"));
        // The old widget itself goes later, once events are handled.
        QTRY_VERIFY(!hosted);
        // A rebuild after the removal has to cope with having no storage and give the same text
        // again.
        view->recreateView();
        QCOMPARE(labelText(view->view()), QStringLiteral("No storage found"));
    }
}

void TestSensorDataView::recreatedFromTheItemsMap()
{
    ISensorStorage *storage = makeStorage("f32_sv", SensorStorageTypes::LAST_N_VALUES, "s", 4);
    // Writes 0 to 5 into a storage that keeps four values, so the last one is 5 and the line reads
    // "T=5" with the prefix.
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 6));
    IotDocumentDataItemView item = itemFor(storage, {{"cm_viewmode", "last_number"}, {"cm_lastnum_prefix", "T="}});
    SensorDataView view(m_iot.get(), &item);
    auto *last = qobject_cast<SensorDataViewLastNumber *>(view.view());
    QVERIFY(last);
    QCOMPARE(last->lineEdit()->text(), QStringLiteral("T=5"));
    // Later changes of the map show at the next rebuild only.
    item.config = {{"cm_viewmode", "table"}};
    // The same widget is still hosted, although the item's map already asks for a table.
    QCOMPARE(view.view(), last);
    view.recreateView();
    QCOMPARE(viewClassOf(view.view()), QStringLiteral("SensorDataViewTable"));
    // A storage closed meanwhile is not opened again.
    storage->close();
    view.recreateView();
    QCOMPARE(labelText(view.view()), QStringLiteral("No storage found"));
    QVERIFY(!storage->isOpened());
    // Closed is not the same as removed: the view still knows its storage and merely cannot show
    // it.
    QCOMPARE(view.storage(), storage);
}

void TestSensorDataView::fullGraphicForwardsSaveMathDocument()
{
    ISensorStorage *storage = makeStorage("f32_sv");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 3));
    IotDocumentDataItemView item = itemFor(storage);
    SensorDataView view(m_iot.get(), &item);
    QSignalSpy saved(&view, &SensorDataView::saveMathDocument);
    auto *single = qobject_cast<SensorDataViewSingle *>(view.view());
    QVERIFY(single);
    GraphicData data;
    // The signal is emitted by hand in place of a user's action; only its way through the
    // dashboard view is tested.
    emit single->saveMathDocument(data);
    QCOMPARE(saved.size(), 1);
    // The rebuilt view is connected once, the old one not at all.
    view.recreateView();
    auto *rebuilt = qobject_cast<SensorDataViewSingle *>(view.view());
    // Comparing the addresses is sound because the old view is deleted only when events are
    // handled, so its address cannot have been used again yet.
    QVERIFY(rebuilt && rebuilt != single);
    emit rebuilt->saveMathDocument(data);
    // One more than before; a second connection on the rebuilt view would make it three.
    QCOMPARE(saved.size(), 2);
}

// Signs in through the page's connect button and waits until the controller lists the server. The
// callers first set the server's port and create the page that holds the button. False means that
// not exactly one server is there after the wait.
bool TestSensorDataView::connectToServer()
{
    // Set before the click, because the click is what brings up the dialog that this has to fill
    // in.
    m_answers->handle([](QDialog *dialog) {
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        // A dialog without the three expected fields is rejected, as leaving it open would hold up
        // the test.
        if (edits.size() < 3) {
            dialog->reject();
            return;
        }
        edits.at(0)->setText(QStringLiteral("127.0.0.1"));
        edits.at(1)->setText(QStringLiteral("alice"));
        edits.at(2)->setText(QStringLiteral("secret"));
        dialog->accept();
    });
    QTest::mouseClick(m_iot->connectButton(), Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    // qWait() handles events between the looks, without which the connection could not make
    // progress.
    while (m_iot->serverIds().isEmpty() && clock.elapsed() < wait)
        QTest::qWait(20);
    return m_iot->serverIds().size() == 1;
}

void TestSensorDataView::serverStorageRemovedOrDropped()
{
    m_kit.newServer();
    IotRemotePorts::setServerPort(m_kit.server->port());
    // A record describes one storage. The values come in as "f32_sv", and with "add_global_time"
    // they are stored as "f32_sv_gt", which is why the binary values below start with a time.
    m_kit.server->storageRecords = {{serverDevice, "lamp", "temp", "f32_sv", "", "continuous", "add_global_time",
                                     "f32_sv_gt"},
                                    {serverDevice, "lamp", "hum", "f32_sv", "", "continuous", "add_global_time",
                                     "f32_sv_gt"}};
    // The key is the device and the sensor's name joined by a bar. Only "temp" gets values.
    m_kit.server->binaryValues.insert(serverDevice + "|temp", {binValue(1, 1), binValue(2, 4)});
    m_page.reset(m_iot->devicesWidget());
    QVERIFY(connectToServer());
    const QUuid serverId = m_iot->serverIds().first();
    RemoteProxyServer *server = m_iot->server(serverId);
    // The server's id is known before its storages are, so the test waits for the list; "hum" is
    // the last record in it.
    QTRY_VERIFY_WITH_TIMEOUT(server->storagesDb()->storage({QUuid(serverDevice), "hum"}), wait);

    IotDocumentDataItemView temp;
    temp.deviceId = QUuid(serverDevice);
    temp.sensorName = QStringLiteral("temp");
    temp.serverId = serverId;
    IotDocumentDataItemView hum = temp;
    hum.sensorName = QStringLiteral("hum");
    hum.config = {{"cm_viewmode", "last_number"}};
    // The same names on the local storages are not the server's.
    IotDocumentDataItemView local = temp;
    // A null server id stands for the local storages, where no such device exists.
    local.serverId = QUuid();

    SensorDataView tempView(m_iot.get(), &temp);
    SensorDataView humView(m_iot.get(), &hum);
    SensorDataView localView(m_iot.get(), &local);
    QCOMPARE(tempView.storage(), server->storagesDb()->storage({QUuid(serverDevice), "temp"}));
    auto *single = qobject_cast<SensorDataViewSingle *>(tempView.view());
    QVERIFY(single);
    // The view is there at once, but its values are fetched from the server, so the curve comes
    // later.
    QTRY_COMPARE_WITH_TIMEOUT(single->graphic()->curves().size(), 1, wait);
    QVERIFY(qobject_cast<SensorDataViewLastNumber *>(humView.view()));
    QCOMPARE(labelText(localView.view()), QStringLiteral("No storage found"));

    // The server removes one storage: its view says so.
    m_kit.server->sendStorageRemoved(serverDevice, "hum");
    QTRY_COMPARE_WITH_TIMEOUT(labelText(humView.view()), QStringLiteral("No storage found"), wait);
    QVERIFY(!humView.storage());

    // The link drops while the other is shown: it keeps its storage, which is closed now.
    m_kit.server->dropClients();
    QTRY_VERIFY_WITH_TIMEOUT(!server->isConnected(), wait);
    QVERIFY(tempView.storage());
    // Losing the link leaves the hosted graphic in place, unlike a removal, which replaces it with
    // the text.
    QCOMPARE(tempView.view(), single);
    // The rebuild finds the storage closed and does not open it again, so now the text appears
    // here too.
    tempView.recreateView();
    QCOMPARE(labelText(tempView.view()), QStringLiteral("No storage found"));
    // A new view of a server that is not connected finds its storage but cannot open it.
    SensorDataView later(m_iot.get(), &temp);
    // Only that something is hosted is required, not which view.
    QVERIFY(later.view());
}

// A dashboard opened before its storage exists or its storages are open shows the storage as
// soon as it is there, and lets it go when it goes.
void TestSensorDataView::localStorageMadeOrOpenedLaterIsShown()
{
    // Carries m_device, the device that makeStorage() uses, so the storage made further down
    // matches this item once the name is set.
    IotDocumentDataItemView item = itemFor(nullptr);
    item.sensorName = QStringLiteral("later");
    QWidget window;
    auto *view = new SensorDataView(m_iot.get(), &item, &window);
    window.show();
    QCOMPARE(labelText(view->view()), QStringLiteral("No storage found"));

    ISensorStorage *storage = makeStorage("f32_sv", SensorStorageTypes::CONTINUOUS, "later");
    QVERIFY(storage);
    // No waiting here: the view takes up the new storage while it is being created.
    QCOMPARE(view->storage(), storage);
    QVERIFY(qobject_cast<SensorDataViewSingle *>(view->view()));

    // Another user's storages, then this user's again.
    m_iot->closeUserStorages();
    // Closing counts as losing the storage: the view drops its pointer at once, since the closed
    // set no longer offers it.
    QVERIFY(!view->storage());
    QCOMPARE(labelText(view->view()), QStringLiteral("No storage found"));
    m_iot->openUserStorages(m_dir->path());
    // Asked from the view and not from the older pointer, which must not be used after the
    // storages were closed.
    QVERIFY(view->storage());
    QVERIFY(view->storage()->isOpened());
    QVERIFY(qobject_cast<SensorDataViewSingle *>(view->view()));
}

void TestSensorDataView::serverStorageIsShownOnceTheServerConnects()
{
    m_kit.newServer();
    IotRemotePorts::setServerPort(m_kit.server->port());
    const QByteArrayList record{serverDevice, "lamp", "temp", "f32_sv", "", "continuous",
                                "add_global_time", "f32_sv_gt"};
    m_kit.server->storageRecords = {record};
    m_kit.server->binaryValues.insert(serverDevice + "|temp", {binValue(1, 1), binValue(2, 4)});
    m_page.reset(m_iot->devicesWidget());

    IotDocumentDataItemView item;
    item.deviceId = QUuid(serverDevice);
    item.sensorName = QStringLiteral("temp");
    // The item names the server before any connection exists, as a saved dashboard does. The view
    // then waits for this very id.
    item.serverId = QUuid(m_kit.server->serverId.constData());
    QWidget window;
    auto *view = new SensorDataView(m_iot.get(), &item, &window);
    window.show();
    QCOMPARE(labelText(view->view()), QStringLiteral("No storage found"));

    QVERIFY(connectToServer());
    // If the ids differed, the view would never find its storage and the next check would only run
    // into its time-out.
    QCOMPARE(m_iot->serverIds().first(), item.serverId);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SensorDataViewSingle *>(view->view()), wait);
    auto *single = qobject_cast<SensorDataViewSingle *>(view->view());
    QTRY_COMPARE_WITH_TIMEOUT(single->graphic()->curves().size(), 1, wait);

    m_kit.server->sendStorageRemoved(serverDevice, "temp");
    QTRY_COMPARE_WITH_TIMEOUT(labelText(view->view()), QStringLiteral("No storage found"), wait);
    QVERIFY(!view->storage());
    // The same record again: the view also has to recover from a removal, not just from a late
    // connection.
    m_kit.server->sendStorageCreated(record);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SensorDataViewSingle *>(view->view()), wait);
    // Looked up afresh in the server's database, so the view must hold the storage that is listed
    // now.
    QCOMPARE(view->storage(),
             m_iot->storagesDatabase(item.serverId)->storage({QUuid(serverDevice), "temp"}));
}

void TestSensorDataView::doubleClickOnTheIotPageOpensTheView_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("viewClass");
    QTest::newRow("values") << QByteArray("f32_sv") << "SensorDataViewSingle";
    QTest::newRow("text") << QByteArray("txt_sv") << "SensorDataViewText";
}

void TestSensorDataView::doubleClickOnTheIotPageOpensTheView()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, viewClass);
    ISensorStorage *storage = makeStorage(type, SensorStorageTypes::CONTINUOUS, "temp");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 5));
    // Made after the storage is filled, so the page's list can already show it.
    m_page.reset(m_iot->devicesWidget());
    m_page->resize(1000, 600);
    m_page->show();
    // The row's place in the tree is needed for the clicks, so the window has to be laid out and
    // on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QTreeWidget *tree = m_iot->storedSensorsList()->storagesTree();
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        // Column 1 is compared with the sensor's name; if several rows matched, the last one would
        // be taken.
        if (tree->topLevelItem(i)->text(1) == QLatin1String("temp"))
            row = tree->topLevelItem(i);
    }
    QVERIFY(row);

    // Listens on the controller, so the signal has to pass from the graphic through the dialog's
    // view up to there.
    QSignalSpy saved(m_iot.get(), &IotDevicesController::saveMathDocument);
    QString shownClass;
    bool maximisable = false;
    bool parentless = false;
    QPointer<QDialog> opened;
    // Captures by reference, which is sound because the test waits for the handler below before
    // these variables go. What it sees is only recorded: a failed QVERIFY here would leave just
    // the handler, with the dialog still open.
    m_answers->handle([&](QDialog *dialog) {
        opened = dialog;
        maximisable = dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
        parentless = !dialog->parentWidget();
        auto *view = dialog->findChild<SensorDataView *>();
        if (view && view->view()) {
            shownClass = viewClassOf(view->view());
            // Only the graphic has this signal, so the text row emits nothing and expects none at
            // the end.
            if (auto *single = qobject_cast<SensorDataViewSingle *>(view->view()))
                emit single->saveMathDocument(GraphicData());
        }
        auto *box = dialog->findChild<QDialogButtonBox *>();
        // The dialog is left through its Close button if it has one and rejected otherwise, so it
        // cannot stay open.
        QPushButton *close = box ? box->button(QDialogButtonBox::Close) : nullptr;
        if (close)
            QTest::mouseClick(close, Qt::LeftButton);
        else
            dialog->reject();
    });
    // The rectangle is in the viewport's coordinates, so the clicks have to go to the viewport and
    // not to the tree.
    const QRect rect = tree->visualItemRect(row);
    // A double click is a press and release followed by the double-click press and release.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // Reaches zero when the handler has been used, so the recorded values are compared only after
    // that.
    QTRY_COMPARE_WITH_TIMEOUT(m_answers->pending(), 0, wait);
    QCOMPARE(shownClass, viewClass);
    QVERIFY(maximisable);
    QVERIFY(parentless);
    QCOMPARE(saved.size(), viewClass == QLatin1String("SensorDataViewSingle") ? 1 : 0);
    // Closed, the dialog is gone.
    QTRY_VERIFY(!opened);
}

QTEST_MAIN(TestSensorDataView)
#include "tst_sensordataview.moc"
