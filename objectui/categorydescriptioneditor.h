#pragma once

#include <QString>
#include <QWidget>

class IconChangingButton;
class QLabel;
class QPlainTextEdit;

// A category's description as plain text, with undo and redo buttons and a link to help on
// text editing (the address is a build setting; without one the link is not shown).
class CategoryDescriptionEditor : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryDescriptionEditor(QWidget *parent = nullptr);
    CategoryDescriptionEditor(const QString &helpUrl, QWidget *parent);

    void setPlainText(const QString &text);
    QString toPlainText() const;

    // The address the build gave the help link, may be empty.
    static QString defaultHelpUrl();

    QPlainTextEdit *textEdit() const { return m_textEdit; }
    IconChangingButton *undoButton() const { return m_undoButton; }
    IconChangingButton *redoButton() const { return m_redoButton; }
    QLabel *helpLabel() const { return m_helpLabel; }
    bool isUndoAvailable() const { return m_undoAvailable; }
    bool isRedoAvailable() const { return m_redoAvailable; }

private:
    void onUndoAvailable(bool available);
    void onRedoAvailable(bool available);

    QPlainTextEdit *m_textEdit;
    IconChangingButton *m_undoButton;
    IconChangingButton *m_redoButton;
    QLabel *m_helpLabel;
    QString m_storedText;
    bool m_undoAvailable = false;
    bool m_redoAvailable = false;
};
