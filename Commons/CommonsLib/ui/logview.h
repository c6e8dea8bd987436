#pragma once

#include <QTextCharFormat>
#include <QStringList>
#include <QTextEdit>

// Time-stamped messages of six levels, each line led by a coloured level word, newest at the
// bottom; the oldest lines go once the document reaches its block limit.
class LogView : public QTextEdit
{
    Q_OBJECT
public:
    enum Level { Debug = 0, Info, Warning, Error, Critical, Fatal };

    explicit LogView(QWidget *parent = nullptr);

    // Lines below this level are not written; fatal lines always are.
    int minLevel() const { return m_minLevel; }
    void setMinLevel(int level) { m_minLevel = level; }
    int maxBlocks() const { return m_maxBlocks; }

    // Lines of one level written as one edit: a busy source hands its lines over in bursts, and
    // the view lays itself out and scrolls once per burst instead of once per line.
    void writeLines(Level level, const QStringList &msgs);

public slots:
    void writeDebug(const QString &msg);
    void writeInfo(const QString &msg);
    void writeWarning(const QString &msg);
    void writeError(const QString &msg);
    void writeCritical(const QString &msg);
    void writeFatal(const QString &msg);

private:
    void writeLine(Level level, const QString &msg);
    void trimToMaxBlocks();

    int m_minLevel = 0;
    QTextCharFormat m_messageFormat;
    int m_maxBlocks = 1000;
};
