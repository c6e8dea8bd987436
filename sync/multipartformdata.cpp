/*
 * Gathers form fields and files as parts and serialises them into one request body. Adding a part
 * only appends it to the list; the work happens in build, which draws a boundary, draws again
 * while it occurs in a part's data, writes the parts and sets the two headers that describe the
 * result. Building leaves the parts in place, so the same object can be built again, each time
 * with a newly drawn boundary.
 */
#include "multipartformdata.h"

#include <QNetworkRequest>
#include <QRandomGenerator>

namespace {

// The boundaries have a generator of their own: drawing them neither reseeds nor advances any
// sequence that other code of the program relies on.
QRandomGenerator &threadGenerator()
{
    // One generator per thread, so drawing needs no lock; the system generator is asked only on a
    // thread's first use.
    thread_local QRandomGenerator generator(QRandomGenerator::system()->generate());
    return generator;
}

} // namespace

MultipartFormData::MultipartFormData() = default;

MultipartFormData::~MultipartFormData()
{
    delete m_seeded;
}

// Copies the generator's current state, not its seed: a copy made after two draws goes on with the
// third, and both objects then yield the same boundaries.
MultipartFormData::MultipartFormData(const MultipartFormData &other)
    : m_parts(other.m_parts),
      m_seeded(other.m_seeded ? new QRandomGenerator(*other.m_seeded) : nullptr)
{
}

MultipartFormData &MultipartFormData::operator=(const MultipartFormData &other)
{
    // On self-assignment the delete below would free the very generator that is copied next.
    if (this != &other) {
        m_parts = other.m_parts;
        delete m_seeded;
        m_seeded = other.m_seeded ? new QRandomGenerator(*other.m_seeded) : nullptr;
    }
    return *this;
}

void MultipartFormData::setSeed(quint32 seed)
{
    delete m_seeded;
    m_seeded = new QRandomGenerator(seed);
}

void MultipartFormData::addFilePart(const QByteArray &name, const QByteArray &filename,
                                    const QByteArray &data)
{
    addFilePart(name, filename, QByteArrayLiteral("application/octet-stream"), data);
}

void MultipartFormData::addFilePart(const QByteArray &name, const QByteArray &filename,
                                    const QByteArray &contentType, const QByteArray &data)
{
    Part part;
    part.dispositionParams.insert(QByteArrayLiteral("name"), name);
    part.dispositionParams.insert(QByteArrayLiteral("filename"), filename);
    part.headers.insert(QByteArrayLiteral("Content-Transfer-Encoding"), QByteArrayLiteral("binary"));
    part.contentType = contentType;
    part.data = data;
    m_parts.append(part);
}

void MultipartFormData::addTextPart(const QByteArray &name, const QByteArray &value)
{
    Part part;
    part.dispositionParams.insert(QByteArrayLiteral("name"), name);
    // The service has always received this spelling (a colon, not an equals sign).
    part.contentType = QByteArrayLiteral("text/plain; charset: utf-8");
    part.data = value;
    m_parts.append(part);
}

QByteArray MultipartFormData::escapeDispositionValue(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '"': out += "%22"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        default: out += c; break;
        }
    }
    return out;
}

QByteArray MultipartFormData::drawBoundary() const
{
    // The generator advances although the method is const, since only the pointer belongs to the
    // object; that is why build's loop gets a different boundary on each draw.
    QRandomGenerator &generator = m_seeded ? *m_seeded : threadGenerator();
    QByteArray boundary(boundaryLength, Qt::Uninitialized);
    for (char &c : boundary)
        c = char('a' + generator.bounded(25));   // "a" to "y"
    return boundary;
}

bool MultipartFormData::occursInData(const QByteArray &boundary) const
{
    for (const Part &part : m_parts) {
        if (part.data.contains(boundary))
            return true;
    }
    return false;
}

QByteArray MultipartFormData::build(QNetworkRequest &request) const
{
    QByteArray boundary = drawBoundary();
    while (!m_parts.isEmpty() && occursInData(boundary))
        boundary = drawBoundary();

    // The closing line takes exactly 32 + 6 = 38 bytes: two dashes on either side and CR LF. The
    // 160 per part is only an estimate for its header lines; longer names make the array grow.
    qsizetype size = boundaryLength + 6;
    for (const Part &part : m_parts)
        size += part.data.size() + 160;
    QByteArray body;
    body.reserve(int(size));

    for (const Part &part : m_parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data;";
        // QMap iterates in key order, so a file part gets filename="a.txt" before name="file",
        // whatever the order of insertion.
        for (auto it = part.dispositionParams.cbegin(); it != part.dispositionParams.cend(); ++it)
            body += ' ' + it.key() + "=\"" + escapeDispositionValue(it.value()) + "\";";
        body += "\r\n";
        body += "Content-Type: " + part.contentType + "\r\n";
        body += "Content-Length: " + QByteArray::number(part.data.size()) + "\r\n";
        for (auto it = part.headers.cbegin(); it != part.headers.cend(); ++it)
            body += it.key() + ": " + it.value() + "\r\n";
        body += "\r\n";
        body += part.data;
        // This line break belongs to the delimiter that follows, not to the data, so the part's
        // Content-Length doesn't count it.
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";

    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=" + boundary));
    request.setHeader(QNetworkRequest::ContentLengthHeader, qint64(body.size()));
    return body;
}
