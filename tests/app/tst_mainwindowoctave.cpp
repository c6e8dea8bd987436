/*
 * Runs the real main window through a math document's life, with the modal dialogs answered by
 * handlers queued in advance on a DialogAnswerer. One test goes from creating the document through
 * a command to a variable fetched into a table, then checks that the processes behind it are gone;
 * the other switches auto start off and checks that the editor only reports an error. Both build
 * on init(), which gives them a fresh home folder, a port of their own and an empty answer queue.
 * Handlers must be queued before the action that raises their dialog, because that action may not
 * return until the dialog closes.
 */
#include "authdialog.h"
#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "formsdatakind.h"
#include "documentpropertiesdialog.h"
#include "getoctvardialog.h"
#include "graphicitemtypeselect.h"
#include "iconchangingbutton.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "mathedit.h"
#include "matheditgraphicitem.h"
#include "moduledocuments.h"
#include "newobjectdialog.h"
#include "objectslistcontroller.h"
#include "octaveserverlauncher.h"
#include "octaveserverprocess.h"
#include "selfmaintoolbar.h"
#include "webenginetestmain.h"
#include "zadeeditorsettings.h"
#include "widthfitscrollarea.h"
#include "zadeeditorsettingswidget.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// Presses the new-object dialog's "Math document" button.
DialogAnswerer::Handler pickMathDocument()
{
    return [](QDialog *dialog) {
        auto *newObject = qobject_cast<NewObjectDialog *>(dialog);
        QVERIFY(newObject && newObject->documentsBox());
        for (QPushButton *button : newObject->documentsBox()->findChildren<QPushButton *>()) {
            // The button is found by its typeId property and its caption checked afterwards, so a
            // changed caption fails the test instead of passing for a missing button.
            if (button->property("typeId").toLongLong() == 9) {
                QCOMPARE(button->text(), QStringLiteral("Math document"));
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        // With no such button the dialog is still closed, so that its modal loop can end.
        dialog->reject();
    };
}

// Selects the variable with exactly this name and presses OK; a name not in the list still gets
// OK, with nothing selected here. The name is captured by value, since the handler runs after this
// function and its argument are gone.
DialogAnswerer::Handler pickVariable(const QString &name)
{
    return [name](QDialog *base) {
        auto *dialog = qobject_cast<GetOctVarDialog *>(base);
        // The wait keeps the event loop turning, so the dialog can receive its list while the
        // handler runs. Another kind of dialog, or a list that takes over a minute, is rejected.
        if (!dialog || !QTest::qWaitFor([dialog] { return !dialog->isWaiting(); }, 60000)) {
            base->reject();
            return;
        }
        const QList<QListWidgetItem *> found = dialog->list()->findItems(name, Qt::MatchExactly);
        if (!found.isEmpty())
            found.first()->setSelected(true);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    };
}

// Sets each column type selector in the dialog to REAL before OK; the test later compares the
// cells with doubles.
DialogAnswerer::Handler allReal()
{
    return [](QDialog *dialog) {
        for (GraphicItemTypeSelect *selector : dialog->findChildren<GraphicItemTypeSelect *>())
            selector->setType(GraphicData::REAL);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    };
}

// A loopback port that nothing listens on as the test starts.
quint16 freePort()
{
    // Listening without naming a port lets the system choose a free one. The probe closes when it
    // goes out of scope, so the server can then bind the same number.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// A new user's math document reaching a real Octave with nothing started by hand: the
// program starts the Octave server it ships with, and none is left once the program ends.
class TestMainWindowOctave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
    }
    void cleanupTestCase() { unregisterModuleDocuments(); }
    void init();
    void cleanup();

    void mathDocumentReachesOctave();
    void serverIsNotStartedWhenTurnedOff();

private:
    std::unique_ptr<MainWindow> buildWithNewUser();
    MathEdit *createMathDocument(MainWindow *window);

    std::unique_ptr<QTemporaryDir> m_dir;
    // The window is given this object's address, so it has to outlive the window; the tests hold
    // their windows in local variables.
    ApplicationContext m_context;
    std::unique_ptr<DialogAnswerer> m_answers;
    quint16 m_port = 0;
};

void TestMainWindowOctave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    // The program's own address, on a port of this test's, so that copies running side by side
    // each start their own server.
    m_port = freePort();
    ZADEEditorSettings::instance()->setOctaveServerPort(m_port);
    // The server lands beside the program; this test is elsewhere.
    OctaveServerLauncher::instance()->setProgram(OctaveServerProcess::program());
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestMainWindowOctave::cleanup()
{
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    // After a test that stopped at a failed check, this call ends the server; after a full run of
    // mathDocumentReachesOctave() it is the second call.
    OctaveServerLauncher::endProcessWide();
    resetWindowHome();
    m_dir.reset();
}

// The answer for the new user is queued before the window exists. Callers then check that
// pending() is 0, which shows that the dialog did appear and was answered.
std::unique_ptr<MainWindow> TestMainWindowOctave::buildWithNewUser()
{
    m_answers->handle(createLocalUser(QStringLiteral("olga"), QStringLiteral("secret12")));
    auto window = std::make_unique<MainWindow>(&m_context);
    window->showMaximized();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

// Queues the two answers in the order the dialogs appear, type first and properties second.
// Returns null when an answer was left over, no positive id came back or no math editor opened
// within 30 seconds.
MathEdit *TestMainWindowOctave::createMathDocument(MainWindow *window)
{
    m_answers->handle(pickMathDocument());
    m_answers->handle([](QDialog *dialog) {
        QVERIFY(qobject_cast<DocumentPropertiesDialog *>(dialog));
        dialog->accept();
    });
    qint64 id = 0;
    ObjectType objectType = 0;
    window->objectsList()->createObject(id, objectType, OfferDocumentTypes);
    if (m_answers->pending() != 0 || id <= 0)
        return nullptr;
    MathEdit *found = nullptr;
    // The editor may open after createObject() returns, so the open editors are searched by
    // document id until one turns up.
    const bool opened = QTest::qWaitFor(
        [&] {
            for (IDocEditor *editor : window->docEditors()->subWindowOfEditor().keys()) {
                if (editor->docId() == id)
                    found = qobject_cast<MathEdit *>(editor);
            }
            return found != nullptr;
        },
        30000);
    return opened ? found : nullptr;
}

void TestMainWindowOctave::mathDocumentReachesOctave()
{
    // Nothing said about starting the server: it is on.
    QVERIFY(ZADEEditorSettings::instance()->octaveServerAutoStart());
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    MathEdit *editor = createMathDocument(window.get());
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());

    // It finds nothing listening, starts the server and connects.
    QTRY_COMPARE_WITH_TIMEOUT(editor->connectButton()->text(), QStringLiteral("Disconnect"),
                              OctaveServerLauncher::readyMsecs + 10000);
    const QHostAddress address(QHostAddress::LocalHost);
    const qint64 server = OctaveServerLauncher::instance()->processId(address, m_port);
    QVERIFY(server > 0);
    // The ids are taken while both processes run: once the server has ended, it can no longer be
    // asked for its children.
    const QList<qint64> octave = OctaveServerProcess::childrenOf(server);
    QCOMPARE(octave.size(), 1);

    // The example typed into the command line and run.
    QLineEdit *command = editor->commandLine();
    QTest::mouseClick(command, Qt::LeftButton);
    // The semicolon keeps the assignment silent, so only the product is printed: 1 2 and 3 4
    // doubled give the rows 2 4 and 6 8.
    QTest::keyClicks(command, QStringLiteral("x = [1 2; 3 4]; x * 2"));
    QCOMPARE(command->text(), QStringLiteral("x = [1 2; 3 4]; x * 2"));
    QTest::keyClick(command, Qt::Key_Return);
    // The matrix is looked for only after the closing line has arrived, because that check does
    // not wait.
    QTRY_VERIFY_WITH_TIMEOUT(editor->console()->toPlainText().contains(QLatin1String("COMMAND DONE: 0")), 60000);
    QVERIFY2(editor->console()->toPlainText().contains(QLatin1String("   2   4\n   6   8")),
             qPrintable(editor->console()->toPlainText()));

    // "Get var from octave" brings x into a table.
    m_answers->handle(pickVariable(QStringLiteral("x"))).handle(allReal());
    auto *getVar = editor->findChild<QPushButton *>(QStringLiteral("mathGetVarButton"));
    QVERIFY(getVar);
    QCOMPARE(getVar->text(), QStringLiteral("Get var from octave"));
    QTest::mouseClick(getVar, Qt::LeftButton);
    QVERIFY(m_answers->waitUntilAnswered(60000));
    // An answered dialog may still be closing, so the items are read once no modal widget is left.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 30000);
    QList<MathEditGraphicItem *> tables;
    for (MathEditItem *item : editor->items()) {
        if (auto *table = qobject_cast<MathEditGraphicItem *>(item))
            tables.append(table);
    }
    QCOMPARE(tables.size(), 1);
    // The table holds x itself, not the doubled matrix, because x * 2 assigned nothing to x.
    QCOMPARE(tables.first()->graphicData().rows, (QVector<QVariantList>{{1.0, 2.0}, {3.0, 4.0}}));

    // The window goes, then what the program's end does: no Octave is left.
    window.reset();
    OctaveServerLauncher::endProcessWide();
    // The server must be gone as soon as endProcessWide() returns, while its Octave child gets up
    // to 30 seconds to follow.
    QVERIFY(OctaveServerProcess::isGone(server));
    QTRY_VERIFY_WITH_TIMEOUT(OctaveServerProcess::isGone(octave.first()), 30000);
}

void TestMainWindowOctave::serverIsNotStartedWhenTurnedOff()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    // Turned off on the settings page, as a person does.
    QTest::mouseClick(window->selfMainToolbar()->settingsButton(), Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), static_cast<QWidget *>(window->settingsPage()));
    auto *autoStart = window->settingsWidget()->findChild<QCheckBox *>(QStringLiteral("octaveAutoStartCheck"));
    QVERIFY(autoStart);
    QVERIFY(autoStart->isChecked());
    autoStart->setFocus();
    QTRY_VERIFY(autoStart->hasFocus());
    QTest::keyClick(autoStart, Qt::Key_Space);
    QVERIFY(!autoStart->isChecked());
    // Read straight after the key press: the check box has to change the setting at once, with no
    // separate save.
    QVERIFY(!ZADEEditorSettings::instance()->octaveServerAutoStart());

    // The editor only reports that nothing listens.
    MathEdit *editor = createMathDocument(window.get());
    QVERIFY(editor);
    // Queued only now, because createMathDocument() returns null if any answer is still pending
    // when the document has been created.
    m_answers->pressButton(QMessageBox::Ok);
    QVERIFY(m_answers->waitUntilAnswered(60000));
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Octave error"));
    QVERIFY(!editor->isStartingServer());
    // An id of 0 means the launcher has no server at this address; the other test expects a
    // positive id from the same call.
    QCOMPARE(OctaveServerLauncher::instance()->processId(QHostAddress(QHostAddress::LocalHost), m_port),
             qint64(0));
    QTRY_COMPARE(editor->connectButton()->text(), QStringLiteral("Connect"));
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowOctave)
#include "tst_mainwindowoctave.moc"
