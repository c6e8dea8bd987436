#include "doceditorscontrollersfactory.h"
#include "editordocument.h"
#include "fakehttpreply.h"
#include "fakehttprequest.h"
#include "fakehttpservice.h"
#include "formsdatakind.h"
#include "graphicscontroller.h"
#include "graphicstranslator.h"
#include "iconchangingbutton.h"
#include "managersfixture.h"
#include "meteohostkey.h"
#include "moduledocuments.h"
#include "sensoredit.h"
#include "webenginetestmain.h"
#include "zadetypesconfig.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

// A sensor document in the user's storages, opened through the graphics controller, with
// its pages on a loopback meteo site.
struct SensorFixture
{
    SensorFixture()
    {
        table.setStorages(managers.storages());
        GraphicsControllerSettings settings;
        settings.storages = managers.storages();
        settings.typesConfig = &table;
        controller = new GraphicsController(settings, &factory, nullptr);
        factory.registerController(controller);
        site.route("GET", QStringLiteral("/s/42.php"), [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "<html><body>station 42</body></html>",
                                       "text/html; charset=utf-8");
        });
        site.route("GET", QStringLiteral("/s/43.php"), [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "<html><body>station 43</body></html>",
                                       "text/html; charset=utf-8");
        });
        site.listen();
    }

    qint64 addSensor(const QString &source, const QByteArray &html)
    {
        BaseDocumentDescr descr;
        descr.type = GraphicsController::sensorType;
        descr.title = QStringLiteral("station");
        descr.source = source;
        EditorDocument doc(html);
        controller->createDocument(descr, false, &doc);
        return descr.id;
    }
    QString address(const QString &path) const
    {
        return site.baseUrl().resolved(QUrl(path)).toString();
    }

    ZADETypesConfig table;
    ManagersFixture managers{&table};
    DocEditorsControllersFactory factory;
    GraphicsController *controller = nullptr;   // the factory owns it
    FakeHttpService site;
};

class TestSensorEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
    }
    void cleanupTestCase() { unregisterModuleDocuments(); }

    void hostKeys_data();
    void hostKeys();
    void pageUrls_data();
    void pageUrls();
    void opensPageAndFollowsItsSource();
};

void TestSensorEdit::hostKeys_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("key");
    QTest::newRow("path and query") << "https://meteo/zade_api/x.php?y=1" << "https://meteo/";
    QTest::newRow("port kept") << "http://127.0.0.1:8081/a/b" << "http://127.0.0.1:8081/";
    QTest::newRow("bare host") << "https://meteo" << "https://meteo/";
    QTest::newRow("no user info") << "https://ann:pw@meteo/p" << "https://meteo/";
}

void TestSensorEdit::hostKeys()
{
    QFETCH(QString, url);
    QFETCH(QString, key);
    QCOMPARE(hostKey(QUrl(url)), key);
}

void TestSensorEdit::pageUrls_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("page");
    QTest::newRow("relative") << "/sensors/7.php?h=1" << "https://svc/sensors/7.php?h=1";
    QTest::newRow("relative without query") << "/sensors/7.php" << "https://svc/sensors/7.php";
    QTest::newRow("absolute") << "https://meteo/s/42.php" << "https://meteo/s/42.php";
    QTest::newRow("plain http") << "http://127.0.0.1:81/s" << "http://127.0.0.1:81/s";
    // Only web pages are shown.
    QTest::newRow("script") << "javascript:alert(1)" << QString();
    QTest::newRow("local file") << "file:///etc/passwd" << QString();
    QTest::newRow("data") << "data:text/html,<b>x</b>" << QString();
    QTest::newRow("ftp") << "ftp://meteo/s" << QString();
}

void TestSensorEdit::pageUrls()
{
    QFETCH(QString, source);
    QFETCH(QString, page);
    QCOMPARE(SensorEdit::pageUrl(source, QStringLiteral("https://svc/")).toString(), page);
}

void TestSensorEdit::opensPageAndFollowsItsSource()
{
    SensorFixture fx;
    const qint64 id = fx.addSensor(fx.address("/s/42.php"), "<p>description of 42</p>");
    QVERIFY(id != -1);
    std::unique_ptr<IDocEditor> opened(fx.controller->openDocument(id, nullptr));
    auto *editor = qobject_cast<SensorEdit *>(opened.get());
    QVERIFY(editor);
    QSignalSpy finished(editor->view(), &QWebEngineView::loadFinished);
    QCOMPARE(editor->view()->page()->profile(), SensorEdit::meteoProfile());
    QCOMPARE(editor->pageHostKey(), hostKey(fx.site.baseUrl()));
    QTRY_COMPARE_WITH_TIMEOUT(editor->view()->url().toString(), fx.address("/s/42.php"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QVERIFY(finished.first().first().toBool());
    QSignalSpy loads(editor->view(), &QWebEngineView::loadStarted);

    // A log-in to another server leaves the page; one to its own server reloads it.
    editor->onLoginComplete(QStringLiteral("https://elsewhere/"));
    QTest::qWait(200);
    QCOMPARE(loads.count(), 0);
    editor->onLoginComplete(editor->pageHostKey());
    QTRY_VERIFY_WITH_TIMEOUT(loads.count() >= 1, 30000);

    // A new source in the properties loads the new page.
    BaseDocumentDescr descr;
    descr.id = id;
    QVERIFY(fx.managers.documents.getObjectDescr(descr));
    descr.source = fx.address("/s/43.php");
    QVERIFY(fx.managers.documents.setObjectDescr(descr));
    QTRY_COMPARE_WITH_TIMEOUT(editor->view()->url().toString(), fx.address("/s/43.php"), 30000);

    // A source that is no web page shows a blank view.
    descr.source = QStringLiteral("file:///etc/passwd");
    QVERIFY(fx.managers.documents.setObjectDescr(descr));
    QTRY_COMPARE_WITH_TIMEOUT(editor->view()->url().toString(), QStringLiteral("about:blank"),
                              30000);
    QVERIFY(editor->page().isEmpty());

    // The button follows the language.
    QCOMPARE(editor->resetButton()->text(), QStringLiteral("Go to initial page"));
    GraphicsTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(editor, &change);
    const QString russian = editor->resetButton()->text();
    GraphicsTranslator::instance()->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    QCOMPARE(russian, QStringLiteral("На начальную страницу"));
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestSensorEdit)
#include "tst_sensoredit.moc"
