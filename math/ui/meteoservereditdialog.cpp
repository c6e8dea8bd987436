/*
 * Builds a form for host, port and secure connection, and converts between these fields and a
 * server's root address. setUrl() spreads an address over the fields and url() puts one together
 * from what they hold at that moment, so the widgets are the only state. Ok passes through a check
 * for a blank host before the dialog is accepted, while Cancel rejects it directly.
 */
#include "meteoservereditdialog.h"

#include "graphicstranslator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QUrl>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("MeteoServerEditDialog", source);
}

} // namespace

MeteoServerEditDialog::MeteoServerEditDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MeteoServerEditDialog"));
    resize(350, 149);
    setWindowTitle(QStringLiteral("Dialog"));
    auto *grid = new QGridLayout(this);
    m_hostLabel = new QLabel(this);
    m_hostLabel->setObjectName(QStringLiteral("hostLabel"));
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("hostEdit"));
    m_portLabel = new QLabel(this);
    m_portLabel->setObjectName(QStringLiteral("portLabel"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("portEdit"));
    // The range has to come before the value: a QSpinBox ends at 99 by default and would cut 443
    // down to that.
    m_port->setRange(1, 65535);
    m_port->setValue(443);
    m_ssl = new QCheckBox(this);
    m_ssl->setObjectName(QStringLiteral("sslCheck"));
    m_ssl->setChecked(true);
    grid->addWidget(m_hostLabel, 0, 0);
    grid->addWidget(m_host, 0, 1);
    grid->addWidget(m_portLabel, 1, 0);
    grid->addWidget(m_port, 1, 1);
    grid->addWidget(m_ssl, 2, 0, 1, 2);
    // Takes up the spare height when the dialog grows, so the fields stay together at the top and
    // the buttons at the bottom.
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(buttons);
    row->addStretch();
    m_ok = new QPushButton(buttons);
    m_ok->setObjectName(QStringLiteral("okBtn"));
    m_cancel = new QPushButton(buttons);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    grid->addWidget(buttons, 4, 0, 1, 2);

    m_ssl->setText(text("Use ssl (secure connection)"));
    m_hostLabel->setText(text("Host"));
    m_portLabel->setText(text("Port"));
    m_ok->setText(text("Ok"));
    m_cancel->setText(text("Cancel"));

    connect(m_ok, &QPushButton::clicked, this, &MeteoServerEditDialog::onOkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked() is emitted for user clicks but not for setChecked(), so setUrl() can set the box
    // without the port being swapped.
    connect(m_ssl, &QCheckBox::clicked, this, &MeteoServerEditDialog::onSslCheckClicked);
}

// Takes only the host from the typed text; the scheme comes from the check box and the port from
// the spin box. The result is empty when no valid address can be made, so callers must test for
// that.
QString MeteoServerEditDialog::url() const
{
    const QString typed = m_host->text().trimmed();
    QUrl url(typed);
    url = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                       | QUrl::RemoveUserInfo);
    QString host = url.host();
    // A bare name such as "srv" is parsed as a path and leaves the host empty; the typed text is
    // then the host itself.
    if (host.isEmpty())
        host = typed;
    const bool secure = m_ssl->isChecked();
    QUrl made;
    made.setScheme(secure ? QStringLiteral("https") : QStringLiteral("http"));
    made.setHost(host);
    const int port = m_port->value();
    // The scheme's default port is left out, so one server does not get two spellings. With the
    // box ticked, 443 adds nothing, while 8443 or 80 is written out.
    if (port != (secure ? 443 : 80))
        made.setPort(port);
    if (!made.isValid() || made.host().isEmpty())
        return QString();
    // The URL built above has no path, so the closing slash is added here.
    return made.toString() + QLatin1Char('/');
}

void MeteoServerEditDialog::setUrl(const QString &address)
{
    const QUrl url(address);
    const bool secure = url.scheme() == QLatin1String("https");
    m_ssl->setChecked(secure);
    // An address without a port shows its scheme's default: 443 for https, 80 for anything else.
    m_port->setValue(url.port(secure ? 443 : 80));
    m_host->setText(url.host());
}

void MeteoServerEditDialog::onOkClicked()
{
    // Tests for blank text only; whether the text forms an address is decided in url().
    if (m_host->text().trimmed().isEmpty()) {
        QMessageBox::warning(this, text("Warning!"), text("Host can't be empty"));
        return;
    }
    accept();
}

// The box already has its new state here. The port follows only if it is the other scheme's
// default: unticking turns 443 into 80, but a port such as 8443 stays.
void MeteoServerEditDialog::onSslCheckClicked()
{
    if (m_ssl->isChecked() && m_port->value() == 80)
        m_port->setValue(443);
    else if (!m_ssl->isChecked() && m_port->value() == 443)
        m_port->setValue(80);
}
