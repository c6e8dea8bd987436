/*
 * Joins two flat buttons into one control over the widget's own action list. The main button
 * activates m_current and the arrow button opens a menu of all actions; both ways end in the
 * action's triggered() signal, and onActionTriggered() then makes that action current and reports
 * it. updateMainButton() copies the current action to the main button and has to follow every
 * change of m_current.
 */
#include "buttonwithvariants.h"

#include "commonsresources.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

ButtonWithVariants::ButtonWithVariants(QWidget *parent)
    : QFrame(parent), m_mainButton(new QPushButton(this)), m_arrowButton(new QPushButton(this))
{
    registerCommonsResources();
    setAutoFillBackground(true);
    m_downArrow = QPixmap(QStringLiteral(":/commons/downarrow.png"));

    m_mainButton->setObjectName(QStringLiteral("MainButton"));
    m_mainButton->setFlat(true);
    m_arrowButton->setObjectName(QStringLiteral("Arrow"));
    m_arrowButton->setFlat(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(0);
    layout->addWidget(m_mainButton);
    layout->addWidget(m_arrowButton);

    connect(m_mainButton, &QPushButton::clicked, this, &ButtonWithVariants::onMainBtnClicked);
    connect(m_arrowButton, &QPushButton::clicked, this, &ButtonWithVariants::onArrowBtnClicked);

    applyArrow();
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

ButtonWithVariants::~ButtonWithVariants()
{
    // Variants owned by this widget are destroyed after its own members.
    const QList<QAction *> variants = actions();
    for (QAction *action : variants)
        disconnect(action, nullptr, this, nullptr);
}

void ButtonWithVariants::addVariant(QAction *action)
{
    if (!action)
        return;
    addAction(action);
    connect(action, &QObject::destroyed, this, &ButtonWithVariants::onActionDeleted,
            Qt::UniqueConnection);
    connect(action, &QAction::triggered, this, &ButtonWithVariants::onActionTriggered,
            Qt::UniqueConnection);
    connect(action, &QAction::changed, this, &ButtonWithVariants::onActionChanged,
            Qt::UniqueConnection);
    // The first variant becomes current by itself, without a signal; later ones wait in the menu.
    if (actions().size() == 1) {
        m_current = action;
        updateMainButton();
    }
}

void ButtonWithVariants::setCurrentAction(QAction *action)
{
    if (action && !actions().contains(action))
        return;
    // Null is accepted and blanks the main button. The signal below is sent even if the action was
    // current already.
    m_current = action;
    updateMainButton();
    emit currentActionChangedManually(action);
}

void ButtonWithVariants::setDownArrow(const QPixmap &arrow)
{
    m_downArrow = arrow;
    applyArrow();
}

QSize ButtonWithVariants::sizeHint() const
{
    // A tiny hint with the Maximum policy leaves the size to the minimum sizes of the two buttons.
    return QSize(1, 1);
}

void ButtonWithVariants::onActionDeleted()
{
    // The action has already left the widget's list: QAction takes itself off its widgets
    // before destroyed() is emitted.
    if (sender() != m_current)
        return;
    // The first remaining variant takes over, or none, so m_current never keeps the address of the
    // destroyed action.
    const QList<QAction *> remaining = actions();
    m_current = remaining.isEmpty() ? nullptr : remaining.first();
    updateMainButton();
}

void ButtonWithVariants::onActionChanged()
{
    if (sender() && sender() == m_current)
        updateMainButton();
}

void ButtonWithVariants::onActionTriggered()
{
    auto *action = qobject_cast<QAction *>(sender());
    // An action taken off the widget with removeAction() is still connected here, so membership is
    // tested before it can become current.
    if (!action || !actions().contains(action))
        return;
    m_current = action;
    updateMainButton();
    emit actionTriggered(action);
}

void ButtonWithVariants::onMainBtnClicked()
{
    // Nothing is emitted here: activation comes back through onActionTriggered(), as a menu choice
    // does.
    if (m_current)
        m_current->activate(QAction::Trigger);
}

void ButtonWithVariants::onArrowBtnClicked()
{
    const QPoint at = m_arrowButton->mapToGlobal(m_arrowButton->rect().bottomLeft());
    // The returned action is not needed, since the choice arrives by triggered(). Passing
    // m_current opens the menu with that entry at the given point.
    QMenu::exec(actions(), at, m_current, m_arrowButton);
}

void ButtonWithVariants::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Raised;
    QPainter painter(this);
    // Lets the style, and with it a style sheet, draw the widget's background, which a QWidget
    // subclass with its own paintEvent() must ask for.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void ButtonWithVariants::applyArrow()
{
    m_arrowButton->setIcon(m_downArrow.isNull() ? QIcon() : QIcon(m_downArrow));
    m_arrowButton->setIconSize(m_downArrow.size());
    // An arrow 12 pixels wide gives a button 16 wide; a null pixmap has width 0 and leaves 4.
    m_arrowButton->setFixedWidth(m_downArrow.width() + 4);
    const int side = m_downArrow.width() + 4;
    m_mainButton->setMinimumSize(side, side);
}

void ButtonWithVariants::updateMainButton()
{
    if (!m_current) {
        m_mainButton->setFont(QApplication::font());
        m_mainButton->setText(QString());
        m_mainButton->setToolTip(QString());
        m_mainButton->setWhatsThis(QString());
        m_mainButton->setStatusTip(QString());
        m_mainButton->setIcon(QIcon());
        m_mainButton->setMinimumSize(0, 0);
        return;
    }
    m_mainButton->setFont(m_current->font());
    m_mainButton->setToolTip(m_current->toolTip());
    // An icon replaces the text; the text then serves as the tip if the action has none.
    if (m_current->icon().isNull()) {
        m_mainButton->setText(m_current->text());
    } else {
        m_mainButton->setText(QString());
        if (m_current->toolTip().isEmpty())
            m_mainButton->setToolTip(m_current->text());
    }
    m_mainButton->setWhatsThis(m_current->whatsThis());
    m_mainButton->setStatusTip(m_current->statusTip());
    m_mainButton->setIcon(m_current->icon());
    // Comes last because the size hint depends on the font, text and icon set above.
    m_mainButton->setMinimumSize(m_mainButton->sizeHint());
}
