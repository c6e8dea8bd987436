#include "csvparserstatemachine.h"

#include "csvparserreaddquotedstringstate.h"
#include "csvparserreadunqoutedstringstate.h"
#include "csvparsersignaltransition.h"
#include "csvparserskipspacesstate.h"
#include "csvparserwaitsepstate.h"

CsvParserStateMachine::CsvParserStateMachine(QObject *parent)
    : QObject(parent),
      m_skipSpaces(new CsvParserSkipSpacesState(this)),
      m_readDQuoted(new CsvParserReadDQuotedStringState(this)),
      m_readUnquoted(new CsvParserReadUnqoutedStringState(this)),
      m_waitSep(new CsvParserWaitSepState(this)),
      m_current(m_skipSpaces)
{
    m_skipSpaces->enter();

    // Transitions come first: a signal's receivers run in the order they were connected, so
    // the next state is current before anyone else hears of the signal.
    new CsvParserSignalTransition(m_skipSpaces, SIGNAL(startOfDQoutedString()), m_readDQuoted);
    new CsvParserSignalTransition(m_skipSpaces, SIGNAL(startOfUnqoutedString(QChar)), m_readUnquoted);
    new CsvParserSignalTransition(m_readDQuoted, SIGNAL(fieldEnded(QString)), m_skipSpaces);
    new CsvParserSignalTransition(m_readDQuoted, SIGNAL(lineEnded(QString)), m_skipSpaces);
    new CsvParserSignalTransition(m_readDQuoted, SIGNAL(endAndWaitForSep(QString)), m_waitSep);
    new CsvParserSignalTransition(m_waitSep, SIGNAL(fieldEnded()), m_skipSpaces);
    new CsvParserSignalTransition(m_waitSep, SIGNAL(lineEnded()), m_skipSpaces);
    new CsvParserSignalTransition(m_readUnquoted, SIGNAL(fieldEnded(QString)), m_skipSpaces);
    new CsvParserSignalTransition(m_readUnquoted, SIGNAL(lineEnded(QString)), m_skipSpaces);

    for (CsvParserState *state : {static_cast<CsvParserState *>(m_skipSpaces),
                                  static_cast<CsvParserState *>(m_readDQuoted),
                                  static_cast<CsvParserState *>(m_readUnquoted),
                                  static_cast<CsvParserState *>(m_waitSep)}) {
        connect(state, &CsvParserState::entered, this, &CsvParserStateMachine::onCurrentChildStateChanged);
    }

    connect(m_skipSpaces, &CsvParserSkipSpacesState::fieldEnded, this, &CsvParserStateMachine::onFieldEnded);
    connect(m_skipSpaces, &CsvParserSkipSpacesState::lineEnded, this, &CsvParserStateMachine::onLineEnded);
    connect(m_waitSep, &CsvParserWaitSepState::fieldEnded, this, &CsvParserStateMachine::onFieldEnded);
    connect(m_waitSep, &CsvParserWaitSepState::lineEnded, this, &CsvParserStateMachine::onLineEnded);

    // After its transition, so the state is entered (its text cleared) before the first
    // character is added.
    connect(m_skipSpaces, &CsvParserSkipSpacesState::startOfUnqoutedString, m_readUnquoted,
            &CsvParserReadUnqoutedStringState::addFirstChar);
    // The quoted value waits in waitSep until the separator or the line end delivers it.
    connect(m_readDQuoted, &CsvParserReadDQuotedStringState::endAndWaitForSep, m_waitSep,
            [this](const QString &field) { m_waitSep->setPendingField(field); });

    connect(m_readDQuoted, &CsvParserReadDQuotedStringState::fieldEnded, this, &CsvParserStateMachine::fieldEnded);
    connect(m_readDQuoted, &CsvParserReadDQuotedStringState::lineEnded, this, &CsvParserStateMachine::lineEnded);
    connect(m_readUnquoted, &CsvParserReadUnqoutedStringState::fieldEnded, this, &CsvParserStateMachine::fieldEnded);
    connect(m_readUnquoted, &CsvParserReadUnqoutedStringState::lineEnded, this, &CsvParserStateMachine::lineEnded);

    connect(m_readDQuoted, &CsvParserState::entered, m_readDQuoted, &CsvParserReadDQuotedStringState::reset);
}

void CsvParserStateMachine::restart()
{
    m_current->leave();
    m_current = m_skipSpaces;
    m_skipSpaces->enter();
}

void CsvParserStateMachine::reset()
{
    restart();
}

void CsvParserStateMachine::process(const QString &text, QChar separator)
{
    restart();
    m_separator = separator;
    m_skipSpaces->setSeparator(separator);
    m_readDQuoted->setSeparator(separator);
    m_readUnquoted->setSeparator(separator);
    m_waitSep->setSeparator(separator);
    for (const QChar c : text)
        m_current->processChar(c);
}

void CsvParserStateMachine::processChar(QChar c)
{
    m_current->processChar(c);
}

QString CsvParserStateMachine::pendingFieldOf(QObject *state) const
{
    return state == m_waitSep ? m_waitSep->pendingField() : QString();
}

void CsvParserStateMachine::onFieldEnded()
{
    emit fieldEnded(pendingFieldOf(sender()));
}

void CsvParserStateMachine::onLineEnded()
{
    emit lineEnded(pendingFieldOf(sender()));
}

void CsvParserStateMachine::onCurrentChildStateChanged()
{
    if (auto *state = qobject_cast<CsvParserState *>(sender()))
        m_current = state;
}
