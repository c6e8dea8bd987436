#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

namespace {

QDialog *openDialog()
{
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        if (qobject_cast<QMessageBox *>(dialog) || qobject_cast<QInputDialog *>(dialog))
            return dialog;
    }
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (widget->isVisible()
            && (qobject_cast<QMessageBox *>(widget) || qobject_cast<QInputDialog *>(widget)))
            return static_cast<QDialog *>(widget);
    }
    return nullptr;
}

} // namespace

std::shared_ptr<DialogAnswer> answerNextDialog(QDialogButtonBox::StandardButton button,
                                               int timeoutMs)
{
    auto answer = std::make_shared<DialogAnswer>();
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QDialog *dialog = openDialog();
        if (!dialog) {
            if (clock->elapsed() > timeoutMs)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        answer->answered = true;
        answer->title = dialog->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            answer->text = box->text();
            if (QAbstractButton *chosen = box->button(QMessageBox::StandardButton(int(button))))
                chosen->click();
            else
                box->reject();
            return;
        }
        auto *input = static_cast<QInputDialog *>(dialog);
        answer->text = input->labelText();
        if (button == QDialogButtonBox::Ok || button == QDialogButtonBox::Yes)
            input->accept();
        else
            input->reject();
    });
    timer->start();
    return answer;
}
