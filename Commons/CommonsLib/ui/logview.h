#pragma once

#include <QTextCharFormat>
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

public slots:
    void writeDebug(const QString &msg);
    void writeInfo(const QString &msg);
    void writeWarning(const QString &msg);
    void writeError(const QString &msg);
    void writeCritical(const QString &msg);
    void writeFatal(const QString &msg);

private:
    void writeLine(Level level, const QString &msg);

    int m_minLevel = 0;
    QTextCharFormat m_messageFormat;
    int m_maxBlocks = 1000;
};
