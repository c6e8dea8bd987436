#include "proxyconfigwidget.h"

#include "zadeauth.h"
#include "zadeauthtranslator.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

template <class T>
T *named(const char *name, QWidget *parent)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

ProxyConfigWidget::ProxyConfigWidget(QWidget *parent)
    : QFrame(parent),
      m_noProxy(named<QRadioButton>("noProxyRadio", this)),
      m_systemProxy(named<QRadioButton>("systemProxyRadio", this)),
      m_manualProxy(named<QRadioButton>("manualProxyRadio", this)),
      m_manualGroup(named<QGroupBox>("manualProxyGroup", this)),
      m_httpProxy(named<QRadioButton>("httpProxyRadio", m_manualGroup)),
      m_socks5Proxy(named<QRadioButton>("socks5ProxyRadio", m_manualGroup)),
      m_hostLabel(named<QLabel>("hostLabel", m_manualGroup)),
      m_host(named<QLineEdit>("hostEdit", m_manualGroup)),
      m_portLabel(named<QLabel>("portLabel", m_manualGroup)),
      m_port(named<QSpinBox>("portSpin", m_manualGroup)),
      m_userLabel(named<QLabel>("userLabel", m_manualGroup)),
      m_user(named<QLineEdit>("userEdit", m_manualGroup)),
      m_passwordLabel(named<QLabel>("passwordLabel", m_manualGroup)),
      m_password(named<QLineEdit>("passwordEdit", m_manualGroup)),
      m_save(named<QPushButton>("saveBtn", m_manualGroup))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_noProxy);
    layout->addWidget(m_systemProxy);
    layout->addWidget(m_manualProxy);
    layout->addWidget(m_manualGroup);
    layout->addStretch();

    auto *group = new QVBoxLayout(m_manualGroup);
    auto *types = new QHBoxLayout;
    types->addWidget(m_httpProxy);
    types->addWidget(m_socks5Proxy);
    group->addLayout(types);
    m_httpProxy->setChecked(true);
    for (QLabel *label : {m_hostLabel, m_portLabel, m_userLabel, m_passwordLabel})
        label->setProperty("styleExLabel", true);
    group->addWidget(m_hostLabel);
    group->addWidget(m_host);
    group->addWidget(m_portLabel);
    m_port->setRange(1, 65535);
    m_port->setValue(8080);
    group->addWidget(m_port);
    group->addWidget(m_userLabel);
    group->addWidget(m_user);
    group->addWidget(m_passwordLabel);
    m_password->setEchoMode(QLineEdit::Password);
    group->addWidget(m_password);
    m_save->setProperty("styleExButton", true);
    group->addWidget(m_save);

    connect(m_noProxy, &QRadioButton::clicked, this, &ProxyConfigWidget::onNoProxyClicked);
    connect(m_systemProxy, &QRadioButton::clicked, this, &ProxyConfigWidget::onSystemProxyClicked);
    connect(m_manualProxy, &QRadioButton::clicked, this, &ProxyConfigWidget::onManualProxyClicked);
    connect(m_httpProxy, &QRadioButton::clicked, this,
            &ProxyConfigWidget::onHttpManualProxyClicked);
    connect(m_socks5Proxy, &QRadioButton::clicked, this,
            &ProxyConfigWidget::onSocks5ManualProxyClicked);
    connect(m_save, &QPushButton::clicked, this, &ProxyConfigWidget::onSaveManualConfigClicked);
    for (QLineEdit *edit : {m_host, m_user, m_password})
        connect(edit, &QLineEdit::textChanged, this, &ProxyConfigWidget::onManualParamsEdited);
    connect(m_port, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ProxyConfigWidget::onManualParamsEdited);
    connect(&ZADEAuth::instance(), &ZADEAuth::proxyChanged, this,
            &ProxyConfigWidget::updateViewForConfig);

    retranslate();
    updateViewForConfig();
}

void ProxyConfigWidget::retranslate()
{
    auto text = [](const char *source) {
        return ZADEAuthTranslator::text("ProxyConfigWidget", source);
    };
    m_noProxy->setText(text("No proxy"));
    m_systemProxy->setText(text("Use system proxy"));
    m_manualProxy->setText(text("Use manual proxy config"));
    m_httpProxy->setText(text("http proxy"));
    m_socks5Proxy->setText(text("socks5 proxy"));
    m_hostLabel->setText(text("proxy host"));
    m_portLabel->setText(text("proxy port"));
    m_userLabel->setText(text("user"));
    m_passwordLabel->setText(text("password"));
    m_save->setText(text("Save changes"));
}

void ProxyConfigWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void ProxyConfigWidget::onNoProxyClicked()
{
    ZADEAuth::instance().setProxy(0, QNetworkProxy());
}

void ProxyConfigWidget::onSystemProxyClicked()
{
    ZADEAuth::instance().setProxy(1, QNetworkProxy());
}

void ProxyConfigWidget::applyManualProxy()
{
    const QNetworkProxy proxy(m_httpProxy->isChecked() ? QNetworkProxy::HttpProxy
                                                       : QNetworkProxy::Socks5Proxy,
                              m_host->text(), quint16(m_port->value()), m_user->text(),
                              m_password->text());
    m_manualGroup->setEnabled(true);
    m_save->setEnabled(m_edited);
    ZADEAuth::instance().setProxy(2, proxy);
}

void ProxyConfigWidget::onManualProxyClicked()
{
    applyManualProxy();
}

void ProxyConfigWidget::onHttpManualProxyClicked()
{
    applyManualProxy();
}

void ProxyConfigWidget::onSocks5ManualProxyClicked()
{
    applyManualProxy();
}

void ProxyConfigWidget::onSaveManualConfigClicked()
{
    applyManualProxy();
}

void ProxyConfigWidget::onManualParamsEdited()
{
    m_edited = true;
    m_save->setEnabled(true);
}

void ProxyConfigWidget::updateViewForConfig()
{
    m_edited = false;
    m_save->setEnabled(false);
    // Exclusive radio buttons refuse to be all unchecked: lift that while clearing them. The
    // manual proxy's type keeps its choice, so that picking the manual policy later builds
    // the type the user sees checked rather than one neither button shows.
    for (QRadioButton *button : {m_noProxy, m_systemProxy, m_manualProxy}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    m_manualGroup->setEnabled(false);

    const ZADEAuth &auth = ZADEAuth::instance();
    switch (auth.proxyPolicy()) {
    case 1:
        m_systemProxy->setChecked(true);
        break;
    case 2: {
        m_manualProxy->setChecked(true);
        m_manualGroup->setEnabled(true);
        const QNetworkProxy proxy = auth.manualProxy();
        // Showing the stored values is not an edit.
        const QSignalBlocker blockHost(m_host);
        const QSignalBlocker blockPort(m_port);
        const QSignalBlocker blockUser(m_user);
        const QSignalBlocker blockPassword(m_password);
        m_host->setText(proxy.hostName());
        m_port->setValue(proxy.port());
        m_user->setText(proxy.user());
        m_password->setText(proxy.password());
        if (proxy.type() == QNetworkProxy::HttpProxy)
            m_httpProxy->setChecked(true);
        else
            m_socks5Proxy->setChecked(true);
        break;
    }
    default:
        m_noProxy->setChecked(true);
        break;
    }
}
