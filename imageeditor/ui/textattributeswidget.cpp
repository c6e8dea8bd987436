/*
 * Builds the controls for a text's colour, font, size and background and gathers their values in
 * one record, m_settings. The constructor copies the record into the controls and only then
 * connects them, so it emits nothing. From then on each slot changes its own part of the record
 * and emits all of it. The font family and the size both live in the record's single QFont, and
 * the filling mode decides whether the size can be edited.
 */
#include "textattributeswidget.h"

#include "colorwidget.h"
#include "imageeditortranslator.h"
#include "semitransparency.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

static QString text(const char *source)
{
    return ImageEditorTranslator::text("TextAttributesWidget", source);
}

TextAttributesWidget::TextAttributesWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);

    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(text("Text Color:"), this));
    m_textColor = new ColorWidget(this);
    m_textColor->setColor(m_settings.textColor);
    colorRow->addWidget(m_textColor);
    m_textSemitransparent = new QCheckBox(text("Semitransparent"), this);
    m_textSemitransparent->setChecked(m_textHalfAlpha);
    colorRow->addWidget(m_textSemitransparent);
    colorRow->addStretch();
    layout->addLayout(colorRow);

    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(text("Font:"), this));
    m_fonts = new QComboBox(this);
    m_fonts->addItems(QFontDatabase().families());
    // Only the family itself; a look-alike would show a font the text is not written in.
    m_fonts->setCurrentIndex(
        m_fonts->findText(m_settings.font.family(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    // If the family is not installed, findText() gives -1 and the box shows no selection, while
    // m_settings keeps the font it had.
    fontRow->addWidget(m_fonts, 1);
    layout->addLayout(fontRow);

    auto *filling = new QGroupBox(text("Filling mode"), this);
    auto *fillingLayout = new QVBoxLayout(filling);
    m_fit = new QRadioButton(text("Fit font size to selected area"), filling);
    m_manual = new QRadioButton(text("Set font size manually"), filling);
    // Mode 0 fits the size to the area and mode 1 takes it from the spin box;
    // onFillingModeChanged() writes the same two values.
    m_fit->setChecked(m_settings.fillingMode == 0);
    m_manual->setChecked(m_settings.fillingMode == 1);
    fillingLayout->addWidget(m_fit);
    fillingLayout->addWidget(m_manual);
    layout->addWidget(filling);

    m_sizeRow = new QWidget(this);
    auto *sizeLayout = new QHBoxLayout(m_sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->addSpacing(20);
    sizeLayout->addWidget(new QLabel(text("Size:"), m_sizeRow));
    m_size = new QSpinBox(m_sizeRow);
    m_size->setRange(6, 72);
    // The spin box clamps to 6..72 while the record's font stays as it is until the value changes.
    // A font sized in pixels has a pointSize() of -1 and would show as 6.
    m_size->setValue(m_settings.font.pointSize());
    sizeLayout->addWidget(m_size);
    sizeLayout->addStretch();
    // Must follow the same rule as onFillingModeChanged(), which doesn't run until a button is
    // clicked.
    m_sizeRow->setEnabled(m_settings.fillingMode == 1);
    layout->addWidget(m_sizeRow);

    m_background = new QGroupBox(text("Background"), this);
    m_background->setCheckable(true);
    m_background->setChecked(m_settings.backgroundEnabled);
    auto *backgroundLayout = new QVBoxLayout(m_background);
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

    connect(m_textColor, &ColorWidget::colorSelected, this, &TextAttributesWidget::onSetTextColor);
    connect(m_textSemitransparent, &QCheckBox::toggled, this,
            &TextAttributesWidget::onSetTextSemitransparent);
    // QOverload picks the int form, since the signal also has a QString form in Qt 5. The index is
    // -1 when the selection is cleared, and skipping it keeps an empty family name out of the
    // font.
    connect(m_fonts, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (index >= 0)
                    onFontFamilyChanged(m_fonts->itemText(index));
            });
    // setChecked() doesn't emit clicked(), so switching the mode from code also needs a call to
    // onFillingModeChanged().
    connect(m_fit, &QRadioButton::clicked, this, &TextAttributesWidget::onFillingModeChanged);
    connect(m_manual, &QRadioButton::clicked, this, &TextAttributesWidget::onFillingModeChanged);
    connect(m_size, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TextAttributesWidget::onChangeFontSize);
    connect(m_background, &QGroupBox::toggled, this, &TextAttributesWidget::onBackgroundEnabled);
    connect(m_bgColor, &ColorWidget::colorSelected, this, &TextAttributesWidget::onSetBgColor);
    connect(m_bgSemitransparent, &QCheckBox::toggled, this,
            &TextAttributesWidget::onSetBgSemitransparent);
}

// Changes the family inside the existing font, so its size and style are kept.
void TextAttributesWidget::onFontFamilyChanged(QString family)
{
    m_settings.font.setFamily(family);
    emit textAttributesChanged(m_settings);
}

// setPointSize() also replaces a size given in pixels, so from here on the font is measured in
// points.
void TextAttributesWidget::onChangeFontSize(int size)
{
    m_settings.font.setPointSize(size);
    emit textAttributesChanged(m_settings);
}

// The background colour is left in the record while the background is off, so switching it on
// again restores it.
void TextAttributesWidget::onBackgroundEnabled(bool enabled)
{
    m_settings.backgroundEnabled = enabled;
    m_backgroundInner->setEnabled(enabled);
    emit textAttributesChanged(m_settings);
}

// Going back to fitting only disables the size row. The chosen point size stays in the font and
// applies again when manual mode returns.
void TextAttributesWidget::onFillingModeChanged()
{
    m_settings.fillingMode = m_fit->isChecked() ? 0 : 1;
    m_sizeRow->setEnabled(m_settings.fillingMode == 1);
    emit textAttributesChanged(m_settings);
}

// The check box, not the picked colour, decides the alpha: with the box on, an opaque (200, 0, 0)
// is stored with alpha 128.
void TextAttributesWidget::onSetTextColor(QColor color)
{
    m_settings.textColor = withSemitransparency(color, m_textHalfAlpha);
    emit textAttributesChanged(m_settings);
}

void TextAttributesWidget::onSetBgColor(QColor color)
{
    m_settings.backgroundColor = withSemitransparency(color, m_bgHalfAlpha);
    emit textAttributesChanged(m_settings);
}

// The flag is kept for the next colour picked, and the current colour gets its new alpha at once,
// with red, green and blue unchanged.
void TextAttributesWidget::onSetTextSemitransparent(bool on)
{
    m_textHalfAlpha = on;
    m_settings.textColor = withSemitransparency(m_settings.textColor, on);
    emit textAttributesChanged(m_settings);
}

// Works on the stored background colour even while the background is off, so the record stays
// consistent with the check box.
void TextAttributesWidget::onSetBgSemitransparent(bool on)
{
    m_bgHalfAlpha = on;
    m_settings.backgroundColor = withSemitransparency(m_settings.backgroundColor, on);
    emit textAttributesChanged(m_settings);
}
