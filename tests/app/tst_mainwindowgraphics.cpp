#include "authdialog.h"
#include "browsercontroller.h"
#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "documentpropertiesdialog.h"
#include "formsdatakind.h"
#include "grapheditor.h"
#include "graphicscontroller.h"
#include "idocumentsstoragemanager.h"
#include "mainbrowserwidget.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "mathedit.h"
#include "meteoserverauth.h"
#include "meteoserverauthdialog.h"
#include "meteoservercontroller.h"
#include "meteoservereditdialog.h"
#include "meteoserverserversstorage.h"
#include "fakehttpreply.h"
#include "fakehttprequest.h"
#include "fakehttpservice.h"
#include "selfmaintoolbar.h"
#include "iconchangingbutton.h"
#include "moduledocuments.h"
#include "newobjectdialog.h"
#include "objectslistcontroller.h"
#include "webenginetestmain.h"
#include "windowlanguage.h"
#include "zadestoragesfactory.h"
#include "zadeeditorsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QWebEngineView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace {

DialogAnswerer::Handler createLocalUser(const QString &login, const QString &password)
{
    return [=](QDialog *dialog) {
        QVERIFY(qobject_cast<AuthDialog *>(dialog));
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(1);
        child<QComboBox>(dialog, "localLoginSelect")->setEditText(login);
        child<QLineEdit>(dialog, "localPasswordEdit")->setText(password);
        child<QCheckBox>(dialog, "localAutoLoginCheck")->setChecked(true);
        child<QPushButton>(dialog, "createLocalUserBtn")->click();
    };
}

// Presses the new-object dialog's button of that document type.
DialogAnswerer::Handler pickType(qint64 type)
{
    return [type](QDialog *dialog) {
        auto *newObject = qobject_cast<NewObjectDialog *>(dialog);
        QVERIFY(newObject && newObject->documentsBox());
        for (QPushButton *button : newObject->documentsBox()->findChildren<QPushButton *>()) {
            if (button->property("typeId").toLongLong() == type) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        dialog->reject();
    };
}

} // namespace

class TestMainWindowGraphics : public QObject
{
    Q_OBJECT
private slots:
    // The start-up joins the modules' document kinds to the types tables; so does this test.
    void initTestCase()
    {
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
    }
    void cleanupTestCase() { unregisterModuleDocuments(); }
    void init();
    void cleanup();

    void mathDataOpensTheGraphicEditor();
    void mathDocumentOpensTheMathEditorAndItsHelp();
    void octaveServerChangeReachesTheControllers();
    void meteoServersPageListsAndLogsIn();
    void meteoServersPageFollowsTheLanguage();

private:
    std::unique_ptr<MainWindow> buildWithNewUser();
    template <class Editor>
    Editor *createThroughThePane(MainWindow *window, qint64 type);

    std::unique_ptr<QTemporaryDir> m_dir;
    ApplicationContext m_context;
    std::unique_ptr<DialogAnswerer> m_answers;
};

void TestMainWindowGraphics::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    // Nothing listens on the port of a server just closed, and none is started there: the math
    // editor's connection fails.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    ZADEEditorSettings::instance()->setOctaveServerHost(QHostAddress::LocalHost);
    ZADEEditorSettings::instance()->setOctaveServerPort(closed.serverPort());
    ZADEEditorSettings::instance()->setOctaveServerAutoStart(false);
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestMainWindowGraphics::cleanup()
{
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    resetWindowHome();
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestMainWindowGraphics::buildWithNewUser()
{
    m_answers->handle(createLocalUser(QStringLiteral("gina"), QStringLiteral("secret12")));
    auto window = std::make_unique<MainWindow>(&m_context);
    window->showMaximized();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

template <class Editor>
Editor *TestMainWindowGraphics::createThroughThePane(MainWindow *window, qint64 type)
{
    m_answers->handle(pickType(type));
    m_answers->handle([](QDialog *dialog) {
        QVERIFY(qobject_cast<DocumentPropertiesDialog *>(dialog));
        dialog->accept();
    });
    qint64 id = 0;
    ObjectType objectType = 0;
    window->objectsList()->createObject(id, objectType, OfferDocumentTypes);
    if (m_answers->pending() != 0 || id <= 0) {
        qWarning() << "not created" << m_answers->pending() << id;
        for (const auto &seen : m_answers->seen())
            qWarning() << seen.className << seen.title << seen.expected;
        return nullptr;
    }
    for (int i = 0; i < 200 && window->docEditors()->subWindowOfEditor().isEmpty(); ++i)
        QTest::qWait(50);
    for (IDocEditor *editor : window->docEditors()->subWindowOfEditor().keys()) {
        if (editor->docId() == id)
            return qobject_cast<Editor *>(editor);
    }
    return nullptr;
}

void TestMainWindowGraphics::mathDataOpensTheGraphicEditor()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    auto *graphics = qobject_cast<GraphicsController *>(window->docEditors()->graphicsController());
    QVERIFY(graphics);
    QCOMPARE(window->docEditors()->controllerForType(DocEditorsTabWidget::OwnStorage, 6), graphics);

    GraphicEditor *editor = createThroughThePane<GraphicEditor>(window.get(), 6);
    QVERIFY(editor);
    QCOMPARE(editor->descr().title, QStringLiteral("New graphics"));
    QTRY_VERIFY(editor->isVisible());
    QMdiSubWindow *sub = window->docEditors()->subWindowOfEditor().value(editor);
    QVERIFY(sub);
    QVERIFY(sub->windowTitle().contains(QStringLiteral("New graphics")));
    BaseDocumentDescr stored;
    stored.id = editor->docId();
    QVERIFY(window->storagesFactory()->documentsManager()->getObjectDescr(stored));
    QCOMPARE(stored.type, qint64(6));
}

void TestMainWindowGraphics::mathDocumentOpensTheMathEditorAndItsHelp()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    // The math editor reports the Octave server it cannot reach.
    auto *graphics = qobject_cast<GraphicsController *>(window->docEditors()->graphicsController());
    QVERIFY(graphics);
    MathEdit *editor = createThroughThePane<MathEdit>(window.get(), 9);
    QVERIFY(editor);
    m_answers->pressButton(QMessageBox::Ok);
    QVERIFY(m_answers->waitUntilAnswered(60000));
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Octave error"));
    QTRY_VERIFY(editor->isVisible());

    // Its help link shows the Octave help in a window of its own, on top of the others.
    QVERIFY(!graphics->helpBrowser());
    auto *help = editor->findChild<QLabel *>(QStringLiteral("mathOctaveHelpLabel"));
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    const QFontMetrics metrics(help->font());
    const QRect text = QStyle::alignedRect(help->layoutDirection(), help->alignment(),
                                           metrics.size(0, help->text().remove(QRegExp("<[^>]*>"))),
                                           help->contentsRect());
    QTest::mouseClick(help, Qt::LeftButton, {}, text.center());
    QTRY_VERIFY_WITH_TIMEOUT(graphics->helpBrowser(), 10000);
    QWidget *helpWindow = graphics->helpBrowser()->widget();
    QTRY_VERIFY(helpWindow->isVisible());
    QVERIFY(helpWindow->isWindow());
    QVERIFY(helpWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(graphics->helpBrowser()->lastAddress(), GraphicsController::helpAddress());
    QVERIFY(GraphicsController::helpAddress().endsWith(QStringLiteral("en/octave")));
}

void TestMainWindowGraphics::octaveServerChangeReachesTheControllers()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    ZADEEditorSettings::instance()->setOctaveServerHost(QHostAddress(QStringLiteral("127.0.0.3")));
    ZADEEditorSettings::instance()->setOctaveServerPort(4321);
    const QList<GraphicsController *> controllers =
        window->docEditors()->findChildren<GraphicsController *>();
    QVERIFY(!controllers.isEmpty());
    for (GraphicsController *graphics : controllers) {
        QTRY_COMPARE(graphics->settings().octaveServerPort, quint16(4321));
        QCOMPARE(graphics->settings().octaveServerHost, QHostAddress(QStringLiteral("127.0.0.3")));
    }
}

void TestMainWindowGraphics::meteoServersPageListsAndLogsIn()
{
    FakeHttpService site;
    site.route("GET", QStringLiteral("/"), [](const FakeHttpRequest &r) {
        if (r.header("Cookie").contains("session=s1"))
            return FakeHttpReply::text(
                200,
                "<html><body>stations <a id=\"imp\" href=\"/zade_api/generate_xml_4import.php"
                "?id=42\">import</a></body></html>",
                "text/html");
        return FakeHttpReply::text(302, "").withHeader("Location", "/login.php");
    });
    site.route("GET", QStringLiteral("/login.php"), [](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, "<html><body>log in</body></html>", "text/html");
    });
    QByteArray authBody;
    site.route("POST", QStringLiteral("/zade_api/auth.php"), [&](const FakeHttpRequest &r) {
        authBody = r.body;
        return FakeHttpReply::text(200, "ok").withHeader("Set-Cookie", "session=s1; Path=/");
    });
    site.route("GET", QStringLiteral("/zade_api/generate_xml_4import.php"),
               [](const FakeHttpRequest &r) {
                   if (!r.header("Cookie").contains("session=s1"))
                       return FakeHttpReply::text(403, "log in first");
                   return FakeHttpReply::xml(
                       "<sensor sensor_name=\"Hill\" sensor_url=\"/s/42.php\" latitule=\"56.3\""
                       " longitude=\"44.1\"><![CDATA[<p>wind vane</p>]]></sensor>");
               });
    site.route("GET", QStringLiteral("/go_back_from_here.php"), [](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, "<html><body>back</body></html>", "text/html");
    });
    QVERIFY(site.listen());
    const QString host = QStringLiteral("http://127.0.0.1:%1/").arg(site.baseUrl().port());

    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    IconChangingButton *button = window->selfMainToolbar()->pageButton(SelfMainToolbar::MeteoServers);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    MeteoServerController *meteo = window->meteoServers();
    QVERIFY(meteo);
    QCOMPARE(window->contentStack()->currentWidget(), meteo->widget());

    // "Add server" with the address typed in the dialog.
    m_answers->handle([&](QDialog *dialog) {
        auto *edit = qobject_cast<MeteoServerEditDialog *>(dialog);
        QVERIFY(edit);
        edit->hostEdit()->setText(QStringLiteral("127.0.0.1"));
        edit->sslCheck()->setChecked(false);
        edit->portEdit()->setValue(site.baseUrl().port());
        QTest::mouseClick(edit->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(meteo->addButton(), Qt::LeftButton);
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(meteo->serversList()->count(), 1);
    QCOMPARE(meteo->serversList()->item(0)->text(), host);
    QVERIFY(QFile::exists(QDir(ZADEAuth::instance().userDir())
                              .filePath("MeteoServers/meteo_servers_list.txt")));

    // Opening it leads to its log-in page, which asks for the log-in.
    m_answers->handle([&](QDialog *dialog) {
        auto *login = qobject_cast<MeteoServerAuthDialog *>(dialog);
        QVERIFY(login);
        login->loginSelect()->setEditText(QStringLiteral("Alice"));
        login->passwordEdit()->setText(QStringLiteral("pw1"));
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    });
    QListWidget *list = meteo->serversList();
    QTRY_VERIFY(list->isVisible());
    list->doItemsLayout();
    QTRY_VERIFY(list->visualItemRect(list->item(0)).isValid());
    const QRect itemRect = list->visualItemRect(list->item(0));
    // A double click is a press and release followed by the double-click press and release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
    QCOMPARE(meteo->currentServer(), host);
    auto *graphics = qobject_cast<GraphicsController *>(window->docEditors()->graphicsController());
    QVERIFY(graphics);
    QCOMPARE(graphics->attachedHosts(), QStringList{host});
    QVERIFY(m_answers->waitUntilAnswered(60000));
    QCOMPARE(m_answers->unexpectedCount(), 0);
    QVERIFY(authBody.contains("alice"));
    QCOMPARE(MeteoServerAuth::instance().logins(host), QStringList{"alice"});
    // The account is kept in the user's folder, its password not in clear.
    QFile accounts(QDir(ZADEAuth::instance().userDir()).filePath("MeteoServers/Auth/accounts.sqlite"));
    QVERIFY(accounts.open(QIODevice::ReadOnly));
    QVERIFY(!accounts.readAll().contains("pw1"));

    // The page shares the log-in: once logged in, the site itself shows its stations (its
    // redirect left no earlier page to go back to), and their import link offers a new sensor
    // document.
    QWebEngineView *view = meteo->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->url().toString() == host && !view->title().isEmpty(), 30000);
    QString body;
    for (int attempt = 0; attempt < 60 && !body.contains("stations"); ++attempt) {
        bool done = false;
        view->page()->toPlainText([&](const QString &text) {
            body = text;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        if (!body.contains("stations"))
            QTest::qWait(250);
    }
    QVERIFY2(body.contains("stations"), qPrintable(body));
    m_answers->handle([](QDialog *dialog) {
        auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
        QVERIFY(properties);
        QCOMPARE(properties->form()->titleEdit()->text(), QStringLiteral("Hill"));
        dialog->accept();
    });
    view->page()->runJavaScript(QStringLiteral("document.getElementById('imp').click();"));
    QVERIFY(m_answers->waitUntilAnswered(60000));
    QList<BaseDocumentDescr> stored;
    QVERIFY(window->storagesFactory()->documentsManager()->getObjects(stored));
    BaseDocumentDescr sensor;
    for (const BaseDocumentDescr &d : stored) {
        if (d.type == 8)
            sensor = d;
    }
    QCOMPARE(sensor.title, QStringLiteral("Hill"));
    QCOMPARE(sensor.source, host + "s/42.php");
}

void TestMainWindowGraphics::meteoServersPageFollowsTheLanguage()
{
    TranslatorsFollowingSettings following;
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    IconChangingButton *button = window->selfMainToolbar()->pageButton(SelfMainToolbar::MeteoServers);
    QCOMPARE(button->toolTip(), QStringLiteral("Meteo servers"));
    QTest::mouseClick(button, Qt::LeftButton);
    MeteoServerController *meteo = window->meteoServers();
    QVERIFY(meteo);
    QCOMPARE(meteo->addButton()->text(), QStringLiteral("Add server"));

    QVERIFY(chooseLanguageOnTheSettingsPage(window.get(), QStringLiteral("Русский")));
    QTRY_COMPARE_WITH_TIMEOUT(button->toolTip(), QStringLiteral("Метеосерверы"), 10000);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), meteo->widget());
    QTRY_COMPARE_WITH_TIMEOUT(meteo->addButton()->text(), QStringLiteral("Добавить сервер"), 10000);
    QCOMPARE(meteo->backButton()->text(), QStringLiteral("Выбрать сервер"));
    // The address dialog it opens speaks Russian too.
    QString sslText;
    m_answers->handle([&sslText](QDialog *dialog) {
        auto *edit = qobject_cast<MeteoServerEditDialog *>(dialog);
        QVERIFY(edit);
        sslText = edit->sslCheck()->text();
        dialog->reject();
    });
    QTest::mouseClick(meteo->addButton(), Qt::LeftButton);
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(sslText, QStringLiteral("Использовать ssl (защищённое соединение)"));
    QCOMPARE(meteo->serversList()->count(), 0);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowGraphics)
#include "tst_mainwindowgraphics.moc"
