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
    if (level < m_minLevel && level != Fatal)
        return;
    const LevelLook &look = levelLooks[level];
    const QString prefix = QStringLiteral("<font color=\"%1\">%2%3: </font>")
                               .arg(QLatin1String(look.colour), QLatin1String(look.word),
                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(prefix);
    cursor.setCharFormat(m_messageFormat);
    // Plain text: markup in a message is shown as typed.
    cursor.insertText(msg);
    cursor.insertBlock();

    // The empty block after the last line counts, so at most maxBlocks - 2 lines stay.
    while (document()->blockCount() >= m_maxBlocks) {
        QTextCursor first(document());
        first.movePosition(QTextCursor::Start);
        first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        first.removeSelectedText();
    }
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}
