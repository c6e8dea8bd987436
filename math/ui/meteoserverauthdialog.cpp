#include "meteoserverauthdialog.h"

#include "graphicstranslator.h"
#include "manualshowinglayoutitem.h"
#include "mathresources.h"
#include "meteoserverauth.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("MeteoServerAuthDialog", source);
}

QWidget *row(QWidget *parent, QHBoxLayout *&layout)
{
    auto *widget = new QWidget(parent);
    widget->setProperty("styleTransparentWidget", true);
    layout = new QHBoxLayout(widget);
    return widget;
}

QLabel *label(const QString &caption, QWidget *parent)
{
    auto *made = new QLabel(caption, parent);
    made->setProperty("styleExLabel", true);
    return made;
}

} // namespace

MeteoServerAuthDialog::MeteoServerAuthDialog(const QString &host, QWidget *parent)
    : QDialog(parent), m_host(host)
{
    registerMathResources();
    setWindowTitle(text("Authentification on meteo server"));
    setProperty("styleExDialog", true);
    auto *layout = new QVBoxLayout(this);

    QHBoxLayout *userRow = nullptr;
    layout->addWidget(row(this, userRow));
    userRow->addWidget(label(text("User name"), this));
    m_login = new QComboBox(this);
    m_login->setObjectName(QStringLiteral("mathMeteoLoginSelect"));
    m_login->setEditable(true);
    userRow->addWidget(m_login, 1);

    QHBoxLayout *passwordRow = nullptr;
    layout->addWidget(row(this, passwordRow));
    passwordRow->addWidget(label(text("Password"), this));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("mathMeteoPasswordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    passwordRow->addWidget(m_password, 1);

    // The password goes in the form's body: over plain HTTP anyone on the way can read it.
    m_plainHttpWarning = label(text("This server is reached over plain HTTP: the user name and "
                                    "password travel unencrypted."),
                               this);
    m_plainHttpWarning->setObjectName(QStringLiteral("mathMeteoPlainHttpWarning"));
    m_plainHttpWarning->setWordWrap(true);
    m_plainHttpWarning->setVisible(QUrl(m_host.trimmed()).scheme() == QLatin1String("http"));
    layout->addWidget(m_plainHttpWarning);

    QHBoxLayout *buttons = nullptr;
    layout->addWidget(row(this, buttons));
    buttons->addStretch();
    m_loading = new QLabel(this);
    m_movie = new QMovie(QStringLiteral(":/math/loading.gif"), QByteArray(), m_loading);
    m_loading->setMovie(m_movie);
    m_loadingItem = new ManualShowingLayoutItem(m_loading);
    m_loadingItem->setVisible(false);
    buttons->addItem(m_loadingItem);
    m_loginBtn = new QPushButton(text("Login"), this);
    m_loginBtn->setProperty("styleExButton", true);
    m_loginBtn->setDefault(true);
    m_cancelBtn = new QPushButton(text("Cancel"), this);
    m_cancelBtn->setProperty("styleExButton", true);
    buttons->addWidget(m_loginBtn);
    buttons->addWidget(m_cancelBtn);

    const QStringList logins = MeteoServerAuth::instance().logins(m_host);
    m_login->addItems(logins);
    if (logins.isEmpty()) {
        m_password->clear();
    } else {
        m_login->setCurrentIndex(0);
        if (!logins.first().isEmpty())
            m_password->setText(MeteoServerAuth::instance().password(m_host, logins.first()));
    }
    connect(m_login, &QComboBox::textActivated, this, &MeteoServerAuthDialog::onLoginSelected);
    connect(m_login, &QComboBox::editTextChanged, this, &MeteoServerAuthDialog::onLoginSelected);
    connect(m_loginBtn, &QPushButton::clicked, this, &MeteoServerAuthDialog::onLoginBtnClicked);
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void MeteoServerAuthDialog::onLoginSelected(const QString &login)
{
    if (!login.isEmpty())
        m_password->setText(MeteoServerAuth::instance().password(m_host, login));
}

void MeteoServerAuthDialog::onLoginBtnClicked()
{
    const QString user = m_login->currentText().toLower();
    if (user.isEmpty()) {
        QMessageBox::warning(this, text("Warning!"), text("Login can't be empty"));
        return;
    }
    m_loadingItem->setVisible(true);
    m_movie->start();
    QPointer<MeteoServerAuthDialog> self(this);
    const bool ok = MeteoServerAuth::instance().login(m_host, user, m_password->text());
    if (!self)
        return;
    if (ok) {
        accept();
    } else {
        QMessageBox::warning(this, text("Error!"),
                             text("Authentification error") + MeteoServerAuth::instance().lastError());
    }
    m_loadingItem->setVisible(false);
    m_movie->stop();
}
