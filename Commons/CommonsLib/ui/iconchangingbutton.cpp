#include "iconchangingbutton.h"

#include <QEvent>

IconChangingButton::IconChangingButton(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QAbstractButton::toggled, this, &IconChangingButton::updateButtonIcon);
}

IconChangingButton::IconChangingButton(const StatePixmaps &pixmaps, QWidget *parent)
    : IconChangingButton(pixmaps, QSize(0, 0), parent)
{
}

IconChangingButton::IconChangingButton(const StatePixmaps &pixmaps, QSize extraSize,
                                       QWidget *parent)
    : QPushButton(parent), m_pixmaps(pixmaps), m_extraSize(extraSize)
{
    connect(this, &QAbstractButton::toggled, this, &IconChangingButton::updateButtonIcon);
    updateButtonState();
    updateButtonIcon();
}

void IconChangingButton::setPixmaps(const StatePixmaps &pixmaps)
{
    m_pixmaps = pixmaps;
    updateButtonState();
    updateButtonIcon();
}

void IconChangingButton::setPixmaps(const QString &path)
{
    setPixmaps(StatePixmaps(path));
}

void IconChangingButton::setFixedSizeMode(bool on)
{
    m_fixedSizeMode = on;
    updateButtonState();
}

void IconChangingButton::setPixmapSize(const QSize &size)
{
    m_pixmapSize = size;
    updateButtonState();
}

void IconChangingButton::setExtraSize(const QSize &size)
{
    m_extraSize = size;
    updateButtonState();
}

void IconChangingButton::setShowText(bool on)
{
    m_showText = on;
    updateButtonState();
}

void IconChangingButton::setButtonText(const QString &text)
{
    m_text = text;
    updateButtonState();
}

void IconChangingButton::updateButtonIcon()
{
    const bool enabled = isEnabled();
    QPixmap picture;
    if (m_pressed && enabled)
        picture = m_pixmaps.pressedPixmap();
    else if (isChecked() && enabled)
        picture = m_pixmaps.checkedPixmap();
    else if (m_hovered && enabled)
        picture = m_pixmaps.hoverPixmap();
    else
        picture = m_pixmaps.normal;
    setIcon(picture.isNull() ? QIcon() : QIcon(picture));
}

void IconChangingButton::updateButtonState()
{
    if (m_pixmaps.normal.isNull()) {
        setFlat(false);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setText(m_text);
        return;
    }
    setFlat(!m_showText);
    const QSize shownSize = m_pixmapSize.isEmpty() ? m_pixmaps.normal.size() : m_pixmapSize;
    setIconSize(shownSize);
    if (!m_fixedSizeMode || (m_showText && !m_text.isEmpty())) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(shownSize + m_extraSize);
    }
    if (m_showText) {
        setText(m_text);
        return;
    }
    setText(QString());
    const QString current = toolTip();
    if (current.isEmpty() || current == m_textToolTip) {
        setToolTip(m_text);
        m_textToolTip = m_text;
    }
}

void IconChangingButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    updateButtonIcon();
    QPushButton::mousePressEvent(event);
}

void IconChangingButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    updateButtonIcon();
    QPushButton::mouseReleaseEvent(event);
}

void IconChangingButton::enterEvent(QEvent *event)
{
    m_hovered = true;
    updateButtonIcon();
    QPushButton::enterEvent(event);
}

void IconChangingButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    updateButtonIcon();
    QPushButton::leaveEvent(event);
}

void IconChangingButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateButtonIcon();
}
