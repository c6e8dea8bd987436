#pragma once

#include <QDialogButtonBox>
#include <QString>

#include <memory>

// What the answerer saw of the dialog it closed.
struct DialogAnswer
{
    bool answered = false;
    QString title;
    QString text;
};

// Closes the next modal QMessageBox or QInputDialog that opens within `timeoutMs` with the
// chosen button (for an input dialog: Ok and Yes accept, anything else rejects). Call it
// before the code that opens the dialog; read the answer after that code returns.
std::shared_ptr<DialogAnswer> answerNextDialog(QDialogButtonBox::StandardButton button,
                                               int timeoutMs = 5000);
