#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>

DialogAnswerer::DialogAnswerer(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
}

void DialogAnswerer::answerNextMessageBox(QMessageBox::StandardButton button)
{
    m_button = button;
    m_answered = false;
    m_title.clear();
    m_text.clear();
    m_timer.start();
}

void DialogAnswerer::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    m_timer.stop();
    m_answered = true;
    m_title = box->windowTitle();
    m_text = box->text();
    if (QAbstractButton *button = box->button(m_button))
        button->click();
    else
        box->reject();
}
