#pragma once

#include <QByteArrayList>
#include <QDialog>

class QLineEdit;

// Asks for a command that a dashboard button sends with fixed arguments, and the button's text.
class UserCommandDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UserCommandDialog(QWidget *parent = nullptr);

    void setData(const QByteArray &command, const QByteArrayList &arguments,
                 const QByteArray &buttonText);
    QByteArray command() const;          // untrimmed
    QByteArrayList arguments() const;    // split at every "|", empty parts kept
    QByteArray buttonText() const;

    // For tests that drive the dialog.
    QLineEdit *commandLineEdit() const { return commandEdit; }
    QLineEdit *argumentsLineEdit() const { return argumentsEdit; }
    QLineEdit *buttonTextLineEdit() const { return buttonTextEdit; }

private slots:
    void onOkClicked();

private:
    QLineEdit *commandEdit;
    QLineEdit *argumentsEdit;
    QLineEdit *buttonTextEdit;
};
