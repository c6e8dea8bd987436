#pragma once

#include <QIcon>
#include <QPushButton>

namespace OSMaps {

// A push button of the map panels that shows one of four icons: pressed, checked, under the
// mouse, or resting.
class IconChangingButton : public QPushButton
{
    Q_OBJECT
public:
    explicit IconChangingButton(QWidget *parent = nullptr);

    void setIcons(const QIcon &normal, const QIcon &hover, const QIcon &pressed,
                  const QIcon &checked);

public slots:
    void updateButtonIcon();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QIcon m_normalIcon;
    QIcon m_hoverIcon;
    QIcon m_pressedIcon;
    QIcon m_checkedIcon;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace OSMaps
