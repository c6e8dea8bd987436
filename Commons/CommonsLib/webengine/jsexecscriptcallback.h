#pragma once

#include <QObject>
#include <QVariant>

// Carries one script result from the web engine's callback to the runner that waits for it;
// the callback owns it through a shared pointer, so it lives as long as the engine holds it.
class JsExecScriptCallback : public QObject
{
    Q_OBJECT
signals:
    void returnValue(const QVariant &val);
};
