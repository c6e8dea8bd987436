#include "csvparserskipspacesstate.h"

CsvParserSkipSpacesState::CsvParserSkipSpacesState(QObject *parent) : CsvParserState(parent) {}

void CsvParserSkipSpacesState::processChar(QChar c)
{
    // Spaces are tested before the separator, so a space or tab separator is skipped too.
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
        return;
    if (c == m_separator)
        emit fieldEnded();
    else if (c == QLatin1Char('\n'))
        emit lineEnded();
    else if (c == QLatin1Char('"'))
        emit startOfDQoutedString();
    else
        emit startOfUnqoutedString(c);
}
