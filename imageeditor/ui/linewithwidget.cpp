/*
 * Lets the user pick a line width and a colour and passes each change on as a signal. The slider
 * and the colour widget hold the values themselves, so the getters read them directly and no copy
 * has to be kept in step. The cursor example is not drawn here: it shows the pixmap handed to
 * onSetExample().
 */
#include "linewithwidget.h"

#include "colorwidget.h"
#include "cursorwidget.h"
#include "imageeditortranslator.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSlider>

static QString text(const char *source)
{
    return ImageEditorTranslator::text("LineWithWidget", source);
}

LineWithWidget::LineWithWidget(int width, QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);

    auto *widthRow = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(1, 20);
    m_slider->setValue(width);
    widthRow->addWidget(m_slider, 1);
    m_example = new CursorWidget(this);
    m_example->setFixedSize(32, 32);
    widthRow->addWidget(m_example);
    form->addRow(text("Line width:"), widthRow);

    m_color = new ColorWidget(this);
    m_color->setColor(Qt::black);
    m_color->setToolTip(text("set paint color"));
    form->addRow(text("Color:"), m_color);

    // Connected after the starting values are set, so construction emits nothing.
    connect(m_slider, &QSlider::valueChanged, this, &LineWithWidget::onWidthChanged);
    connect(m_color, &ColorWidget::colorSelected, this, &LineWithWidget::setColorSignal);
}

// Hides QWidget::width(), which is not virtual: through a QWidget pointer the same call gives the
// widget's size in pixels.
int LineWithWidget::width() const
{
    return m_slider->value();
}

// The slider clamps to 1..20, so 25 becomes 20, and setting the value it already has emits
// nothing.
void LineWithWidget::setWidth(int width)
{
    m_slider->setValue(width);
}

QColor LineWithWidget::color() const
{
    return m_color->color();
}

void LineWithWidget::setColor(const QColor &color)
{
    m_color->setColor(color);
}

void LineWithWidget::onSetExample(QPixmap pixmap)
{
    m_example->onSetCursor(pixmap);
}

void LineWithWidget::onWidthChanged(int width)
{
    emit setWidthValueSignal(width);
}
