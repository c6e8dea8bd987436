/*
 * Edits a width and a height in two number boxes and gives them back as a QSize, which is never
 * empty.
 */
#include "edititemsizedialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

EditItemSizeDialog::EditItemSizeDialog(QWidget *parent) : QDialog(parent)
{
    width = new QSpinBox(this);
    height = new QSpinBox(this);
    // Has to come before any setValue: a QSpinBox stops at 99 by default, so a width of 300 would
    // become 99. The lower limit also makes a new dialog answer 1 x 1 until setSize is called.
    for (QSpinBox *box : {width, height})
        box->setRange(1, 16777215);
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("width: "), width);
    form->addRow(QStringLiteral("height: "), height);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void EditItemSizeDialog::setSize(const QSize &size)
{
    width->setValue(size.width());
    height->setValue(size.height());
}

QSize EditItemSizeDialog::size() const
{
    return QSize(width->value(), height->value());
}
