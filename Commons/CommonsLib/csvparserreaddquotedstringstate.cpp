#include "csvparserreaddquotedstringstate.h"

CsvParserReadDQuotedStringState::CsvParserReadDQuotedStringState(QObject *parent)
    : CsvParserState(parent)
{
}

void CsvParserReadDQuotedStringState::processChar(QChar c)
{
    if (c == QLatin1Char('"')) {
        if (m_quoteSeen)
            m_text.append(c);
        m_quoteSeen = !m_quoteSeen;
        return;
    }
    if (!m_quoteSeen) {
        m_text.append(c);
        return;
    }
    // The quote seen last closed the field.
    if (c == m_separator)
        emit fieldEnded(m_text);
    else if (c == QLatin1Char('\n'))
        emit lineEnded(m_text);
    else
        emit endAndWaitForSep(m_text);
}

void CsvParserReadDQuotedStringState::reset()
{
    m_quoteSeen = false;
    m_text.clear();
}

void CsvParserReadDQuotedStringState::onEntry()
{
    m_text.clear();
}
