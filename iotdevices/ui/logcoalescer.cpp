#include "logcoalescer.h"

#include "logview.h"

#include <QStringList>

LogCoalescer::LogCoalescer(LogView *log, QObject *parent) : QObject(parent), m_log(log)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(periodMs);
    connect(&m_timer, &QTimer::timeout, this, &LogCoalescer::flush);
}

void LogCoalescer::addInfo(const QByteArray &line)
{
    if (m_pending.size() < linesPerPeriod) {
        m_pending.append(line);
    } else {
        // The newest line stays last; the one it replaces is counted.
        if (m_pending.size() == linesPerPeriod) {
            m_pending.append(line);
        } else {
            m_pending.last() = line;
            ++m_skipped;
        }
    }
    if (!m_timer.isActive())
        m_timer.start();
}

void LogCoalescer::flush()
{
    m_timer.stop();
    if (!m_log) {
        m_pending.clear();
        m_skipped = 0;
        return;
    }
    // One edit for the whole burst: each edit costs the log a layout pass.
    QStringList lines;
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_skipped > 0 && i == m_pending.size() - 1)
            lines.append(QStringLiteral("... %1 more lines ...").arg(m_skipped));
        lines.append(QString::fromUtf8(m_pending.at(i)));
    }
    m_log->writeLines(LogView::Info, lines);
    m_pending.clear();
    m_skipped = 0;
}
