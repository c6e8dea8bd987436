#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QMenu;
class QTimer;

// Answers the modal dialogs a test runs into, one queued answer per dialog, in order: a
// QMessageBox with one of its buttons, a QInputDialog with a text (or cancelled), or any
// other dialog through a function. It polls for the active modal dialog from a timer, so the
// answers are given while the code under test waits in the dialog's exec(). A dialog that
// appears with no answer queued is rejected and recorded as unexpected, so a test never hangs.
// Popup menus shown with QMenu::exec are answered the same way, by an entry's text or by none,
// once the test asks for menus to be watched (a menu answer does that too).
class DialogAnswerer : public QObject
{
    Q_OBJECT
public:
    // What the answerer saw of one dialog.
    struct Seen
    {
        QString className;   // "QMessageBox", "QInputDialog", or the dialog's own class
        QString title;
        QString text;        // the message box's text or the input dialog's label
        Qt::TextFormat textFormat = Qt::AutoText;   // the message box's text format
        QStringList entries;   // a menu's action texts, in order
        QPointer<QWidget> parent;
        bool expected = true;
    };
    using Handler = std::function<void(QDialog *dialog)>;

    explicit DialogAnswerer(QObject *parent = nullptr);
    ~DialogAnswerer() override;

    DialogAnswerer &pressButton(QMessageBox::StandardButton button = QMessageBox::Ok);
    // Types `text` into the next QInputDialog and accepts it, or cancels it.
    DialogAnswerer &enterText(const QString &text, bool accept = true);
    // Hands the next dialog of any kind to `handler`, which must close it; what it does may
    // open further dialogs, answered by the answers queued after this one.
    DialogAnswerer &handle(Handler handler);
    // Chooses the entry with that text in the next popup menu, so that its exec() returns it;
    // an empty text (or a text it does not hold) closes the menu with no choice.
    DialogAnswerer &chooseMenuEntry(const QString &text);
    // From now on a popup menu that comes with no menu answer queued is closed and recorded
    // as unexpected, like a dialog.
    DialogAnswerer &watchMenus();
    // Dialogs of this class (a copy's progress) close by themselves: they are let alone, neither
    // answered nor recorded, however long a loaded machine shows them.
    DialogAnswerer &letCloseByThemselves(const char *className);

    int pending() const { return m_answers.size(); }
    const QList<Seen> &seen() const { return m_seen; }
    Seen lastSeen() const { return m_seen.isEmpty() ? Seen() : m_seen.last(); }
    int unexpectedCount() const;
    // Runs the event loop until every queued answer is used or `timeoutMs` passed.
    bool waitUntilAnswered(int timeoutMs = 5000);

private:
    struct Answer
    {
        const char *className;   // nullptr: any dialog; "QMenu": a popup menu
        Handler handler;
        std::function<void(QMenu *menu)> menuHandler;
    };
    void poll();
    bool pollMenu();

    QTimer *m_timer;
    QList<Answer> m_answers;
    QList<Seen> m_seen;
    QPointer<QDialog> m_lastAnswered;
    // Dialogs whose handler is still running: a dialog it opened and closed hands the focus
    // back to them, and that is no new dialog.
    QList<QPointer<QDialog>> m_handling;
    QPointer<QMenu> m_lastMenu;
    bool m_watchMenus = false;
    QList<QByteArray> m_selfClosing;
};
