#pragma once

#include <QObject>
#include <QPointer>

class CsvParserState;

// A move of the CSV reader from its source state to a target state; owned by the source.
class CsvParserTransition : public QObject
{
    Q_OBJECT
public:
    CsvParserTransition(CsvParserState *source, CsvParserState *target);

    CsvParserState *source() const { return m_source; }
    CsvParserState *target() const { return m_target; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

protected:
    // Leaves the source and enters the target when the source is active, the transition is
    // enabled and the target still exists.
    void fire();

private:
    CsvParserState *m_source;
    QPointer<CsvParserState> m_target;
    bool m_enabled = true;
};
