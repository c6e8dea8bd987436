#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>

DialogAnswerer::DialogAnswerer(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

void DialogAnswerer::answerMessage(QMessageBox::StandardButton button)
{
    Answer answer;
    answer.kind = QStringLiteral("message");
    answer.button = button;
    m_answers << answer;
}

void DialogAnswerer::answerInput(const QString &text)
{
    Answer answer;
    answer.kind = QStringLiteral("input");
    answer.text = text;
    m_answers << answer;
}

void DialogAnswerer::cancelInput()
{
    Answer answer;
    answer.kind = QStringLiteral("input");
    answer.accept = false;
    m_answers << answer;
}

void DialogAnswerer::clear()
{
    m_answers.clear();
    m_seen.clear();
}

void DialogAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    auto *message = qobject_cast<QMessageBox *>(modal);
    auto *input = qobject_cast<QInputDialog *>(modal);
    if ((!message && !input) || !modal->isVisible())
        return;

    Seen seen;
    seen.kind = message ? QStringLiteral("message") : QStringLiteral("input");
    seen.title = modal->windowTitle();
    if (message) {
        seen.text = message->text();
        seen.textFormat = message->textFormat();
    } else {
        seen.text = input->labelText();
    }
    const bool fits = !m_answers.isEmpty() && m_answers.first().kind == seen.kind;
    seen.answered = fits;
    m_seen << seen;
    if (!fits) {
        modal->close();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        return;
    }
    const Answer answer = m_answers.takeFirst();
    if (message) {
        if (QAbstractButton *button = message->button(answer.button))
            button->click();
        else
            message->reject();
        return;
    }
    if (answer.accept) {
        input->setTextValue(answer.text);
        input->accept();
    } else {
        input->reject();
    }
}
