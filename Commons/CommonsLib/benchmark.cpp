#include "benchmark.h"

#include "tracelog.h"

#include <QDebug>

Benchmark::Benchmark() : m_clock(&QDateTime::currentDateTimeUtc) {}

Benchmark::~Benchmark() = default;

void Benchmark::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(&QDateTime::currentDateTimeUtc);
}

void Benchmark::start(const QString &title, const QStringList &stepLabels)
{
    m_labels = QStringList{title} + stepLabels;
    m_count = 0;
    m_marks.reset(new QDateTime[size_t(m_labels.size())]);
}

void Benchmark::mark()
{
    if (!m_marks || m_count >= m_labels.size())
        return;
    m_marks[size_t(m_count)] = m_clock().toUTC();
    ++m_count;
}

void Benchmark::print() const
{
    if (m_labels.isEmpty())
        return;
    // Step tables are traces: written only when the trace category is switched on.
    if (!lumenhallTrace().isDebugEnabled())
        return;
    qCDebug(lumenhallTrace) << "Benchmark: " << m_labels.first();
    for (int i = 1; i < m_labels.size() && i < m_count; ++i) {
        const qint64 ms = m_marks[size_t(i - 1)].msecsTo(m_marks[size_t(i)]);
        qCDebug(lumenhallTrace) << m_labels.at(i) << ": " << QString::number(double(ms) / 1000.0, 'f', 3);
    }
}
