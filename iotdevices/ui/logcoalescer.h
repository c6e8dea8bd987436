#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class LogView;

// Hands the info lines of a busy source to a log at most once per period: a device sending a
// thousand values a second would otherwise keep the GUI thread laying out log lines. A burst
// shows its first lines and its last one, with the count of those left out between them.
class LogCoalescer : public QObject
{
    Q_OBJECT
public:
    static constexpr int periodMs = 100;
    static constexpr int linesPerPeriod = 3;

    explicit LogCoalescer(LogView *log, QObject *parent = nullptr);

public slots:
    void addInfo(const QByteArray &line);
    void flush();

private:
    QPointer<LogView> m_log;
    QByteArrayList m_pending;
    int m_skipped = 0;
    QTimer m_timer;
};
