#include "jsexecscript.h"

#include "jsexecscriptcallback.h"

#include <QEventLoop>
#include <QPointer>
#include <QSharedPointer>
#include <QTimer>
#include <QWebEnginePage>

JsExecScript::JsExecScript(QObject *parent) : QObject(parent) {}

JsExecScript::~JsExecScript()
{
    if (m_loop)
        m_loop->quit();
}

QVariant JsExecScript::exec(QWebEnginePage *page, const QString &script, bool excludeUserInput)
{
    // One loop and one result per object: a nested call must not end the outer wait or
    // overwrite its value.
    if (m_loop)
        return QVariant();
    m_result = QVariant();
    if (!page)
        return QVariant();

    QSharedPointer<JsExecScriptCallback> relay(new JsExecScriptCallback);
    connect(relay.data(), &JsExecScriptCallback::returnValue, this, &JsExecScript::onReturnValue);

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(page, &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
    connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);

    QPointer<JsExecScript> alive(this);
    m_loop = &loop;
    m_answered = false;
    page->runJavaScript(script, [relay](const QVariant &value) { emit relay->returnValue(value); });
    // A quit before the loop runs would be lost, so a value delivered at once skips the wait.
    if (!m_answered) {
        timeout.start(m_timeoutMsecs);
        loop.exec(excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    }
    if (!alive)
        return QVariant();
    m_loop = nullptr;
    // A value that arrives after the wait ended belongs to no call.
    disconnect(relay.data(), nullptr, this, nullptr);
    return m_result;
}

void JsExecScript::onReturnValue(const QVariant &val)
{
    if (!m_loop)
        return;
    m_result = val;
    m_answered = true;
    m_loop->quit();
}
