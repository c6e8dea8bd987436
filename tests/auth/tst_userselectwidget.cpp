#include "authuifixture.h"
#include "dialoganswerer.h"
#include "testhome.h"
#include "userselectwidget.h"

#include <QApplication>
#include <QInputDialog>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestUserSelectWidget : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<AuthUiFixture> m_fx;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<QWidget> m_toolbar;

    static ZADEAuth &auth() { return AuthUiFixture::auth(); }
    static ILocalAuthStorage *store() { return AuthUiFixture::store(); }
    static QStringList items(const QComboBox &picker)
    {
        QStringList texts;
        for (int i = 0; i < picker.count(); ++i)
            texts << picker.itemText(i);
        return texts;
    }
    UserSelectWidget *makePicker()
    {
        auto *picker = new UserSelectWidget(m_toolbar.get());
        m_toolbar->show();
        return picker;
    }
    static void choose(UserSelectWidget *picker, const QString &text)
    {
        const int index = picker->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        picker->setCurrentIndex(index);
        emit picker->activated(index);
    }
    QString account(const QString &login) const { return m_fx->host + " : " + login; }
    // "ann" stored with her password, "bob" without; local "carol" asks for hers, "dan" not.
    void storeUsers()
    {
        store()->storeToDatabase(m_fx->host, "ann@example.org", "secret", 17);
        store()->storeToDatabase(m_fx->host, "bob@example.org", 18);
        quint64 uid = 0;
        QVERIFY(store()->addLocalUser("carol", "carolpw1", uid, false));
        QVERIFY(store()->addLocalUser("dan", "danpass1", uid, true));
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<AuthUiFixture>();
        m_answers = std::make_unique<DialogAnswerer>();
        m_toolbar = std::make_unique<QWidget>();
    }
    void cleanup()
    {
        QCOMPARE(m_answers->unexpectedCount(), 0);
        m_toolbar.reset();
        m_answers.reset();
        m_fx.reset();
    }

    void emptyWithNothingStored()
    {
        UserSelectWidget *picker = makePicker();
        QCOMPARE(picker->count(), 0);
    }

    void listsKnownUsersInOrder()
    {
        storeUsers();
        const QString folder = QDir(m_fx->newFolder("ext")).absolutePath();
        QVERIFY(store()->addExternalUser(folder));
        UserSelectWidget *picker = makePicker();
        QCOMPARE(items(*picker), (QStringList{account("ann@example.org"), "carol", "dan", folder}));
        QCOMPARE(picker->itemData(0, UserSelectWidget::KindRole).toInt(), 1);
        QCOMPARE(picker->itemData(0, UserSelectWidget::KeyRole).toString(), m_fx->host);
        QCOMPARE(picker->itemData(0, UserSelectWidget::LoginRole).toString(),
                 QStringLiteral("ann@example.org"));
        QCOMPARE(picker->itemData(1, UserSelectWidget::KindRole).toInt(), 2);
        QCOMPARE(picker->itemData(1, UserSelectWidget::KeyRole).toString(), QStringLiteral("carol"));
        QCOMPARE(picker->itemData(3, UserSelectWidget::KindRole).toInt(), 3);
        QCOMPARE(picker->itemData(3, UserSelectWidget::KeyRole).toString(), folder);
        QVERIFY(picker->itemIcon(0).isNull());
    }

    void hiddenUsersAreLeftOutUnlessCurrent()
    {
        storeUsers();
        const QString folder = QDir(m_fx->newFolder("ext")).absolutePath();
        QVERIFY(store()->addExternalUser(folder));
        QVERIFY(store()->setHidden(m_fx->host, "ann@example.org", true));
        QVERIFY(store()->setLocalHidden("dan", true));
        QVERIFY(store()->setExternalHidden(folder, true));
        UserSelectWidget *picker = makePicker();
        QCOMPARE(items(*picker), QStringList{"carol"});

        QVERIFY(auth().loginLocalUser("dan", "danpass1", false, true));
        QCOMPARE(items(*picker), (QStringList{"carol", "dan"}));
        QCOMPARE(picker->currentText(), QStringLiteral("dan"));
        QVERIFY(auth().loginNetworkUser(m_fx->host, "ann@example.org", "secret", false, true));
        QCOMPARE(items(*picker), (QStringList{account("ann@example.org"), "carol"}));
        QCOMPARE(picker->currentIndex(), 0);
        QVERIFY(auth().loginExternalUser(folder));
        QCOMPARE(items(*picker), (QStringList{"carol", folder}));
        QCOMPARE(picker->currentText(), folder);
    }

    void storedAccountLogsInWithoutADialog()
    {
        storeUsers();
        UserSelectWidget *picker = makePicker();
        QSignalSpy changed(&auth(), &ZADEAuth::authChanged);
        choose(picker, account("ann@example.org"));
        QVERIFY(auth().isNetworkUserAuthorized());
        QCOMPARE(auth().login(), QStringLiteral("ann@example.org"));
        QCOMPARE(m_fx->signInRequests(), 0);
        QCOMPARE(changed.count(), 1);
        QTest::qWait(30);
        QVERIFY(m_answers->seen().isEmpty());
        QCOMPARE(picker->currentText(), account("ann@example.org"));
        QVERIFY(picker->isEnabled());
        // Automatic login follows the stored password.
        const QSettings config(m_fx->settingsFolder() + "/config.ini", QSettings::IniFormat);
        QCOMPARE(config.value("autoLogin").toString(), QStringLiteral("ann@example.org"));
    }

    void accountWithoutPasswordIsListedOnlyAsCurrentAndAsks()
    {
        storeUsers();
        QVERIFY(auth().loginNetworkUserChecked(m_fx->host, "ann@example.org", "secret", false, false));
        QVERIFY(!store()->savePassword(m_fx->host, "ann@example.org"));
        UserSelectWidget *picker = makePicker();
        QCOMPARE(items(*picker), (QStringList{account("ann@example.org"), "carol", "dan"}));
        QVERIFY(auth().loginLocalUser("dan", "danpass1", false, true));
        QCOMPARE(items(*picker), (QStringList{"carol", "dan"}));

        // Back to the network account through the picker of a session that still lists it.
        QVERIFY(auth().loginNetworkUserChecked(m_fx->host, "ann@example.org", "secret", false, false));
        m_answers->enterText("secret");
        choose(picker, account("ann@example.org"));
        QVERIFY(m_answers->waitUntilAnswered());
        const DialogAnswerer::Seen asked = m_answers->lastSeen();
        QCOMPARE(asked.className, QStringLiteral("QInputDialog"));
        QCOMPARE(asked.title, QStringLiteral("Password"));
        QCOMPARE(asked.text, QStringLiteral("password"));
        QCOMPARE(asked.parent.data(), m_toolbar.get());
        QVERIFY(auth().isNetworkUserAuthorized());
    }

    void localUserAsksForThePassword()
    {
        storeUsers();
        UserSelectWidget *picker = makePicker();
        bool echoHidden = false;
        m_answers->handle([&](QDialog *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            echoHidden = input && input->textEchoMode() == QLineEdit::Password
                         && input->textValue().isEmpty();
            input->setTextValue("carolpw1");
            input->accept();
        });
        choose(picker, "carol");
        QVERIFY(m_answers->waitUntilAnswered());
        QVERIFY(echoHidden);
        QVERIFY(auth().isLocalUserAuthorized());
        QCOMPARE(auth().login(), QStringLiteral("carol"));
        QCOMPARE(picker->currentText(), QStringLiteral("carol"));
        // Asked, so not remembered.
        QVERIFY(!store()->dontAskPassword("carol"));
    }

    void unaskedLocalUserAndFolderLogInDirectly()
    {
        storeUsers();
        const QString folder = QDir(m_fx->newFolder("ext")).absolutePath();
        QVERIFY(store()->addExternalUser(folder));
        UserSelectWidget *picker = makePicker();
        choose(picker, "dan");
        QVERIFY(auth().isLocalUserAuthorized());
        choose(picker, folder);
        QVERIFY(auth().isExternalUserAuthorized());
        QCOMPARE(auth().userDir(), folder + "/");
        QTest::qWait(30);
        QVERIFY(m_answers->seen().isEmpty());
    }

    void cancelledOrEmptyPasswordChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled") << "carolpw1" << false;
        QTest::newRow("empty") << "" << true;
    }
    void cancelledOrEmptyPasswordChangesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        storeUsers();
        QVERIFY(auth().loginLocalUser("dan", "danpass1", false, true));
        UserSelectWidget *picker = makePicker();
        QSignalSpy before(&auth(), &ZADEAuth::preAuthChanging);
        QSignalSpy changed(&auth(), &ZADEAuth::authChanged);
        m_answers->enterText(typed, accept);
        choose(picker, "carol");
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(m_answers->seen().size(), 1);
        QCOMPARE(before.count(), 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(auth().isLocalUserAuthorized());
        QCOMPARE(auth().login(), QStringLiteral("dan"));
        QVERIFY(picker->isEnabled());
    }

    void failedLoginShowsTheError()
    {
        storeUsers();
        UserSelectWidget *picker = makePicker();
        m_answers->enterText("wrong password");
        m_answers->pressButton();
        choose(picker, "carol");
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(m_answers->seen().size(), 2);
        const DialogAnswerer::Seen box = m_answers->lastSeen();
        QCOMPARE(box.className, QStringLiteral("QMessageBox"));
        QCOMPARE(box.text, QStringLiteral("Authentication failed"));
        QCOMPARE(box.text, auth().lastError());
        QCOMPARE(box.parent.data(), m_toolbar.get());
        QVERIFY(!auth().isAuthorized());
        QVERIFY(picker->isEnabled());
    }

    void vanishedFolderShowsTheError()
    {
        const QString folder = QDir(m_fx->newFolder("gone")).absolutePath();
        QVERIFY(store()->addExternalUser(folder));
        UserSelectWidget *picker = makePicker();
        // Removed from the store behind the picker's back (another window, another run).
        QVERIFY(QFile::remove(m_fx->settingsFolder() + "/accounts.dat.external"));
        m_answers->pressButton();
        choose(picker, folder);
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Authentication failed"));
        QVERIFY(!auth().isAuthorized());
    }

    void choosingTheCurrentUserKeepsIt()
    {
        storeUsers();
        QVERIFY(auth().loginNetworkUser(m_fx->host, "ann@example.org", "secret", false, true));
        UserSelectWidget *picker = makePicker();
        QSignalSpy changed(&auth(), &ZADEAuth::authChanged);
        choose(picker, account("ann@example.org"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(auth().isNetworkUserAuthorized());
        QCOMPARE(picker->currentIndex(), 0);
    }

    void currentHostWithoutAccountsGivesOnlyTheCurrentUser()
    {
        // Signed in with the password not kept: the store knows the account, not the password.
        QVERIFY(auth().loginNetworkUserChecked(m_fx->host, "ann@example.org", "secret", false, false));
        UserSelectWidget *picker = makePicker();
        QCOMPARE(items(*picker), QStringList{account("ann@example.org")});
    }

    void unreadableAccountFilesGiveAnEmptyPicker()
    {
        storeUsers();
        QVERIFY(store()->addExternalUser(QDir(m_fx->newFolder("ext")).absolutePath()));
        QMap<QString, QByteArray> before;
        for (const char *suffix : {"", ".local", ".external"}) {
            const QString path = m_fx->settingsFolder() + "/accounts.dat" + QLatin1String(suffix);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("!crypted!:" + QByteArray(64, 'A'));
            file.close();
            QFile read(path);
            QVERIFY(read.open(QIODevice::ReadOnly));
            before.insert(path, read.readAll());
        }
        UserSelectWidget *picker = makePicker();
        QCOMPARE(picker->count(), 0);
        picker->rebuildUsers();
        QCOMPARE(picker->count(), 0);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QFile file(it.key());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), it.value());
        }
    }
};

LUMENHALL_TEST_MAIN(TestUserSelectWidget)
#include "tst_userselectwidget.moc"
