/*
 * Shows a title label and turns the mouse events on it into signals: clicks, double clicks and,
 * while the bar is movable, drag steps. The label receives the mouse first, so the bar watches it
 * through an event filter. A press records the global position, moves beyond the drag threshold
 * report the distance since the last report, and the release reports the rest, so the steps add up
 * to the whole pointer path.
 */
#include "iotdocumenteditoritemtoolbar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

IotDocumentEditorItemToolbar::IotDocumentEditorItemToolbar(bool movable, QWidget *parent)
    : QWidget(parent)
    , m_movable(movable)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    // Titles come from documents that others share: never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->installEventFilter(this);
    m_layout->addWidget(m_label, 1);
    setMovable(movable);
}

void IotDocumentEditorItemToolbar::setText(const QString &text)
{
    m_label->setText(text);
}

QString IotDocumentEditorItemToolbar::text() const
{
    return m_label->text();
}

void IotDocumentEditorItemToolbar::addWidget(QWidget *widget)
{
    m_layout->addWidget(widget);
}

void IotDocumentEditorItemToolbar::setMovable(bool movable)
{
    m_movable = movable;
    if (movable)
        m_label->setCursor(Qt::SizeAllCursor);
    else
        m_label->unsetCursor();
    // Ends a drag in progress: the move handler checks only m_pressed, so a button still held
    // would otherwise go on emitting moveBy.
    if (!movable) {
        m_pressed = false;
        m_dragging = false;
    }
}

void IotDocumentEditorItemToolbar::setHeading(bool on)
{
    QFont font = m_label->font();
    // The current weight tells whether the heading is already on, which keeps repeated calls from
    // growing the font: 10 points become 14 on the first setHeading(true), stay 14 on the second
    // and return to 10 on setHeading(false).
    if (on && font.weight() <= 57) {
        font.setWeight(QFont::Bold);
        font.setPointSize(font.pointSize() + 4);
    } else if (!on && font.weight() >= 58) {
        font.setWeight(QFont::Normal);
        font.setPointSize(font.pointSize() - 4);
    } else {
        return;
    }
    m_label->setFont(font);
}

bool IotDocumentEditorItemToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_label)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (m_movable) {
            m_pressed = true;
            m_dragging = false;
            m_lastGlobalPos = mouse->globalPos();
        }
        emit labelClicked();
        break;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint delta = mouse->globalPos() - m_lastGlobalPos;
        // The threshold counts only until the drag starts, and the distance held back is then sent
        // in one step. With a threshold of 10, a press at x = 100 ignores 108, reports 12 at 112
        // and then 3 at 115.
        if (!m_dragging) {
            if (delta.manhattanLength() <= QApplication::startDragDistance())
                break;
            m_dragging = true;
        }
        m_lastGlobalPos = mouse->globalPos();
        emit moveBy(delta);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_pressed)
            break;
        m_pressed = false;
        m_dragging = false;
        emit moveBy(mouse->globalPos() - m_lastGlobalPos);
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            emit labelDClicked();
        break;
    default:
        break;
    }
    // False lets the label handle the event as well; the filter only listens.
    return false;
}
