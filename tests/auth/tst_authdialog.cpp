/*
 * Drives a real AuthDialog through its child widgets, found by object name, and checks the outcome
 * in the dialog, the shared auth object, the account storage and the settings folder. init() gives
 * each run a new fixture and a new DialogAnswerer, and cleanup() drops both. A test that expects a
 * box queues its answer in m_answers before the click that brings the box up, then waits for it
 * and inspects what was seen. Tests with a _data() partner run once for each row of its table.
 */
#include "authdialog.h"
#include "authuifixture.h"
#include "dialoganswerer.h"
#include "proxyconfigwidget.h"
#include "testhome.h"
#include "zadeauthtranslator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QNetworkProxy>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>
#include <QTabBar>
#include <QtTest>

#include <memory>

// Records the links the desktop would have opened.
class LinkRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to be a slot: QDesktopServices::setUrlHandler() is given the name "open" as text and
    // calls it through the meta-object with the QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// QtTest runs the private slots as tests, apart from init(), cleanup() and the _data() slots.
// init() and cleanup() surround every data row, not just every function, so two rows of one table
// never share a fixture.
class TestAuthDialog : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<AuthUiFixture> m_fx;
    std::unique_ptr<DialogAnswerer> m_answers;

    // Finds a child by type and object name together. A miss ends the whole test program through
    // qFatal(), so callers can use the pointer without a check, and a widget renamed in the form
    // shows up at once by its old name.
    template <class T>
    static T *child(AuthDialog &dialog, const char *name)
    {
        T *widget = dialog.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }
    // Page 0 holds the network users, 1 the local users and 2 the external users. loginBtn is
    // shared by the three and acts on the current page, so set the page before clicking it.
    static void setPage(AuthDialog &dialog, int page)
    {
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(page);
    }
    // QPushButton::click() runs directly connected slots before it returns, which lets tests check
    // dialog.result() on the next line. On a disabled button it does nothing.
    static void click(AuthDialog &dialog, const char *button)
    {
        child<QPushButton>(dialog, button)->click();
    }
    // The order matters: host, login, password. Setting a login settles the host and reloads the
    // password field from the storage, so a password typed earlier would be overwritten.
    void typeNetwork(AuthDialog &dialog, const QString &host, const QString &login,
                     const QString &password)
    {
        child<QComboBox>(dialog, "hostSelect")->setEditText(host);
        child<QComboBox>(dialog, "networkLoginSelect")->setEditText(login);
        child<QLineEdit>(dialog, "networkPasswordEdit")->setText(password);
    }
    void typeLocal(AuthDialog &dialog, const QString &login, const QString &password)
    {
        child<QComboBox>(dialog, "localLoginSelect")->setEditText(login);
        child<QLineEdit>(dialog, "localPasswordEdit")->setText(password);
    }
    // The dialog is still open, nobody logged in, and the last box was this one.
    void expectBox(AuthDialog &dialog, const QString &title, const QString &text)
    {
        // A check that fails in this helper returns from the helper alone. QtTest marks the test
        // as failed, but the caller's next lines still run.
        QVERIFY(m_answers->waitUntilAnswered());
        // Counts the boxes of the whole test, so this helper fits tests that raise a single box. A
        // second message after the expected one fails here.
        QCOMPARE(m_answers->seen().size(), 1);
        QCOMPARE(m_answers->lastSeen().className, QStringLiteral("QMessageBox"));
        QCOMPARE(m_answers->lastSeen().title, title);
        QCOMPARE(m_answers->lastSeen().text, text);
        QCOMPARE(m_answers->lastSeen().parent.data(), &dialog);
        // A new QDialog already has the result Rejected, so the result below can't tell an open
        // dialog from a cancelled one. This visibility check does.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Demands that nobody at all is logged in, so a test that starts with a session can't use
        // this helper; failedLoginKeepsTheCurrentSession() makes its own checks for that reason.
        QVERIFY(!AuthUiFixture::auth().isAuthorized());
    }
    // Takes a snapshot of a folder, from file name to full contents, so that two of them can be
    // compared to show that no file was added, removed or changed. Hidden files are included,
    // subfolders are not. A file that can't be opened is left out, and a missing folder gives an
    // empty map.
    static QMap<QString, QByteArray> accountFiles(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        for (const QFileInfo &info :
             QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                files.insert(info.fileName(), file.readAll());
        }
        return files;
    }
    // Finds a port on which nothing listens: listen() without a port number lets the system pick a
    // free one, and the server stops listening when it goes out of scope at the return. A
    // connection to that loopback port is then refused quickly.
    static quint16 closedPort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        // Read while the server still listens, because serverPort() gives 0 once it is closed.
        return server.serverPort();
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<AuthUiFixture>();
        m_answers = std::make_unique<DialogAnswerer>();
    }
    void cleanup()
    {
        // Has to come before the resets, since the count goes away with the answerer.
        QCOMPARE(m_answers->unexpectedCount(), 0);
        // Dropped in the reverse order of init(), so the fixture outlives the answerer.
        m_answers.reset();
        m_fx.reset();
    }

    void largeFontKeepsEveryTabAndButtonWhole()
    {
        const QFont before = QApplication::font();
        QFont font = before;
        font.setPointSize(16);
        QApplication::setFont(font);
        AuthDialog dialog;
        dialog.show();
        // Sizes are settled only once the window is really on screen; before that the tab bar and
        // the buttons may still have their unlaid geometry.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setFont(before);
        QTabBar *bar = child<QTabWidget>(dialog, "tabs")->tabBar();
        // No scroll arrows: the three tabs fit.
        QVERIFY2(bar->width() >= bar->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(bar->width()).arg(bar->sizeHint().width())));
        for (const char *name : {"loginBtn", "cancelBtn", "proxyBtn"}) {
            QPushButton *button = child<QPushButton>(dialog, name);
            // mapTo() turns the button's corner into dialog coordinates, so a button inside a
            // nested container is still measured against the dialog's own rectangle. A button that
            // sticks out on one side alone fails the check.
            const QRect inDialog(button->mapTo(&dialog, QPoint(0, 0)), button->size());
            QVERIFY2(dialog.rect().contains(inDialog), name);
        }
    }

    // Pins the object names, the English texts and the starting state. The other tests lean on
    // them: child() looks widgets up by these names, and a renamed widget stops the run.
    void formHasItsWidgetsAndTexts()
    {
        AuthDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("AuthDialog"));
        // The form's size, grown to what its texts need: all three tabs and the buttons whole.
        QVERIFY(dialog.width() >= 388 && dialog.height() >= 282);
        QVERIFY(dialog.width() >= dialog.sizeHint().width());
        QVERIFY(dialog.height() >= dialog.sizeHint().height());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Authentication"));
        // property() gives an invalid QVariant for a name that was never set, and its toBool() is
        // false, so a forgotten property fails here just like one set to false. The same goes for
        // styleExButton below.
        QVERIFY(dialog.property("styleExDialog").toBool());
        auto *tabs = child<QTabWidget>(dialog, "tabs");
        // The dialog opens on the network page, which is why the network tests never call
        // setPage().
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Network users"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Local users"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("External users"));
        const QList<QPair<const char *, QString>> texts = {
            {"hostLabel", "Host"}, {"loginLabel", "User name"}, {"passwordLabel", "Password"},
            {"loginLabel2", "User name"}, {"passwordLabel2", "Password"},
            {"label", "path"}, {"label_2", "user name"}};
        for (const auto &t : texts)
            QCOMPARE(child<QLabel>(dialog, t.first)->text(), t.second);
        const QList<QPair<const char *, QString>> checks = {
            {"rememberCheck", "Remember password"}, {"networkAutoLoginCheck", "Log in automatically"},
            {"networkHiddenCheck", "Hide from fast switch"}, {"rememberLocalCheck", "Don't ask for the password"},
            {"localAutoLoginCheck", "Log in automatically"}, {"localHiddenCheck", "Hide from fast switch"},
            {"extHiddenCheck", "Hide from fast select"}};
        for (const auto &t : checks)
            QCOMPARE(child<QCheckBox>(dialog, t.first)->text(), t.second);
        const QList<QPair<const char *, QString>> buttons = {
            {"createLocalUserBtn", "Create user"}, {"openExtUserBtn", "Open"},
            {"createExtUserBtn", "Create"}, {"loginBtn", "Login"}, {"cancelBtn", "Cancel"},
            {"proxyBtn", "Setup proxy"}};
        for (const auto &t : buttons) {
            QCOMPARE(child<QPushButton>(dialog, t.first)->text(), t.second);
            QVERIFY(child<QPushButton>(dialog, t.first)->property("styleExButton").toBool());
        }
        QVERIFY(child<QComboBox>(dialog, "hostSelect")->isEditable());
        QVERIFY(child<QComboBox>(dialog, "networkLoginSelect")->isEditable());
        QVERIFY(child<QComboBox>(dialog, "localLoginSelect")->isEditable());
        // Unlike the other three boxes this one can't be typed in: a new folder comes in through
        // the Create and Open buttons, which ask a folder chooser.
        QVERIFY(!child<QComboBox>(dialog, "extUserPathSelect")->isEditable());
        QCOMPARE(child<QLineEdit>(dialog, "networkPasswordEdit")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(dialog, "localPasswordEdit")->echoMode(), QLineEdit::Password);
        // No slash is put between the host and the path, because the host text is expected to end
        // in one already.
        QCOMPARE(child<QLabel>(dialog, "registerLabel")->text(),
                 "<a href=\"" + m_fx->host + "users/sign_up\">Register</a>");

        // The animation is our 32x32 picture, kept out of sight until a sign-in waits.
        auto *loading = child<QLabel>(dialog, "loadingLabel");
        // movie() is null on a label without a movie, so this check also guards the calls below.
        QVERIFY(loading->movie());
        QVERIFY(loading->movie()->isValid());
        // A still picture has one frame, and frameCount() gives 0 where the format can't tell;
        // both fail.
        QVERIFY(loading->movie()->frameCount() > 1);
        QCOMPARE(loading->movie()->state(), QMovie::NotRunning);
        // isVisible() is false for every child of a hidden window, so the dialog has to be shown
        // before the next check says anything about the label itself.
        dialog.show();
        QVERIFY(!loading->isVisible());
        QVERIFY(!dialog.isLoadingShown());
    }

    void textsFollowTheModuleLanguage()
    {
        // Set before the dialog is built, so the widgets get their Russian texts from the start.
        ZADEAuthTranslator::instance()->setLocale(QLocale(QLocale::Russian));
        {
            AuthDialog dialog;
            dialog.show();
            QCOMPARE(child<QPushButton>(dialog, "loginBtn")->text(), QStringLiteral("Войти"));
            QCOMPARE(child<QLabel>(dialog, "registerLabel")->text(),
                     "<a href=\"" + m_fx->host + "users/sign_up\">Регистрация</a>");
            // Nothing is stored, so the login box is empty and the click ends in the warning about
            // an empty user name. That covers texts made at run time as well as those of the form.
            m_answers->pressButton();
            click(dialog, "loginBtn");
            QVERIFY(m_answers->waitUntilAnswered());
            QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Внимание!"));
            QCOMPARE(m_answers->lastSeen().text,
                     QStringLiteral("Имя пользователя не может быть пустым"));
        }
        // The translator is one shared instance, so it is put back for the later tests, which
        // compare English texts. The inner block has destroyed the dialog by then.
        ZADEAuthTranslator::instance()->reset();
    }

    void defaultHostIsListedWithoutStoredHosts()
    {
        AuthDialog dialog;
        auto *hosts = child<QComboBox>(dialog, "hostSelect");
        // With an empty storage the host box still offers one entry, the fixture's host, while the
        // login list has nothing to show for it.
        QCOMPARE(hosts->count(), 1);
        QCOMPARE(hosts->currentText(), m_fx->host);
        QCOMPARE(child<QComboBox>(dialog, "networkLoginSelect")->count(), 0);
    }

    void storedAccountsFillThePages()
    {
        ILocalAuthStorage *s = AuthUiFixture::store();
        // The form with a password keeps it, the shorter one on the next line makes the account
        // known without one. The checks below tell them apart: ann's password comes back in the
        // field, zed's field stays empty.
        s->storeToDatabase(m_fx->host, "ann@example.org", "secret", 17);
        s->storeToDatabase(m_fx->host, "zed@example.org", 19);
        QVERIFY(s->setHidden(m_fx->host, "zed@example.org", true));
        quint64 uid = 0;
        // The last argument says whether the password is kept for the next login: bob's reappears
        // in the field further down, carol's does not.
        QVERIFY(s->addLocalUser("bob", "bobpass1", uid, true));
        QVERIFY(s->addLocalUser("carol", "carolpw1", uid, false));
        const QString folder = m_fx->newFolder("ext");
        QVERIFY(s->addExternalUser(folder));
        QVERIFY(s->setExternalHidden(folder, true));

        // Built after the storage has been filled and never shown, so what is checked here is what
        // the constructor loads.
        AuthDialog dialog;
        auto *logins = child<QComboBox>(dialog, "networkLoginSelect");
        // Hiding an account does not take it off this list: zed is hidden and still counted. The
        // flag shows only as the ticked box.
        QCOMPARE(logins->count(), 2);
        QCOMPARE(logins->currentText(), QStringLiteral("ann@example.org"));
        QCOMPARE(child<QLineEdit>(dialog, "networkPasswordEdit")->text(), QStringLiteral("secret"));
        QVERIFY(child<QCheckBox>(dialog, "rememberCheck")->isChecked());
        QVERIFY(!child<QCheckBox>(dialog, "networkHiddenCheck")->isChecked());
        // Changing the login reloads the fields that belong to it. Going from ann to zed empties
        // the password, clears the remember box and ticks the hidden one.
        logins->setEditText("zed@example.org");
        QVERIFY(child<QLineEdit>(dialog, "networkPasswordEdit")->text().isEmpty());
        QVERIFY(!child<QCheckBox>(dialog, "rememberCheck")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "networkHiddenCheck")->isChecked());

        auto *locals = child<QComboBox>(dialog, "localLoginSelect");
        QCOMPARE(locals->count(), 2);
        QCOMPARE(child<QLineEdit>(dialog, "localPasswordEdit")->text(), QStringLiteral("bobpass1"));
        QVERIFY(child<QCheckBox>(dialog, "rememberLocalCheck")->isChecked());
        locals->setCurrentIndex(1);
        // setCurrentIndex() called from code does not send textActivated, which is kept for a
        // choice made by the user, so the test sends it to have carol's fields loaded.
        emit locals->textActivated(locals->currentText());
        QVERIFY(child<QLineEdit>(dialog, "localPasswordEdit")->text().isEmpty());
        QVERIFY(!child<QCheckBox>(dialog, "rememberLocalCheck")->isChecked());

        QCOMPARE(child<QComboBox>(dialog, "extUserPathSelect")->currentText(),
                 QDir(folder).absolutePath());
        QVERIFY(child<QCheckBox>(dialog, "extHiddenCheck")->isChecked());
    }

    void hostFieldIsCompleted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("used");
        QTest::newRow("bare name") << "127.0.0.1:9" << "https://127.0.0.1:9/";
        QTest::newRow("http kept") << "http://127.0.0.1:9/api" << "http://127.0.0.1:9/api/";
        QTest::newRow("complete") << "https://127.0.0.1:9/" << "https://127.0.0.1:9/";
        QTest::newRow("scheme in capitals") << "HTTP://127.0.0.1:9" << "https://HTTP://127.0.0.1:9/";
    }
    void hostFieldIsCompleted()
    {
        QFETCH(QString, typed);
        QFETCH(QString, used);
        AuthDialog dialog;
        // The login stays empty at this point, so the one set below is a real change of text.
        typeNetwork(dialog, typed, QString(), QString());
        // Choosing a login settles the host, as a login does.
        child<QComboBox>(dialog, "networkLoginSelect")->setEditText("ann@example.org");
        QCOMPARE(child<QComboBox>(dialog, "hostSelect")->currentText(), used);
        // Rewriting the host box must not wipe the login that set it off.
        QCOMPARE(child<QComboBox>(dialog, "networkLoginSelect")->currentText(),
                 QStringLiteral("ann@example.org"));
    }

    void storedAccountLogsInWithoutTheService()
    {
        AuthUiFixture::store()->storeToDatabase(m_fx->host, "ann@example.org", "secret", 17);
        AuthDialog dialog;
        dialog.show();
        // Nothing is typed: the stored account has filled host, login and password by itself. The
        // password matches the stored one, so the login succeeds without a single request.
        click(dialog, "loginBtn");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(AuthUiFixture::auth().isNetworkUserAuthorized());
        QCOMPARE(AuthUiFixture::auth().login(), QStringLiteral("ann@example.org"));
        QCOMPARE(m_fx->signInRequests(), 0);
        QVERIFY(m_answers->seen().isEmpty());
    }

    void unknownAccountSignsInWithTheService_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("autoLogin");
        QTest::addColumn<bool>("passwordKept");
        QTest::newRow("password not kept") << false << false << false;
        QTest::newRow("remembered") << true << false << true;
        // An automatic login needs the password the next time, so it is kept although the remember
        // box is off.
        QTest::newRow("automatic login keeps it") << false << true << true;
    }
    void unknownAccountSignsInWithTheService()
    {
        QFETCH(bool, remember);
        QFETCH(bool, autoLogin);
        QFETCH(bool, passwordKept);
        AuthDialog dialog;
        dialog.show();
        typeNetwork(dialog, m_fx->host, "ann@example.org", "secret");
        child<QCheckBox>(dialog, "rememberCheck")->setChecked(remember);
        child<QCheckBox>(dialog, "networkAutoLoginCheck")->setChecked(autoLogin);
        click(dialog, "loginBtn");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The storage is empty at the start, so the dialog has to ask the service, and it does so
        // once.
        QCOMPARE(m_fx->signInRequests(), 1);
        QVERIFY(AuthUiFixture::auth().isNetworkUserAuthorized());
        // The test never types or stores an id in advance, so the 17 comes from the service's
        // answer.
        QCOMPARE(AuthUiFixture::auth().userId(), quint64(17));
        ILocalAuthStorage *s = AuthUiFixture::store();
        // The account itself is stored in all three rows; the two boxes decide just about its
        // password.
        QVERIFY(s->hasUser(m_fx->host, "ann@example.org"));
        QCOMPARE(s->savePassword(m_fx->host, "ann@example.org"), passwordKept);
        QCOMPARE(s->password(m_fx->host, "ann@example.org"),
                 passwordKept ? QStringLiteral("secret") : QString());
        const QSettings config(m_fx->settingsFolder() + "/config.ini", QSettings::IniFormat);
        // A missing key reads as an invalid QVariant, whose toString() equals QString(), so a row
        // without automatic login passes both when the key is absent and when it is empty.
        QCOMPARE(config.value("autoLogin").toString(),
                 autoLogin ? QStringLiteral("ann@example.org") : QString());
    }

    void refusedSignInShowsTheServiceError()
    {
        AuthDialog dialog;
        dialog.show();
        typeNetwork(dialog, m_fx->host, "ann@example.org", "wrong");
        m_answers->pressButton();
        click(dialog, "loginBtn");
        // Ties the box to lastError(); the next check ties lastError() to the service's words.
        // Together they show that the user reads exactly what the service sent.
        expectBox(dialog, "Error!", AuthUiFixture::auth().lastError());
        // The service's own words for its 401, not a connection error.
        QCOMPARE(AuthUiFixture::auth().lastError(), QStringLiteral("Invalid email or password."));
        QCOMPARE(m_fx->signInRequests(), 1);
        // A refused sign-in leaves no account behind, so the login is not offered the next time.
        QVERIFY(!AuthUiFixture::store()->hasUser(m_fx->host, "ann@example.org"));
    }

    void loadingAnimationRunsWhileTheServiceIsAsked()
    {
        // Holds the answer back, so that the probe below, which fires every 20 ms, gets several
        // turns during the wait.
        m_fx->http.setLatency(300);
        AuthDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        typeNetwork(dialog, m_fx->host, "ann@example.org", "secret");
        auto *loading = child<QLabel>(dialog, "loadingLabel");
        // Stays false unless the probe meets a visible label, so an animation that never appears
        // fails the checks after the click.
        bool seenShown = false;
        bool seenRunning = false;
        QSize seenSize;
        QTimer probe;
        // click() comes back only when the sign-in is over, so the middle of it can be seen only
        // from a timer that fires while the dialog waits. The lambda just notes what it finds: a
        // QCOMPARE in here would leave the lambda, not the test.
        connect(&probe, &QTimer::timeout, &dialog, [&] {
            if (loading->isVisible()) {
                seenShown = dialog.isLoadingShown();
                seenRunning = loading->movie()->state() == QMovie::Running;
                seenSize = loading->size();
            }
        });
        probe.start(20);
        click(dialog, "loginBtn");
        probe.stop();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(seenShown);
        QVERIFY(seenRunning);
        QCOMPARE(seenSize, QSize(32, 32));
        // The label must be hidden again and the movie stopped after a success too, not just after
        // a failure.
        QVERIFY(!loading->isVisible());
        QVERIFY(!dialog.isLoadingShown());
        QCOMPARE(loading->movie()->state(), QMovie::NotRunning);
    }

    // %1 stands for the test server's port, which is known only at run time. shown is the address
    // after completion, and error is a part of the expected message. namedHost marks the rows
    // whose completed address has a scheme in the place of the host name.
    void badHostFails_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("namedHost");
        QTest::addColumn<QString>("error");
        QTest::newRow("bare address made https")
            << "127.0.0.1:%1/api/" << "https://127.0.0.1:%1/api/" << false << "SSL handshake failed";
        QTest::newRow("space before the port")
            << "127.0.0.1 :%1/api/" << "https://127.0.0.1 :%1/api/" << false << "not found";
        // This address does reach the server, but under a path it does not serve. The error is
        // therefore the server's own answer and no connection error, and still no sign-in is
        // counted.
        QTest::newRow("space in the path")
            << "http://127.0.0.1:%1/a pi/" << "http://127.0.0.1:%1/a pi/" << false << "Not Found";
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << "https://ftp://127.0.0.1/" << true
                                      << "Proxy connection refused";
        QTest::newRow("scheme in capitals") << "HTTP://127.0.0.1:%1/api/"
                                            << "https://HTTP://127.0.0.1:%1/api/" << true
                                            << "Proxy connection refused";
    }
    void badHostFails()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, namedHost);
        QFETCH(QString, error);
        // replace() leaves a row without %1, such as the ftp one, as it is, where arg() would
        // print a warning about the missing place.
        typed.replace("%1", QString::number(m_fx->http.port()));
        shown.replace("%1", QString::number(m_fx->http.port()));
        if (namedHost) {
            // The scheme then stands where the host name should be ("https://ftp://..."); a
            // proxy that refuses on loopback keeps that name from being looked up.
            AuthUiFixture::auth().setProxy(
                2, QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", closedPort()));
        }
        AuthDialog dialog;
        dialog.show();
        typeNetwork(dialog, typed, "ann@example.org", "secret");
        m_answers->pressButton();
        click(dialog, "loginBtn");
        expectBox(dialog, "Error!", AuthUiFixture::auth().lastError());
        // Looks for a part of the message, since the rest of it can hold details such as the
        // address.
        QVERIFY2(AuthUiFixture::auth().lastError().contains(error),
                 qPrintable(AuthUiFixture::auth().lastError()));
        // The box keeps the completed address after the failure, so the user sees what was really
        // tried and can correct it.
        QCOMPARE(child<QComboBox>(dialog, "hostSelect")->currentText(), shown);
        QCOMPARE(m_fx->signInRequests(), 0);
        QStringList hosts;
        AuthUiFixture::store()->hosts(hosts);
        // A host that could not be reached must not be stored, or it would be offered in the host
        // list the next time. On a failure the message names the hosts that were.
        QVERIFY2(hosts.isEmpty(), qPrintable(hosts.join(", ")));
        QVERIFY(!dialog.isLoadingShown());
    }

    void networkPageRefusesBadInput_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("signIns");
        // Stopped in the dialog itself: a warning with a fixed text and no request at all.
        QTest::newRow("empty login") << "" << "secret" << "Warning!" << "Login can't be empty" << 0;
        // An empty password is not refused by the page. It goes to the service, which turns it
        // down, hence one request. The empty text column tells the test to expect lastError()
        // instead of a fixed message.
        QTest::newRow("empty password") << "ann@example.org" << "" << "Error!" << "" << 1;
    }
    void networkPageRefusesBadInput()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, signIns);
        // Known without a stored password: an empty one must not match it offline.
        AuthUiFixture::store()->storeToDatabase(m_fx->host, "ann@example.org", 17);
        AuthDialog dialog;
        dialog.show();
        typeNetwork(dialog, m_fx->host, login, password);
        m_answers->pressButton();
        click(dialog, "loginBtn");
        expectBox(dialog, title, text.isEmpty() ? AuthUiFixture::auth().lastError() : text);
        QCOMPARE(m_fx->signInRequests(), signIns);
        // The failed try must not have switched on the keeping of a password for an account that
        // had none.
        QVERIFY(!AuthUiFixture::store()->savePassword(m_fx->host, "ann@example.org"));
    }

    void localLoginIsLookedUpInLowerCase()
    {
        quint64 uid = 0;
        QVERIFY(AuthUiFixture::store()->addLocalUser("bob", "bobpass1", uid, false));
        AuthDialog dialog;
        dialog.show();
        setPage(dialog, 1);
        // BoB is turned into bob before the lookup, and the lower-case form is also what login()
        // and the autoLogin setting hold afterwards. The password is taken as typed.
        typeLocal(dialog, "BoB", "bobpass1");
        child<QCheckBox>(dialog, "localAutoLoginCheck")->setChecked(true);
        click(dialog, "loginBtn");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(AuthUiFixture::auth().isLocalUserAuthorized());
        QCOMPARE(AuthUiFixture::auth().login(), QStringLiteral("bob"));
        const QSettings config(m_fx->settingsFolder() + "/config.ini", QSettings::IniFormat);
        QCOMPARE(config.value("autoLogin").toString(), QStringLiteral("bob"));
    }

    // The rows also fix the order of the checks. Creating a user looks at the login first, then at
    // the length of the password, and at existing users last.
    void localPageRefusesBadInput_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("login: empty login") << "loginBtn" << "" << "x" << "Warning!" << "Login can't be empty";
        // Stopped on the page with a warning, while a wrong password in the next row gets as far
        // as the login and comes back as an error.
        QTest::newRow("login: empty password") << "loginBtn" << "bob" << "" << "Warning!" << "Wrong password";
        QTest::newRow("login: wrong password") << "loginBtn" << "bob" << "nope" << "Error!" << "Authentication failed";
        // Gets the same words as a wrong password, so the box does not tell whether the user
        // exists.
        QTest::newRow("login: unknown user") << "loginBtn" << "eve" << "evepass1" << "Error!" << "Authentication failed";
        QTest::newRow("create: empty login") << "createLocalUserBtn" << "" << "longpass" << "Warning!" << "Login can't be empty";
        // Both reasons apply here, as bob exists and abc is too short. The length message shows
        // which check comes first.
        QTest::newRow("create: short password before existence") << "createLocalUserBtn" << "Bob" << "abc" << "Warning!" << "Too short password";
        QTest::newRow("create: short password") << "createLocalUserBtn" << "eve" << "abc" << "Warning!" << "Too short password";
        // another1 is long enough to pass the length check, so the existing user is what stops it.
        // BOB matches the stored bob because the login is lowered first.
        QTest::newRow("create: existing login") << "createLocalUserBtn" << "BOB" << "another1" << "Warning!" << "User already exists";
    }
    void localPageRefusesBadInput()
    {
        QFETCH(QString, button);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, title);
        QFETCH(QString, text);
        quint64 uid = 0;
        QVERIFY(AuthUiFixture::store()->addLocalUser("bob", "bobpass1", uid, false));
        // Taken after bob has been added, so his record is part of the state that must not change.
        const QMap<QString, QByteArray> before = accountFiles(m_fx->settingsFolder());
        AuthDialog dialog;
        dialog.show();
        setPage(dialog, 1);
        typeLocal(dialog, login, password);
        m_answers->pressButton();
        // qPrintable() points into a temporary that lives until the end of this statement, which
        // is long enough for the call. Don't keep the pointer in a variable.
        click(dialog, qPrintable(button));
        expectBox(dialog, title, text);
        QStringList locals;
        AuthUiFixture::store()->localUsers(locals);
        QCOMPARE(locals, QStringList{"bob"});
        // The old password still works, so a refused creation under bob's name has not replaced
        // it.
        QVERIFY(AuthUiFixture::store()->tryLocalAuth("bob", "bobpass1", uid));
        // The rows that create a user must leave every file byte for byte the same. The login rows
        // are not held to that.
        if (button == "createLocalUserBtn")
            QCOMPARE(accountFiles(m_fx->settingsFolder()), before);
    }

    void createdLocalUserIsLoggedIn()
    {
        AuthDialog dialog;
        dialog.show();
        setPage(dialog, 1);
        typeLocal(dialog, "Dora", "dorapass");
        child<QCheckBox>(dialog, "localAutoLoginCheck")->setChecked(true);
        // One click both creates the user and logs in: there is no second click on loginBtn. Dora
        // is stored and logged in as dora.
        click(dialog, "createLocalUserBtn");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(AuthUiFixture::auth().isLocalUserAuthorized());
        QCOMPARE(AuthUiFixture::auth().login(), QStringLiteral("dora"));
        // Logging in automatically needs the password, so it is kept.
        QVERIFY(AuthUiFixture::store()->dontAskPassword("dora"));
        QCOMPARE(AuthUiFixture::store()->localPassword("dora"), QStringLiteral("dorapass"));
    }

    void externalFolderIsCreated()
    {
        const QString folder = m_fx->newFolder("projects");
        AuthDialog dialog;
        QWidget *chooserParent = nullptr;
        // Puts a function in place of the folder dialog, and the parent it receives is noted to
        // check that a real chooser would open over this dialog. It captures by reference, so
        // folder and chooserParent have to live until the click is over.
        dialog.setFolderChooser([&](QWidget *parent) {
            chooserParent = parent;
            return folder;
        });
        dialog.show();
        setPage(dialog, 2);
        // Create asks for a title once a folder is chosen, so the text has to be waiting before
        // the click.
        m_answers->enterText("Projects");
        click(dialog, "createExtUserBtn");
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(chooserParent, &dialog);
        QCOMPARE(m_answers->lastSeen().title, QStringLiteral("login (title)"));
        QCOMPARE(m_answers->lastSeen().text, QStringLiteral("login (title)"));
        QCOMPARE(m_answers->lastSeen().parent.data(), &dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(AuthUiFixture::auth().isExternalUserAuthorized());
        // userDir() ends in a slash, while the storage lists the same folder without one; see the
        // comparison in the next test.
        QCOMPARE(AuthUiFixture::auth().userDir(), QDir(folder).absolutePath() + "/");
        // The typed title lands in user.settings inside the folder. That file is also what Open
        // looks for when it decides whether a folder is a user directory.
        const QSettings marker(folder + "/user.settings", QSettings::IniFormat);
        QCOMPARE(marker.value("title").toString(), QStringLiteral("Projects"));
    }

    void externalFolderIsOpenedAndLoggedInAgain()
    {
        const QString folder = m_fx->newFolder("shared");
        {
            // The inner block matters: QSettings writes its values out when it is destroyed at the
            // latest, so the file is complete before the dialog reads it.
            QSettings marker(folder + "/user.settings", QSettings::IniFormat);
            marker.setValue("uuid", QUuid::createUuid().toString());
            marker.setValue("title", "Shared");
        }
        {
            AuthDialog dialog;
            dialog.setFolderChooser([&](QWidget *) { return folder; });
            dialog.show();
            setPage(dialog, 2);
            // Open takes the title from the folder's own settings file, so no answer is queued
            // here; a successful open logs in at once.
            click(dialog, "openExtUserBtn");
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QVERIFY(AuthUiFixture::auth().isExternalUserAuthorized());
        // Ends the first session, so that the authorisation checked at the end can come only from
        // the second dialog.
        AuthUiFixture::auth().logout();
        // Logging out leaves the folder registered. The second dialog can therefore offer it, and
        // loginBtn works without a chooser.
        QCOMPARE(AuthUiFixture::store()->externalUsers(), QStringList{QDir(folder).absolutePath()});

        AuthDialog dialog;
        dialog.show();
        setPage(dialog, 2);
        QCOMPARE(child<QComboBox>(dialog, "extUserPathSelect")->currentText(),
                 QDir(folder).absolutePath());
        click(dialog, "loginBtn");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(AuthUiFixture::auth().isExternalUserAuthorized());
    }

    void cancelledChooserDoesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Create") << "createExtUserBtn";
        QTest::newRow("Open") << "openExtUserBtn";
    }
    void cancelledChooserDoesNothing()
    {
        QFETCH(QString, button);
        AuthDialog dialog;
        int asked = 0;
        // An empty string is what QFileDialog::getExistingDirectory() returns on a cancel, so this
        // chooser acts like a user who closes it.
        dialog.setFolderChooser([&](QWidget *) {
            ++asked;
            return QString();
        });
        dialog.show();
        setPage(dialog, 2);
        click(dialog, qPrintable(button));
        QCOMPARE(asked, 1);
        // Leaves 50 ms for a dialog that would come up late; without the wait, an empty seen()
        // could just mean that it was checked too early.
        QTest::qWait(50);
        QVERIFY(m_answers->seen().isEmpty());
        QVERIFY(dialog.isVisible());
        QVERIFY(AuthUiFixture::store()->externalUsers().isEmpty());
    }

    void emptyFolderTitleDoesNothing_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("empty title") << true;
        QTest::newRow("cancelled") << false;
    }
    void emptyFolderTitleDoesNothing()
    {
        QFETCH(bool, accept);
        const QString folder = m_fx->newFolder("untitled");
        AuthDialog dialog;
        dialog.setFolderChooser([&](QWidget *) { return folder; });
        dialog.show();
        setPage(dialog, 2);
        // The cancelled row still types a text, which shows that the cancel counts and not the
        // content. The other row accepts an empty title. Both must end the same way.
        m_answers->enterText(accept ? QString() : QStringLiteral("typed"), accept);
        click(dialog, "createExtUserBtn");
        QVERIFY(m_answers->waitUntilAnswered());
        // Just the title dialog itself was seen, so an empty title is dropped silently, with no
        // error box after it.
        QCOMPARE(m_answers->seen().size(), 1);
        // No user.settings was written, so the folder can still be used for a later Create, which
        // insists on an empty one.
        QVERIFY(QDir(folder).isEmpty());
        QVERIFY(AuthUiFixture::store()->externalUsers().isEmpty());
    }

    // The folder column names a situation that the test builds at the path "chosen". For
    // "missing", and for the login row with its empty name, nothing is put there.
    void externalPageRefusesBadFolders_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("text");
        QTest::newRow("create: a file") << "createExtUserBtn" << "file" << "no directory";
        QTest::newRow("create: missing") << "createExtUserBtn" << "missing" << "no directory";
        QTest::newRow("create: not empty") << "createExtUserBtn" << "not empty" << "directory must be empty!";
        QTest::newRow("open: a file") << "openExtUserBtn" << "file" << "no directory";
        QTest::newRow("open: missing") << "openExtUserBtn" << "missing" << "no directory";
        QTest::newRow("open: no user.settings") << "openExtUserBtn" << "not empty" << "not a user directory";
        QTest::newRow("open: damaged user.settings") << "openExtUserBtn" << "damaged" << "not a user directory";
        // The name exists here but belongs to a folder, so a mere check for existence would let it
        // through.
        QTest::newRow("open: user.settings is a folder") << "openExtUserBtn" << "marker folder" << "not a user directory";
        // No chooser takes part in this row: with no folder registered there is nothing to pick,
        // and the login fails.
        QTest::newRow("login: none registered") << "loginBtn" << "" << "Authentication failed";
    }
    void externalPageRefusesBadFolders()
    {
        QFETCH(QString, button);
        QFETCH(QString, folder);
        QFETCH(QString, text);
        QString path = m_fx->dir.filePath("chosen");
        if (folder == "file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a folder");
        } else if (folder == "not empty") {
            // mkpath() makes the parents too, so "chosen" comes into being with one folder in it.
            // That serves two rows: it is not empty for Create, and it has no user.settings for
            // Open.
            QVERIFY(QDir().mkpath(path + "/Documents"));
        } else if (folder == "damaged") {
            QVERIFY(QDir().mkpath(path));
            QFile file(path + "/user.settings");
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The length is passed along because the data starts with a zero byte, at which the
            // form of write() without a length would stop.
            file.write("\x00\xff[uuid\n=\x01title", 16);
        } else if (folder == "marker folder") {
            QVERIFY(QDir().mkpath(path + "/user.settings"));
        }
        AuthDialog dialog;
        dialog.setFolderChooser([&](QWidget *) { return path; });
        dialog.show();
        setPage(dialog, 2);
        // Create brings up two dialogs, the title and then the error box, so its text is queued
        // ahead of the button press. Open and the login go straight to the error box, and
        // lastSeen() is that box in each row.
        if (button == "createExtUserBtn")
            m_answers->enterText("Mine");
        m_answers->pressButton();
        click(dialog, qPrintable(button));
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Error!"));
        QCOMPARE(m_answers->lastSeen().text, text);
        QCOMPARE(m_answers->lastSeen().parent.data(), &dialog);
        QVERIFY(dialog.isVisible());
        QVERIFY(!AuthUiFixture::auth().isAuthorized());
        QVERIFY(AuthUiFixture::store()->externalUsers().isEmpty());
        // In the two rows left out, the test itself has put something under that name. In the
        // others, a refused folder must not have gained the file.
        if (folder != "damaged" && folder != "marker folder")
            QVERIFY(!QFile::exists(path + "/user.settings"));
    }

    void failedLoginKeepsTheCurrentSession()
    {
        AuthUiFixture::store()->storeToDatabase(m_fx->host, "ann@example.org", "secret", 17);
        // Starts a session directly on the auth object, before the dialog exists. The stored
        // password matches, as in storedAccountLogsInWithoutTheService().
        QVERIFY(AuthUiFixture::auth().loginNetworkUser(m_fx->host, "ann@example.org", "secret",
                                                       false, true));
        AuthDialog dialog;
        dialog.show();
        setPage(dialog, 2);
        m_answers->pressButton();
        // No external folder is registered, so this login has to fail.
        click(dialog, "loginBtn");
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Error!"));
        QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Authentication failed"));
        QVERIFY(dialog.isVisible());
        // The user signed in before stays until a login succeeds.
        QVERIFY(AuthUiFixture::auth().isNetworkUserAuthorized());
        QCOMPARE(AuthUiFixture::auth().login(), QStringLiteral("ann@example.org"));
    }

    void hiddenFlagsAreStoredForTheirPage()
    {
        ILocalAuthStorage *s = AuthUiFixture::store();
        s->storeToDatabase(m_fx->host, "ann@example.org", "secret", 17);
        quint64 uid = 0;
        QVERIFY(s->addLocalUser("bob", "bobpass1", uid, false));
        const QString folder = QDir(m_fx->newFolder("ext")).absolutePath();
        QVERIFY(s->addExternalUser(folder));

        AuthDialog dialog;
        dialog.show();
        // click() acts as a user would and sends clicked(), which setChecked() does not. The flag
        // is in the storage right afterwards, with no login needed.
        child<QCheckBox>(dialog, "networkHiddenCheck")->click();
        QVERIFY(s->hidden(m_fx->host, "ann@example.org"));
        setPage(dialog, 1);
        child<QCheckBox>(dialog, "localHiddenCheck")->click();
        QVERIFY(s->isLocalHidden("bob"));
        // A second click takes the flag away again, so the box works in both directions.
        child<QCheckBox>(dialog, "localHiddenCheck")->click();
        QVERIFY(!s->isLocalHidden("bob"));
        setPage(dialog, 2);
        child<QCheckBox>(dialog, "extHiddenCheck")->click();
        QVERIFY(s->isExternalHidden(folder));
        // The flag just set belongs to the folder alone; bob's, cleared above, must not have come
        // back with it.
        QVERIFY(!s->isLocalHidden("bob"));

        // A login the storage does not know gets no flag.
        child<QComboBox>(dialog, "networkLoginSelect")->setEditText("nobody@example.org");
        child<QCheckBox>(dialog, "networkHiddenCheck")->click();
        // Ticking the box must not create an account for a login that was merely typed.
        QVERIFY(!s->hasUser(m_fx->host, "nobody@example.org"));
        // Cancelling keeps the flags already changed.
        click(dialog, "cancelBtn");
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!AuthUiFixture::auth().isAuthorized());
        QVERIFY(s->hidden(m_fx->host, "ann@example.org"));
    }

    void registerLinkEscapesTheHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("html");
        QTest::newRow("plain") << "https://127.0.0.1/" << "<a href=\"https://127.0.0.1/users/sign_up\">Register</a>";
        // The quote in the host becomes &quot; and the brackets become &lt; and &gt;, so the host
        // can't end the href attribute early and add tags of its own to the label.
        QTest::newRow("quote and tags") << "https://127.0.0.1/\"><img src=x>/"
            << "<a href=\"https://127.0.0.1/&quot;&gt;&lt;img src=x&gt;/users/sign_up\">Register</a>";
        // A single & becomes &amp; in the HTML, and the label turns it back when the link is
        // followed.
        QTest::newRow("ampersand") << "https://127.0.0.1/?a=1&b=2/" << "<a href=\"https://127.0.0.1/?a=1&amp;b=2/users/sign_up\">Register</a>";
    }
    void registerLinkEscapesTheHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, html);
        QCOMPARE(AuthDialog::registerLinkHtml(host), html);
        // The first check calls the static function directly. Here the same host goes through the
        // shared auth object, set before the dialog is built, to show that the label uses that
        // function's result.
        AuthUiFixture::auth().setHost(host);
        AuthDialog dialog;
        QCOMPARE(child<QLabel>(dialog, "registerLabel")->text(), html);
    }

    // Only http and https links may reach the desktop. A link comes from label text built around a
    // host the user can change, so its scheme is checked before it is opened.
    void registerLinkOpensOnlyWebPages_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://127.0.0.1/users/sign_up" << true;
        QTest::newRow("http") << "http://127.0.0.1:3000/api/users/sign_up" << true;
        // QUrl turns the scheme into small letters, so this one counts as https. A typed host is
        // compared with case instead; see hostFieldIsCompleted_data().
        QTest::newRow("scheme in capitals") << "HTTPS://127.0.0.1/users/sign_up" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/users/sign_up" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("program scheme") << "myapp://127.0.0.1/run" << false;
        QTest::newRow("no scheme") << "users/sign_up" << false;
        QTest::newRow("empty") << "" << false;
    }
    void registerLinkOpensOnlyWebPages()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        LinkRecorder recorder;
        // Handlers are set for the forbidden schemes too, so a link opened against the rule is
        // recorded and fails the test instead of starting a program.
        const QStringList schemes = {"http", "https", "file", "ftp", "javascript", "myapp"};
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        AuthDialog dialog;
        // Stands for a click on the link, with an address the label itself would not hold.
        emit child<QLabel>(dialog, "registerLabel")->linkActivated(link);
        // Done before the checks, because a failing one returns at once and the recorder lives
        // just as long as this function.
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(recorder.opened.size(), opened ? 1 : 0);
        // first() needs a list that is not empty, so the rows where nothing opens stop before it.
        if (opened)
            QCOMPARE(recorder.opened.first(), QUrl(link));
    }

    void registerLabelLinksToTheCurrentHost()
    {
        LinkRecorder recorder;
        QDesktopServices::setUrlHandler("http", &recorder, "open");
        AuthDialog dialog;
        auto *label = child<QLabel>(dialog, "registerLabel");
        // Takes the address out of the label's own HTML, everything between the quotes of href, so
        // the test follows the link a user would click and not one it has put together.
        const QString href = QRegularExpression("href=\"([^\"]*)\"").match(label->text()).captured(1);
        emit label->linkActivated(href);
        QDesktopServices::unsetUrlHandler("http");
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl(m_fx->host + "users/sign_up")});
    }

    void proxyButtonOpensTheProxySettings()
    {
        AuthDialog dialog;
        dialog.show();
        bool found = false;
        // handle() passes the open dialog to a function, for the cases where one button press is
        // not enough. The outcome is kept in found and checked after the click, since a QVERIFY in
        // the lambda would just leave the lambda.
        m_answers->handle([&](QDialog *proxy) {
            // The proxy dialog is expected to have no parent, unlike the message boxes, which
            // belong to the login dialog.
            found = proxy->findChild<ProxyConfigWidget *>() != nullptr
                    && proxy->property("styleExDialog").toBool() && !proxy->parentWidget();
            proxy->findChild<QRadioButton *>("systemProxyRadio")->click();
            proxy->findChild<QPushButton *>("okBtn")->click();
        });
        click(dialog, "proxyBtn");
        QVERIFY(m_answers->waitUntilAnswered());
        QVERIFY(found);
        QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Proxy configuration"));
        // Choosing the system proxy and pressing OK sets policy 1 on the shared auth object at
        // once, while the login dialog stays open.
        QCOMPARE(AuthUiFixture::auth().proxyPolicy(), 1);
        QVERIFY(dialog.isVisible());
    }

    void unreadableAccountFilesGiveEmptyLists()
    {
        ILocalAuthStorage *s = AuthUiFixture::store();
        // Real accounts are stored first, so the empty lists below come from the damage and not
        // from an empty storage.
        s->storeToDatabase(m_fx->host, "ann@example.org", "secret", 17);
        quint64 uid = 0;
        QVERIFY(s->addLocalUser("bob", "bobpass1", uid, true));
        QVERIFY(s->addExternalUser(m_fx->newFolder("ext")));
        // The empty suffix gives accounts.dat itself, the others accounts.dat.local and
        // accounts.dat.external, so all three account files are overwritten.
        for (const char *suffix : {"", ".local", ".external"}) {
            QFile file(m_fx->settingsFolder() + "/accounts.dat" + QLatin1String(suffix));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("!crypted!:" + QByteArray("damaged beyond repair").toBase64());
        }
        // Taken after the damage: the damaged bytes are what has to survive.
        const QMap<QString, QByteArray> before = accountFiles(m_fx->settingsFolder());

        AuthDialog dialog;
        dialog.show();
        // The one entry is the default host, which needs no file; see
        // defaultHostIsListedWithoutStoredHosts().
        QCOMPARE(child<QComboBox>(dialog, "hostSelect")->count(), 1);
        QCOMPARE(child<QComboBox>(dialog, "networkLoginSelect")->count(), 0);
        QCOMPARE(child<QComboBox>(dialog, "localLoginSelect")->count(), 0);
        QCOMPARE(child<QComboBox>(dialog, "extUserPathSelect")->count(), 0);
        // Trying them changes nothing on disk.
        setPage(dialog, 1);
        typeLocal(dialog, "bob", "bobpass1");
        m_answers->pressButton();
        click(dialog, "loginBtn");
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Error!"));
        // Every box needs its own answer, so one more is queued before the second click.
        m_answers->pressButton();
        click(dialog, "createLocalUserBtn");
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Error!"));
        // Creating a user in particular must not start a new file over one that can't be read, as
        // that would lose the accounts still in it. The login and the creation both end in an
        // error and leave the bytes alone.
        QCOMPARE(accountFiles(m_fx->settingsFolder()), before);
    }
};

// The .moc include below is needed because both Q_OBJECT classes are defined in a .cpp file;
// without it their meta-object code would be missing.
LUMENHALL_TEST_MAIN(TestAuthDialog)
#include "tst_authdialog.moc"
