/*
 * Replaces Qt's message handler and gathers message texts in one static list, because a handler is
 * a plain function with no object. Captures alive together therefore share that list, and creating
 * another empties it. The mutex is needed since messages can come from several threads.
 */
#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects the program's debug output for the life of the object.
class MessageCapture
{
public:
    MessageCapture()
    {
        clear();
        m_previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    // Puts back the handler found at construction, so nested captures must end in reverse order.
    ~MessageCapture() { qInstallMessageHandler(m_previous); }

    QStringList lines() const
    {
        QMutexLocker lock(&mutex());
        return captured();
    }
    QString all() const { return lines().join(QLatin1Char('\n')); }
    void clear()
    {
        QMutexLocker lock(&mutex());
        captured().clear();
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker lock(&mutex());
        captured().append(text);
    }
    static QStringList &captured()
    {
        static QStringList list;
        return list;
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }

    QtMessageHandler m_previous;
};
