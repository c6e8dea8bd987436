#include "authuifixture.h"
#include "proxyconfigwidget.h"
#include "testhome.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

class TestProxyConfigWidget : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<AuthUiFixture> m_fx;

    template <class T>
    static T *child(ProxyConfigWidget &widget, const char *name)
    {
        T *found = widget.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    static QRadioButton *radio(ProxyConfigWidget &widget, const char *name)
    {
        return child<QRadioButton>(widget, name);
    }
    QVariant config(const QString &key) const
    {
        return QSettings(m_fx->settingsFolder() + "/config.ini", QSettings::IniFormat).value(key);
    }
    // The checked radio buttons, by object name.
    static QStringList checkedButtons(ProxyConfigWidget &widget)
    {
        QStringList names;
        for (QRadioButton *button : widget.findChildren<QRadioButton *>()) {
            if (button->isChecked())
                names << button->objectName();
        }
        names.sort();
        return names;
    }

private slots:
    void init() { m_fx = std::make_unique<AuthUiFixture>(false); }
    void cleanup() { m_fx.reset(); }

    void formHasItsWidgets()
    {
        ProxyConfigWidget widget;
        QCOMPARE(widget.frameShape(), QFrame::StyledPanel);
        QCOMPARE(widget.frameShadow(), QFrame::Sunken);
        QCOMPARE(radio(widget, "noProxyRadio")->text(), QStringLiteral("No proxy"));
        QCOMPARE(radio(widget, "systemProxyRadio")->text(), QStringLiteral("Use system proxy"));
        QCOMPARE(radio(widget, "manualProxyRadio")->text(), QStringLiteral("Use manual proxy config"));
        QCOMPARE(radio(widget, "httpProxyRadio")->text(), QStringLiteral("http proxy"));
        QCOMPARE(radio(widget, "socks5ProxyRadio")->text(), QStringLiteral("socks5 proxy"));
        auto *port = child<QSpinBox>(widget, "portSpin");
        QCOMPARE(port->minimum(), 1);
        QCOMPARE(port->maximum(), 65535);
        QCOMPARE(port->value(), 8080);
        QCOMPARE(child<QLineEdit>(widget, "passwordEdit")->echoMode(), QLineEdit::Password);
        auto *save = child<QPushButton>(widget, "saveBtn");
        QCOMPARE(save->text(), QStringLiteral("Save changes"));
        QVERIFY(save->property("styleExButton").toBool());
        for (const char *label : {"hostLabel", "portLabel", "userLabel", "passwordLabel"})
            QVERIFY(child<QLabel>(widget, label)->property("styleExLabel").toBool());
    }

    void viewFollowsThePolicy_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<bool>("groupEnabled");
        // The manual type stays as it was shown last, even while another policy is chosen.
        QTest::newRow("none") << 0 << int(QNetworkProxy::HttpProxy) << QStringList{"httpProxyRadio", "noProxyRadio"} << false;
        QTest::newRow("system") << 1 << int(QNetworkProxy::Socks5Proxy) << QStringList{"socks5ProxyRadio", "systemProxyRadio"} << false;
        QTest::newRow("manual http") << 2 << int(QNetworkProxy::HttpProxy)
                                     << QStringList{"httpProxyRadio", "manualProxyRadio"} << true;
        QTest::newRow("manual socks5") << 2 << int(QNetworkProxy::Socks5Proxy)
                                       << QStringList{"manualProxyRadio", "socks5ProxyRadio"} << true;
    }
    void viewFollowsThePolicy()
    {
        QFETCH(int, policy);
        QFETCH(int, type);
        QFETCH(QStringList, checked);
        QFETCH(bool, groupEnabled);
        ProxyConfigWidget widget;
        AuthUiFixture::auth().setProxy(
            2, QNetworkProxy(QNetworkProxy::ProxyType(type), "127.0.0.1", 3128, "pat", "pw"));
        if (policy != 2)
            AuthUiFixture::auth().setProxy(policy, QNetworkProxy());
        QCOMPARE(checkedButtons(widget), checked);
        QCOMPARE(child<QGroupBox>(widget, "manualProxyGroup")->isEnabled(), groupEnabled);
        QVERIFY(!child<QPushButton>(widget, "saveBtn")->isEnabled());
        QVERIFY(!widget.isEdited());
        if (policy == 2) {
            QCOMPARE(child<QLineEdit>(widget, "hostEdit")->text(), QStringLiteral("127.0.0.1"));
            QCOMPARE(child<QSpinBox>(widget, "portSpin")->value(), 3128);
            QCOMPARE(child<QLineEdit>(widget, "userEdit")->text(), QStringLiteral("pat"));
            QCOMPARE(child<QLineEdit>(widget, "passwordEdit")->text(), QStringLiteral("pw"));
        }
        // A new widget shows the same policy; its manual type starts as "http proxy".
        ProxyConfigWidget second;
        QStringList fresh = checked;
        fresh.replaceInStrings("socks5ProxyRadio", policy == 2 ? "socks5ProxyRadio" : "httpProxyRadio");
        fresh.sort();
        QCOMPARE(checkedButtons(second), fresh);
    }

    void clicksApplyAndSaveAtOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("socks5");
        QTest::newRow("No proxy") << "noProxyRadio" << 0 << "0";
        QTest::newRow("Use system proxy") << "systemProxyRadio" << 1 << "0";
        QTest::newRow("Use manual proxy config") << "manualProxyRadio" << 2 << "0";
        QTest::newRow("socks5 proxy") << "socks5ProxyRadio" << 2 << "1";
    }
    void clicksApplyAndSaveAtOnce()
    {
        QFETCH(QString, button);
        QFETCH(int, policy);
        QFETCH(QString, socks5);
        AuthUiFixture::auth().setProxy(1, QNetworkProxy());
        ProxyConfigWidget widget;
        widget.show();
        QSignalSpy changed(&AuthUiFixture::auth(), &ZADEAuth::proxyChanged);
        if (button == "socks5ProxyRadio")
            radio(widget, "manualProxyRadio")->click();
        radio(widget, qPrintable(button))->click();
        QCOMPARE(AuthUiFixture::auth().proxyPolicy(), policy);
        QCOMPARE(config("proxyPolicy").toInt(), policy);
        QVERIFY(changed.count() >= 1);
        QVERIFY(radio(widget, qPrintable(button))->isChecked());
        if (policy == 2) {
            QCOMPARE(config("manualProxySocks5").toString(), socks5);
            QCOMPARE(config("manualProxyPort").toInt(), 8080);
        }
    }

    void manualAfterAnotherPolicyBuildsTheTypeShown()
    {
        AuthUiFixture::auth().setProxy(
            2, QNetworkProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", 1080));
        AuthUiFixture::auth().setProxy(0, QNetworkProxy());
        ProxyConfigWidget widget;
        QVERIFY(radio(widget, "httpProxyRadio")->isChecked());
        radio(widget, "manualProxyRadio")->click();
        QCOMPARE(AuthUiFixture::auth().manualProxy().type(), QNetworkProxy::HttpProxy);
        QVERIFY(radio(widget, "httpProxyRadio")->isChecked());
        QCOMPARE(config("manualProxySocks5").toString(), QStringLiteral("0"));
    }

    void editedFieldsAreSavedWithSaveChanges()
    {
        ProxyConfigWidget widget;
        widget.show();
        radio(widget, "manualProxyRadio")->click();
        auto *save = child<QPushButton>(widget, "saveBtn");
        QVERIFY(!save->isEnabled());
        child<QLineEdit>(widget, "hostEdit")->setText("127.0.0.1");
        QVERIFY(widget.isEdited());
        QVERIFY(save->isEnabled());
        QVERIFY(config("manualProxyHost").toString().isEmpty());
        child<QSpinBox>(widget, "portSpin")->setValue(3129);
        child<QLineEdit>(widget, "userEdit")->setText("pat");
        child<QLineEdit>(widget, "passwordEdit")->setText("proxy secret");
        save->click();
        QVERIFY(!save->isEnabled());
        QVERIFY(!widget.isEdited());
        QCOMPARE(config("proxyPolicy").toInt(), 2);
        QCOMPARE(config("manualProxyHost").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(config("manualProxyPort").toInt(), 3129);
        QCOMPARE(config("manualProxyUser").toString(), QStringLiteral("pat"));
        // The password never reaches the file in the clear.
        QVERIFY(config("manualProxyPassword").toString().startsWith("!crypted!:"));
        QFile file(m_fx->settingsFolder() + "/config.ini");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("proxy secret"));
        const QNetworkProxy applied = AuthUiFixture::auth().manualProxy();
        QCOMPARE(applied.hostName(), QStringLiteral("127.0.0.1"));
        QCOMPARE(applied.port(), quint16(3129));
        QCOMPARE(applied.password(), QStringLiteral("proxy secret"));
    }

    void languageChangeSetsTheTextsAgain()
    {
        ProxyConfigWidget widget;
        radio(widget, "noProxyRadio")->setText("stale");
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&widget, &change);
        QCOMPARE(radio(widget, "noProxyRadio")->text(), QStringLiteral("No proxy"));
    }
};

LUMENHALL_TEST_MAIN(TestProxyConfigWidget)
#include "tst_proxyconfigwidget.moc"
