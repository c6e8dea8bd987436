/*
 * Wires a plain-text edit to its undo and redo buttons and to an optional help link. The edit's
 * availability signals set two flags and the buttons' enabled state, while clicks on the buttons
 * go straight back to the edit's own undo and redo. Text is set and read through setPlainText and
 * toPlainText, which share a stored copy and the document's modified flag to tell an untouched
 * text from an edited one.
 */
#include "categorydescriptioneditor.h"

#include "commonstranslator.h"
#include "iconchangingbutton.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#ifndef LUMENHALL_TEXT_HELP_URL
#define LUMENHALL_TEXT_HELP_URL ""
#endif

CategoryDescriptionEditor::CategoryDescriptionEditor(QWidget *parent)
    : CategoryDescriptionEditor(defaultHelpUrl(), parent)
{
}

CategoryDescriptionEditor::CategoryDescriptionEditor(const QString &helpUrl, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_undoButton = new IconChangingButton;
    m_undoButton->setButtonText(CommonsTranslator::text("CategoryDescriptionEditor", "undo"));
    m_redoButton = new IconChangingButton;
    m_redoButton->setButtonText(CommonsTranslator::text("CategoryDescriptionEditor", "redo"));
    // The edit reports availability only when it changes, so the buttons have to match its empty
    // history from the start.
    m_undoButton->setEnabled(false);
    m_redoButton->setEnabled(false);
    m_helpLabel = new QLabel;
    m_helpLabel->setTextFormat(Qt::RichText);
    m_helpLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Opened by hand rather than by the label, so that the system's URL handlers decide.
    m_helpLabel->setOpenExternalLinks(false);
    const QUrl url(helpUrl);
    if (!helpUrl.isEmpty() && url.isValid()) {
        // The address is percent-encoded and then escaped for the attribute: "?a=1&b=2" goes in as
        // "?a=1&amp;b=2". Both values are passed to one arg() call, because in a chain of calls a
        // "%20" in the address could be taken for a place marker.
        m_helpLabel->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                      CommonsTranslator::text("CategoryDescriptionEditor", "Help")
                                          .toHtmlEscaped()));
    } else {
        m_helpLabel->hide();
    }
    row->addWidget(m_undoButton);
    row->addWidget(m_redoButton);
    row->addWidget(m_helpLabel);
    row->addStretch(1);
    layout->addLayout(row);
    m_textEdit = new QPlainTextEdit;
    layout->addWidget(m_textEdit, 1);

    connect(m_textEdit, &QPlainTextEdit::undoAvailable, this,
            &CategoryDescriptionEditor::onUndoAvailable);
    connect(m_textEdit, &QPlainTextEdit::redoAvailable, this,
            &CategoryDescriptionEditor::onRedoAvailable);
    connect(m_undoButton, &QAbstractButton::clicked, m_textEdit, &QPlainTextEdit::undo);
    connect(m_redoButton, &QAbstractButton::clicked, m_textEdit, &QPlainTextEdit::redo);
    connect(m_helpLabel, &QLabel::linkActivated, this,
            [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });
}

QString CategoryDescriptionEditor::defaultHelpUrl()
{
    return QStringLiteral(LUMENHALL_TEXT_HELP_URL);
}

void CategoryDescriptionEditor::setPlainText(const QString &text)
{
    // Clearing the modified flag after the text is set makes toPlainText answer with m_storedText.
    // A text set as "a\r\nb" and left alone is returned with its "\r\n", and after an edit it
    // comes back with "\n".
    m_textEdit->setPlainText(text);
    m_textEdit->document()->setModified(false);
    m_storedText = text;
}

QString CategoryDescriptionEditor::toPlainText() const
{
    // The edit turns line ends into "\n"; a text the user left alone comes back as it was set.
    return m_textEdit->document()->isModified() ? m_textEdit->toPlainText() : m_storedText;
}

void CategoryDescriptionEditor::onUndoAvailable(bool available)
{
    m_undoAvailable = available;
    m_undoButton->setEnabled(m_undoAvailable);
    m_redoButton->setEnabled(m_redoAvailable);
}

void CategoryDescriptionEditor::onRedoAvailable(bool available)
{
    m_redoAvailable = available;
    m_undoButton->setEnabled(m_undoAvailable);
    m_redoButton->setEnabled(m_redoAvailable);
}
