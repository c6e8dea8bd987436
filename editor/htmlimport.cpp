/*
 * Converts outside HTML into cleaned HTML whose pictures live in the images database.
 * importPastedHtml() parses the text, settles whether local files may be read, cleans the tree and
 * then hands each img to one HtmlImporter. That gets the bytes from a data: address, a download or
 * a file, has store() check and save them, and only then rewrites the element. A picture that
 * fails at some step is skipped without stopping the rest, and the caller's html is replaced only
 * at the end.
 */
#include "htmlimport.h"

#include "htmlcleaner.h"
#include "imagedownloadlimit.h"
#include "imagesdatabase.h"
#include "lxmlhtmldocument.h"
#include "lxmlhtmlnode.h"
#include "replywaiter.h"
#include "zadeauth.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

const QRegularExpression &embeddedImagePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^data:image/(\\w+);base64,"));
    return pattern;
}

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A base element that points anywhere but this machine makes every path in the document a
// web address, whatever the HTML's origin.
bool hasWebBase(LXmlHtmlDocument &doc)
{
    bool web = false;
    doc.forEachElement("base", [&web](LXmlHtmlNode *base) {
        // One such base is enough. A relative href such as "img/" has no scheme, so it counts as
        // web too and turns local reads off.
        const QByteArray href = base->attr("href").trimmed();
        if (href.isEmpty())
            return;
        const QUrl url(QString::fromUtf8(href));
        if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
            web = true;
    });
    return web;
}

// Reads a regular file only: opening a FIFO or a device could block the window or never end.
// The descriptor is checked, not the path, so nothing can be swapped in between.
bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return false;
    // O_NONBLOCK keeps the open itself from waiting on a FIFO with no writer; the type can only be
    // checked once there is a descriptor.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes;
    if (ok) {
        bytes.clear();
        bytes.reserve(int(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            // The size from fstat() is only a first check: a file that grows while it is read is
            // still stopped at the limit here.
            if (bytes.size() + got > maxBytes) {
                ok = false;
                break;
            }
            bytes.append(buffer, int(got));
        }
    }
    ::close(fd);
    return ok;
}

// The header must name a size, and one the database can decode without a huge allocation.
bool acceptablePicture(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return false;
    // The size is asked for without decoding the pixels, so an oversized picture is refused before
    // memory is spent on it.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    // Widening to 64 bits comes before the multiplication: 70000 x 70000 is 4,900,000,000, which
    // would overflow an int.
    return qint64(size.width()) * size.height() <= ImagesDatabase::maxDecodedPixels;
}

// Works through the pictures of one import. It keeps references to the options and to the list of
// new ids, so both must outlive it. Local reads are off until setLocalReadsAllowed() turns them
// on.
class HtmlImporter
{
public:
    HtmlImporter(QNetworkAccessManager *manager, ImagesDatabase *images,
                 const HtmlImportOptions &options, QList<qint64> &newImageIds)
        : m_manager(manager), m_images(images), m_options(options), m_newImageIds(newImageIds)
    {
        m_timeoutMs = options.transferTimeoutMs > 0 ? options.transferTimeoutMs
                                                    : ZADEAuth::instance().transferTimeout();
        // This cap applies to downloads and to local files alike.
        m_maxBytes = options.maxPictureBytes > 0 ? options.maxPictureBytes
                                                 : configuredImageDownloadLimit();
    }

    void setLocalReadsAllowed(bool allowed) { m_localReads = allowed; }
    void importImage(LXmlHtmlNode *img);

private:
    bool localPath(const QByteArray &src, QString &path) const;
    bool download(const QUrl &first, QByteArray &bytes);
    bool store(const QByteArray &bytes, qint64 &id);

    // Downloads wait in an event loop, during which the manager may be deleted; the QPointer then
    // turns null and download() gives up.
    QPointer<QNetworkAccessManager> m_manager;
    ImagesDatabase *m_images;
    const HtmlImportOptions &m_options;
    QList<qint64> &m_newImageIds;
    int m_timeoutMs = 0;
    qint64 m_maxBytes = 0;
    bool m_localReads = false;
};

bool HtmlImporter::localPath(const QByteArray &src, QString &path) const
{
    if (!m_localReads)
        return false;
    const QString text = QString::fromUtf8(src);
    const QUrl url(text);
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
        path = url.toLocalFile();
        return !path.isEmpty();
    }
    // Anything with a scheme of its own is an address, not a path.
    if (!url.scheme().isEmpty())
        return false;
    if (text.startsWith(QLatin1Char('/'))) {
        path = text;
        return true;
    }
    // What is left is a relative path, which has a meaning only when the HTML itself came from a
    // known folder.
    if (m_options.source.kind != HtmlImportSource::LocalFile || m_options.source.folder.isEmpty())
        return false;
    QString folder = m_options.source.folder;
    // Resolving replaces whatever follows the last slash: "pic.png" against "/home/page" gives
    // "/home/pic.png", but against "/home/page/" it gives "/home/page/pic.png".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    path = QUrl::fromLocalFile(folder).resolved(url).toLocalFile();
    return !path.isEmpty();
}

bool HtmlImporter::download(const QUrl &first, QByteArray &bytes)
{
    QUrl url = first;
    // The first request is hop 0, so with a maximum of 5 redirects up to 6 requests are made. The
    // scheme is checked again on each hop, so a redirect to a file: address ends the download.
    for (int hop = 0; hop <= maxPictureRedirects; ++hop) {
        if (!m_manager || !url.isValid() || !isWebScheme(url.scheme().toLower()))
            return false;
        // Each hop is a request of its own, so the token goes only where the service is.
        QNetworkRequest request = ZADEAuth::instance().prepareRequest(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_manager->get(request);
        bool tooLarge = false;
        const qint64 limit = m_maxBytes;
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, limit, &tooLarge](qint64 received, qint64 total) {
                             // The total is -1 when the server names no length, so the bytes
                             // received are compared as well; a declared length over the limit
                             // stops the transfer early.
                             if (received > limit || total > limit) {
                                 tooLarge = true;
                                 reply->abort();
                             }
                         });
        const ReplyWaiter::Result result = ReplyWaiter::wait(reply, m_timeoutMs);
        // The reply no longer exists in this case, so nothing below may touch it.
        if (result == ReplyWaiter::Destroyed)
            return false;
        // The progress handler refers to the local tooLarge, so it must be disconnected before
        // this pass of the loop ends; the reply itself is deleted later, by the event loop.
        reply->disconnect();
        reply->deleteLater();
        if (result == ReplyWaiter::TimedOut) {
            qDebug() << "HTML import: picture download timed out:" << url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
            return false;
        }
        if (tooLarge) {
            qDebug() << "HTML import: picture larger than" << limit << "bytes refused";
            return false;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400) {
            const QByteArray location = reply->rawHeader("Location");
            if (location.isEmpty())
                return false;
            url = url.resolved(QUrl::fromEncoded(location));
            continue;
        }
        // A reply without an HTTP status gives 0 here and is refused like an error.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
            return false;
        bytes = reply->readAll();
        return !bytes.isEmpty() && bytes.size() <= limit;
    }
    qDebug() << "HTML import: more than" << maxPictureRedirects << "redirects for a picture";
    return false;
}

bool HtmlImporter::store(const QByteArray &bytes, qint64 &id)
{
    if (!m_images || !acceptablePicture(bytes))
        return false;
    // The id starts negative, so an insertion that reports success without setting one still
    // counts as a failure.
    id = -1;
    if (!m_images->addImageFromData(id, bytes, QByteArray()) || id < 0)
        return false;
    return true;
}

void HtmlImporter::importImage(LXmlHtmlNode *img)
{
    // An identifier from elsewhere names some other picture of this database, or none.
    img->removeAttr("data-local-id");
    const QByteArray src = img->attr("src").trimmed();
    if (src.isEmpty())
        return;

    QByteArray bytes;
    // Only the first 64 bytes are converted for matching, not the whole picture. Latin-1 maps each
    // byte to one character, so the captured length is also a byte offset: for
    // "data:image/png;base64," it is 22, where the encoded data begins.
    const QRegularExpressionMatch embedded
        = embeddedImagePattern().match(QString::fromLatin1(src.left(64)));
    if (embedded.hasMatch()) {
        qDebug().noquote() << "Base64 img; format - " + embedded.captured(1);
        const auto decoded = QByteArray::fromBase64Encoding(
            src.mid(embedded.capturedLength()), QByteArray::AbortOnBase64DecodingErrors);
        // One invalid character rejects the whole picture, and the element keeps its data:
        // address.
        if (!decoded)
            return;
        bytes = *decoded;
    } else {
        QString path;
        const QUrl url(QString::fromUtf8(src));
        if (isWebScheme(url.scheme().toLower())) {
            if (!download(url, bytes))
                return;
        } else if (localPath(src, path)) {
            if (!readRegularFile(path, m_maxBytes, bytes))
                return;
        } else {
            // Other schemes, data: addresses the pattern does not match and local paths that may
            // not be read all end here with src untouched.
            return;
        }
    }

    qint64 id = -1;
    if (!store(bytes, id))
        return;
    // From here on the picture is stored, so the id is reported to the caller and the element is
    // rewritten; each earlier return leaves both alone.
    m_newImageIds << id;
    img->setAttr("src", QUrl::fromLocalFile(m_images->previewPath(id)).toEncoded());
    img->setAttr("data-local-id", QByteArray::number(id));
    // Variants would still be fetched from where the HTML came from.
    img->removeAttr("srcset");
}

} // namespace

bool importPastedHtml(QByteArray &html, QNetworkAccessManager *manager,
                      QList<qint64> &newImageIds, ImagesDatabase *images, bool keepClassAndStyle)
{
    // Default options mean a foreign source, so callers of this overload never get local files
    // read.
    return importPastedHtml(html, manager, newImageIds, images, keepClassAndStyle,
                            HtmlImportOptions());
}

bool importPastedHtml(QByteArray &html, QNetworkAccessManager *manager,
                      QList<qint64> &newImageIds, ImagesDatabase *images, bool keepClassAndStyle,
                      const HtmlImportOptions &options)
{
    LXmlHtmlDocument doc;
    if (html.isEmpty() || !doc.parse(html))
        return false;

    // This has to precede the cleaning, which removes the base elements that hasWebBase() looks
    // for.
    const bool localReads = options.source.kind != HtmlImportSource::Foreign && !hasWebBase(doc);
    cleanHtmlDocument(doc);
    if (!keepClassAndStyle) {
        doc.forEachElement(QByteArray(), [](LXmlHtmlNode *element) {
            element->removeAttr("class");
            element->removeAttr("style");
        });
    }

    HtmlImporter importer(manager, images, options, newImageIds);
    importer.setLocalReadsAllowed(localReads);
    QList<LXmlHtmlNode *> imgs = doc.findElements("img");
    for (int i = 0; i < imgs.size(); ++i) {
        if (options.progress)
            options.progress(i + 1, imgs.size());
        importer.importImage(imgs.at(i));
    }
    // The handles from findElements() are released here, after the last picture has been handled.
    LXmlHtmlNode::deleteNodes(imgs);

    html = doc.toHtml();
    return true;
}
