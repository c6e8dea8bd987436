#pragma once

#include <QObject>
#include <QVariant>

class QEventLoop;
class QWebEnginePage;

// Runs a script in a web page and waits in a local event loop for its value, so that the
// caller sees a synchronous call.
class JsExecScript : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMsecs = 30000;

    explicit JsExecScript(QObject *parent = nullptr);
    ~JsExecScript() override;

    // The value of the script's last expression as the engine converts it. Invalid when the
    // script gives none, fails or throws, when the page or its render process goes away or
    // this object is destroyed during the wait, after the time-out, and at once for a call
    // made while another call of this object waits.
    QVariant exec(QWebEnginePage *page, const QString &script, bool excludeUserInput);

    // Longest wait for a value; a page caught in an endless loop never answers.
    int timeoutMsecs() const { return m_timeoutMsecs; }
    void setTimeoutMsecs(int msecs) { m_timeoutMsecs = msecs; }
    bool isWaiting() const { return m_loop != nullptr; }

public slots:
    void onReturnValue(const QVariant &val);

private:
    // The wait under way. The loop lives on the waiting call's stack, not in this object, so
    // that destroying the object during the wait leaves the call a loop to return from.
    QEventLoop *m_loop = nullptr;
    QVariant m_result;
    bool m_answered = false;
    int m_timeoutMsecs = defaultTimeoutMsecs;
};
