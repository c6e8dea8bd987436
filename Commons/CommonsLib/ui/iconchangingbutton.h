#pragma once

#include "statepixmaps.h"

#include <QPushButton>

// A push button drawn from its state pictures: it shows the picture of its state (pressed,
// checked, hovered, resting), sizes itself to the picture and shows its text beside the picture
// or as its tool tip. Without a resting picture it is an ordinary push button with its text.
class IconChangingButton : public QPushButton
{
    Q_OBJECT
public:
    explicit IconChangingButton(QWidget *parent = nullptr);
    IconChangingButton(const StatePixmaps &pixmaps, QWidget *parent = nullptr);
    IconChangingButton(const StatePixmaps &pixmaps, QSize extraSize, QWidget *parent = nullptr);

    StatePixmaps pixmaps() const { return m_pixmaps; }
    void setPixmaps(const StatePixmaps &pixmaps);
    void setPixmaps(const QString &path);

    bool fixedSizeMode() const { return m_fixedSizeMode; }
    void setFixedSizeMode(bool on);
    QSize pixmapSize() const { return m_pixmapSize; }
    void setPixmapSize(const QSize &size);
    QSize extraSize() const { return m_extraSize; }
    void setExtraSize(const QSize &size);
    bool showText() const { return m_showText; }
    void setShowText(bool on);
    QString buttonText() const { return m_text; }
    void setButtonText(const QString &text);

    bool isHovered() const { return m_hovered; }
    bool isPressedByMouse() const { return m_pressed; }

public slots:
    void updateButtonIcon();
    void updateButtonState();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // A button disabled while hovered or checked must fall back to its resting picture.
    void changeEvent(QEvent *event) override;

private:
    StatePixmaps m_pixmaps;
    QSize m_extraSize{0, 0};
    bool m_fixedSizeMode = true;
    QString m_text;
    bool m_showText = false;
    QSize m_pixmapSize{0, 0};
    bool m_hovered = false;
    bool m_pressed = false;
    // The tool tip this button made from its text, so a later text replaces it while a tool
    // tip set by the caller stays.
    QString m_textToolTip;
};
