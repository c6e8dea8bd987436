#pragma once

#include <QHash>
#include <QString>

// Which operations of a test double fail, and how often each was called. Operations are the
// double's own enum values. A failing operation keeps failing until it is cleared.
class FaultPlan
{
public:
    // Operation `op` fails with `text` once `after` further calls have succeeded.
    void failOn(int op, const QString &text = QStringLiteral("refused by the test"), int after = 0)
    {
        m_faults.insert(op, Fault{text, after});
    }
    void clear(int op) { m_faults.remove(op); }
    void clear() { m_faults.clear(); }

    // Counts the call; true when it is to fail.
    bool refuses(int op)
    {
        ++m_calls[op];
        auto it = m_faults.find(op);
        if (it == m_faults.end())
            return false;
        if (it->after > 0) {
            --it->after;
            return false;
        }
        return true;
    }
    QString text(int op) const { return m_faults.value(op).text; }

    int calls(int op) const { return m_calls.value(op); }
    void resetCalls() { m_calls.clear(); }

private:
    struct Fault
    {
        QString text;
        int after = 0;
    };
    QHash<int, Fault> m_faults;
    QHash<int, int> m_calls;
};
