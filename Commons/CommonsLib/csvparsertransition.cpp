#include "csvparsertransition.h"

#include "csvparserstate.h"

CsvParserTransition::CsvParserTransition(CsvParserState *source, CsvParserState *target)
    : QObject(source), m_source(source), m_target(target)
{
}

void CsvParserTransition::fire()
{
    if (!m_source->isActive() || !m_enabled || !m_target)
        return;
    m_source->leave();
    m_target->enter();
}
