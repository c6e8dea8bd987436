/*
 * A repeating timer looks for the popup menu or modal dialog currently on screen and compares it
 * with the head of the answer queue. Whatever it finds is recorded in m_seen first. If the head
 * answer fits, it is taken off the queue and run by a zero-delay call from the event loop;
 * otherwise the window is closed and the answer stays queued for a later one. Menus are looked at
 * before dialogs, and m_lastMenu, m_lastAnswered and m_handling keep later ticks from treating the
 * same window twice.
 */
#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMenu>
#include <QTimer>
#include <QtTest>

DialogAnswerer::DialogAnswerer(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    // The ticks need a running event loop; the nested loop of a dialog's or menu's exec() serves
    // as well as the test's own.
    m_timer->start(10);
}

DialogAnswerer::~DialogAnswerer() = default;

DialogAnswerer &DialogAnswerer::pressButton(QMessageBox::StandardButton button)
{
    m_answers.append({"QMessageBox", [button](QDialog *dialog) {
                          // The cast holds because poll() runs this answer only for a dialog that
                          // inherits the class named in it.
                          auto *box = static_cast<QMessageBox *>(dialog);
                          // button() is null when the box does not have that standard button; the
                          // box is then rejected, so its exec() still returns.
                          if (QAbstractButton *b = box->button(button))
                              b->click();
                          else
                              box->reject();
                      },
                      {}});
    return *this;
}

DialogAnswerer &DialogAnswerer::enterText(const QString &text, bool accept)
{
    m_answers.append({"QInputDialog", [text, accept](QDialog *dialog) {
                          auto *input = static_cast<QInputDialog *>(dialog);
                          input->setTextValue(text);
                          if (accept)
                              input->accept();
                          else
                              input->reject();
                      },
                      {}});
    return *this;
}

DialogAnswerer &DialogAnswerer::handle(Handler handler)
{
    // With a null class name poll() skips the class check, so this answer fits any dialog, though
    // not a menu.
    m_answers.append({nullptr, std::move(handler), {}});
    return *this;
}

DialogAnswerer &DialogAnswerer::watchMenus()
{
    m_watchMenus = true;
    return *this;
}

DialogAnswerer &DialogAnswerer::letCloseByThemselves(const char *className)
{
    // The name is copied, so the caller's string need not outlive the call.
    m_selfClosing.append(QByteArray(className));
    return *this;
}

DialogAnswerer &DialogAnswerer::chooseMenuEntry(const QString &text)
{
    m_watchMenus = true;
    m_answers.append({"QMenu", Handler(), [text](QMenu *menu) {
                          QAction *entry = nullptr;
                          if (!text.isEmpty()) {
                              for (QAction *a : menu->actions()) {
                                  // The comparison is exact, including any "&" mnemonic in the
                                  // action's text. Disabled entries are passed over, and of
                                  // several enabled entries with the same text the last one wins.
                                  if (a->text() == text && a->isEnabled())
                                      entry = a;
                              }
                          }
                          if (!entry) {
                              menu->close();
                              return;
                          }
                          // Through the menu's own keys, so that exec() answers the entry.
                          menu->setActiveAction(entry);
                          QTest::keyClick(menu, Qt::Key_Return);
                      }});
    return *this;
}

int DialogAnswerer::unexpectedCount() const
{
    int n = 0;
    for (const Seen &s : m_seen)
        n += s.expected ? 0 : 1;
    return n;
}

bool DialogAnswerer::waitUntilAnswered(int timeoutMs)
{
    // An answer leaves the queue when it is scheduled, before its handler runs, so true means that
    // each answer has found its window, not that the last handler has finished.
    return QTest::qWaitFor([this] { return m_answers.isEmpty(); }, timeoutMs);
}

// Returns true while a popup menu is active, even one already dealt with, so that poll() leaves
// the dialogs alone until the menu is gone.
bool DialogAnswerer::pollMenu()
{
    if (!m_watchMenus)
        return false;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible() || menu == m_lastMenu)
        return menu != nullptr;
    m_lastMenu = menu;
    Seen seen;
    seen.className = QStringLiteral("QMenu");
    seen.title = menu->title();
    seen.parent = menu->parentWidget();
    for (QAction *a : menu->actions())
        seen.entries.append(a->text());
    // Only the head of the queue counts. If a dialog answer is first, the menu is unexpected even
    // when a menu answer follows, and both stay queued.
    const bool fits = !m_answers.isEmpty() && m_answers.first().menuHandler;
    seen.expected = fits;
    m_seen.append(seen);
    if (!fits) {
        qWarning().noquote() << "DialogAnswerer: unexpected menu" << seen.entries;
        // With the menu as context object, the call is dropped if the menu is destroyed before the
        // event loop gets to it.
        QTimer::singleShot(0, menu, [menu] { menu->close(); });
        return true;
    }
    QTimer::singleShot(0, menu, [menu, handler = m_answers.takeFirst().menuHandler] {
        handler(menu);
    });
    return true;
}

void DialogAnswerer::poll()
{
    if (pollMenu())
        return;
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    // A dialog just answered may still be the active one until its exec() returns.
    if (!dialog || !dialog->isVisible() || dialog == m_lastAnswered
        || m_handling.contains(QPointer<QDialog>(dialog)))
        return;
    // This check comes before anything is recorded, so such a dialog neither uses up an answer nor
    // becomes m_lastAnswered.
    for (const QByteArray &className : qAsConst(m_selfClosing))
        if (dialog->inherits(className.constData()))
            return;
    // Set for rejected dialogs too, so that the next tick does not report them again. The QPointer
    // clears itself when the dialog is destroyed, so a new dialog at the same address is not taken
    // for the old one.
    m_lastAnswered = dialog;

    Seen seen;
    seen.className = QString::fromLatin1(dialog->metaObject()->className());
    seen.title = dialog->windowTitle();
    seen.parent = dialog->parentWidget();
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        seen.text = box->text();
        seen.textFormat = box->textFormat();
    } else if (auto *input = qobject_cast<QInputDialog *>(dialog))
        seen.text = input->labelText();

    // A subclass of the named class fits as well. For example, with enterText() at the head and a
    // QMessageBox on screen, the box is rejected as unexpected and the text keeps waiting for its
    // QInputDialog.
    const bool fits = !m_answers.isEmpty() && !m_answers.first().menuHandler
                      && (!m_answers.first().className
                          || dialog->inherits(m_answers.first().className));
    seen.expected = fits;
    m_seen.append(seen);
    if (!fits) {
        qWarning().noquote() << "DialogAnswerer: unexpected" << seen.className << seen.title
                             << seen.text;
        dialog->reject();
        return;
    }
    // Answered from the event loop rather than from this timer's slot, so that an answer
    // which opens the next dialog (a click that shows a message box) can be answered in turn.
    const QPointer<DialogAnswerer> self(this);
    // takeFirst() runs while the lambda is being built, so a dialog opened by the handler already
    // meets the following answer. The handler may destroy the dialog or the answerer, which is why
    // both are watched through QPointers.
    QTimer::singleShot(0, dialog, [self, dialog, handler = m_answers.takeFirst().handler] {
        const QPointer<QDialog> guard(dialog);
        if (self)
            self->m_handling.append(guard);
        handler(dialog);
        if (self) {
            self->m_handling.removeAll(guard);
            // Entries whose dialogs were destroyed have turned null; this clears them out.
            self->m_handling.removeAll(QPointer<QDialog>());
        }
    });
}
