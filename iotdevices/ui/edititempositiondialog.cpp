/*
 * Edits a rectangle in one of two modes fixed at construction: four number boxes, or a selection
 * drawn on a picture. Only the widgets of the chosen mode are created, so setRect and rect branch
 * on the same flag before they touch any. The snapshot is used in the drawing mode alone.
 */
#include "edititempositiondialog.h"

#include "rectselectwidget.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

EditItemPositionDialog::EditItemPositionDialog(const QPixmap &snapshot, bool manual, QWidget *parent)
    : QDialog(parent), manual(manual)
{
    auto *layout = new QVBoxLayout(this);
    if (manual) {
        left = new QSpinBox(this);
        top = new QSpinBox(this);
        width = new QSpinBox(this);
        height = new QSpinBox(this);
        left->setRange(0, 16777215);
        top->setRange(0, 16777215);
        // Sizes start at 1 and positions at 0, so the numbers never give an empty rectangle or a
        // negative corner. For example, setRect(QRect(-5, 10, 0, 40)) is read back as QRect(0, 10,
        // 1, 40).
        width->setRange(1, 16777215);
        height->setRange(1, 16777215);
        auto *form = new QFormLayout;
        form->setContentsMargins(0, 0, 0, 0);
        form->addRow(QStringLiteral("left: "), left);
        form->addRow(QStringLiteral("top: "), top);
        form->addRow(QStringLiteral("width: "), width);
        form->addRow(QStringLiteral("height: "), height);
        layout->addLayout(form);
    } else {
        whiteCheck = new QCheckBox(QStringLiteral("white selection rectangle"), this);
        auto *area = new QScrollArea(this);
        canvas = new RectSelectWidget(snapshot, area);
        // The scroll area takes the canvas over and deletes it with itself.
        area->setWidget(canvas);
        layout->addWidget(whiteCheck);
        layout->addWidget(area, 1);
        // clicked follows the user only: a setChecked from code changes the box but not the
        // canvas.
        connect(whiteCheck, &QCheckBox::clicked, this, &EditItemPositionDialog::onWhiteRectClicked);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void EditItemPositionDialog::setRect(const QRect &r)
{
    if (manual) {
        left->setValue(r.left());
        top->setValue(r.top());
        width->setValue(r.width());
        height->setValue(r.height());
    } else {
        canvas->setRect(r);
    }
}

QRect EditItemPositionDialog::rect() const
{
    if (manual)
        return QRect(left->value(), top->value(), width->value(), height->value());
    return canvas->rect();
}

void EditItemPositionDialog::onWhiteRectClicked()
{
    // The canvas exists here, because the slot is connected only in the drawing mode.
    canvas->setWhite(whiteCheck->isChecked());
}
