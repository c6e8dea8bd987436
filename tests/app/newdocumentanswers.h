#pragma once

#include "dialoganswerer.h"
#include "documentpropertiesdialog.h"
#include "newobjectdialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

// Answers to the objects pane's "+" as a user gives them: the document type picked in the
// new-object dialog (its button's text kept in offered, when asked for), then the new
// document named in its properties dialog.
inline DialogAnswerer::Handler chooseDocumentType(qint64 type, QString *offered = nullptr)
{
    return [type, offered](QDialog *dialog) {
        auto *newObject = qobject_cast<NewObjectDialog *>(dialog);
        QVERIFY(newObject && newObject->documentsBox());
        for (QPushButton *button : newObject->documentsBox()->findChildren<QPushButton *>()) {
            if (button->property("typeId").toLongLong() == type) {
                if (offered)
                    *offered = button->text();
                button->click();
                return;
            }
        }
        dialog->reject();
    };
}

inline DialogAnswerer::Handler nameNewDocument(const QString &title)
{
    return [title](QDialog *dialog) {
        auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
        QVERIFY(properties);
        properties->form()->titleEdit()->setText(title);
        dialog->accept();
    };
}
