// The version number, the update check against a real HTTP peer on 127.0.0.1 (with hostile
// bodies, statuses and silence), and the About box's links.

#include "applicationcontext.h"
#include "dialoganswerer.h"
#include "fakehttpservice.h"
#include "infodialog.h"
#include "messagecapture.h"
#include "testhome.h"
#include "updateschecksimple.h"
#include "urlcatcher.h"
#include "versionnumber.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTimer>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Lets a reply be a column of test data: QTest keeps the values in QVariant-like storage and needs
// the type to be known to the meta-type system.
Q_DECLARE_METATYPE(FakeHttpReply)

class TestUpdatesCheck : public QObject
{
    Q_OBJECT
private:
    // All three are made anew for each test and each data row, so request counts, seen dialogs and
    // opened addresses start from nothing.
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<UrlCatcher> m_urls;

    // Makes a checker that takes itself for version 1.4.20 and asks the local service. The service
    // must already be listening, since its address is read here. The timeout of 1500 ms keeps a
    // failing test short; tests that depend on timing set their own afterwards.
    std::unique_ptr<UpdatesCheckSimple> makeCheck(const QString &installer = "clients/LumenhallApp.exe")
    {
        auto check = std::make_unique<UpdatesCheckSimple>(VersionNumber("1.4.20"),
                                                          m_http->baseUrl().toString());
        check->setInstallerPath(installer);
        check->setTimeout(1500);
        return check;
    }
    // Sets the answer for the version file. The reply is captured by value, so it may be a
    // temporary of the caller.
    void serve(const FakeHttpReply &reply)
    {
        m_http->route("GET", "/clients/version.txt", [reply](const FakeHttpRequest &) { return reply; });
    }

private slots:
    void init()
    {
        // Discards what an earlier test did to the shared instance, such as a proxy set on its
        // network manager.
        ZADEAuth::resetInstance();
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
        m_answers = std::make_unique<DialogAnswerer>();
        m_urls = std::make_unique<UrlCatcher>();
    }
    void cleanup()
    {
        // Fails the test if a dialog appeared that it had not prepared for, so tests need not
        // check that themselves. It has to run before the answerer is reset.
        QCOMPARE(m_answers->unexpectedCount(), 0);
        m_urls.reset();
        m_answers.reset();
        m_http.reset();
        ZADEAuth::resetInstance();
    }

    void parse_data();
    void parse();
    void olderThan_data();
    void olderThan();

    void newerVersionIsOffered_data();
    void newerVersionIsOffered();
    void noOfferFor_data();
    void noOfferFor();
    void silentPeerTimesOut();
    void backgroundCheckDoesNotWait_data();
    void backgroundCheckDoesNotWait();
    void checkerGoneWhileWaiting();
    void managerGoneWhileWaiting();
    void hugeBodyIsNotReadWhole();
    void noInstallerPathMeansNoOfferButALogLine();
    void defaultsComeFromTheBuild();
    void requestCarriesNoCredentialsAndUsesTheProgramsManager();

    void aboutShowsTheText();
    void aboutShowsItsWholeText_data();
    void aboutShowsItsWholeText();
    void aboutLinks_data();
    void aboutLinks();
    void aboutQtKeepsTheBoxOpen();
    void aboutIsTranslated();
};

// For invalid rows the third column is a filler that parse() does not compare.
void TestUpdatesCheck::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("asText");
    QTest::newRow("plain") << "1.4.20" << true << "1.4.20";
    QTest::newRow("outer white space") << " 1.5.0\n" << true << "1.5.0";
    QTest::newRow("two parts") << "1.5" << false << "";
    QTest::newRow("four parts") << "1.5.0.1" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("suffix") << "1.2.3-beta" << false << "";
    // Each part must fit 32 bits without a sign: 4294967296 is 2 to the power of 32, one too many,
    // while 4294967295 in the next row is the largest that passes.
    QTest::newRow("beyond 32 bits") << "1.4294967296.0" << false << "";
    QTest::newRow("largest 32 bits") << "4294967295.0.0" << true << "4294967295.0.0";
    QTest::newRow("negative") << "-1.0.0" << false << "";
    // White space is accepted around the number but not inside it.
    QTest::newRow("inner space") << "1. 2.3" << false << "";
    QTest::newRow("html") << "<html><body>1.5.0</body></html>" << false << "";
    // Unicode counts this character as a digit, yet the number is invalid: the parts have to be
    // written in ASCII digits.
    QTest::newRow("arabic digits") << QString::fromUtf8("\xd9\xa1.2.3") << false << "";
}

void TestUpdatesCheck::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, asText);
    VersionNumber version(text);
    QCOMPARE(!version.invalid, valid);
    if (valid)
        QCOMPARE(version.toString(), asText);
}

void TestUpdatesCheck::olderThan_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("older");
    QTest::newRow("equal") << "1.4.20" << "1.4.20" << false;
    QTest::newRow("patch") << "1.4.20" << "1.4.21" << true;
    QTest::newRow("minor") << "1.4.20" << "1.5.0" << true;
    QTest::newRow("major") << "1.4.20" << "2.0.0" << true;
    QTest::newRow("server older") << "1.4.20" << "1.3.99" << false;
    // Compared as text, "1.10.0" would come before "1.9.9"; compared as numbers, 10 is greater
    // than 9.
    QTest::newRow("numeric not textual") << "1.9.9" << "1.10.0" << true;
    // An invalid number ranks below a valid one, and two invalid numbers are not older than each
    // other. For the update check this means that an unreadable answer from the server can't count
    // as newer than the running version.
    QTest::newRow("invalid vs valid") << "x" << "1.0.0" << true;
    QTest::newRow("valid vs invalid") << "1.0.0" << "x" << false;
    QTest::newRow("both invalid") << "x" << "y" << false;
}

void TestUpdatesCheck::olderThan()
{
    QFETCH(QString, current);
    QFETCH(QString, other);
    QFETCH(bool, older);
    QCOMPARE(VersionNumber(current).isOlderThan(VersionNumber(other)), older);
}

void TestUpdatesCheck::newerVersionIsOffered_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestUpdatesCheck::newerVersionIsOffered()
{
    QFETCH(bool, accept);
    // The white space and line end around the number imitate a text file made by hand; they must
    // not spoil the version.
    serve(FakeHttpReply::text(200, " 1.5.0\r\n"));
    auto check = makeCheck();
    // Prepared before the check, because checkUpdates does not return until its question has been
    // answered.
    m_answers->pressButton(accept ? QMessageBox::Yes : QMessageBox::No);
    // The result says whether the user agreed, not whether a newer version exists: with "No" it is
    // false although 1.5.0 was found.
    QCOMPARE(check->checkUpdates(), accept);
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Update?"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Begin update (application will be closed)?"));
    QVERIFY(!m_answers->lastSeen().parent);
    // The installer's address is the service's base address joined with the installer path, and it
    // is opened after "Yes" alone.
    if (accept)
        QCOMPARE(m_urls->opened, QList<QUrl>{m_http->url("clients/LumenhallApp.exe")});
    else
        QVERIFY(m_urls->opened.isEmpty());
    QCOMPARE(m_http->count("GET", "/clients/version.txt"), 1);
}

void TestUpdatesCheck::noOfferFor_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::newRow("same version") << FakeHttpReply::text(200, "1.4.20");
    QTest::newRow("older version") << FakeHttpReply::text(200, "1.3.99");
    QTest::newRow("empty") << FakeHttpReply::text(200, "");
    QTest::newRow("beta") << FakeHttpReply::text(200, "1.2.3-beta");
    // 99999999999 does not fit 32 bits, so the whole number is invalid, even though its first
    // part, 9, is above the current 1.
    QTest::newRow("beyond 32 bits") << FakeHttpReply::text(200, "9.99999999999.0");
    QTest::newRow("html page") << FakeHttpReply::text(200, "<html><body><h1>Welcome</h1></body></html>",
                                                      "text/html");
    // The length is given because the data starts with a zero byte, where a C string would end: 3
    // bytes, 5 for "9.9.9" and 2 more make 10. The literal is split because a hex escape takes all
    // hex digits that follow, and "\xfe9" would be read as one escape.
    QTest::newRow("binary junk") << FakeHttpReply::text(200, QByteArray("\x00\xff\xfe" "9.9.9\x80\x81", 10),
                                                        "application/octet-stream");
    // The body of the failing replies names a much newer version, so the status alone must be what
    // prevents the offer.
    QTest::newRow("404") << FakeHttpReply::text(404, "9.9.9");
    QTest::newRow("500") << FakeHttpReply::text(500, "9.9.9");
    // "localhost" names another host that reaches the same peer, so a followed redirect
    // would show in its log.
    QTest::newRow("302 elsewhere")
        << FakeHttpReply::text(302, "9.9.9").withHeader("Location", "http://localhost:{port}/elsewhere/version.txt");
    QTest::newRow("hang up") << [] { FakeHttpReply r; r.hangUp = true; return r; }();
}

// Whatever the reply, the check must return false, show no dialog and open nothing.
void TestUpdatesCheck::noOfferFor()
{
    QFETCH(FakeHttpReply, reply);
    // The port is filled in here because QTest runs the data function before init, and init makes
    // a new service for each row.
    for (auto &header : reply.headers)
        header.second.replace("{port}", QByteArray::number(m_http->port()));
    serve(reply);
    // The redirect's target would answer with a newer version, so following it would show both as
    // an offer and as a request in the log.
    m_http->route("GET", "/elsewhere/version.txt",
                  [](const FakeHttpRequest &) { return FakeHttpReply::text(200, "9.9.9"); });
    auto check = makeCheck();
    QVERIFY(!check->checkUpdates());
    QCOMPARE(m_answers->seen().size(), 0);
    QVERIFY(m_urls->opened.isEmpty());
    QCOMPARE(m_http->count("GET", "/elsewhere/version.txt"), 0);
}

void TestUpdatesCheck::silentPeerTimesOut()
{
    // The reply set below would lead to an offer if it were ever sent, so the refusal can come
    // from nothing but the silence.
    m_http->setSilent(true);
    serve(FakeHttpReply::text(200, "9.9.9"));
    auto check = makeCheck();
    check->setTimeout(400);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!check->checkUpdates());
    // A loose bound for slow machines, still half of the default timeout of 10000 ms, so it would
    // notice if the 400 ms were ignored.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(m_answers->seen().size(), 0);
    QVERIFY(check->serverVersion().invalid);
}

void TestUpdatesCheck::backgroundCheckDoesNotWait_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("newer, accepted") << false << true;
    QTest::newRow("silent peer") << true << false;
}

void TestUpdatesCheck::backgroundCheckDoesNotWait()
{
    QFETCH(bool, silent);
    QFETCH(bool, accepted);
    m_http->setSilent(silent);
    m_http->route("GET", "/clients/version.txt",
                  [](const FakeHttpRequest &) { return FakeHttpReply::text(200, "1.5.0"); }, 300);
    auto check = makeCheck();
    check->setTimeout(800);
    // Connected before the check starts, so that a signal emitted too early is counted as well.
    QSignalSpy finished(check.get(), &UpdatesCheckSimple::backgroundCheckFinished);
    // An answer is prepared only in the row where the question is expected; in the silent row a
    // dialog would be a mistake.
    if (accepted)
        m_answers->pressButton(QMessageBox::Yes);
    QElapsedTimer clock;
    clock.start();
    check->checkUpdatesInBackground();
    // Well under the timeout of 800 ms: the call has started the request and returned without
    // waiting for its end.
    QVERIFY(clock.elapsed() < 200);
    QVERIFY(check->isChecking());
    QCOMPARE(finished.count(), 0);
    // A second request while one runs is not doubled.
    check->checkUpdatesInBackground();
    // A waiting check does not join the running one: it returns false and sends nothing, which the
    // request count at the end confirms.
    QVERIFY(!check->checkUpdates());
    // Runs the event loop, in which the reply or the timeout is handled, until the signal comes.
    // It is emitted in both rows, with false when the peer stays silent.
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), accepted);
    QCOMPARE(m_urls->opened.size(), accepted ? 1 : 0);
    QVERIFY(!check->isChecking());
    // Three calls were made, and one request reached the service.
    QCOMPARE(m_http->requests().size(), 1);
}

void TestUpdatesCheck::checkerGoneWhileWaiting()
{
    m_http->setSilent(true);
    serve(FakeHttpReply::text(200, "9.9.9"));
    auto check = makeCheck();
    check->checkUpdatesInBackground();
    // Waits until the request has arrived, so that the checker is destroyed in the middle of a
    // check and not before it has begun.
    QTRY_COMPARE(m_http->requests().size(), 1);
    check.reset();
    // Gives late events time to arrive. There is nothing to compare: the test passes if none of
    // them touches the destroyed checker and crashes the program.
    QTest::qWait(50);
}

void TestUpdatesCheck::managerGoneWhileWaiting()
{
    m_http->setSilent(true);
    serve(FakeHttpReply::text(200, "9.9.9"));
    auto check = makeCheck();
    // Longer than the 4000 ms allowed below. A check that noticed nothing and ran into its timeout
    // would therefore fail the test.
    check->setTimeout(5000);
    // Fires inside the event loop that checkUpdates runs while it waits, and so takes the network
    // manager away from under the pending request.
    QTimer::singleShot(200, [] { ZADEAuth::resetInstance(); });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!check->checkUpdates());
    QVERIFY(clock.elapsed() < 4000);
}

void TestUpdatesCheck::hugeBodyIsNotReadWhole()
{
    // Outer white space is allowed, so if these 4 MiB of spaces were read and trimmed, 9.9.9 would
    // be left and offered. A false result shows that the body was refused for its length.
    serve(FakeHttpReply::text(200, "9.9.9" + QByteArray(4 * 1024 * 1024, ' ')));
    auto check = makeCheck();
    check->setTimeout(5000);
    QVERIFY(!check->checkUpdates());
    QCOMPARE(m_answers->seen().size(), 0);
}

void TestUpdatesCheck::noInstallerPathMeansNoOfferButALogLine()
{
    serve(FakeHttpReply::text(200, "2.0.0"));
    auto check = makeCheck(QString());
    // Has to exist before the check, as the line to find is written during it.
    MessageCapture log;
    QVERIFY(!check->checkUpdates());
    QCOMPARE(m_answers->seen().size(), 0);
    QVERIFY(m_urls->opened.isEmpty());
    // The log must name the version that was found, so that an update which can't be offered still
    // leaves a trace.
    QVERIFY2(log.all().contains("2.0.0"), qPrintable(log.all()));
}

void TestUpdatesCheck::defaultsComeFromTheBuild()
{
    // Constructed directly, because makeCheck replaces both values that are looked at here.
    UpdatesCheckSimple check(VersionNumber("1.4.20"), m_http->baseUrl().toString());
    QCOMPARE(check.installerPath(), QString());
    QCOMPARE(check.timeout(), 10000);
}

void TestUpdatesCheck::requestCarriesNoCredentialsAndUsesTheProgramsManager()
{
    // Older than 1.4.20, so the check ends without a dialog and the request is all there is to
    // examine.
    serve(FakeHttpReply::text(200, "1.0.0"));
    auto check = makeCheck();
    QVERIFY(!check->checkUpdates());
    const FakeHttpRequest request = m_http->lastRequest();
    QCOMPARE(request.path, QStringLiteral("/clients/version.txt"));
    QVERIFY(request.header("Authorization").isEmpty());
    QVERIFY(request.header("Cookie").isEmpty());

    // The program's manager carries the proxy settings: pointing it at a dead proxy makes
    // the check fail although the server answers.
    ZADEAuth::instance().networkAccessManager()->setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", 9));
    // Forgets the first check's request, so that the zero below speaks for the second one alone.
    m_http->clearLog();
    QVERIFY(!check->checkUpdates());
    QCOMPARE(m_http->requests().size(), 0);
}

void TestUpdatesCheck::aboutShowsTheText()
{
    ApplicationContext app;
    app.aboutText = "<b>Lumenhall</b> <a href=\"update://start\">update</a>";
    InfoDialog dialog(&app);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About"));
    QCOMPARE(dialog.textLabel()->text(), app.aboutText);
    QCOMPARE(dialog.textLabel()->textFormat(), Qt::RichText);
    QVERIFY(dialog.textLabel()->wordWrap());
    // If the label opened links itself, it would not emit linkActivated, and the dialog could not
    // tell the update link from the others.
    QVERIFY(!dialog.textLabel()->openExternalLinks());
    QVERIFY(dialog.property("styleExDialog").toBool());
}

void TestUpdatesCheck::aboutShowsItsWholeText_data()
{
    QTest::addColumn<int>("pointSize");
    // Zero keeps the application's font as it is.
    QTest::newRow("default font") << 0;
    QTest::newRow("large font") << 16;
}

void TestUpdatesCheck::aboutShowsItsWholeText()
{
    // The program's own text, shown: nothing is cut at the foot, the button lies below the text.
    QFETCH(int, pointSize);
    const QFont before = QApplication::font();
    if (pointSize > 0) {
        QFont font = before;
        font.setPointSize(pointSize);
        // Set before the dialog is made, so that its layout is worked out with the large font from
        // the start.
        QApplication::setFont(font);
    }
    ApplicationContext app;
    app.aboutText = applicationAboutText();
    InfoDialog dialog(&app);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLabel *label = dialog.textLabel();
    auto *ok = dialog.findChild<QPushButton *>();
    QApplication::setFont(before);
    QVERIFY(ok);
    // The height of wrapped text depends on the width it got, so it is asked for at the label's
    // actual width; sizeHint serves for a label that does not wrap.
    const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width())
                                                  : label->sizeHint().height();
    QVERIFY2(label->height() >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(needed)));
    QVERIFY(label->geometry().bottom() < ok->geometry().top());
    // QRect's bottom is the last row inside the rectangle (top + height - 1), so being less than
    // the dialog's height means that the button is wholly inside.
    QVERIFY(ok->geometry().bottom() < dialog.height());
    QVERIFY(label->width() >= label->sizeHint().width() || label->wordWrap());
}

void TestUpdatesCheck::aboutLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("update");
    QTest::addColumn<QList<QUrl>>("opened");
    QTest::newRow("update") << "update://start" << true << QList<QUrl>{};
    QTest::newRow("mail") << "mailto:support@example.org" << false
                          << QList<QUrl>{QUrl("mailto:support@example.org")};
    QTest::newRow("web") << "https://www.example.org/" << false
                         << QList<QUrl>{QUrl("https://www.example.org/")};
    QTest::newRow("other update link") << "update://later" << false
                                       << QList<QUrl>{QUrl("update://later")};
    QTest::newRow("no url") << "not a link at all" << false
                            << QList<QUrl>{QUrl("not a link at all")};
}

void TestUpdatesCheck::aboutLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, update);
    QFETCH(QList<QUrl>, opened);
    ApplicationContext app;
    InfoDialog dialog(&app);
    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // Stands for a click on the link. The update link closes the box as accepted and opens
    // nothing, leaving the update to whoever reads isUpdateRequested; the others are passed on and
    // the box stays open.
    emit dialog.textLabel()->linkActivated(link);
    QCOMPARE(dialog.isUpdateRequested(), update);
    QCOMPARE(accepted.count(), update ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !update);
    QCOMPARE(m_urls->opened, opened);
}

void TestUpdatesCheck::aboutQtKeepsTheBoxOpen()
{
    ApplicationContext app;
    InfoDialog dialog(&app);
    dialog.show();
    // Prepared first, since the message box about Qt holds up the next call until it is closed.
    m_answers->pressButton(QMessageBox::Ok);
    dialog.onLinkActivated("about:qt");
    QCOMPARE(m_answers->seen().size(), 1);
    QCOMPARE(m_answers->lastSeen().className, QStringLiteral("QMessageBox"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isUpdateRequested());
    QVERIFY(m_urls->opened.isEmpty());
}

void TestUpdatesCheck::aboutIsTranslated()
{
    // Set before the dialog is made, because the title is taken from the translation in force at
    // that time.
    ZADEEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    ApplicationContext app;
    InfoDialog dialog(&app);
    // The title is copied and the translator reset before the comparison: a failed QCOMPARE leaves
    // the method at once, and later tests that expect English texts would then run in Russian.
    const QString title = dialog.windowTitle();
    ZADEEditorTranslator::instance()->reset();
    QCOMPARE(title, QStringLiteral("О программе"));
}

LUMENHALL_TEST_MAIN(TestUpdatesCheck)
#include "tst_updatescheck.moc"
