#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

// Answers the modal QMessageBox and QInputDialog boxes a test opens, in the order they
// appear, with the answers queued beforehand. A box that comes with no answer queued is
// rejected, so a test never hangs on it; every box met is recorded for the test to check.
class DialogAnswerer : public QObject
{
    Q_OBJECT
public:
    struct Seen
    {
        QString kind;        // "message" or "input"
        QString title;
        QString text;        // the message, or the input's label
        Qt::TextFormat textFormat = Qt::AutoText;
        bool answered = false;
    };

    explicit DialogAnswerer(QObject *parent = nullptr);

    void answerMessage(QMessageBox::StandardButton button);
    // The input box gets the text and is accepted, or is cancelled.
    void answerInput(const QString &text);
    void cancelInput();

    const QList<Seen> &seen() const { return m_seen; }
    int pendingAnswers() const { return m_answers.size(); }
    void clear();

private:
    struct Answer
    {
        QString kind;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString text;
        bool accept = true;
    };

    void poll();

    QList<Answer> m_answers;
    QList<Seen> m_seen;
    QTimer m_timer;
};
