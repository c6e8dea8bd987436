#pragma once

#include "editortranslator.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <utility>

// What the editor controller's source files share: its texts and its modal dialogs.
namespace EditorControllerParts {

inline QString text(const char *source)
{
    return EditorTranslator::text("EditorController", source);
}

// A dialog parented to the window, deleted at the end of the scope unless the window, and the
// dialog with it, went away while it ran.
template <typename Dialog>
class ScopedDialog
{
public:
    template <typename... Args>
    explicit ScopedDialog(Args &&...args) : m_dialog(new Dialog(std::forward<Args>(args)...))
    {
    }
    ~ScopedDialog() { delete m_dialog.data(); }
    Dialog *operator->() const { return m_dialog.data(); }
    bool isAlive() const { return !m_dialog.isNull(); }
    // Runs it; false when it was rejected or deleted meanwhile.
    bool exec()
    {
        const int result = m_dialog->exec();
        return m_dialog && result == QDialog::Accepted;
    }

private:
    Q_DISABLE_COPY(ScopedDialog)
    QPointer<Dialog> m_dialog;
};

} // namespace EditorControllerParts
