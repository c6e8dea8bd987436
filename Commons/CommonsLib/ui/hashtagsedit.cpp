/*
 * Edits a comma-separated line of hashtags and offers known tags that match in a popup below it.
 * Typing, cursor moves, clicks and focus lead to updatePopup, which takes the text from the last
 * comma to the cursor as the token and lists the known tags starting with it. Choosing one
 * replaces the token and opens the next with ",#". When the field loses focus to something other
 * than the popup, or is hidden or closed, a short timer closes the popup.
 */
#include "hashtagsedit.h"

#include "popuplistwidget.h"
#include "tracelog.h"

#include <QDebug>
#include <QKeyEvent>
#include <QSet>
#include <QTimer>

#include <algorithm>

HashtagsEdit::HashtagsEdit(QWidget *parent) : QLineEdit(parent)
{
    m_popup = new PopupListWidget(this);
    m_popup->hide();
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(40);
    connect(m_closeTimer, &QTimer::timeout, m_popup, &QWidget::close);
    connect(this, &QLineEdit::textEdited, this, &HashtagsEdit::onTextEdited);
    connect(this, &QLineEdit::cursorPositionChanged, this, &HashtagsEdit::onCursorPositionChanged);
    connect(m_popup, &QListWidget::itemClicked, this, &HashtagsEdit::onPopupItemActivated);
    connect(m_popup, &QListWidget::itemActivated, this, &HashtagsEdit::onPopupItemActivated);
    // Runs after the connections, but without focus the cursor handler leaves the popup alone.
    setText(QStringLiteral("#"));
}

void HashtagsEdit::setHashtags(const QStringList &hashtags)
{
    QStringList tags;
    for (const QString &tag : hashtags) {
        if (!tag.isEmpty())
            tags << tag;
    }
    // The tags "#a" and "#b" become "#a,#b,#"; the last "#" begins the next tag and is dropped
    // again by hashtags().
    setText(tags.isEmpty() ? QStringLiteral("#") : tags.join(QLatin1Char(',')) + QStringLiteral(",#"));
}

// The text "b, #a,,#b,#" gives "#a" and "#b": parts are trimmed, a missing "#" is added, and bare
// "#" and duplicates fall away. Sorting is needed because a QSet has no order.
QStringList HashtagsEdit::hashtags() const
{
    QSet<QString> unique;
    const QStringList parts = text().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        if (!part.isEmpty() && !part.startsWith(QLatin1Char('#')))
            part.prepend(QLatin1Char('#'));
        if (!part.isEmpty() && part != QLatin1String("#"))
            unique.insert(part);
    }
    QStringList tags(unique.cbegin(), unique.cend());
    std::sort(tags.begin(), tags.end());
    return tags;
}

void HashtagsEdit::onTextEdited(const QString &)
{
    if (hasFocus())
        updatePopup();
}

void HashtagsEdit::onCursorPositionChanged(int, int)
{
    if (hasFocus())
        updatePopup();
}

void HashtagsEdit::updatePopup()
{
    qCDebug(lumenhallTrace) << "updatePopup";
    if (!hasFocus()) {
        m_popup->close();
        return;
    }
    // With the cursor after "#ba" in "#foo,#bar" the token is "#ba". It is not trimmed, so a space
    // after the comma closes the popup.
    QString token = text().left(cursorPosition());
    const int comma = token.lastIndexOf(QLatin1Char(','));
    if (comma >= 0)
        token = token.mid(comma + 1);
    if (!token.startsWith(QLatin1Char('#'))) {
        qCDebug(lumenhallTrace) << "close popup";
        m_popup->close();
        return;
    }
    m_popup->clear();
    for (const QString &known : qAsConst(m_knownHashtags)) {
        if (known.startsWith(token))
            m_popup->addItem(known);
    }
    if (m_popup->count() > 0) {
        m_popup->move(mapToGlobal(QPoint(0, height() + 4)));
        m_popup->show();
        // Typing has to go on in the field even if showing the popup took the focus.
        setFocus();
    } else {
        m_popup->close();
    }
}

void HashtagsEdit::onPopupItemActivated(QListWidgetItem *item)
{
    qCDebug(lumenhallTrace) << "onPopupItemActivated";
    if (!item)
        return;
    const QString all = text();
    const int cursor = cursorPosition();
    QString head = all.left(cursor);
    const QString tail = all.mid(cursor + 1);
    const int hash = head.lastIndexOf(QLatin1Char('#'));
    if (hash < 0)
        return;
    // Choosing "#blue" with the cursor at the end of "#a,#b" gives "#a,#blue,#" and puts the
    // cursor at 10, after the new "#".
    head = head.left(hash) + item->text() + QStringLiteral(",#");
    const int newCursor = head.length();
    setText(head + tail);
    // setText moves the cursor to the end, so it is put back after the inserted tag.
    setCursorPosition(newCursor);
    updatePopup();
}

// A typed comma also starts the next tag. Up, Down, Return and Escape serve the popup and do not
// reach QLineEdit, even while the popup is hidden.
void HashtagsEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Comma:
        insert(QStringLiteral(",#"));
        updatePopup();
        return;
    case Qt::Key_Up:
        if (m_popup->isVisible() && m_popup->currentRow() > 0)
            m_popup->setCurrentRow(m_popup->currentRow() - 1);
        return;
    case Qt::Key_Down:
        // With no current row (-1), Down selects row 0.
        if (m_popup->isVisible() && m_popup->currentRow() < m_popup->count() - 1)
            m_popup->setCurrentRow(m_popup->currentRow() + 1);
        return;
    case Qt::Key_Return:
        if (m_popup->isVisible() && m_popup->currentItem())
            onPopupItemActivated(m_popup->currentItem());
        return;
    case Qt::Key_Escape:
        if (m_popup->isVisible())
            m_popup->close();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

// Selects the tag under the mouse with its trailing comma: a double click at position 1 of
// "#ab,#cd" selects "#ab,".
void HashtagsEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    qCDebug(lumenhallTrace) << "Mouse dclick event";
    const QString all = text();
    const int cursor = cursorPositionAt(event->pos());
    // A click behind the last character gives a cursor equal to the length, one past the last
    // index. In an empty text this becomes -1, which lastIndexOf would count from the end.
    const int from = qMin(cursor, all.length() - 1);
    int start = from >= 0 ? all.lastIndexOf(QLatin1Char('#'), from) : -1;
    if (start < 0)
        start = 0;
    int end = all.indexOf(QLatin1Char(','), cursor);
    end = end < 0 ? all.length() : end + 1;
    setSelection(start, end - start);
}

void HashtagsEdit::mousePressEvent(QMouseEvent *event)
{
    qCDebug(lumenhallTrace) << "Mouse press event";
    QLineEdit::mousePressEvent(event);
    if (hasFocus())
        updatePopup();
}

void HashtagsEdit::focusInEvent(QFocusEvent *event)
{
    qCDebug(lumenhallTrace) << "Focus in event";
    QLineEdit::focusInEvent(event);
    if (hasFocus())
        updatePopup();
}

void HashtagsEdit::focusOutEvent(QFocusEvent *event)
{
    qCDebug(lumenhallTrace) << "Focus out event";
    QLineEdit::focusOutEvent(event);
    // Focus that moved into the popup means a choice is being made there, so it stays open.
    if (m_popup->hasFocus())
        return;
    qCDebug(lumenhallTrace) << "Close popup in timer";
    m_closeTimer->start();
}

void HashtagsEdit::showEvent(QShowEvent *event)
{
    qCDebug(lumenhallTrace) << "Show event";
    QLineEdit::showEvent(event);
    // Checks the focus itself; a field shown without it closes the popup.
    updatePopup();
}

void HashtagsEdit::hideEvent(QHideEvent *event)
{
    qCDebug(lumenhallTrace) << "Hide event";
    QLineEdit::hideEvent(event);
    m_closeTimer->start();
}

void HashtagsEdit::closeEvent(QCloseEvent *event)
{
    qCDebug(lumenhallTrace) << "Close event";
    QLineEdit::closeEvent(event);
    m_closeTimer->start();
}
