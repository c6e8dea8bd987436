/*
 * Shows plain text as generated HTML and regenerates it whenever the text, the point size or the
 * viewport width changes. render() reads the text back from the document, lets boldLength() find
 * the split and sets the result of renderedHtml(). Setting it changes the document again, so
 * m_rendering marks changes made by the view itself and stops onTextChanged() from recursing. The
 * text must survive this round trip unchanged, since it is read back as the note's content.
 */
#include "textbrowserwithhideeventredirections.h"

#include "notestranslator.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QWheelEvent>
#include <QtMath>

namespace {

// Escaped for HTML, with every newline a line break, so that the rendered text reads back
// as it was written.
QString htmlPart(const QString &text)
{
    // Escaping comes first, or the line break tags would be escaped too: "a<b", newline, "c"
    // becomes "a&lt;b<br />c".
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    return escaped;
}

} // namespace

TextBrowserWithHideEventRedirections::TextBrowserWithHideEventRedirections(QWidget *parent)
    : QTextBrowser(parent), m_pointSize(font().pointSizeF())
{
    // The note is plain text; its look comes from render(), not from what was pasted.
    setAcceptRichText(false);
    m_menu = new QMenu(this);
    m_copy = m_menu->addAction(QString());
    m_paste = m_menu->addAction(QString());
    m_selectAll = m_menu->addAction(QString());
    connect(m_copy, &QAction::triggered, this, &QTextEdit::copy);
    connect(m_paste, &QAction::triggered, this, &QTextEdit::paste);
    connect(m_selectAll, &QAction::triggered, this, &QTextEdit::selectAll);
    connect(this, &QTextEdit::textChanged, this, &TextBrowserWithHideEventRedirections::onTextChanged);
    retranslate();
}

void TextBrowserWithHideEventRedirections::retranslate()
{
    const char *context = "TextBrowserWithHideEventRedirections";
    m_copy->setText(NotesTranslator::text(context, "copy"));
    m_paste->setText(NotesTranslator::text(context, "paste"));
    m_selectAll->setText(NotesTranslator::text(context, "select all"));
}

void TextBrowserWithHideEventRedirections::setFormatting(bool on)
{
    // Switching off does not restyle: the present look stays until the text is set again.
    m_formatting = on;
    if (on)
        render();
}

void TextBrowserWithHideEventRedirections::setTextPointSize(double size)
{
    m_pointSize = size;
    QFont f = font();
    f.setPointSizeF(size);
    setFont(f);
    if (m_formatting)
        render();
}

void TextBrowserWithHideEventRedirections::setPlainText(const QString &text)
{
    // The flag holds back the render that the base class's textChanged would start, leaving the
    // single one below.
    m_rendering = true;
    QTextBrowser::setPlainText(text);
    m_rendering = false;
    render();
}

void TextBrowserWithHideEventRedirections::onTextChanged()
{
    if (!m_rendering)
        render();
}

// Walks to the first newline or full stop, or until the width is used up, and then falls back to
// the last blank. With characters 10 wide and a width of 60, "Buy milk today" stops at index 6 and
// splits at 3, so "Buy" is bold. A first word too long for the width gives 0. A text that ends
// before any stop is bold throughout.
int TextBrowserWithHideEventRedirections::boldLength(const QString &text,
                                                     const QFontMetrics &metrics, int width,
                                                     bool *stopped)
{
    int split = 0;
    int reached = 0;
    bool stop = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('.')) {
            split = i;
            stop = true;
            break;
        }
        // The width of the text before character i, not including it.
        reached = metrics.horizontalAdvance(text, i);
        if (c.isSpace())
            split = i;
        if (reached >= width) {
            stop = true;
            break;
        }
    }
    if (stopped)
        *stopped = stop;
    return stop ? split : text.size();
}

QString TextBrowserWithHideEventRedirections::renderedHtml(const QString &text,
                                                           const QFontMetrics &metrics,
                                                           int width, double pointSize)
{
    bool stopped = false;
    const int split = boldLength(text, metrics, width, &stopped);
    // Runs of blanks, leading blanks and tabs are kept: collapsing them would change the
    // note's text the moment the user leaves the box.
    QString html = QStringLiteral("<html><body style=\"white-space:pre-wrap; font-size:")
                   + QString::number(pointSize, 'g', 6) + QStringLiteral("pt\"><b>");
    // The character at the split opens the normal part, so a full stop or newline there is kept
    // but not bold.
    if (stopped)
        html += htmlPart(text.left(split)) + QStringLiteral("</b>") + htmlPart(text.mid(split));
    else
        html += htmlPart(text) + QStringLiteral("</b>");
    html += QStringLiteral("</body></html>");
    return html;
}

void TextBrowserWithHideEventRedirections::render()
{
    if (!m_formatting || m_rendering)
        return;
    m_rendering = true;
    // setHtml() sends the cursor to the start, which would disturb typing, so the position is put
    // back afterwards.
    const int position = textCursor().position();
    QFont f = font();
    f.setPointSizeF(m_pointSize);
    setFont(f);
    const QString text = toPlainText();
    if (!text.isEmpty()) {
        m_renderedWidth = viewport()->width();
        setHtml(renderedHtml(text, QFontMetrics(font()), m_renderedWidth, m_pointSize));
        setFont(f);
        QTextCursor cursor = textCursor();
        // characterCount() includes the final paragraph end: for "abc" it is 4, and the last valid
        // position is 3.
        cursor.setPosition(qMin(position, document()->characterCount() - 1));
        setTextCursor(cursor);
    }
    m_rendering = false;
    // The height may have changed, so the layout is told to ask sizeHint() again.
    updateGeometry();
}

QSize TextBrowserWithHideEventRedirections::sizeHint() const
{
    const QSize base = QTextBrowser::sizeHint();
    const int frame = 2 * frameWidth();
    // With a frame of 2 in all, a document 37.2 high gives 40 and one 950 high gives 400; the next
    // line keeps room for at least one line of text.
    const int height = qMin(qCeil(document()->size().height()) + frame, 400);
    return QSize(base.width(), qMax(height, fontMetrics().height() + frame));
}

void TextBrowserWithHideEventRedirections::focusInEvent(QFocusEvent *event)
{
    // Sent before the base class acts, so the receiver reads the text as it was on entry.
    emit focusChanged(true);
    QTextBrowser::focusInEvent(event);
}

void TextBrowserWithHideEventRedirections::focusOutEvent(QFocusEvent *event)
{
    emit focusChanged(false);
    QTextBrowser::focusOutEvent(event);
}

void TextBrowserWithHideEventRedirections::keyPressEvent(QKeyEvent *event)
{
    const bool controlV = event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier;
    const bool shiftInsert = event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier;
    // Only these exact modifiers are caught; other combinations, and both shortcuts in a read-only
    // view, go to the base class.
    if ((controlV || shiftInsert) && !isReadOnly()) {
        paste();
        render();
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void TextBrowserWithHideEventRedirections::mousePressEvent(QMouseEvent *event)
{
    // The press is kept from the base class, so the selection that the copy action needs is not
    // changed by it.
    if (event->buttons() & Qt::RightButton) {
        m_copy->setEnabled(textCursor().hasSelection());
        m_paste->setEnabled(!isReadOnly());
        // Not exec(): a nested loop here would let the box be deleted under the menu.
        m_menu->popup(event->globalPos());
        event->accept();
        return;
    }
    QTextBrowser::mousePressEvent(event);
}

void TextBrowserWithHideEventRedirections::wheelEvent(QWheelEvent *event)
{
    // The list scrolls, not the note.
    event->ignore();
}

void TextBrowserWithHideEventRedirections::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    // The bold split depends on the width alone. Rendering can change the height and so cause
    // another resize, which ends here because the width is the same.
    if (viewport()->width() != m_renderedWidth)
        render();
}

void TextBrowserWithHideEventRedirections::changeEvent(QEvent *event)
{
    // The menu texts are set by hand, so they have to be fetched again for the new language.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QTextBrowser::changeEvent(event);
}
