#pragma once

#include <QChar>
#include <QObject>
#include <QString>

class CsvParserState;
class CsvParserSkipSpacesState;
class CsvParserReadDQuotedStringState;
class CsvParserReadUnqoutedStringState;
class CsvParserWaitSepState;

// The CSV reader's four states and their transitions; it feeds characters to the current
// state and announces every finished field and line end.
class CsvParserStateMachine : public QObject
{
    Q_OBJECT
public:
    explicit CsvParserStateMachine(QObject *parent = nullptr);

    void reset();
    void process(const QString &text, QChar separator);
    // One more character after the text of the last process call, in the same state.
    void processChar(QChar c);

signals:
    void fieldEnded(const QString &str);
    void lineEnded(const QString &str);

private slots:
    void onFieldEnded();
    void onLineEnded();
    void onCurrentChildStateChanged();

private:
    void restart();
    QString pendingFieldOf(QObject *state) const;

    QChar m_separator{QLatin1Char(',')};
    CsvParserSkipSpacesState *m_skipSpaces;
    CsvParserReadDQuotedStringState *m_readDQuoted;
    CsvParserReadUnqoutedStringState *m_readUnquoted;
    CsvParserWaitSepState *m_waitSep;
    CsvParserState *m_current;
};
