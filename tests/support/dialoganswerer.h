#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

// Answers the next message box that opens (a modal one runs its own event loop, so the test
// cannot click it directly): the box's title and text are kept for the test and the chosen
// button is clicked.
class DialogAnswerer final : public QObject
{
    Q_OBJECT
public:
    explicit DialogAnswerer(QObject *parent = nullptr);

    void answerNextMessageBox(QMessageBox::StandardButton button);

    bool answered() const { return m_answered; }
    QString title() const { return m_title; }
    QString text() const { return m_text; }

private:
    void poll();

    QTimer m_timer;
    QMessageBox::StandardButton m_button = QMessageBox::NoButton;
    bool m_answered = false;
    QString m_title;
    QString m_text;
};
