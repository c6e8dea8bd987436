/*
 * Edits a command, its arguments and a button text as three lines of text. setData fills the
 * fields, and the getters convert them back to UTF-8 on each call, so the fields are the only
 * state. OK closes the dialog only if onOkClicked finds a command.
 */
#include "usercommanddialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

UserCommandDialog::UserCommandDialog(QWidget *parent) : QDialog(parent)
{
    commandEdit = new QLineEdit(this);
    argumentsEdit = new QLineEdit(this);
    buttonTextEdit = new QLineEdit(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("command"), this), 0, 0);
    grid->addWidget(commandEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("arguments ('|' splitted)"), this), 1, 0);
    grid->addWidget(argumentsEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("button text"), this), 2, 0);
    grid->addWidget(buttonTextEdit, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &UserCommandDialog::onOkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void UserCommandDialog::setData(const QByteArray &command, const QByteArrayList &arguments,
                                const QByteArray &buttonText)
{
    commandEdit->setText(QString::fromUtf8(command));
    // One field holds all arguments: "a" and "b" are shown as a|b. An argument that itself
    // contains "|" comes back from arguments() as two or more.
    argumentsEdit->setText(QString::fromUtf8(arguments.join('|')));
    buttonTextEdit->setText(QString::fromUtf8(buttonText));
}

QByteArray UserCommandDialog::command() const
{
    return commandEdit->text().toUtf8();
}

QByteArrayList UserCommandDialog::arguments() const
{
    // An empty field gives a list with one empty argument, not an empty list.
    return argumentsEdit->text().toUtf8().split('|');
}

QByteArray UserCommandDialog::buttonText() const
{
    return buttonTextEdit->text().toUtf8();
}

void UserCommandDialog::onOkClicked()
{
    // Trimming serves the check only: three spaces are refused, while " on " passes and command()
    // returns it with its spaces.
    if (commandEdit->text().trimmed().isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("empty command!"),
                             QStringLiteral("command can't be empty"), QMessageBox::Ok);
        return;
    }
    accept();
}
