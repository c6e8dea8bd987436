#include "fakehttpservice.h"
#include "proxyauthdialog.h"
#include "recordinghttpproxy.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadenetworkproxyfactory.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

class TestProxyAuthDialog : public QObject
{
    Q_OBJECT
private:
    // Answers the next modal ProxyAuthDialog: fills it and presses OK, or presses Cancel.
    static void answerNextDialog(const QString &user, const QString &password, bool accept,
                                 std::function<void(ProxyAuthDialog *)> inspect = nullptr)
    {
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [=] {
            auto *dialog = qobject_cast<ProxyAuthDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->stop();
            poll->deleteLater();
            if (inspect)
                inspect(dialog);
            dialog->findChild<QLineEdit *>("userEdit")->setText(user);
            dialog->findChild<QLineEdit *>("passwordEdit")->setText(password);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        poll->start(10);
    }

private slots:
    void formShowsTheMessageAndHidesThePassword()
    {
        ProxyAuthDialog dialog("Office proxy");
        auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
        QVERIFY(grid);
        auto labelAt = [grid](int row, int column) {
            return qobject_cast<QLabel *>(grid->itemAtPosition(row, column)->widget());
        };
        QCOMPARE(labelAt(0, 0)->text(), QStringLiteral("Office proxy"));
        QCOMPARE(labelAt(1, 0)->text(), QStringLiteral("Login"));
        QCOMPARE(labelAt(2, 0)->text(), QStringLiteral("Password"));
        auto *password = qobject_cast<QLineEdit *>(grid->itemAtPosition(2, 1)->widget());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        qobject_cast<QLineEdit *>(grid->itemAtPosition(1, 1)->widget())->setText("pat");
        password->setText("pw");
        QCOMPARE(dialog.user(), QStringLiteral("pat"));
        QCOMPARE(dialog.password(), QStringLiteral("pw"));
        QVERIFY(qobject_cast<QDialogButtonBox *>(grid->itemAtPosition(3, 0)->widget()));
    }

    void promptReturnsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void promptReturnsWhatWasTyped()
    {
        QFETCH(bool, accept);
        QString title;
        answerNextDialog("pat", "pw", accept, [&title](ProxyAuthDialog *d) { title = d->windowTitle(); });
        QString user = "before";
        QString password = "before";
        QCOMPARE(ProxyAuthDialog::prompt("proxy.test:8080", "realm", user, password), accept);
        QCOMPARE(title, QStringLiteral("proxy.test:8080"));
        QCOMPARE(user, accept ? QStringLiteral("pat") : QStringLiteral("before"));
        QCOMPARE(password, accept ? QStringLiteral("pw") : QStringLiteral("before"));
    }

    void proxyCredentialsAreAskedThroughTheDialog()
    {
        ZADEAuth::resetInstance();
        FakeHttpService http;
        QVERIFY(http.listen());
        http.route("GET", "/hello", [](const FakeHttpRequest &) { return FakeHttpReply::text(200, "hi"); });
        RecordingHttpProxy proxy;
        QVERIFY(proxy.listen());
        proxy.mapHost("service.test");
        proxy.requireCredentials("pat", "pw", "Office proxy");

        ZADEAuth &auth = ZADEAuth::instance();
        auth.setProxyAuthPrompt(&ProxyAuthDialog::prompt);
        auth.setProxy(ZADENetworkProxyFactory::ManualProxy,
                      QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port()));
        QString title;
        QString message;
        answerNextDialog("pat", "pw", true, [&](ProxyAuthDialog *d) {
            title = d->windowTitle();
            message = d->findChild<QLabel *>("messageLabel")->text();
        });
        std::unique_ptr<QNetworkReply> reply(auth.networkAccessManager()->get(QNetworkRequest(
            QUrl(QStringLiteral("http://service.test:%1/hello").arg(http.port())))));
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(5000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(title, QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
        QCOMPARE(message, QStringLiteral("Office proxy"));
        reply.reset();
        ZADEAuth::resetInstance();
    }
};

LUMENHALL_TEST_MAIN(TestProxyAuthDialog)
#include "tst_proxyauthdialog.moc"
