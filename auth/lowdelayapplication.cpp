#include "lowdelayapplication.h"

#include <QAbstractSocket>
#include <QEvent>
#include <QSocketNotifier>
#include <QVariant>

namespace {

const char checkedProperty[] = "lowDelayChecked";

// Qt's HTTP client makes its sockets without a parent (an encrypted one holds a plain socket
// as its child); a socket that a server accepted belongs to that server and is left alone.
bool isClientSocket(const QAbstractSocket *socket)
{
    const QObject *outer = socket;
    while (qobject_cast<const QAbstractSocket *>(outer->parent()))
        outer = outer->parent();
    return outer->parent() == nullptr;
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
