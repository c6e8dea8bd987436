#include "csvparserwaitsepstate.h"

CsvParserWaitSepState::CsvParserWaitSepState(QObject *parent) : CsvParserState(parent) {}

void CsvParserWaitSepState::processChar(QChar c)
{
    if (c == m_separator)
        emit fieldEnded();
    else if (c == QLatin1Char('\n'))
        emit lineEnded();
}
