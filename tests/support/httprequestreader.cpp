/*
 * Cuts a connection's byte stream into requests, however the bytes were split on arrival. feed()
 * gathers them in one buffer, and next() moves through a small state machine: parseHead() consumes
 * the head and chooses the kind of body, then the body is taken whole or decoded by readChunked().
 * The state and the half-built request survive between calls, so a false without an error status
 * means more bytes are needed. The caller repeats next() until it returns false, since one feed()
 * may complete several requests.
 */
#include "httprequestreader.h"

namespace {

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                        || QByteArray("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// A decimal length without sign, spaces or overflow; -1 when it is none.
qint64 decimalLength(const QByteArray &text)
{
    // Eighteen digits reach at most 999,999,999,999,999,999, which fits a qint64, so the
    // multiplication below cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

HttpRequestReader::HttpRequestReader(int maxHeadBytes, qint64 maxBodyBytes)
    : m_maxHeadBytes(maxHeadBytes), m_maxBodyBytes(maxBodyBytes)
{
}

void HttpRequestReader::feed(const QByteArray &bytes)
{
    // After an error the bytes are dropped, so the buffer does not grow on a connection that is
    // about to close.
    if (!m_errorStatus)
        m_buffer.append(bytes);
}

QByteArray HttpRequestReader::takeUnread()
{
    QByteArray rest;
    rest.swap(m_buffer);
    return rest;
}

// Returns false so that callers can stop with "return fail(...)". The status is never reset, which
// makes the first error final.
bool HttpRequestReader::fail(int status, const QByteArray &text)
{
    m_errorStatus = status;
    m_errorText = text;
    m_buffer.clear();
    return false;
}

bool HttpRequestReader::next(FakeHttpRequest &request)
{
    if (m_errorStatus)
        return false;
    // Skipped when an earlier call already consumed the head and is still waiting for the body.
    if (m_state == Head) {
        // Blank lines between requests are tolerated, as RFC 9112 asks.
        while (m_buffer.startsWith("\r\n"))
            m_buffer.remove(0, 2);
        // A request line starts with a method; anything else (a TLS hello sent to this plain
        // peer) is refused at once instead of waiting for a head that never comes.
        if (!m_buffer.isEmpty() && !isToken(m_buffer.left(1)))
            return fail(400, "not an HTTP request");
        const int headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // Checked without the end of the head in sight, so that a head that never ends cannot
            // fill the memory.
            if (m_buffer.size() > m_maxHeadBytes)
                return fail(431, "request head too large");
            return false;
        }
        if (headEnd > m_maxHeadBytes)
            return fail(431, "request head too large");
        if (!parseHead(headEnd))
            return false;
    }
    if (m_state == FixedBody) {
        if (m_buffer.size() < m_bodyLength)
            return false;
        m_current.body = m_buffer.left(int(m_bodyLength));
        m_buffer.remove(0, int(m_bodyLength));
    } else if (m_state == ChunkedBody) {
        if (!readChunked())
            return false;
    }
    // Back to Head with an empty request, because the buffer may already hold the start of the
    // next one.
    m_state = Head;
    request = m_current;
    m_current = FakeHttpRequest();
    return true;
}

bool HttpRequestReader::parseHead(int headEnd)
{
    const QByteArray head = m_buffer.left(headEnd);
    // Drops the head and its blank line, so the buffer now starts at the body.
    m_buffer.remove(0, headEnd + 4);
    const QList<QByteArray> lines = head.split('\n');

    QByteArray requestLine = lines.first();
    if (requestLine.endsWith('\r'))
        requestLine.chop(1);
    const QList<QByteArray> parts = requestLine.split(' ');
    // Exactly one space may separate the parts: "GET  / HTTP/1.1" with two spaces splits into four
    // and is refused.
    if (parts.size() != 3 || !isToken(parts[0]) || parts[1].isEmpty()
        || !parts[2].startsWith("HTTP/1."))
        return fail(400, "malformed request line");

    FakeHttpRequest r;
    r.method = parts[0];
    r.target = parts[1];
    r.version = parts[2];
    for (int i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const int colon = line.indexOf(':');
        // This refuses a line with no colon or an empty name, and also a space before the colon or
        // a folded continuation line, since a space is no token character.
        if (colon <= 0 || !isToken(line.left(colon)))
            return fail(400, "malformed header line");
        // Leading whitespace is not part of the value; trailing bytes are kept as sent, so a
        // test sees "Bearer " as the client wrote it.
        QByteArray value = line.mid(colon + 1);
        while (value.startsWith(' ') || value.startsWith('\t'))
            value.remove(0, 1);
        r.headers.append({line.left(colon), value});
    }

    const QUrl url = QUrl::fromEncoded(r.target);
    r.path = url.path(QUrl::FullyDecoded);
    if (r.path.isEmpty())
        r.path = QStringLiteral("/");
    r.query = QUrlQuery(url);

    const QByteArray coding = r.header("Transfer-Encoding").trimmed().toLower();
    // Stored before the body is read, because readChunked() appends to m_current.body.
    m_current = r;
    if (!coding.isEmpty()) {
        if (coding != "chunked")
            return fail(501, "transfer coding not supported");
        // The two headers could place the end of the request differently, so the pair is refused
        // rather than one preferred.
        if (r.hasHeader("Content-Length"))
            return fail(400, "both Content-Length and chunked coding");
        m_state = ChunkedBody;
        return true;
    }
    qint64 length = 0;
    bool seen = false;
    // Repeated lengths must agree: 5 and 5 pass, 5 and 6 give 400. Without the header the length
    // stays 0 and the request is complete at once.
    for (const auto &h : qAsConst(r.headers)) {
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        const qint64 value = decimalLength(h.second.trimmed());
        if (value < 0 || (seen && value != length))
            return fail(400, "bad Content-Length");
        length = value;
        seen = true;
    }
    if (length > m_maxBodyBytes)
        return fail(413, "body too large");
    m_bodyLength = length;
    m_state = FixedBody;
    return true;
}

bool HttpRequestReader::readChunked()
{
    // Decodes whole chunks from the buffer into the body; the buffer keeps what is incomplete.
    for (;;) {
        const int lineEnd = m_buffer.indexOf("\r\n");
        if (lineEnd < 0)
            return m_buffer.size() > 1024 ? fail(400, "chunk size line too long") : false;
        QByteArray sizeText = m_buffer.left(lineEnd);
        const int semicolon = sizeText.indexOf(';');
        if (semicolon >= 0)
            sizeText.truncate(semicolon);
        sizeText = sizeText.trimmed();
        // Fifteen hex digits stay below 2^60, so the size sums further down cannot overflow a
        // qint64.
        if (sizeText.isEmpty() || sizeText.size() > 15)
            return fail(400, "bad chunk size");
        bool ok = false;
        const qint64 size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0)
            return fail(400, "bad chunk size");
        if (size == 0) {
            // Trailer fields end with an empty line.
            const int trailerEnd = m_buffer.indexOf("\r\n\r\n", lineEnd);
            const int blank = lineEnd;
            // Without trailers the size line's own line break begins the blank line, as in
            // "0\r\n\r\n". With "0\r\nX: 1\r\n\r\n" the end is found at 7 and 11 bytes are
            // removed; the trailer fields are discarded.
            if (m_buffer.mid(blank, 4) == "\r\n\r\n") {
                m_buffer.remove(0, blank + 4);
                return true;
            }
            if (trailerEnd < 0)
                return m_buffer.size() > m_maxHeadBytes ? fail(431, "trailer too large") : false;
            m_buffer.remove(0, trailerEnd + 4);
            return true;
        }
        // Tested before the data arrives, so an oversized chunk is refused on its size line alone.
        if (m_current.body.size() + size > m_maxBodyBytes)
            return fail(413, "body too large");
        // A chunk is removed only when whole, so the next call parses its size line again. For
        // "4\r\nWiki\r\n" lineEnd is 1, 1 + 2 + 4 + 2 = 9 bytes are needed, and the data starts at
        // 3.
        if (m_buffer.size() < lineEnd + 2 + size + 2)
            return false;
        if (m_buffer.mid(lineEnd + 2 + int(size), 2) != "\r\n")
            return fail(400, "chunk not terminated");
        m_current.body.append(m_buffer.mid(lineEnd + 2, int(size)));
        m_buffer.remove(0, lineEnd + 2 + int(size) + 2);
    }
}
