#include "settingswidget.h"

#include "qbrowstranslator.h"

#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace QBrows {

namespace {
const char blankPage[] = "about:blank";
}

SettingsWidget::SettingsWidget(const QString &name, QWidget *parent)
    : ICustomWidget(parent),
      m_name(name),
      m_homeLabel(new QLabel(this)),
      m_homeEdit(new QLineEdit(this)),
      m_okButton(new QPushButton(this)),
      m_cancelButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("QBrowsSettingsWidget"));
    setProperty("styleExDialog", true);
    m_okButton->setProperty("styleExButton", true);
    m_cancelButton->setProperty("styleExButton", true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_homeLabel);
    layout->addWidget(m_homeEdit);
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(m_okButton);
    rowLayout->addWidget(m_cancelButton);
    rowLayout->addStretch();
    layout->addWidget(row);
    layout->addStretch();
    retranslate();

    m_homeEdit->setText(homeAddress());
    connect(m_okButton, &QPushButton::clicked, this, &SettingsWidget::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &SettingsWidget::closeRequest);
}

QString SettingsWidget::settingsFile()
{
    return QDir::homePath() + QStringLiteral("/.QBrows/settings.ini");
}

QString SettingsWidget::homeAddress()
{
    // An unreadable, broken or odd file gives the default, never an error in the page.
    QSettings settings(settingsFile(), QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("home"), QString::fromLatin1(blankPage));
    return value.canConvert<QString>() ? value.toString() : QString::fromLatin1(blankPage);
}

QString SettingsWidget::address() const
{
    return m_name + QStringLiteral("://main");
}

void SettingsWidget::goToAddress(const QString &)
{
    emit urlChanged(address());
}

void SettingsWidget::onOk()
{
    if (m_homeEdit->text().isEmpty())
        m_homeEdit->setText(QString::fromLatin1(blankPage));
    QDir().mkpath(QDir::homePath() + QStringLiteral("/.QBrows"));
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("home"), m_homeEdit->text());
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning() << "QBrows: can't write the home page to" << settingsFile();
    emit closeRequest();
}

void SettingsWidget::retranslate()
{
    m_homeLabel->setText(QBrowsTranslator::text("SettingsWidget", "home page"));
    m_okButton->setText(QBrowsTranslator::text("SettingsWidget", "Ok"));
    m_cancelButton->setText(QBrowsTranslator::text("SettingsWidget", "Cancel"));
}

void SettingsWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    ICustomWidget::changeEvent(event);
}

} // namespace QBrows
