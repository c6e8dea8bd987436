/*
 * Keeps one TextSettings record beside the controls for it, hands out copies through a getter and
 * carries the whole record in its change signal. Most slots receive the new value as an argument;
 * the one for the filling mode gets none, so the mode has to be read from elsewhere. The pointer
 * getters expose the controls themselves, not their values.
 */
#pragma once

#include "textsettings.h"

#include <QWidget>

class ColorWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;

// The text tool's colour, font, sizing and background; every change reports the whole record.
class TextAttributesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TextAttributesWidget(QWidget *parent = nullptr);

    TextSettings settings() const { return m_settings; }

    ColorWidget *textColorWidget() const { return m_textColor; }
    QCheckBox *textSemitransparentBox() const { return m_textSemitransparent; }
    QComboBox *fontBox() const { return m_fonts; }
    QRadioButton *fitButton() const { return m_fit; }
    QRadioButton *manualButton() const { return m_manual; }
    QWidget *sizeRow() const { return m_sizeRow; }
    QSpinBox *sizeBox() const { return m_size; }
    QGroupBox *backgroundGroup() const { return m_background; }
    ColorWidget *backgroundColorWidget() const { return m_bgColor; }
    QCheckBox *backgroundSemitransparentBox() const { return m_bgSemitransparent; }

signals:
    void textAttributesChanged(TextSettings settings);

public slots:
    void onFontFamilyChanged(QString family);
    void onChangeFontSize(int size);
    void onBackgroundEnabled(bool enabled);
    void onFillingModeChanged();
    void onSetTextColor(QColor color);
    void onSetBgColor(QColor color);
    void onSetTextSemitransparent(bool on);
    void onSetBgSemitransparent(bool on);

private:
    TextSettings m_settings;
    // Agrees with the default text colour, whose alpha is 255. The flag below starts true to agree
    // with the default background alpha of 128. Change a default in TextSettings and its flag
    // together.
    bool m_textHalfAlpha = false;
    bool m_bgHalfAlpha = true;

    // None of these pointers has an initialiser, so the constructor must set them before a getter
    // is used.
    ColorWidget *m_textColor;
    QCheckBox *m_textSemitransparent;
    QComboBox *m_fonts;
    QRadioButton *m_fit;
    QRadioButton *m_manual;
    QWidget *m_sizeRow;
    QSpinBox *m_size;
    QGroupBox *m_background;
    QWidget *m_backgroundInner;
    ColorWidget *m_bgColor;
    QCheckBox *m_bgSemitransparent;
};
