#pragma once

#include <QDialog>
#include <QSize>

class QSpinBox;

// Asks for the fixed size of a dashboard group.
class EditItemSizeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EditItemSizeDialog(QWidget *parent = nullptr);

    // Values beyond the boxes' range 1..16777215 are limited to it.
    void setSize(const QSize &size);
    QSize size() const;

    QSpinBox *widthSpinBox() const { return width; }
    QSpinBox *heightSpinBox() const { return height; }

private:
    QSpinBox *width;
    QSpinBox *height;
};
