#pragma once

#include <QDialog>
#include <QList>

class QRadioButton;

// Asks for the layout of a dashboard group: vertical, horizontal, grid, fixed or auto.
class GroupPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GroupPropertiesDialog(QWidget *parent = nullptr);

    void setLayoutCode(int code);
    int layoutCode() const;   // of the first checked button, 0 when none is

    // For tests that drive the dialog: in the order of the layout codes.
    QList<QRadioButton *> layoutButtons() const { return buttons; }

private:
    QList<QRadioButton *> buttons;
};
