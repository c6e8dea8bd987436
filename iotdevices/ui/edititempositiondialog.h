#pragma once

#include <QDialog>
#include <QPixmap>
#include <QRect>

class QCheckBox;
class QSpinBox;
class RectSelectWidget;

// Asks for an item's rectangle in its group: drawn on the group's snapshot, or as four numbers.
class EditItemPositionDialog : public QDialog
{
    Q_OBJECT
public:
    // manual: the numbers; otherwise the rectangle on the snapshot.
    EditItemPositionDialog(const QPixmap &snapshot, bool manual, QWidget *parent = nullptr);

    // Numbers beyond the boxes' ranges are limited to them.
    void setRect(const QRect &r);
    QRect rect() const;

    bool isManual() const { return manual; }
    // For tests that drive the dialog; null in the other mode.
    QSpinBox *leftSpinBox() const { return left; }
    QSpinBox *topSpinBox() const { return top; }
    QSpinBox *widthSpinBox() const { return width; }
    QSpinBox *heightSpinBox() const { return height; }
    QCheckBox *whiteCheckBox() const { return whiteCheck; }
    RectSelectWidget *canvasWidget() const { return canvas; }

private slots:
    void onWhiteRectClicked();

private:
    bool manual;
    QSpinBox *left = nullptr;
    QSpinBox *top = nullptr;
    QSpinBox *width = nullptr;
    QSpinBox *height = nullptr;
    QCheckBox *whiteCheck = nullptr;
    RectSelectWidget *canvas = nullptr;
};
