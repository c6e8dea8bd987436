#include "lowdelayapplication.h"

#include <QAbstractSocket>
#include <QEvent>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QVariant>

namespace {

const char checkedProperty[] = "lowDelayChecked";

// The sockets that a server accepted belong to it (and keep an ordinary server's timing);
// every other TCP socket connects out: Qt's HTTP client's own, the plain socket inside an
// encrypted one, the socket of a proxy engine.
bool isClientSocket(const QAbstractSocket *socket)
{
    for (const QObject *o = socket->parent(); o; o = o->parent()) {
        if (qobject_cast<const QTcpServer *>(o))
            return false;
    }
    return true;
}

} // namespace

void LowDelaySockets::prepare(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::SockAct)
        return;
    auto *notifier = qobject_cast<QSocketNotifier *>(receiver);
    if (!notifier || !notifier->parent())
        return;
    // A notifier belongs to the socket engine, the engine to its socket.
    auto *socket = qobject_cast<QAbstractSocket *>(notifier->parent()->parent());
    if (!socket || socket->socketType() != QAbstractSocket::TcpSocket
        || socket->property(checkedProperty).isValid())
        return;
    socket->setProperty(checkedProperty, true);
    if (isClientSocket(socket))
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}
