#pragma once

#include "fakehttprequest.h"

// What a route of the fake service answers. Content-Length is always added by the service.
struct FakeHttpReply
{
    int status = 200;
    HttpHeaderList headers;
    QByteArray body;
    int latencyMs = -1;          // delay before the answer; -1 takes the route's
    bool silent = false;         // never answer; the connection stays open
    bool hangUp = false;         // close the connection without an answer
    bool closeConnection = false; // answer, then close the connection
    // >= 0: announce the whole body's length, send only this many bytes of it and close, as a
    // peer that breaks off midway
    int cutAfter = -1;
    // >= 0: announce the whole body's length, send only this many bytes of it and then nothing
    // more, keeping the connection open, as a transfer that never ends
    int stallAfter = -1;
    // > 0: after the body, this many more bytes ("x") go out piece by piece as the peer takes
    // them, never held at once: a body of any size. Content-Length announces them when
    // streamLength is true; otherwise nothing says the length and the close ends the body.
    qint64 streamBytes = 0;
    bool streamLength = true;

    static FakeHttpReply text(int status, const QByteArray &body,
                              const QByteArray &contentType = "text/plain; charset=utf-8");
    static FakeHttpReply xml(const QByteArray &body, int status = 200);
    static FakeHttpReply json(const QByteArray &body, int status = 200);
    static FakeHttpReply noAnswer();

    FakeHttpReply &withHeader(const QByteArray &name, const QByteArray &value);
    FakeHttpReply &withLatency(int ms);
    QByteArray header(const QByteArray &name) const;
};
