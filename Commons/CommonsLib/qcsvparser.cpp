#include "qcsvparser.h"

QCsvParser::QCsvParser(QObject *parent) : QObject(parent)
{
    connect(&m_machine, &CsvParserStateMachine::fieldEnded, this, &QCsvParser::onFieldEnded);
    connect(&m_machine, &CsvParserStateMachine::lineEnded, this, &QCsvParser::onLineEnded);
}

void QCsvParser::parse(const QString &text, QChar separator)
{
    m_machine.reset();
    m_rows.clear();
    m_rows.append(QStringList());
    m_machine.process(text, separator);
    // A last line without its line feed is read as if it had one.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        m_machine.processChar(QLatin1Char('\n'));
}

void QCsvParser::onFieldEnded(const QString &field)
{
    m_rows.last().append(field);
}

void QCsvParser::onLineEnded(const QString &field)
{
    m_rows.last().append(field);
    m_rows.append(QStringList());
}
