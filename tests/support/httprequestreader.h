#pragma once

#include "fakehttprequest.h"

// Frames HTTP/1.1 requests out of the bytes of one connection: request line, headers, and a
// body by Content-Length or chunked transfer coding. Hostile input (oversized heads or bodies,
// broken lengths, garbage request lines) stops the reader with the status to answer.
class HttpRequestReader
{
public:
    explicit HttpRequestReader(int maxHeadBytes = 64 * 1024,
                               qint64 maxBodyBytes = qint64(256) * 1024 * 1024);

    void feed(const QByteArray &bytes);
    // Takes the next complete request; false when none is complete (or the input is bad).
    bool next(FakeHttpRequest &request);

    // 0 while the input is sound; otherwise the status to answer before closing (400, 413,
    // 431, 501). Once set, nothing more is read.
    int errorStatus() const { return m_errorStatus; }
    QByteArray errorText() const { return m_errorText; }

    // Bytes received but not framed as a request (the start of a tunnel after CONNECT).
    QByteArray takeUnread();

private:
    bool parseHead(int headEnd);
    bool readChunked();
    bool fail(int status, const QByteArray &text);

    enum State { Head, FixedBody, ChunkedBody };

    int m_maxHeadBytes;
    qint64 m_maxBodyBytes;
    QByteArray m_buffer;
    State m_state = Head;
    FakeHttpRequest m_current;
    qint64 m_bodyLength = 0;
    int m_errorStatus = 0;
    QByteArray m_errorText;
};
