#include "logview.h"

#include <QDateTime>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

struct LevelLook
{
    const char *colour;
    const char *word;
};

const LevelLook levelLooks[] = {
    {"#000000", "DEBUG "},  {"#00cc00", "INFO "},  {"#0000aa", "WARN: "},
    {"#0000ff", "ERROR: "}, {"#bb0000", "CRIT: "}, {"#ff0000", "FATAL: "},
};

} // namespace

LogView::LogView(QWidget *parent) : QTextEdit(parent)
{
    document()->setUndoRedoEnabled(false);
    m_messageFormat = currentCharFormat();
    m_messageFormat.setForeground(QBrush(Qt::black, Qt::SolidPattern));
}

void LogView::writeDebug(const QString &msg) { writeLine(Debug, msg); }
void LogView::writeInfo(const QString &msg) { writeLine(Info, msg); }
void LogView::writeWarning(const QString &msg) { writeLine(Warning, msg); }
void LogView::writeError(const QString &msg) { writeLine(Error, msg); }
void LogView::writeCritical(const QString &msg) { writeLine(Critical, msg); }
void LogView::writeFatal(const QString &msg) { writeLine(Fatal, msg); }

void LogView::writeLine(Level level, const QString &msg)
{
    writeLines(level, QStringList{msg});
}

void LogView::writeLines(Level level, const QStringList &msgs)
{
    if ((level < m_minLevel && level != Fatal) || msgs.isEmpty())
        return;
    const LevelLook &look = levelLooks[level];
    QTextCharFormat prefixFormat = m_messageFormat;
    prefixFormat.setForeground(QBrush(QColor(QLatin1String(look.colour)), Qt::SolidPattern));
    const QString prefix = QLatin1String(look.word)
                           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"))
                           + QStringLiteral(": ");
    // Lines that would be trimmed at once are not written at all.
    const int keep = qMax(1, m_maxBlocks - 2);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    for (int i = qMax(0, int(msgs.size()) - keep); i < msgs.size(); ++i) {
        cursor.insertText(prefix, prefixFormat);
        // Plain text: markup in a message is shown as typed.
        cursor.insertText(msgs.at(i), m_messageFormat);
        cursor.insertBlock();
    }
    trimToMaxBlocks();
    cursor.endEditBlock();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

void LogView::trimToMaxBlocks()
{
    // The empty block after the last line counts, so at most maxBlocks - 2 lines stay.
    const int excess = document()->blockCount() - m_maxBlocks + 1;
    if (excess <= 0)
        return;
    QTextCursor first(document());
    first.movePosition(QTextCursor::Start);
    first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
    first.removeSelectedText();
}
