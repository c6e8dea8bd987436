#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Times the steps of a long operation and writes their durations to the debug log: start with
// a title and the step labels, mark once at the start and once at the end of every step, then
// print.
class Benchmark
{
public:
    using Clock = std::function<QDateTime()>;

    Benchmark();
    ~Benchmark();

    void start(const QString &title, const QStringList &stepLabels);
    // Ignored before start and once every label has its mark.
    void mark();
    void print() const;

    int count() const { return m_count; }
    // The system's UTC time unless set; tests set a clock of their own.
    void setClock(Clock clock);

private:
    Q_DISABLE_COPY(Benchmark)

    int m_count = 0;
    std::unique_ptr<QDateTime[]> m_marks;
    QStringList m_labels;
    Clock m_clock;
};
