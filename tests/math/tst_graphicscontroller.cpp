/*
 * Drives GraphicsController from outside: through the documents storage beneath it and through the
 * modal dialogs it opens. A test that needs a controller builds a GraphicsFixture, queues its
 * answers on a DialogAnswerer, makes the call and then looks at what the storage holds. The
 * answers must be queued before the call, because a modal dialog blocks it until somebody answers.
 * Faults set on the local storage make single operations fail. The registered document modules,
 * the translator's language and the registered maker belong to the whole process, so they are
 * undone after use.
 */
#include "dialoganswerer.h"
#include "doceditorscontrollersfactory.h"
#include "documentpropertiesdialog.h"
#include "grapheditor.h"
#include "formsdatakind.h"
#include "graphicdata.h"
#include "graphicscontroller.h"
#include "graphicscontrollermaker.h"
#include "graphicstranslator.h"
#include "managersfixture.h"
#include "mathedit.h"
#include "moduledocuments.h"
#include "pickerclicks.h"
#include "singleobjectselect.h"
#include "singleobjectselectdialog.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadetypesconfig.h"

#include <QLineEdit>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using LocalOp = FaultyLocalStorage<IDocumentsStorage>;

namespace {

GraphicData sampleTable()
{
    GraphicData data;
    data.title = QStringLiteral("pressure");
    data.columnTitles = QStringList{QStringLiteral("t"), QStringLiteral("hPa")};
    data.columnTypes = {GraphicData::INT32, GraphicData::REAL};
    // Both pressures are exact in binary, so rows read back from the storage can be compared for
    // equality.
    data.rows = {QVariantList{1, 1013.5}, QVariantList{2, 1009.25}};
    return data;
}

// Accepts the next properties dialog with the given source and title typed in.
DialogAnswerer::Handler acceptProperties(const QString &title, const QString &source = QString())
{
    // Captures copies, because the handler runs later, when the arguments it was made from may be
    // gone.
    return [title, source](QDialog *dialog) {
        auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
        // Some other dialog was opened. Rejecting it lets the blocked call return, so the test
        // goes on to its checks instead of hanging.
        if (!properties) {
            dialog->reject();
            return;
        }
        properties->form()->titleEdit()->setText(title);
        properties->form()->sourceEdit()->setText(source);
        dialog->accept();
    };
}

} // namespace

// The user's storages over the program's own types table, with one graphics controller.
struct GraphicsFixture
{
    GraphicsFixture()
    {
        // The types table and the managers need each other: the managers were built with the
        // table's address, and only now can the table be given their storages.
        table.setStorages(managers.storages());
        GraphicsControllerSettings settings;
        settings.storages = managers.storages();
        settings.typesConfig = &table;
        controller = new GraphicsController(settings, &factory, nullptr);
        // Hands the controller over to the factory, which deletes it; the fixture must not.
        factory.registerController(controller);
    }

    BaseDocumentDescr descr(qint64 id)
    {
        BaseDocumentDescr d;
        d.id = id;
        // Reads the descriptor afresh from the storage by its id, so tests compare what was stored
        // and not what the controller left in their own copy.
        managers.documents.getObjectDescr(d);
        return d;
    }
    qint64 addGraphic(const GraphicData &data, qint64 type = GraphicsController::graphicType)
    {
        BaseDocumentDescr d;
        d.type = type;
        d.title = QStringLiteral("stored");
        // setObjectData() takes a pointer to data that is not const, hence the copy.
        GraphicData copy = data;
        // Gives d its id, which both the data call and the return value need.
        managers.documents.addObject(d);
        if (type == GraphicsController::graphicType)
            managers.documents.setObjectData(d, &copy);
        return d.id;
    }
    int count()
    {
        QList<BaseDocumentDescr> all;
        managers.documents.getObjects(all);
        return all.size();
    }
    LocalOp &local() { return managers.documentsLocal; }

    // Members are destroyed from the bottom up: the factory goes first and takes the controller
    // along while managers and table still exist. The table stands above the managers because they
    // are built with its address.
    ZADETypesConfig table;
    ManagersFixture managers{&table};
    DocEditorsControllersFactory factory;
    GraphicsController *controller = nullptr;   // the factory owns it
};

class TestGraphicsController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Begins from an unregistered state, whatever was registered before, so that the result of
        // the registration below can be checked.
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
    }
    void cleanupTestCase() { unregisterModuleDocuments(); }

    void supportedTypesInOrder();
    void createGivesGraphicsTheirDefaultTitle_data();
    void createGivesGraphicsTheirDefaultTitle();
    void createRefusesOtherTypes();
    void sensorDialogReturnsUntilSourceOrCancel();
    void sensorPropertiesWithoutSourceStoreNothing();
    void tableBecomesGraphicDocument();
    void failingDataLeavesNoDocument();
    void failingAddShowsManagerError();
    void editorsByType();
    void mathEditorGetsChosenGraphic_data();
    void mathEditorGetsChosenGraphic();
    void helpAddressFollowsLanguage_data();
    void helpAddressFollowsLanguage();
    void octaveServerReachesNewEditors();
    void registeredMakerMakesTheController();
};

void TestGraphicsController::supportedTypesInOrder()
{
    GraphicsFixture fx;
    // Sensor, math and graphic, in this order; the comparison fails if the order changes, not only
    // if a type is lost.
    QCOMPARE(fx.controller->supportedTypes(), (QList<qint64>{8, 9, 6}));
}

void TestGraphicsController::createGivesGraphicsTheirDefaultTitle_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // "New graphics" is the title the controller gives when the dialog is accepted with the title
    // left empty.
    QTest::newRow("graphic untitled") << qint64(6) << QString() << "New graphics";
    QTest::newRow("graphic titled") << qint64(6) << "mine" << "mine";
    // A math document is handed on untitled; the storage names it as it names every one.
    QTest::newRow("math untitled") << qint64(9) << QString() << "[Untitled]";
}

void TestGraphicsController::createGivesGraphicsTheirDefaultTitle()
{
    QFETCH(qint64, type);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    GraphicsFixture fx;
    DialogAnswerer answerer;
    answerer.handle(acceptProperties(typed));
    BaseDocumentDescr descr;
    descr.type = type;
    // With true the controller asks for the properties first, and the queued handler answers. With
    // false, as in other tests, it creates the document without asking.
    fx.controller->createDocument(descr, true, nullptr);
    // No answers left over means the dialog did appear; the next check makes sure that no further
    // one did.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QVERIFY(descr.id != -1);
    QCOMPARE(fx.descr(descr.id).title, stored);
    QCOMPARE(fx.descr(descr.id).type, type);
}

void TestGraphicsController::createRefusesOtherTypes()
{
    GraphicsFixture fx;
    BaseDocumentDescr descr;
    // Type 0 is none of the three supported types. The id staying at -1 is how a caller learns
    // that nothing was made.
    descr.type = 0;
    fx.controller->createDocument(descr, false, nullptr);
    QCOMPARE(descr.id, qint64(-1));
    QCOMPARE(fx.count(), 0);
}

void TestGraphicsController::sensorDialogReturnsUntilSourceOrCancel()
{
    GraphicsFixture fx;
    {
        // Twice without a source, then cancelled: nothing is made.
        DialogAnswerer answerer;
        // Five windows in a row: properties, error, properties again, error, properties. The
        // second try has three blanks as its source, which must count as empty.
        answerer.handle(acceptProperties("sensor"))
            .pressButton(QMessageBox::Ok)
            .handle(acceptProperties("sensor", "   "))
            .pressButton(QMessageBox::Ok)
            .handle([](QDialog *dialog) { dialog->reject(); });
        BaseDocumentDescr descr;
        descr.type = GraphicsController::sensorType;
        fx.controller->createDocument(descr, true, nullptr);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.unexpectedCount(), 0);
        // Entry 0 is the properties dialog, so entry 1 is the first error message.
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Error"));
        QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Sensor source can't be empty"));
        QCOMPARE(descr.id, qint64(-1));
        QCOMPARE(fx.count(), 0);
    }
    // A new answerer after the first has gone with its block, so nothing seen or queued there
    // carries over.
    DialogAnswerer answerer;
    answerer.handle(acceptProperties("sensor"))
        .pressButton(QMessageBox::Ok)
        .handle(acceptProperties("sensor", "http://127.0.0.1/sensor?id=4"));
    BaseDocumentDescr descr;
    descr.type = GraphicsController::sensorType;
    fx.controller->createDocument(descr, true, nullptr);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(descr.id != -1);
    QCOMPARE(fx.descr(descr.id).source, QStringLiteral("http://127.0.0.1/sensor?id=4"));
}

void TestGraphicsController::sensorPropertiesWithoutSourceStoreNothing()
{
    GraphicsFixture fx;
    BaseDocumentDescr descr;
    descr.type = GraphicsController::sensorType;
    descr.title = QStringLiteral("station");
    descr.source = QStringLiteral("http://127.0.0.1/s");
    // Created without a dialog, as a known state for the edits below to start from.
    fx.controller->createDocument(descr, false, nullptr);
    QVERIFY(descr.id != -1);
    DialogAnswerer answerer;
    // The handler sets the source to an empty text along with the new title, so the whole edit has
    // to be refused.
    answerer.handle(acceptProperties("renamed")).pressButton(QMessageBox::Ok);
    fx.controller->editDocumentProperties(descr);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Sensor source can't be empty"));
    // The title was valid, yet it is not stored either: properties are saved together or not at
    // all.
    QCOMPARE(fx.descr(descr.id).title, QStringLiteral("station"));
    QCOMPARE(fx.descr(descr.id).source, QStringLiteral("http://127.0.0.1/s"));

    answerer.handle(acceptProperties("renamed", "http://127.0.0.1/t"));
    fx.controller->editDocumentProperties(descr);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(fx.descr(descr.id).title, QStringLiteral("renamed"));
    // After a successful edit the caller's own descriptor is brought up to date along with the
    // stored one.
    QCOMPARE(descr.title, QStringLiteral("renamed"));
}

void TestGraphicsController::tableBecomesGraphicDocument()
{
    GraphicsFixture fx;
    DialogAnswerer answerer;
    // The title is left empty, so the document is named "New graphics"; the table's own title,
    // "pressure", is not used for it.
    answerer.handle(acceptProperties(QString()));
    fx.controller->onCreateGraphicFromData(sampleTable());
    QCOMPARE(answerer.pending(), 0);
    QList<BaseDocumentDescr> all;
    fx.managers.documents.getObjects(all);
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().type, qint64(6));
    QCOMPARE(all.first().title, QStringLiteral("New graphics"));
    GraphicData read;
    // Reads the data back through the storage, which shows that the table was saved and not just a
    // descriptor.
    QVERIFY(fx.managers.documents.getObjectData(all.first(), &read));
    QCOMPARE(read.rows, sampleTable().rows);
    QCOMPARE(read.columnTitles, sampleTable().columnTitles);
}

void TestGraphicsController::failingDataLeavesNoDocument()
{
    GraphicsFixture fx;
    // Adding the document still works and only saving its data fails, so the controller has to
    // take back a document it has already added.
    fx.local().faults().failOn(LocalOp::SetObjectData, "disk full");
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    BaseDocumentDescr descr;
    descr.type = GraphicsController::graphicType;
    GraphicData data = sampleTable();
    fx.controller->createDocument(descr, false, &data);
    // Ends the fault before the storage is asked again for its count.
    fx.local().faults().clear();
    // The id given by the add must be reset; otherwise the caller would hold the id of a document
    // that no longer exists.
    QCOMPARE(descr.id, qint64(-1));
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Warning!"));
    QVERIFY(answerer.lastSeen().text.startsWith("Manager error: "));
    QVERIFY(answerer.lastSeen().text.contains("disk full"));
    QCOMPARE(fx.count(), 0);
}

void TestGraphicsController::failingAddShowsManagerError()
{
    GraphicsFixture fx;
    // Fails one step earlier than the test above: no document comes into being, so there is
    // nothing to take back.
    fx.local().faults().failOn(LocalOp::AddObject, "no room");
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    BaseDocumentDescr descr;
    descr.type = GraphicsController::mathType;
    fx.controller->createDocument(descr, false, nullptr);
    fx.local().faults().clear();
    QCOMPARE(descr.id, qint64(-1));
    QVERIFY(answerer.lastSeen().text.startsWith("Manager error: "));
    QCOMPARE(fx.count(), 0);
}

void TestGraphicsController::editorsByType()
{
    GraphicsFixture fx;
    // The math editor connects at once; nothing listens on the port of a closed server.
    quint16 closedPort = 0;
    {
        // listen() without a port number lets the system choose a free one. The server closes at
        // the end of the block, so a connection to that port is then refused.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        closedPort = server.serverPort();
    }
    // Has to come before createEditor(), since the editor connects to the address it is given as
    // soon as it is made.
    fx.controller->setOctaveServer(QHostAddress::LocalHost, closedPort);
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    BaseDocumentDescr descr;
    descr.type = GraphicsController::mathType;
    std::unique_ptr<IDocEditor> math(fx.controller->createEditor(descr, nullptr));
    QVERIFY(qobject_cast<MathEdit *>(math.get()));
    // The refused connection is reported later, through the event loop, so the test waits up to 30
    // seconds for the message box.
    QVERIFY(answerer.waitUntilAnswered(30000));
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Octave error"));
    descr.type = GraphicsController::graphicType;
    std::unique_ptr<IDocEditor> graphic(fx.controller->createEditor(descr, nullptr));
    QVERIFY(qobject_cast<GraphicEditor *>(graphic.get()));
    // Sensor editors (type 8) need the web engine: tst_sensoredit opens them.
    for (qint64 other : {0, 16}) {
        descr.type = other;
        // For a type it does not handle the controller returns null, and no error box is expected.
        QVERIFY(!fx.controller->createEditor(descr, nullptr));
    }

    // The math editor's and the graphic editor's exports become new graphic documents.
    answerer.handle(acceptProperties(QStringLiteral("from math")))
        .handle(acceptProperties(QStringLiteral("from plot")));
    // Emits the editors' signals directly. The controller connected them in createEditor(), and
    // each opens the properties dialog and stores a new document.
    emit qobject_cast<MathEdit *>(math.get())->exportGraphic(sampleTable());
    emit qobject_cast<GraphicEditor *>(graphic.get())->exportGraphicPart(sampleTable());
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QList<BaseDocumentDescr> all;
    fx.managers.documents.getObjects(all);
    QStringList titles;
    for (const BaseDocumentDescr &made : all)
        titles << made.title;
    // Sorted so that the check does not depend on the order in which the storage lists documents.
    titles.sort();
    QCOMPARE(titles, (QStringList{"from math", "from plot"}));
}

void TestGraphicsController::mathEditorGetsChosenGraphic_data()
{
    QTest::addColumn<QString>("pick");
    QTest::addColumn<bool>("filled");
    QTest::newRow("graphic") << "graphic" << true;
    QTest::newRow("root category") << "root" << false;
    QTest::newRow("cancelled") << "cancel" << false;
    QTest::newRow("nothing picked") << "none" << false;
}

void TestGraphicsController::mathEditorGetsChosenGraphic()
{
    QFETCH(QString, pick);
    QFETCH(bool, filled);
    GraphicsFixture fx;
    const qint64 graphicId = fx.addGraphic(sampleTable());
    // A second document, of type math, so the storage holds more than the one graphic to pick.
    fx.addGraphic(GraphicData(), GraphicsController::mathType);
    DialogAnswerer answerer;
    // Capturing by reference works because the handler runs inside onDataSelectFromMathEdit()
    // below, while the locals still exist.
    answerer.handle([&](QDialog *dialog) {
        auto *select = qobject_cast<SingleObjectSelectDialog *>(dialog);
        if (!select || pick == "cancel") {
            dialog->reject();
            return;
        }
        if (pick == "graphic") {
            // A document can have several radio buttons; the last one is clicked. If there is
            // none, the dialog is accepted without a click and the check of the rows fails.
            const QList<QTreeWidgetItem *> radios = select->selector()->documentRadios(graphicId);
            if (!radios.isEmpty())
                PickerClicks::click(select->selector(), radios.last());
        } else if (pick == "root") {
            PickerClicks::click(select->selector(), select->selector()->rootItem());
        } else {
            // Accepts the dialog with no selection at all, which must leave the table alone just
            // as cancelling does.
            select->selector()->resetSelection();
        }
        dialog->accept();
    });
    GraphicData data;
    // A marker: if the title is still there afterwards, the controller did not write to the table.
    data.title = QStringLiteral("untouched");
    fx.controller->onDataSelectFromMathEdit(data);
    QCOMPARE(answerer.pending(), 0);
    if (filled) {
        QCOMPARE(data.rows, sampleTable().rows);
    } else {
        QCOMPARE(data.title, QStringLiteral("untouched"));
        QVERIFY(data.rows.isEmpty());
    }
}

void TestGraphicsController::helpAddressFollowsLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("russian") << QLocale(QLocale::Russian, QLocale::Russia) << "ru";
    QTest::newRow("english") << QLocale(QLocale::English, QLocale::UnitedStates) << "en";
}

void TestGraphicsController::helpAddressFollowsLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, language);
    // The translator is shared by the whole process, so its language is saved here.
    const QLocale before = GraphicsTranslator::instance()->locale();
    GraphicsTranslator::instance()->setLocale(locale);
    const QString address = GraphicsController::helpAddress();
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
    // the language would stay changed.
    GraphicsTranslator::instance()->setLocale(before);
    QCOMPARE(address, ZADEAuth::instance().host() + language + "/octave");
}

void TestGraphicsController::octaveServerReachesNewEditors()
{
    GraphicsFixture fx;
    fx.controller->setOctaveServer(QHostAddress(QStringLiteral("127.0.0.2")), 4100);
    // Reads the address back from the settings; with no editor opened, nothing tries to connect.
    QCOMPARE(fx.controller->settings().octaveServerHost, QHostAddress(QStringLiteral("127.0.0.2")));
    QCOMPARE(fx.controller->settings().octaveServerPort, quint16(4100));
}

void TestGraphicsController::registeredMakerMakesTheController()
{
    registerGraphicsControllerMaker();
    GraphicsFixture fx;
    // A factory of its own, since the fixture's already has a controller registered.
    DocEditorsControllersFactory factory;
    GraphicsControllerSettings settings;
    settings.storages = fx.managers.storages();
    IDocEditorsController *made = registeredGraphicsControllerMaker()(settings, &factory, nullptr,
                                                                       nullptr);
    QVERIFY(qobject_cast<GraphicsController *>(made));
    // No maps module in this test: the properties dialog has no map.
    QVERIFY(!qobject_cast<GraphicsController *>(made)->mapsController());
    // The controller was never registered with the factory, so the test has to delete it.
    delete made;
    // A null maker takes the registration back, so it does not outlast the test.
    registerGraphicsControllerMaker(nullptr);
}

LUMENHALL_TEST_MAIN(TestGraphicsController)
#include "tst_graphicscontroller.moc"
