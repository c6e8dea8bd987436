/*
 * Passes UTF-8 bytes into a plain-text field and back out, leaving the markup unchecked, so the
 * caller sets the text, runs the dialog and reads it back if accepted.
 */
#include "htmlsourceeditor.h"

#include <QDialogButtonBox>
#include <QTextEdit>
#include <QVBoxLayout>

HtmlSourceEditor::HtmlSourceEditor(QWidget *parent) : QDialog(parent), m_edit(new QTextEdit(this))
{
    // Source is edited as it stands: no rich-text interpretation of what is typed or pasted.
    m_edit->setAcceptRichText(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void HtmlSourceEditor::setHtml(const QByteArray &html)
{
    // Setting plain text also resets the undo history, so undo cannot bring back an earlier
    // document.
    m_edit->setPlainText(QString::fromUtf8(html));
}

QByteArray HtmlSourceEditor::html() const
{
    return m_edit->toPlainText().toUtf8();
}
