#pragma once

#include <QByteArray>

// Writes raw bytes to a loopback port and collects the answer without blocking the thread, so
// that a fake peer living in the same thread keeps running. Stops when the peer closes, when
// one whole response (by its Content-Length) has arrived, or after the time-out.
class RawHttpClient
{
public:
    static QByteArray exchange(quint16 port, const QByteArray &bytes, int timeoutMs = 5000);

    // The status code of the first response in the bytes, 0 when there is none.
    static int status(const QByteArray &response);
    // A header value of the first response in the bytes.
    static QByteArray header(const QByteArray &response, const QByteArray &name);
    // The body of the first response (what follows the head).
    static QByteArray body(const QByteArray &response);
    // A response is whole when its head has arrived and the body has its announced length.
    static bool isComplete(const QByteArray &response);
};
