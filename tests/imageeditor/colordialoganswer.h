#pragma once

#include "dialoganswerer.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

// Picks `color` in the next colour dialog and presses OK, or presses Cancel when `color` is
// invalid.
inline void answerColor(DialogAnswerer &answerer, const QColor &color)
{
    answerer.handle([color](QDialog *dialog) {
        auto *colors = qobject_cast<QColorDialog *>(dialog);
        QVERIFY(colors);
        QVERIFY(colors->testOption(QColorDialog::DontUseNativeDialog));
        auto *buttons = colors->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        if (color.isValid()) {
            colors->setCurrentColor(color);
            buttons->button(QDialogButtonBox::Ok)->click();
        } else {
            buttons->button(QDialogButtonBox::Cancel)->click();
        }
    });
}
