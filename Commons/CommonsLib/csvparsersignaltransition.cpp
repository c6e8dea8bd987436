#include "csvparsersignaltransition.h"

#include "csvparserstate.h"

CsvParserSignalTransition::CsvParserSignalTransition(CsvParserState *source, const char *signal,
                                                     CsvParserState *target)
    : CsvParserTransition(source, target)
{
    connect(source, signal, this, SLOT(onSignal()));
}

void CsvParserSignalTransition::onSignal()
{
    fire();
}
