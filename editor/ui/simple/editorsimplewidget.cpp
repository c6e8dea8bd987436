/*
 * A rich text field that takes the clipboard keys itself and passes paste on as a signal. The
 * context menu actions and the key handler lead to the same ends: copy and cut run the base
 * class's slots, while paste emits pasteFromBuffer, so a connected receiver has to insert the
 * content. The formatting slots toggle one property each, judged by the character format at the
 * cursor.
 */
#include "editorsimplewidget.h"

#include "editortranslator.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>

EditorSimpleWidget::EditorSimpleWidget(QWidget *parent)
    : QTextEdit(parent), m_pasteAction(new QAction(this)), m_copyAction(new QAction(this)),
      m_cutAction(new QAction(this))
{
    addAction(m_pasteAction);
    addAction(m_copyAction);
    addAction(m_cutAction);
    // The menu is made of the actions added above, in that order, in place of Qt's standard one.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_copyAction, &QAction::triggered, this, &QTextEdit::copy);
    connect(m_cutAction, &QAction::triggered, this, &QTextEdit::cut);
    connect(m_pasteAction, &QAction::triggered, this, &EditorSimpleWidget::pasteFromBuffer);
    setReadOnly(false);
    setUndoRedoEnabled(true);
    retranslate();
}

void EditorSimpleWidget::makeBoldText()
{
    QTextCharFormat format;
    // The format carries the weight alone, so merging leaves font, size and colour as they are. A
    // weight other than Bold, such as DemiBold, turns into Bold.
    format.setFontWeight(currentCharFormat().fontWeight() == QFont::Bold ? QFont::Normal
                                                                          : QFont::Bold);
    mergeCurrentCharFormat(format);
    setFocus();
}

void EditorSimpleWidget::makeItalicText()
{
    QTextCharFormat format;
    format.setFontItalic(!currentCharFormat().fontItalic());
    mergeCurrentCharFormat(format);
    setFocus();
}

void EditorSimpleWidget::makeUnderlinedText()
{
    QTextCharFormat format;
    format.setFontUnderline(!currentCharFormat().fontUnderline());
    mergeCurrentCharFormat(format);
    setFocus();
}

void EditorSimpleWidget::onCharFormatChanged(const QTextCharFormat &)
{
}

void EditorSimpleWidget::keyPressEvent(QKeyEvent *event)
{
    // Caught before QTextEdit sees the key, since its own paste would go straight to
    // insertFromMimeData().
    if (event->matches(QKeySequence::Paste)) {
        emit pasteFromBuffer();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void EditorSimpleWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QTextEdit::changeEvent(event);
}

void EditorSimpleWidget::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        textCursor().insertText(source->text());
}

void EditorSimpleWidget::retranslate()
{
    m_pasteAction->setText(EditorTranslator::text("EditorSimpleWidget", "Paste"));
    m_copyAction->setText(EditorTranslator::text("EditorSimpleWidget", "Copy"));
    m_cutAction->setText(EditorTranslator::text("EditorSimpleWidget", "Cut"));
}
