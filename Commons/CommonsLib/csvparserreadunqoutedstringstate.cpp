#include "csvparserreadunqoutedstringstate.h"

CsvParserReadUnqoutedStringState::CsvParserReadUnqoutedStringState(QObject *parent)
    : CsvParserState(parent)
{
}

void CsvParserReadUnqoutedStringState::processChar(QChar c)
{
    if (c == m_separator)
        emit fieldEnded(m_text);
    else if (c == QLatin1Char('\n'))
        emit lineEnded(m_text);
    else
        m_text.append(c);
}

void CsvParserReadUnqoutedStringState::reset()
{
    m_text.clear();
}

void CsvParserReadUnqoutedStringState::addFirstChar(QChar c)
{
    m_text.append(c);
}

void CsvParserReadUnqoutedStringState::onEntry()
{
    m_text.clear();
}
