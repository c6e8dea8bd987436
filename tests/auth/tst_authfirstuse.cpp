/*
 * Plays one user story across the slots, which must run in declaration order: later slots rely on
 * the accounts and the authorization state that earlier ones left in the ZADEAuth singleton.
 * Accounts are added through runLoginDialog(), which queues a handler that plays the user, blocks
 * in the dialog's exec() and then rebuilds the picker. Switching goes through choose(), which
 * imitates a user's pick. The last slot drops the singleton and the picker and builds both anew on
 * the same settings folder, so the accounts it finds come from storage.
 */
#include "authdialog.h"
#include "authuifixture.h"
#include "dialoganswerer.h"
#include "testhome.h"
#include "userselectwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

// The accounts tried as a new user would: a local user created in the login dialog, an
// external folder created, a service account signed in, and the three switched from the
// toolbar's picker, then found again after a restart.
class TestAuthFirstUse : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<AuthUiFixture> m_fx;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<QWidget> m_toolbar;
    // Owned by m_toolbar as its child widget, so it has to be assigned anew whenever m_toolbar is
    // replaced.
    UserSelectWidget *m_picker = nullptr;

    static ZADEAuth &auth() { return AuthUiFixture::auth(); }
    template <class T>
    static T *child(AuthDialog &dialog, const char *name)
    {
        // QVERIFY expands to a plain return, which does not fit a function returning a value.
        // qFatal() ends the program instead, so callers use the result without a null check.
        T *widget = dialog.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }
    QStringList pickerItems() const
    {
        QStringList texts;
        for (int i = 0; i < m_picker->count(); ++i)
            texts << m_picker->itemText(i);
        return texts;
    }
    // What the toolbar's login button does: the dialog without parent, run with exec(), then
    // the picker rebuilt. `drive` plays the user inside the running dialog.
    // `inner` queues the answers of the dialogs the user meets inside it.
    int runLoginDialog(const std::function<void(AuthDialog &)> &drive,
                       AuthDialog::FolderChooser chooser = nullptr,
                       const std::function<void()> &inner = nullptr)
    {
        AuthDialog dialog;
        if (chooser)
            dialog.setFolderChooser(std::move(chooser));
        bool sameDialog = false;
        // Has to be queued before exec(), which does not return until the dialog is closed. The
        // handler captures locals by reference, so it must run before this function returns.
        m_answers->handle([&](QDialog *shown) {
            // drive() gets the login dialog even if a different one came up first; the flag only
            // tells the two cases apart for the warning below.
            sameDialog = shown == &dialog;
            drive(dialog);
        });
        // Queued after the login handler because the inner dialog opens later, as a result of what
        // drive() clicks.
        if (inner)
            inner();
        const int result = dialog.exec();
        m_picker->rebuildUsers();
        if (!sameDialog)
            qWarning("another dialog than the login dialog was answered");
        return result;
    }
    void choose(const QString &text)
    {
        const int index = m_picker->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        // setCurrentIndex() changes the shown entry but does not send activated(), which Qt keeps
        // for user interaction. The signal is therefore emitted by hand, after the index is set,
        // so that currentText() already matches when the slots run.
        m_picker->setCurrentIndex(index);
        emit m_picker->activated(index);
    }

private slots:
    void initTestCase()
    {
        // The fixture is made first so that the picker is built with the test's environment in
        // place. cleanupTestCase() releases in the reverse order, the fixture last.
        m_fx = std::make_unique<AuthUiFixture>();
        m_answers = std::make_unique<DialogAnswerer>();
        m_toolbar = std::make_unique<QWidget>();
        m_picker = new UserSelectWidget(m_toolbar.get());
        m_toolbar->show();
    }
    void cleanupTestCase()
    {
        // Read before the answerer is released; it covers the whole run, so a dialog nobody queued
        // an answer for in an earlier slot shows up here.
        QCOMPARE(m_answers->unexpectedCount(), 0);
        m_toolbar.reset();
        m_answers.reset();
        m_fx.reset();
    }

    void startsWithNobody()
    {
        QCOMPARE(m_picker->count(), 0);
        QVERIFY(!auth().isAuthorized());
    }

    void createsALocalUser()
    {
        const int result = runLoginDialog([](AuthDialog &dialog) {
            // The index picks the page: 0 holds the service account's fields, 1 the local user's
            // and 2 the external folder's.
            child<QTabWidget>(dialog, "tabs")->setCurrentIndex(1);
            QTest::keyClicks(child<QComboBox>(dialog, "localLoginSelect"), "Alice");
            QTest::keyClicks(child<QLineEdit>(dialog, "localPasswordEdit"), "alicepass");
            child<QCheckBox>(dialog, "rememberLocalCheck")->click();
            child<QPushButton>(dialog, "createLocalUserBtn")->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(auth().isLocalUserAuthorized());
        // Typed as "Alice", the name comes out in lower case, both as the login and as the
        // picker's entry.
        QCOMPARE(auth().login(), QStringLiteral("alice"));
        QCOMPARE(pickerItems(), QStringList{"alice"});
        QCOMPARE(m_picker->currentText(), QStringLiteral("alice"));
    }

    void createsAnExternalFolder()
    {
        const QString folder = QDir(m_fx->newFolder("My projects")).absolutePath();
        const int result = runLoginDialog(
            [](AuthDialog &dialog) {
                child<QTabWidget>(dialog, "tabs")->setCurrentIndex(2);
                // The click runs the rest of the flow: the chooser lambda returns the folder
                // without a file dialog, and the queued "Projects" answers the text dialog that
                // asks for the title.
                child<QPushButton>(dialog, "createExtUserBtn")->click();
            },
            [folder](QWidget *) { return folder; },
            [this] { m_answers->enterText("Projects"); });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(auth().isExternalUserAuthorized());
        // userDir() ends with a slash while absolutePath() has none, and the picker shows the path
        // without it. Code that matches one against the other has to allow for the difference.
        QCOMPARE(auth().userDir(), folder + "/");
        // The extra parentheses keep the preprocessor from splitting the macro's argument at the
        // comma inside the braces.
        QCOMPARE(pickerItems(), (QStringList{"alice", folder}));
        QCOMPARE(m_picker->currentText(), folder);
    }

    void signsInToTheService()
    {
        const QString typedHost = m_fx->host.chopped(1);   // without the trailing "/"
        const int result = runLoginDialog([typedHost](AuthDialog &dialog) {
            // The dialog opens on the page of the last login, the external folder's here.
            QCOMPARE(child<QTabWidget>(dialog, "tabs")->currentIndex(), 2);
            child<QTabWidget>(dialog, "tabs")->setCurrentIndex(0);
            auto *host = child<QComboBox>(dialog, "hostSelect");
            // Typed keys are added to the text already in the field, so it is emptied first.
            host->clearEditText();
            QTest::keyClicks(host, typedHost);
            QTest::keyClicks(child<QComboBox>(dialog, "networkLoginSelect"), "ann@example.org");
            QTest::keyClicks(child<QLineEdit>(dialog, "networkPasswordEdit"), "secret");
            child<QCheckBox>(dialog, "rememberCheck")->click();
            QTest::mouseClick(child<QPushButton>(dialog, "loginBtn"), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // This count is the baseline for switchesFromThePicker(), which expects it to be still 1
        // after switching away and back.
        QCOMPARE(m_fx->signInRequests(), 1);
        QVERIFY(auth().isNetworkUserAuthorized());
        // The host was typed without its final slash, yet the stored one equals the fixture's,
        // slash included.
        QCOMPARE(auth().host(), m_fx->host);
        QCOMPARE(auth().userId(), quint64(17));
        const QString folder = QDir(m_fx->dir.filePath("My projects")).absolutePath();
        const QString account = m_fx->host + " : ann@example.org";
        // The service account is listed first although it was added last; the picker's order is
        // not the order of creation.
        QCOMPARE(pickerItems(), (QStringList{account, "alice", folder}));
        QCOMPARE(m_picker->currentText(), account);
    }

    void switchesFromThePicker()
    {
        const QString folder = QDir(m_fx->dir.filePath("My projects")).absolutePath();
        const QString account = m_fx->host + " : ann@example.org";
        // The service account is current on entry, so going through the other two first makes the
        // last choose() a real switch back.
        choose("alice");
        QVERIFY(auth().isLocalUserAuthorized());
        QCOMPARE(m_picker->currentText(), QStringLiteral("alice"));
        choose(folder);
        QVERIFY(auth().isExternalUserAuthorized());
        QCOMPARE(m_picker->currentText(), folder);
        choose(account);
        QVERIFY(auth().isNetworkUserAuthorized());
        QCOMPARE(m_picker->currentText(), account);
        // Known and stored: the switch back needed the service no more.
        QCOMPARE(m_fx->signInRequests(), 1);
        // Runs the event loop for a moment so that a dialog opened late by one of the switches
        // would still be counted below.
        QTest::qWait(30);
        QCOMPARE(m_answers->pending(), 0);
        QCOMPARE(m_answers->seen().size(), 4);   // three login dialogs and the folder's title
    }

    void findsTheUsersAgainAfterARestart()
    {
        // The list is copied before its picker is deleted, and the picker is deleted before the
        // singleton it works on.
        const QStringList before = pickerItems();
        m_toolbar.reset();
        ZADEAuth::resetInstance();
        auto *store = new Win32LocalAuthStorage2;
        QVERIFY(store->open(m_fx->settingsFolder()));
        auth().setUsersRoot(m_fx->dir.filePath("users"));
        auth().setHost(m_fx->host);
        auth().setLocalAuthStorage(store);
        // setup() comes last: the new instance first needs its users' root, host and opened
        // storage.
        auth().setup(m_fx->settingsFolder(), QString());
        m_toolbar = std::make_unique<QWidget>();
        m_picker = new UserSelectWidget(m_toolbar.get());
        QCOMPARE(pickerItems(), before);
        // No answer is queued, so the switch has to work without a dialog; an extra one would
        // spoil the count checked in cleanupTestCase().
        choose("alice");
        QVERIFY(auth().isLocalUserAuthorized());
    }
};

LUMENHALL_TEST_MAIN(TestAuthFirstUse)
#include "tst_authfirstuse.moc"
