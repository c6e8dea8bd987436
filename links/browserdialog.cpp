/*
 * Wraps a browser controller's widget in an application-modal dialog with buttons below it. Each
 * action made by addAction accepts the dialog when triggered, so the result code does not tell
 * which one it was; a caller has to connect to the returned action for that.
 */
#include "browserdialog.h"

#include "actionbutton.h"
#include "browsercontroller.h"
#include "commonstranslator.h"

#include <QAction>
#include <QDebug>
#include <QVBoxLayout>

BrowserDialog::BrowserDialog(QBoxLayout::Direction direction, const QBrows::BrowserParams &params,
                             QWidget *parent)
    : QDialog(parent), m_controller(new QBrows::BrowserController(params, this))
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(CommonsTranslator::text("BrowserDialog", "Browser dialog"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setProperty("styleExDialog", true);

    m_buttons = new QWidget(this);
    m_buttons->setProperty("styleTransparentWidget", true);
    m_buttonsLayout = new QBoxLayout(direction, m_buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_controller->widget(), 1);
    layout->addWidget(m_buttons);
}

BrowserDialog::~BrowserDialog()
{
    qDebug().noquote() << QStringLiteral("%1:%2").arg(QLatin1String(__FILE__)).arg(__LINE__)
                       << "BrowserDialog::~BrowserDialog()";
    // The browser's widget goes with its controller, before the dialog's other children.
    delete m_controller;
}

QAction *BrowserDialog::addAction(const QString &text, const QString &toolTip)
{
    auto *action = new QAction(text, this);
    action->setToolTip(toolTip);
    auto *button = new ActionButton(action, m_buttons);
    // Qt makes push buttons in a dialog auto-default, so without these two lines Enter could press
    // one and close the browser.
    button->setAutoDefault(false);
    button->setDefault(false);
    m_buttonsLayout->addWidget(button);
    // Slots run in connection order, so accept() comes before a handler the caller connects to the
    // returned action.
    connect(action, &QAction::triggered, this, &BrowserDialog::onActionTriggered);
    return action;
}

void BrowserDialog::onActionTriggered()
{
    accept();
}
