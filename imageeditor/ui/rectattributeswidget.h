/*
 * Declares the panel that edits a RectSettings record. The widgets are views on m_settings: the
 * slots write user input into it, and settings() and the signal both hand out copies, so a
 * receiver can't alter the panel through them.
 */
#pragma once

#include "rectsettings.h"

#include <QWidget>

class ColorWidget;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QSlider;

// The rectangle tool's outline width and colour, corner type and background; every change
// reports the whole record.
class RectAttributesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RectAttributesWidget(QWidget *parent = nullptr);

    // Current at any time after construction, without waiting for a first signal.
    RectSettings settings() const { return m_settings; }

    QSlider *widthSlider() const { return m_width; }
    ColorWidget *lineColorWidget() const { return m_lineColor; }
    QCheckBox *linesSemitransparentBox() const { return m_linesSemitransparent; }
    QRadioButton *normalCornersButton() const { return m_normal; }
    QRadioButton *roundCornersButton() const { return m_round; }
    QGroupBox *backgroundGroup() const { return m_background; }
    ColorWidget *backgroundColorWidget() const { return m_bgColor; }
    QCheckBox *backgroundSemitransparentBox() const { return m_bgSemitransparent; }

signals:
    void rectAttributesChanged(RectSettings settings);

public slots:
    void onBackgroundEnabled(bool enabled);
    void onCornerTypeChanged();
    void onSetLinesColor(QColor color);
    void onSetBgColor(QColor color);
    void onSetLinesSemitransparent(bool on);
    void onSetBgSemitransparent(bool on);
    void onSetLineWidth(int width);

private:
    // Initialised before the constructor body runs, which relies on these defaults to set up the
    // controls.
    RectSettings m_settings;
    // These mirror the two check boxes and must match the alpha in m_settings: the defaults pair
    // false with alpha 255 and true with 128.
    bool m_linesHalfAlpha = false;
    bool m_bgHalfAlpha = true;

    // Set in the constructor body and owned by Qt through their parents, so they are not deleted
    // here.
    QSlider *m_width;
    ColorWidget *m_lineColor;
    QCheckBox *m_linesSemitransparent;
    QRadioButton *m_normal;
    QRadioButton *m_round;
    QGroupBox *m_background;
    QWidget *m_backgroundInner;
    ColorWidget *m_bgColor;
    QCheckBox *m_bgSemitransparent;
};
