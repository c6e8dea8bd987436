#include "csvparserstate.h"

CsvParserState::CsvParserState(QObject *parent) : QObject(parent) {}

void CsvParserState::enter()
{
    if (m_active)
        return;
    m_active = true;
    onEntry();
    emit entered();
}

void CsvParserState::leave()
{
    if (!m_active)
        return;
    m_active = false;
    onExit();
    emit leaved();
}
