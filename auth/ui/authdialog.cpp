#include "authdialog.h"

#include "authuiresources.h"
#include "ilocalauthstorage.h"
#include "manualshowinglayoutitem.h"
#include "proxyconfigwidget.h"
#include "zadeauth.h"
#include "zadeauthtranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char context[] = "AuthDialog";

enum Page { NetworkPage = 0, LocalPage = 1, ExternalPage = 2 };

// The form's own texts go through the application's translation function, as a designer
// form's would.
QString formText(const char *text)
{
    return QCoreApplication::translate(context, text);
}

void markStyle(QWidget *widget, const char *property)
{
    widget->setProperty(property, true);
}

// A page row: a widget whose horizontal layout holds the label and the field.
QWidget *row(QWidget *page, QWidget *first, QWidget *second, bool margins = true)
{
    auto *widget = new QWidget(page);
    auto *layout = new QHBoxLayout(widget);
    if (!margins)
        layout->setContentsMargins(0, 0, 0, 0);
    first->setParent(widget);
    second->setParent(widget);
    layout->addWidget(first);
    layout->addWidget(second);
    return widget;
}

template <class T>
T *named(const char *name, QWidget *parent = nullptr)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

AuthDialog::AuthDialog(QWidget *parent) : QDialog(parent)
{
    registerAuthUiResources();
    buildForm();
    retranslateForm();
    connectForm();
    fill();
    // The form's size, grown where the texts need more (a larger font): every tab and the
    // buttons' row stay whole.
    resize(size().expandedTo(sizeHint()));
}

AuthDialog::~AuthDialog() = default;

QString AuthDialog::translated(const char *text) const
{
    return ZADEAuthTranslator::text(context, text);
}

void AuthDialog::buildForm()
{
    setObjectName(QStringLiteral("AuthDialog"));
    resize(388, 282);
    markStyle(this, "styleExDialog");
    auto *mainLayout = new QVBoxLayout(this);

    m_tabs = named<QTabWidget>("tabs", this);
    // All three pages stay in sight: the dialog is as wide as their tabs, never scrolled.
    m_tabs->setUsesScrollButtons(false);
    mainLayout->addWidget(m_tabs);

    // Page 1: network users.
    auto *networkPage = new QWidget;
    auto *networkLayout = new QVBoxLayout(networkPage);
    m_hostLabel = named<QLabel>("hostLabel");
    m_hostSelect = named<QComboBox>("hostSelect");
    m_hostSelect->setEditable(true);
    networkLayout->addWidget(row(networkPage, m_hostLabel, m_hostSelect));
    m_loginLabel = named<QLabel>("loginLabel");
    m_networkLoginSelect = named<QComboBox>("networkLoginSelect");
    m_networkLoginSelect->setEditable(true);
    networkLayout->addWidget(row(networkPage, m_loginLabel, m_networkLoginSelect));
    m_passwordLabel = named<QLabel>("passwordLabel");
    m_networkPasswordEdit = named<QLineEdit>("networkPasswordEdit");
    m_networkPasswordEdit->setEchoMode(QLineEdit::Password);
    networkLayout->addWidget(row(networkPage, m_passwordLabel, m_networkPasswordEdit));
    m_rememberCheck = named<QCheckBox>("rememberCheck", networkPage);
    m_rememberCheck->setLayoutDirection(Qt::LeftToRight);
    networkLayout->addWidget(m_rememberCheck);
    m_networkAutoLoginCheck = named<QCheckBox>("networkAutoLoginCheck", networkPage);
    networkLayout->addWidget(m_networkAutoLoginCheck);
    m_networkHiddenCheck = named<QCheckBox>("networkHiddenCheck", networkPage);
    networkLayout->addWidget(m_networkHiddenCheck);
    m_tabs->addTab(networkPage, QString());

    // Page 2: local users.
    auto *localPage = new QWidget;
    auto *localLayout = new QVBoxLayout(localPage);
    m_loginLabel2 = named<QLabel>("loginLabel2");
    m_localLoginSelect = named<QComboBox>("localLoginSelect");
    m_localLoginSelect->setEditable(true);
    localLayout->addWidget(row(localPage, m_loginLabel2, m_localLoginSelect));
    m_passwordLabel2 = named<QLabel>("passwordLabel2");
    m_localPasswordEdit = named<QLineEdit>("localPasswordEdit");
    m_localPasswordEdit->setEchoMode(QLineEdit::Password);
    localLayout->addWidget(row(localPage, m_passwordLabel2, m_localPasswordEdit));
    m_rememberLocalCheck = named<QCheckBox>("rememberLocalCheck", localPage);
    m_rememberLocalCheck->setLayoutDirection(Qt::LeftToRight);
    localLayout->addWidget(m_rememberLocalCheck);
    m_localAutoLoginCheck = named<QCheckBox>("localAutoLoginCheck", localPage);
    localLayout->addWidget(m_localAutoLoginCheck);
    m_localHiddenCheck = named<QCheckBox>("localHiddenCheck", localPage);
    localLayout->addWidget(m_localHiddenCheck);
    localLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_createLocalUserBtn = named<QPushButton>("createLocalUserBtn", localPage);
    markStyle(m_createLocalUserBtn, "styleExButton");
    localLayout->addWidget(m_createLocalUserBtn);
    m_tabs->addTab(localPage, QString());

    // Page 3: external user folders.
    auto *externalPage = new QWidget;
    auto *externalLayout = new QVBoxLayout(externalPage);
    m_pathLabel = named<QLabel>("label");
    m_extUserPathSelect = named<QComboBox>("extUserPathSelect");
    externalLayout->addWidget(row(externalPage, m_pathLabel, m_extUserPathSelect));
    m_openExtUserBtn = named<QPushButton>("openExtUserBtn");
    m_createExtUserBtn = named<QPushButton>("createExtUserBtn");
    markStyle(m_openExtUserBtn, "styleExButton");
    markStyle(m_createExtUserBtn, "styleExButton");
    externalLayout->addWidget(row(externalPage, m_openExtUserBtn, m_createExtUserBtn, false));
    m_userNameLabel = named<QLabel>("label_2");
    m_extUserNameEdit = named<QLineEdit>("extUserNameEdit");
    externalLayout->addWidget(row(externalPage, m_userNameLabel, m_extUserNameEdit));
    m_extHiddenCheck = named<QCheckBox>("extHiddenCheck", externalPage);
    externalLayout->addWidget(m_extHiddenCheck);
    externalLayout->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_tabs->addTab(externalPage, QString());
    m_tabs->setCurrentIndex(NetworkPage);

    for (QLabel *label : {m_hostLabel, m_loginLabel, m_passwordLabel, m_loginLabel2,
                          m_passwordLabel2})
        markStyle(label, "styleExLabel");

    m_registerLabel = named<QLabel>("registerLabel", this);
    m_registerLabel->setTextFormat(Qt::RichText);
    m_registerLabel->setOpenExternalLinks(false);
    mainLayout->addWidget(m_registerLabel);

    auto *buttons = named<QWidget>("btns", this);
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_loginBtn = named<QPushButton>("loginBtn", buttons);
    m_cancelBtn = named<QPushButton>("cancelBtn", buttons);
    m_proxyBtn = named<QPushButton>("proxyBtn", buttons);
    for (QPushButton *button : {m_loginBtn, m_cancelBtn, m_proxyBtn}) {
        markStyle(button, "styleExButton");
        buttonsLayout->addWidget(button);
    }
    m_loginBtn->setDefault(true);
    mainLayout->addWidget(buttons);

    // The loading animation sits after the spacer, at its first frame's size, and takes no
    // room until a network login runs. The item saves the label's size when it is made.
    m_loadingLabel = named<QLabel>("loadingLabel", buttons);
    m_movie = new QMovie(QStringLiteral(":/velmauth/loading32x32.gif"), QByteArray(),
                         m_loadingLabel);
    m_loadingLabel->setMovie(m_movie);
    m_movie->start();
    m_movie->stop();
    m_loadingLabel->setFixedSize(m_movie->currentImage().size());
    m_loadingItem = new ManualShowingLayoutItem(m_loadingLabel);
    buttonsLayout->insertItem(1, m_loadingItem);
    m_loadingLabel->hide();
}

void AuthDialog::retranslateForm()
{
    setWindowTitle(formText("Authentication"));
    m_tabs->setTabText(NetworkPage, formText("Network users"));
    m_tabs->setTabText(LocalPage, formText("Local users"));
    m_tabs->setTabText(ExternalPage, formText("External users"));
    m_hostLabel->setText(formText("Host"));
    m_loginLabel->setText(formText("User name"));
    m_passwordLabel->setText(formText("Password"));
    m_rememberCheck->setText(formText("Remember password"));
    m_networkAutoLoginCheck->setText(formText("Login automaticaly"));
    m_networkHiddenCheck->setText(formText("Hide from fast switch"));
    m_loginLabel2->setText(formText("User name"));
    m_passwordLabel2->setText(formText("Password"));
    m_rememberLocalCheck->setText(formText("Dont ask password"));
    m_localAutoLoginCheck->setText(formText("Login automaticaly"));
    m_localHiddenCheck->setText(formText("Hide from fast switch"));
    m_createLocalUserBtn->setText(formText("Create user"));
    m_pathLabel->setText(formText("path"));
    m_openExtUserBtn->setText(formText("Open"));
    m_createExtUserBtn->setText(formText("Create"));
    m_userNameLabel->setText(formText("user name"));
    m_extHiddenCheck->setText(formText("Hide from fast select"));
    m_loginBtn->setText(formText("Login"));
    m_cancelBtn->setText(formText("Cancel"));
    m_proxyBtn->setText(formText("Setup proxy"));

    // The module's own translations of the texts it shares with the rest of the module.
    setWindowTitle(translated("Authentication"));
    m_loginBtn->setText(translated("Login"));
    m_cancelBtn->setText(translated("Cancel"));
    m_proxyBtn->setText(translated("Setup proxy"));
    m_tabs->setTabText(NetworkPage, translated("Network users"));
    m_tabs->setTabText(LocalPage, translated("Local users"));
    m_hostLabel->setText(translated("Host"));
    m_loginLabel->setText(translated("User name"));
    m_passwordLabel->setText(translated("Password"));
    m_loginLabel2->setText(translated("User name"));
    m_passwordLabel2->setText(translated("Password"));
    m_rememberCheck->setText(translated("Remember password"));
    m_networkAutoLoginCheck->setText(translated("Login automaticaly"));
    m_localAutoLoginCheck->setText(translated("Login automaticaly"));
    m_rememberLocalCheck->setText(translated("Dont ask password"));
    m_createLocalUserBtn->setText(translated("Create user"));
    m_createExtUserBtn->setText(translated("Create"));
    m_openExtUserBtn->setText(translated("Open"));

    updateRegisterLink();
}

void AuthDialog::updateRegisterLink()
{
    // The registration page of the host chosen in the dialog, not of the last one used.
    QString host = completedHost(m_hostSelect->currentText());
    if (host.isEmpty())
        host = ZADEAuth::instance().host();
    m_registerLabel->setText(registerLinkHtml(host));
}

void AuthDialog::connectForm()
{
    connect(m_loginBtn, &QPushButton::clicked, this, &AuthDialog::onLoginBtnClicked);
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_networkLoginSelect, &QComboBox::textActivated, this,
            &AuthDialog::onNetworkLoginSelected);
    connect(m_networkLoginSelect, &QComboBox::editTextChanged, this,
            &AuthDialog::onNetworkLoginSelected);
    connect(m_localLoginSelect, &QComboBox::textActivated, this,
            &AuthDialog::onLocalLoginSelected);
    connect(m_hostSelect, &QComboBox::textActivated, this,
            &AuthDialog::onHostSelected);
    connect(m_hostSelect, &QComboBox::editTextChanged, this, &AuthDialog::onHostSelected);
    connect(m_proxyBtn, &QPushButton::clicked, this, &AuthDialog::onProxyClicked);
    connect(m_createLocalUserBtn, &QPushButton::clicked, this,
            &AuthDialog::onCreateLocalUserClicked);
    connect(m_createExtUserBtn, &QPushButton::clicked, this, &AuthDialog::onCreateExtUserClicked);
    connect(m_openExtUserBtn, &QPushButton::clicked, this, &AuthDialog::onOpenExtUserClicked);
    connect(m_extUserPathSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AuthDialog::onExtUserDirSelected);
    connect(m_networkHiddenCheck, &QCheckBox::clicked, this, &AuthDialog::onNetworkHiddenClicked);
    connect(m_localHiddenCheck, &QCheckBox::clicked, this, &AuthDialog::onLocalHiddenClicked);
    connect(m_extHiddenCheck, &QCheckBox::clicked, this, &AuthDialog::onExtHiddenClicked);
    connect(m_registerLabel, &QLabel::linkActivated, this,
            [](const QString &link) { openRegisterLink(link); });
}

void AuthDialog::fill()
{
    ZADEAuth &auth = ZADEAuth::instance();
    ILocalAuthStorage *storage = auth.localAuthStorage();

    // The dialog opens where the user last signed in: the current user's page and host, or,
    // with nobody signed in, those of the last login.
    const ZADEAuth::UserKind kind = !auth.isAuthorized()              ? auth.lastLoginKind()
                                    : auth.isLocalUserAuthorized()    ? ZADEAuth::LocalUser
                                    : auth.isExternalUserAuthorized() ? ZADEAuth::ExternalUser
                                                                      : ZADEAuth::NetworkUser;
    QString lastHost = auth.isNetworkUserAuthorized() ? auth.host() : auth.lastLoginHost();
    if (lastHost.isEmpty())
        lastHost = auth.host();

    QStringList hosts;
    auth.listHosts(hosts);
    if (!lastHost.isEmpty() && !hosts.contains(lastHost))
        hosts.append(lastHost);
    if (!hosts.isEmpty()) {
        m_hostSelect->addItems(hosts);
        const int current = hosts.indexOf(lastHost);
        if (current >= 0)
            m_hostSelect->setCurrentIndex(current);
    }
    onHostSelected(m_hostSelect->currentText());
    m_tabs->setCurrentIndex(kind == ZADEAuth::LocalUser      ? LocalPage
                            : kind == ZADEAuth::ExternalUser ? ExternalPage
                                                             : NetworkPage);

    QStringList locals;
    storage->localUsers(locals);
    if (!locals.isEmpty()) {
        m_localLoginSelect->addItems(locals);
        if (auth.host().isEmpty())
            m_localLoginSelect->setCurrentIndex(locals.indexOf(auth.login()));
    }
    onLocalLoginSelected(m_localLoginSelect->currentText());

    const QStringList folders = storage->externalUsers();
    if (!folders.isEmpty()) {
        m_extUserPathSelect->addItems(folders);
        m_extUserPathSelect->setCurrentIndex(0);
        m_extHiddenCheck->setChecked(storage->isExternalHidden(folders.first()));
    }
}

QString AuthDialog::registerLinkHtml(const QString &host)
{
    const QString target = (host + QStringLiteral("users/sign_up")).toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(target, ZADEAuthTranslator::text(context, "Register").toHtmlEscaped());
}

bool AuthDialog::openRegisterLink(const QString &link)
{
    // The host comes from the user's own settings or typing; a link to anything but a web
    // page (a file, a program's scheme) is not handed to the desktop.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qDebug().noquote() << "AuthDialog: registration link not opened:" << url.scheme();
        return false;
    }
    return QDesktopServices::openUrl(url);
}

QString AuthDialog::completedHost(const QString &text)
{
    QString host = text.trimmed();
    if (host.isEmpty())
        return host;
    if (!host.startsWith(QLatin1String("http://")) && !host.startsWith(QLatin1String("https://")))
        host.prepend(QLatin1String("https://"));
    if (!host.endsWith(QLatin1Char('/')))
        host.append(QLatin1Char('/'));
    return host;
}

QString AuthDialog::currentHost()
{
    QString host = m_hostSelect->currentText();
    if (host.isEmpty())
        host = ZADEAuth::instance().host();
    if (host.isEmpty())
        return host;  // no host at all: nothing to complete, the login refuses it
    host = completedHost(host);
    if (m_hostSelect->currentText() != host) {
        m_normalisingHost = true;
        m_hostSelect->setEditText(host);
        m_normalisingHost = false;
    }
    return host;
}

QString AuthDialog::chooseFolder()
{
    if (m_folderChooser)
        return m_folderChooser(this);
    return QFileDialog::getExistingDirectory(this, QString(), QString(),
                                             QFileDialog::ShowDirsOnly);
}

bool AuthDialog::isLoadingShown() const
{
    return m_loadingItem->isShown();
}

void AuthDialog::setLoadingShown(bool shown)
{
    m_loadingItem->setVisible(shown);
    if (shown)
        m_movie->start();
    else
        m_movie->stop();
}

void AuthDialog::warn(const char *text)
{
    QMessageBox::warning(this, translated("Warning!"), translated(text), QMessageBox::Ok);
}

void AuthDialog::showError()
{
    QMessageBox::warning(this, translated("Error!"), ZADEAuth::instance().lastError(),
                         QMessageBox::Ok);
}

void AuthDialog::onHostSelected(const QString &host)
{
    if (m_normalisingHost)
        return;
    updateRegisterLink();
    if (host.isEmpty())
        return;
    QStringList logins;
    ZADEAuth &auth = ZADEAuth::instance();
    auth.localAuthStorage()->logins(host, logins);
    m_networkLoginSelect->clear();
    m_networkLoginSelect->addItems(logins);
    if (logins.isEmpty()) {
        m_networkPasswordEdit->clear();
        return;
    }
    const int current = logins.indexOf(auth.login());
    m_networkLoginSelect->setCurrentIndex(current >= 0 ? current : 0);
    onNetworkLoginSelected(m_networkLoginSelect->currentText());
}

void AuthDialog::onNetworkLoginSelected(const QString &login)
{
    if (login.isEmpty()) {
        m_networkPasswordEdit->clear();
        return;
    }
    const QString host = currentHost();
    ILocalAuthStorage *storage = ZADEAuth::instance().localAuthStorage();
    m_networkPasswordEdit->clear();
    const bool stored = storage->savePassword(host, login);
    m_rememberCheck->setChecked(stored);
    if (stored)
        m_networkPasswordEdit->setText(storage->password(host, login));
    m_networkHiddenCheck->setChecked(storage->hidden(host, login));
}

void AuthDialog::onLocalLoginSelected(const QString &login)
{
    m_localPasswordEdit->clear();
    if (login.isEmpty())
        return;
    ILocalAuthStorage *storage = ZADEAuth::instance().localAuthStorage();
    const bool dontAsk = storage->dontAskPassword(login);
    m_rememberLocalCheck->setChecked(dontAsk);
    if (dontAsk)
        m_localPasswordEdit->setText(storage->localPassword(login));
    m_localHiddenCheck->setChecked(storage->isLocalHidden(login));
}

void AuthDialog::onExtUserDirSelected(int index)
{
    if (index == -1)
        m_extUserNameEdit->clear();
    m_extHiddenCheck->setChecked(
        ZADEAuth::instance().localAuthStorage()->isExternalHidden(
            m_extUserPathSelect->currentText()));
}

void AuthDialog::onNetworkHiddenClicked()
{
    const QString host = currentHost();
    const QString login = m_networkLoginSelect->currentText();
    ILocalAuthStorage *storage = ZADEAuth::instance().localAuthStorage();
    if (!host.isEmpty() && !login.isEmpty() && storage->hasUser(host, login))
        storage->setHidden(host, login, m_networkHiddenCheck->isChecked());
}

void AuthDialog::onLocalHiddenClicked()
{
    // Local logins are kept in lower case, as they are logged in and created.
    const QString login = m_localLoginSelect->currentText().toLower();
    ILocalAuthStorage *storage = ZADEAuth::instance().localAuthStorage();
    if (storage->hasLocalUser(login))
        storage->setLocalHidden(login, m_localHiddenCheck->isChecked());
}

void AuthDialog::onExtHiddenClicked()
{
    const QString folder = m_extUserPathSelect->currentText();
    if (!folder.isEmpty())
        ZADEAuth::instance().localAuthStorage()->setExternalHidden(folder,
                                                                   m_extHiddenCheck->isChecked());
}

void AuthDialog::onLoginBtnClicked()
{
    ZADEAuth &auth = ZADEAuth::instance();
    QPointer<AuthDialog> self(this);
    switch (m_tabs->currentIndex()) {
    case NetworkPage: {
        const QString host = currentHost();
        const QString login = m_networkLoginSelect->currentText();
        const QString password = m_networkPasswordEdit->text();
        if (login.isEmpty()) {
            warn("Login can't be empty");
            return;
        }
        setLoadingShown(true);
        const bool autoLogin = m_networkAutoLoginCheck->isChecked();
        const bool keepPassword = m_rememberCheck->isChecked() || autoLogin;
        // A stored account is checked offline first; only an unknown one or a changed
        // password goes to the service, which the dialog waits for with the animation on.
        bool ok = auth.loginNetworkUser(host, login, password, autoLogin, keepPassword);
        if (!ok && self)
            ok = auth.loginNetworkUserChecked(host, login, password, autoLogin, keepPassword);
        if (!self)
            return;
        setLoadingShown(false);
        if (ok)
            accept();
        else
            showError();
        return;
    }
    case LocalPage: {
        const QString login = m_localLoginSelect->currentText().toLower();
        const QString password = m_localPasswordEdit->text();
        if (login.isEmpty()) {
            warn("Login can't be empty");
            return;
        }
        if (password.isEmpty()) {
            warn("Wrong password");
            return;
        }
        const bool ok = auth.loginLocalUser(login, password, m_localAutoLoginCheck->isChecked(),
                                            m_rememberLocalCheck->isChecked());
        if (!self)
            return;
        setLoadingShown(false);
        if (ok)
            accept();
        else
            showError();
        return;
    }
    default:
        if (auth.loginExternalUser(m_extUserPathSelect->currentText())) {
            if (self)
                accept();
        } else if (self) {
            showError();
        }
        return;
    }
}

void AuthDialog::onCreateLocalUserClicked()
{
    const QString login = m_localLoginSelect->currentText().toLower();
    const QString password = m_localPasswordEdit->text();
    if (login.isEmpty()) {
        warn("Login can't be empty");
        return;
    }
    if (password.size() <= 3) {
        warn("Too short password");
        return;
    }
    ZADEAuth &auth = ZADEAuth::instance();
    if (auth.localAuthStorage()->hasLocalUser(login)) {
        warn("User already exists");
        return;
    }
    if (!auth.createLocalUser(login, password, m_rememberLocalCheck->isChecked())) {
        showError();
        return;
    }
    const bool autoLogin = m_localAutoLoginCheck->isChecked();
    const bool dontAsk = m_rememberLocalCheck->isChecked() || autoLogin;
    QPointer<AuthDialog> self(this);
    if (auth.loginLocalUser(login, password, autoLogin, dontAsk) && self)
        accept();
}

void AuthDialog::onCreateExtUserClicked()
{
    QPointer<AuthDialog> self(this);
    const QString folder = chooseFolder();
    if (!self || folder.isEmpty())
        return;
    const QString title = translated("login (title)");
    const QString text = QInputDialog::getText(this, title, title);
    if (!self || text.isEmpty())
        return;
    ZADEAuth &auth = ZADEAuth::instance();
    if (!auth.createExternalUser(folder, text)) {
        showError();
        return;
    }
    if (auth.loginExternalUser(folder) && self)
        accept();
}

void AuthDialog::onOpenExtUserClicked()
{
    QPointer<AuthDialog> self(this);
    const QString folder = chooseFolder();
    if (!self || folder.isEmpty())
        return;
    ZADEAuth &auth = ZADEAuth::instance();
    if (!auth.openExternalUser(folder)) {
        showError();
        return;
    }
    if (auth.loginExternalUser(folder) && self)
        accept();
}

void AuthDialog::onProxyClicked()
{
    QDialog dialog;
    markStyle(&dialog, "styleExDialog");
    dialog.setObjectName(QStringLiteral("proxyDialog"));
    dialog.setWindowTitle(translated("Proxy configuration"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new ProxyConfigWidget(&dialog));
    auto *ok = new QPushButton(translated("Ok"), &dialog);
    ok->setObjectName(QStringLiteral("okBtn"));
    markStyle(ok, "styleExButton");
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.setModal(true);
    dialog.exec();
}
