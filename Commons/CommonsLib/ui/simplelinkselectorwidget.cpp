/*
 * Stacks a title, the link row and a replaceable content area. The field can be written in two
 * ways: setLink asks the selector first, while subclasses use setLinkText to write without that
 * check.
 */
#include "simplelinkselectorwidget.h"

#include "ilinkselector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SimpleLinkSelectorWidget::SimpleLinkSelectorWidget(ILinkSelector *selector, bool editable,
                                                   const QString &buttonText,
                                                   const QString &title, QWidget *parent)
    : ILinkSelectorWidget(parent), m_selector(selector)
{
    build(editable, &buttonText, title);
}

SimpleLinkSelectorWidget::SimpleLinkSelectorWidget(ILinkSelector *selector, bool editable,
                                                   const QString &title, QWidget *parent)
    : ILinkSelectorWidget(parent), m_selector(selector)
{
    build(editable, nullptr, title);
}

// The button text is a pointer so that null can mean no button; an empty string still makes one.
void SimpleLinkSelectorWidget::build(bool editable, const QString *buttonText, const QString &title)
{
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(new QLabel(title, this));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Link"), this));
    m_linkEdit = new QLineEdit(this);
    m_linkEdit->setProperty("styleExLineEdit", true);
    m_linkEdit->setReadOnly(!editable);
    row->addWidget(m_linkEdit, 1);
    if (buttonText) {
        auto *button = new QPushButton(*buttonText, this);
        button->setProperty("styleExButton", true);
        // The virtual call is resolved at click time, so a subclass's onButtonClicked runs.
        connect(button, &QPushButton::clicked, this, [this] { onButtonClicked(); });
        row->addWidget(button);
    }
    m_layout->addLayout(row);

    // An empty placeholder holds the stretching area until setContentWidget replaces it.
    m_contentWidget = new QWidget(this);
    m_layout->addWidget(m_contentWidget, 1);
}

void SimpleLinkSelectorWidget::setLink(const QString &link)
{
    // With a null selector or a refused link the field silently keeps its old text.
    if (m_selector && m_selector->acceptsLink(link))
        m_linkEdit->setText(link);
}

QString SimpleLinkSelectorWidget::link()
{
    return m_linkEdit->text();
}

void SimpleLinkSelectorWidget::setLinkText(const QString &text)
{
    m_linkEdit->setText(text);
}

void SimpleLinkSelectorWidget::setContentWidget(QWidget *widget)
{
    // Deleting the old content also takes it out of the layout, so the new widget, added last,
    // lands below the link row again. Null leaves the area empty.
    delete m_contentWidget;
    m_contentWidget = widget;
    if (widget) {
        widget->setParent(this);
        m_layout->addWidget(widget, 1);
    }
}
