/*
 * Keeps two content panels around a column of arrows and folds either panel away. Layout items
 * control what is shown, and m_mode records the matching state: the public show methods and the
 * arrow slots change the items first and then call setMode, which updates the arrows. Content
 * widgets are swapped inside fixed panels, so replacing one does not alter the mode or the main
 * layout.
 */
#include "twopanelselect.h"

#include "iconchangingbutton.h"
#include "manualshowinglayoutitem.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// The panel gets its layout here because placeWidget and takeOut use panel->layout() unchecked.
QWidget *makePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

} // namespace

TwoPanelSelect::TwoPanelSelect(const StatePixmaps &toLeftPixmaps,
                               const StatePixmaps &toRightPixmaps, QWidget *parent)
    : QWidget(parent),
      m_leftPanel(makePanel(this)),
      m_rightPanel(makePanel(this)),
      m_buttonsColumn(new QWidget(this)),
      m_leftItem(new ManualShowingLayoutItem(m_leftPanel)),
      m_rightItem(new ManualShowingLayoutItem(m_rightPanel)),
      m_buttonsItem(new ManualShowingLayoutItem(m_buttonsColumn)),
      m_toLeftButton(new IconChangingButton(toLeftPixmaps, m_buttonsColumn)),
      m_toRightButton(new IconChangingButton(toRightPixmaps, m_buttonsColumn)),
      m_mainLayout(new QHBoxLayout(this))
{
    m_buttonsColumn->setObjectName(QStringLiteral("TwoPanelSelectButtons"));
    m_leftItem->setVisible(true);
    m_rightItem->setVisible(true);
    m_buttonsItem->setVisible(true);
    m_toLeftButton->setButtonText(QStringLiteral("<-"));
    m_toRightButton->setButtonText(QStringLiteral("->"));

    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    // The order fixes the indexes used by the stretch setters: 0 is the left panel, 1 the buttons,
    // 2 the right panel. A stretch can be set only once its item has been added.
    m_mainLayout->addItem(m_leftItem);
    m_mainLayout->setStretch(0, 1);
    m_mainLayout->addItem(m_buttonsItem);
    m_mainLayout->addItem(m_rightItem);
    m_mainLayout->setStretch(2, 1);

    auto *column = new QVBoxLayout(m_buttonsColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    column->addWidget(m_toRightButton);
    column->addWidget(m_toLeftButton);
    column->addStretch();

    connect(m_toLeftButton, &QPushButton::clicked, this, &TwoPanelSelect::onToLeftClicked);
    connect(m_toRightButton, &QPushButton::clicked, this, &TwoPanelSelect::onToRightClicked);
}

void TwoPanelSelect::setLeftWidget(QWidget *widget)
{
    placeWidget(m_leftPanel, m_leftWidget, widget);
}

void TwoPanelSelect::setRightWidget(QWidget *widget)
{
    placeWidget(m_rightPanel, m_rightWidget, widget);
}

void TwoPanelSelect::placeWidget(QWidget *panel, QPointer<QWidget> &slot, QWidget *widget)
{
    // Setting the content again must not close it.
    if (widget && widget == slot)
        return;
    // The old content leaves first, so null simply empties the panel.
    takeOut(panel, slot);
    if (!widget)
        return;
    // A widget moved over from the other panel must not stay that panel's content.
    if (widget == m_leftWidget)
        m_leftWidget = nullptr;
    if (widget == m_rightWidget)
        m_rightWidget = nullptr;
    // Assigned only after both members were checked above; done earlier, the check would clear the
    // new entry again.
    slot = widget;
    widget->setParent(panel);
    panel->layout()->addWidget(widget);
    // Changing the parent hid the widget, so it has to be shown again.
    if (!panel->isHidden())
        widget->show();
}

// Does nothing when the slot is empty, which includes content deleted elsewhere, since QPointer
// turns null by itself.
void TwoPanelSelect::takeOut(QWidget *panel, QPointer<QWidget> &slot)
{
    if (!slot)
        return;
    QWidget *old = slot;
    // Cleared before close(), so code run by the closing already finds the panel empty.
    slot = nullptr;
    panel->layout()->removeWidget(old);
    old->setParent(nullptr);
    old->close();
}

void TwoPanelSelect::setLeftStretch(int stretch)
{
    m_mainLayout->setStretch(0, stretch);
}

void TwoPanelSelect::setRightStretch(int stretch)
{
    m_mainLayout->setStretch(2, stretch);
}

void TwoPanelSelect::setButtonsVisible(bool visible)
{
    // Affects the column only; the mode stays, and the show methods keep working without the
    // arrows.
    m_buttonsItem->setVisible(visible);
}

bool TwoPanelSelect::isLeftShown() const
{
    return m_leftItem->isShown();
}

bool TwoPanelSelect::isRightShown() const
{
    return m_rightItem->isShown();
}

// Records the mode and disables the arrow that has nothing left to fold; it does not show or hide
// panels, so callers must set the items to match.
void TwoPanelSelect::setMode(int mode)
{
    m_mode = mode;
    m_toLeftButton->setEnabled(mode != RightOnly);
    m_toRightButton->setEnabled(mode != LeftOnly);
}

void TwoPanelSelect::showLeftSide()
{
    // The left panel is folded only in RightOnly, so in the other modes there is nothing to bring
    // back.
    if (m_mode == RightOnly)
        showBoth();
}

void TwoPanelSelect::showRightSide()
{
    if (m_mode == LeftOnly)
        showBoth();
}

void TwoPanelSelect::showLeftSideOnly()
{
    m_leftItem->setVisible(true);
    m_rightItem->setVisible(false);
    setMode(LeftOnly);
}

void TwoPanelSelect::showRightSideOnly()
{
    m_leftItem->setVisible(false);
    m_rightItem->setVisible(true);
    setMode(RightOnly);
}

void TwoPanelSelect::showBoth()
{
    m_leftItem->setVisible(true);
    m_rightItem->setVisible(true);
    setMode(BothPanels);
}

// Acts like pushing the divider one step left: from LeftOnly the first click brings the right
// panel back (mode 1 to 0), the second folds the left one (0 to 2). In RightOnly it does nothing.
void TwoPanelSelect::onToLeftClicked()
{
    if (m_mode == BothPanels) {
        m_leftItem->setVisible(false);
        setMode(RightOnly);
    } else if (m_mode == LeftOnly) {
        m_rightItem->setVisible(true);
        setMode(BothPanels);
    }
}

// The mirror image: from RightOnly two clicks go from mode 2 to 0 to 1.
void TwoPanelSelect::onToRightClicked()
{
    if (m_mode == BothPanels) {
        m_rightItem->setVisible(false);
        setMode(LeftOnly);
    } else if (m_mode == RightOnly) {
        m_leftItem->setVisible(true);
        setMode(BothPanels);
    }
}

// A plain QWidget subclass must draw PE_Widget itself for a style sheet's background and border to
// appear.
void TwoPanelSelect::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QStyleOption option;
    option.initFrom(this);
    // Cleared so that focus, hover or the disabled state do not change how the background is
    // drawn.
    option.state = QStyle::State_None;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
