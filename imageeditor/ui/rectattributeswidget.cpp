/*
 * Builds the controls for a rectangle's look and gathers their values in one record, m_settings.
 * The constructor fills the controls from the record's defaults and connects them last, so
 * building the widget emits nothing. After that, each slot updates its own field and emits the
 * whole record. The two half-alpha flags are kept beside the record, because a newly picked colour
 * must be given the alpha its check box stands for.
 */
#include "rectattributeswidget.h"

#include "colorwidget.h"
#include "imageeditortranslator.h"
#include "semitransparency.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

static QString text(const char *source)
{
    return ImageEditorTranslator::text("RectAttributesWidget", source);
}

RectAttributesWidget::RectAttributesWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);

    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(new QLabel(text("brush width"), this));
    m_width = new QSlider(Qt::Horizontal, this);
    m_width->setRange(1, 20);
    m_width->setValue(m_settings.lineWidth);
    widthRow->addWidget(m_width);
    layout->addLayout(widthRow);

    auto *lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel(text("Lines Color:"), this));
    m_lineColor = new ColorWidget(this);
    m_lineColor->setColor(m_settings.lineColor);
    lineRow->addWidget(m_lineColor);
    m_linesSemitransparent = new QCheckBox(text("Semitransparent"), this);
    // The flag has to agree with the alpha of the default line colour: false goes with 255 here,
    // and true with the background's 128 below.
    m_linesSemitransparent->setChecked(m_linesHalfAlpha);
    lineRow->addWidget(m_linesSemitransparent);
    lineRow->addStretch();
    layout->addLayout(lineRow);

    auto *corners = new QGroupBox(text("Corner type:"), this);
    auto *cornersLayout = new QVBoxLayout(corners);
    m_normal = new QRadioButton(text("normal"), corners);
    m_round = new QRadioButton(text("round"), corners);
    // Matches the record's default cornerType of 0; unlike the other controls, this one is not
    // read from m_settings.
    m_normal->setChecked(true);
    cornersLayout->addWidget(m_normal);
    cornersLayout->addWidget(m_round);
    auto *cornerGroup = new QButtonGroup(this);
    cornerGroup->addButton(m_normal, 0);
    cornerGroup->addButton(m_round, 1);
    layout->addWidget(corners);

    m_background = new QGroupBox(text("Background:"), this);
    m_background->setCheckable(true);
    m_background->setChecked(m_settings.backgroundEnabled);
    auto *backgroundLayout = new QVBoxLayout(m_background);
    // The background controls sit in a widget of their own, so that one setEnabled() call covers
    // them all and leaves the group's check box usable.
    m_backgroundInner = new QWidget(m_background);
    auto *form = new QFormLayout(m_backgroundInner);
    m_bgColor = new ColorWidget(m_backgroundInner);
    m_bgColor->setColor(m_settings.backgroundColor);
    form->addRow(text("Color:"), m_bgColor);
    m_bgSemitransparent = new QCheckBox(text("Semitransparent"), m_backgroundInner);
    m_bgSemitransparent->setChecked(m_bgHalfAlpha);
    form->addRow(m_bgSemitransparent);
    backgroundLayout->addWidget(m_backgroundInner);
    layout->addWidget(m_background);

    connect(m_width, &QSlider::valueChanged, this, &RectAttributesWidget::onSetLineWidth);
    connect(m_lineColor, &ColorWidget::colorSelected, this, &RectAttributesWidget::onSetLinesColor);
    connect(m_linesSemitransparent, &QCheckBox::toggled, this,
            &RectAttributesWidget::onSetLinesSemitransparent);
    // clicked() is not emitted by setChecked(), so code that checks a corner button must call
    // onCornerTypeChanged() itself to update the record. The toggled() and valueChanged()
    // connections here do react to changes made by code.
    connect(m_normal, &QRadioButton::clicked, this, &RectAttributesWidget::onCornerTypeChanged);
    connect(m_round, &QRadioButton::clicked, this, &RectAttributesWidget::onCornerTypeChanged);
    connect(m_background, &QGroupBox::toggled, this, &RectAttributesWidget::onBackgroundEnabled);
    connect(m_bgColor, &ColorWidget::colorSelected, this, &RectAttributesWidget::onSetBgColor);
    connect(m_bgSemitransparent, &QCheckBox::toggled, this,
            &RectAttributesWidget::onSetBgSemitransparent);
}

// Only the flag changes: the background colour stays in the record while the background is off and
// is there again when it is switched back on.
void RectAttributesWidget::onBackgroundEnabled(bool enabled)
{
    m_settings.backgroundEnabled = enabled;
    m_backgroundInner->setEnabled(enabled);
    emit rectAttributesChanged(m_settings);
}

// Takes no argument because both buttons lead here; the round button alone decides, as the two
// exclude each other.
void RectAttributesWidget::onCornerTypeChanged()
{
    m_settings.cornerType = m_round->isChecked() ? 1 : 0;
    emit rectAttributesChanged(m_settings);
}

// The alpha of the picked colour is dropped in favour of the check box: a colour picked with alpha
// 40 is stored with 255 while the box is off and with 128 while it is on.
void RectAttributesWidget::onSetLinesColor(QColor color)
{
    m_settings.lineColor = withSemitransparency(color, m_linesHalfAlpha);
    emit rectAttributesChanged(m_settings);
}

void RectAttributesWidget::onSetBgColor(QColor color)
{
    m_settings.backgroundColor = withSemitransparency(color, m_bgHalfAlpha);
    emit rectAttributesChanged(m_settings);
}

// Remembers the choice for colours picked later and also changes the alpha of the current one.
// Red, green and blue stay as they were, so switching the box on and off again gives back the same
// opaque colour.
void RectAttributesWidget::onSetLinesSemitransparent(bool on)
{
    m_linesHalfAlpha = on;
    m_settings.lineColor = withSemitransparency(m_settings.lineColor, on);
    emit rectAttributesChanged(m_settings);
}

void RectAttributesWidget::onSetBgSemitransparent(bool on)
{
    m_bgHalfAlpha = on;
    m_settings.backgroundColor = withSemitransparency(m_settings.backgroundColor, on);
    emit rectAttributesChanged(m_settings);
}

// A slider tracks by default, so dragging it reports the record at each new value and not just on
// release.
void RectAttributesWidget::onSetLineWidth(int width)
{
    m_settings.lineWidth = width;
    emit rectAttributesChanged(m_settings);
}
