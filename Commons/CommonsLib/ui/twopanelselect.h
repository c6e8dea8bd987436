#pragma once

#include "statepixmaps.h"

#include <QPointer>
#include <QWidget>

class IconChangingButton;
class ManualShowingLayoutItem;
class QHBoxLayout;

// Two side panels with a narrow column of arrow buttons between them that fold one panel away
// or bring it back. Mode 0 shows both panels, 1 the left one only, 2 the right one only.
class TwoPanelSelect : public QWidget
{
    Q_OBJECT
public:
    enum Mode { BothPanels = 0, LeftOnly = 1, RightOnly = 2 };

    TwoPanelSelect(const StatePixmaps &toLeftPixmaps, const StatePixmaps &toRightPixmaps,
                   QWidget *parent = nullptr);

    // The previous content is taken out of the panel, left without parent and closed; it is
    // not deleted.
    void setLeftWidget(QWidget *widget);
    void setRightWidget(QWidget *widget);
    QWidget *leftWidget() const { return m_leftWidget; }
    QWidget *rightWidget() const { return m_rightWidget; }

    void setLeftStretch(int stretch);
    void setRightStretch(int stretch);
    void setButtonsVisible(bool visible);

    int mode() const { return m_mode; }
    bool isLeftShown() const;
    bool isRightShown() const;
    IconChangingButton *toLeftButton() const { return m_toLeftButton; }
    IconChangingButton *toRightButton() const { return m_toRightButton; }
    QWidget *buttonsColumn() const { return m_buttonsColumn; }

public slots:
    void showLeftSide();
    void showRightSide();
    void showLeftSideOnly();
    void showRightSideOnly();
    void showBoth();
    void onToLeftClicked();
    void onToRightClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void placeWidget(QWidget *panel, QPointer<QWidget> &slot, QWidget *widget);
    static void takeOut(QWidget *panel, QPointer<QWidget> &slot);
    void setMode(int mode);

    QWidget *m_leftPanel;
    QWidget *m_rightPanel;
    QWidget *m_buttonsColumn;
    ManualShowingLayoutItem *m_leftItem;
    ManualShowingLayoutItem *m_rightItem;
    ManualShowingLayoutItem *m_buttonsItem;
    IconChangingButton *m_toLeftButton;
    IconChangingButton *m_toRightButton;
    // Guarded: the caller may delete its content at any time.
    QPointer<QWidget> m_leftWidget;
    QPointer<QWidget> m_rightWidget;
    QHBoxLayout *m_mainLayout;
    int m_mode = BothPanels;
};
