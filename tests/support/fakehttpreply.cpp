/*
 * Builds scripted HTTP answers: the static functions create a reply, and the with... functions
 * change it and return it for chaining. Headers are kept in a list, so adding a name twice keeps
 * both entries.
 */
#include "fakehttpreply.h"

FakeHttpReply FakeHttpReply::text(int status, const QByteArray &body,
                                  const QByteArray &contentType)
{
    FakeHttpReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append({"Content-Type", contentType});
    return reply;
}

FakeHttpReply FakeHttpReply::xml(const QByteArray &body, int status)
{
    return text(status, body, "application/xml; charset=utf-8");
}

// Goes through text(), which puts Content-Type first in the list.
FakeHttpReply FakeHttpReply::json(const QByteArray &body, int status)
{
    return text(status, body, "application/json; charset=utf-8");
}

FakeHttpReply FakeHttpReply::noAnswer()
{
    FakeHttpReply reply;
    reply.silent = true;
    return reply;
}

FakeHttpReply &FakeHttpReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

FakeHttpReply &FakeHttpReply::withLatency(int ms)
{
    latencyMs = ms;
    return *this;
}

// The first match wins, so after text() a Content-Type added by withHeader() is not the one
// returned. A missing header gives an empty array.
QByteArray FakeHttpReply::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}
