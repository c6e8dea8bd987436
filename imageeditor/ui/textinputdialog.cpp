/*
 * Builds a small dialog with an editor above an OK and a Cancel button, and returns what was
 * typed. Both button slots first emit textReady and then close the dialog, which ends the exec()
 * call in getText.
 */
#include "textinputdialog.h"

#include "imageeditortranslator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

static QString text(const char *source)
{
    return ImageEditorTranslator::text("TextInputDialog", source);
}

TextInputDialog::TextInputDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    auto *layout = new QVBoxLayout(this);
    m_edit = new QTextEdit(this);
    layout->addWidget(m_edit);
    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(text("OK"), this);
    m_cancel = new QPushButton(text("Cancel"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TextInputDialog::onOkBnClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TextInputDialog::onCancelBnClicked);
}

QString TextInputDialog::getText(QWidget *parent)
{
    TextInputDialog dialog(parent, Qt::Tool);
    // Escape or closing the window rejects without passing through onCancelBnClicked, so the
    // result code decides here, not the editor's content. Accepting an empty editor also gives an
    // empty text.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.m_edit->toPlainText();
}

void TextInputDialog::onOkBnClicked()
{
    // Emitted before accept(), so a directly connected slot runs while the dialog is still open.
    emit textReady(m_edit->toPlainText());
    accept();
}

void TextInputDialog::onCancelBnClicked()
{
    m_edit->clear();
    emit textReady(QString());
    reject();
}
