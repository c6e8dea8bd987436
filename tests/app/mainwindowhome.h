#pragma once

#include "applicationcontext.h"
#include "authdialog.h"
#include "dataprotection.h"
#include "dialoganswerer.h"
#include "iotremoteports.h"
#include "mapsserversettings.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>

// What every window test starts from: nobody logged in, account keys and settings in the
// throw-away folder dir, no help offered, and no service that answers.
inline ApplicationContext prepareWindowHome(const QTemporaryDir &dir)
{
    ZADEAuth::resetInstance();
    DataProtection::reset();
    DataProtection::setEntropy("TestEntropy4Accounts0123456");
    DataProtection::setKeyFolder(dir.filePath(QStringLiteral("keys")));
    ApplicationContext context;
    context.applicationName = QStringLiteral("LumenhallTest");
    context.setSettingsDir(dir.filePath(QStringLiteral(".LumenhallApp")));
    // The window must not wait for a service.
    context.serverUrl = QStringLiteral("http://127.0.0.1:9/");
    ZADEEditorSettings::instance()->load(context.settingsDir);
    ZADEEditorSettings::instance()->setShowHelp(false);
    // The main web browser's first home page stays inside the program.
    ZADEEditorSettings::instance()->setValue(QStringLiteral("browserStartPage"),
                                             QStringLiteral("about:blank"));
    // Every map of the window asks loopback only; a test that wants tiles serves them there.
    OSMaps::MapsServerSettings maps;
    maps.tileServerUrl = QStringLiteral("http://127.0.0.1:9");
    maps.staticMapUrl = QStringLiteral("http://127.0.0.1:9/staticmap");
    OSMaps::MapsServerSettings::setCurrent(maps);
    // The IoT page listens for server announcements on a port the system picks, so windows of
    // tests running side by side never meet on the program's own port.
    IotRemotePorts::setDiscoveryPort(0);
    return context;
}

// Undoes prepareWindowHome once the window is gone.
inline void resetWindowHome()
{
    ZADEAuth::resetInstance();
    ZADEEditorSettings::instance()->reset();
    DataProtection::reset();
    OSMaps::MapsServerSettings::reset();
    IotRemotePorts::setDiscoveryPort(IotRemotePorts::defaultDiscoveryPort);
}

template <class T>
T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Types into a field as a person does: select what is there, then the new text.
inline void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

inline void click(QWidget *button)
{
    if (!button)
        qFatal("no button to click");
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// The network page of the login dialog: login and password typed, "Login" clicked.
inline void typeNetworkLogin(QDialog *dialog, const QString &login, const QString &password)
{
    child<QTabWidget>(dialog, "tabs")->setCurrentIndex(0);
    typeInto(child<QComboBox>(dialog, "networkLoginSelect")->lineEdit(), login);
    typeInto(child<QLineEdit>(dialog, "networkPasswordEdit"), password);
    click(child<QPushButton>(dialog, "loginBtn"));
}

// Answers the sign-in dialog as a new person does: a local user made with that password, who
// is signed in automatically from then on. meanwhile runs while the dialog is up.
inline DialogAnswerer::Handler createLocalUser(const QString &login,
                                               const QString &password = QStringLiteral("secret12"),
                                               std::function<void()> meanwhile = {})
{
    return [=](QDialog *dialog) {
        QVERIFY(qobject_cast<AuthDialog *>(dialog));
        if (meanwhile)
            meanwhile();
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(1);
        child<QComboBox>(dialog, "localLoginSelect")->setEditText(login);
        child<QLineEdit>(dialog, "localPasswordEdit")->setText(password);
        child<QCheckBox>(dialog, "localAutoLoginCheck")->setChecked(true);
        child<QPushButton>(dialog, "createLocalUserBtn")->click();
    };
}
