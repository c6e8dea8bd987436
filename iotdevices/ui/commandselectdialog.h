#pragma once

#include "controlsgroup.h"

#include <QDialog>
#include <QList>

class QListWidget;

// Asks for one command out of a device's controls description.
class CommandSelectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CommandSelectDialog(const ControlsGroup &group, QWidget *parent = nullptr);

    CommandControl selectedCommand() const { return chosenCommand; }

    // For tests that drive the dialog.
    QListWidget *commandsListWidget() const { return commandsList; }

private slots:
    void onOkClicked();

private:
    void addCommands(const ControlsGroup &group);

    QListWidget *commandsList;
    QList<CommandControl> commandControls;   // parallel to the list's rows
    CommandControl chosenCommand;
};
