/*
 * Offers the group layouts as radio buttons and translates between the checked button and a
 * number, which is the button's place in the list.
 */
#include "grouppropertiesdialog.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

GroupPropertiesDialog::GroupPropertiesDialog(QWidget *parent) : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    // The order defines the codes, from 0 for vertical to 4 for auto: a text inserted in between
    // would shift the codes after it.
    for (const char *text : {"vertical", "horizontal", "grid", "fixed", "auto"}) {
        auto *button = new QRadioButton(QString::fromLatin1(text), this);
        buttons.append(button);
        layout->addWidget(button);
    }
    buttons.first()->setChecked(true);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void GroupPropertiesDialog::setLayoutCode(int code)
{
    // A code outside the list, such as -1 or 5, leaves the present choice as it is.
    if (code >= 0 && code < buttons.size())
        buttons.at(code)->setChecked(true);
}

int GroupPropertiesDialog::layoutCode() const
{
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked())
            return i;
    }
    return 0;
}
