#include "commandselectdialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

CommandSelectDialog::CommandSelectDialog(const ControlsGroup &group, QWidget *parent)
    : QDialog(parent)
{
    commandsList = new QListWidget(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(commandsList, 1);
    layout->addWidget(buttons);
    addCommands(group);
    connect(buttons, &QDialogButtonBox::accepted, this, &CommandSelectDialog::onOkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(commandsList, &QListWidget::itemDoubleClicked, this, &CommandSelectDialog::onOkClicked);
}

// Depth first, in element order: a member group's commands come at its place.
void CommandSelectDialog::addCommands(const ControlsGroup &group)
{
    for (const ControlsGroup::Element &element : group.elements) {
        if (const ControlsGroup *member = element.group()) {
            addCommands(*member);
        } else if (const CommandControl *control = element.control()) {
            commandControls.append(*control);
            commandsList->addItem(QString::fromUtf8(control->title.isEmpty() ? control->command
                                                                            : control->title));
        }
    }
}

void CommandSelectDialog::onOkClicked()
{
    const int row = commandsList->currentRow();
    if (row < 0 || row >= commandControls.size())
        return;
    chosenCommand = commandControls.at(row);
    accept();
}
