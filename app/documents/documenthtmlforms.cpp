/*
 * Converts document HTML between the local form, the form the service keeps and a zip package, and
 * turns a bookmark with its picture into service HTML and back. Methods that edit HTML in place go
 * through convert(), which parses it, hands the tree to a step and replaces the caller's bytes
 * only on success; the steps ending in Of work on a parsed tree, so links and pictures can share
 * one parse. Pictures are looked up in m_images, which ties a local id to a file and to a service
 * id and address. Transfers are queued, waited for together and then written into the tree. A
 * failure returns false and leaves its text, which may be empty, in m_lastError.
 */
#include "documenthtmlforms.h"

#include "basedata.h"
#include "basedocumentdescr.h"
#include "documentpackagezip.h"
#include "idocumentsstoragemanager.h"
#include "imagesasyncsynchronizer.h"
#include "imagesdatabase.h"
#include "lxmlhtmldocument.h"
#include "multipartformdata.h"
#include "replywaiter.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"

#include <KZipFileEntry>

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace {

QString trText(const char *text)
{
    return ZADEEditorTranslator::text("ITypesConfig", text);
}

// Handles of one search, freed with the step however it ends.
struct Elements
{
    // Takes over the handles in the list, so nothing else may delete them. An Elements must not be
    // copied, as both copies would delete the same handles.
    explicit Elements(QList<LXmlHtmlNode *> list) : list(std::move(list)) {}
    ~Elements() { LXmlHtmlNode::deleteNodes(list); }
    QList<LXmlHtmlNode *> list;
};

// A decimal id that fits 64 bits and is not -1; anything else is no id.
bool parseId(const QByteArray &text, qint64 &id)
{
    // toLongLong() alone would also accept " 12" or "+12"; the pattern turns those away first.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
    if (!decimal.match(QString::fromLatin1(text)).hasMatch())
        return false;
    bool ok = false;
    // id is written even when the answer is false: 9223372036854775808 is one too large and leaves
    // 0, so callers must go by the return value. The text -1 parses but is refused, because -1
    // stands for "no id" in this code.
    id = text.toLongLong(&ok, 10);
    return ok && id != -1;
}

bool isInline(const QByteArray &src)
{
    // Blanks and case are ignored, so " DATA:image/png" counts too. Such a picture carries its
    // bytes in the address itself and needs no transfer.
    return src.trimmed().toLower().startsWith("data:");
}

// Only pictures the service keeps are fetched: a path below it, or a full address on it.
// Anything else a document names (files, scripts, other hosts, protocol-relative addresses)
// stays as it is and is never requested with the user's token.
bool isServiceImageAddress(const QByteArray &src)
{
    const QString text = QString::fromUtf8(src);
    if (text.startsWith(QLatin1String("//")))
        return false;
    const QUrl url(text);
    // A relative address such as images/5.png or /images/5.png has neither scheme nor host and is
    // accepted; an empty one is refused.
    if (url.scheme().isEmpty() && url.host().isEmpty())
        return !text.isEmpty();
    const QUrl host(ZADEAuth::instance().host());
    const QString scheme = url.scheme().toLower();
    // Scheme, host and port must all equal those of the service. port(-1) gives -1 when no port is
    // written, so an address that spells out :443 does not match a host written without a port.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && url.scheme().compare(host.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(host.host(), Qt::CaseInsensitive) == 0
        && url.port(-1) == host.port(-1);
}

} // namespace

bool DocumentHtmlForms::fail(const QString &text)
{
    // The new text replaces the old one, so fail() without an argument also clears a message set
    // earlier.
    m_lastError = text;
    return false;
}

bool DocumentHtmlForms::convert(QByteArray &html, ImagesUse images,
                                const std::function<bool(LXmlHtmlDocument &)> &step)
{
    m_lastError.clear();
    // An empty document has nothing to convert, and must still reach the service.
    if (html.isEmpty())
        return true;
    LXmlHtmlDocument doc;
    // With NeedsImages a missing image database ends the call here, so a step run that way can use
    // m_images without a null check.
    if ((images == NeedsImages && !m_images) || !doc.parse(html))
        return fail();
    // The caller's HTML changes only when every step succeeded.
    if (!step(doc))
        return false;
    html = doc.toHtml();
    return true;
}

int DocumentHtmlForms::transferTimeout() const
{
    // Zero or less in m_transferTimeoutMs means the shared setting applies.
    return m_transferTimeoutMs > 0 ? m_transferTimeoutMs : ZADEAuth::instance().transferTimeout();
}

qint64 DocumentHtmlForms::maxDownloadBytes() const
{
    if (m_maxDownloadBytes > 0)
        return m_maxDownloadBytes;
    // The pictures of documents and of bookmarks share one limit.
    return ImagesAsyncSynchronizer(nullptr).maxDownloadBytes();
}

QString DocumentHtmlForms::localSrc(qint64 id) const
{
    // Needs m_images. The document shows the file at previewPath(), while an export reads the one
    // at imagePath(). Full encoding keeps the address plain ASCII, so spaces and other letters in
    // the path survive the attribute.
    return QUrl::fromLocalFile(m_images->previewPath(id)).toString(QUrl::FullyEncoded);
}

qint64 DocumentHtmlForms::idFromSrc(const QByteArray &src) const
{
    // The way back from localSrc(). Without an image database, or for an empty or non-file
    // address, the answer is -1, which callers read as "not a local picture".
    if (!m_images || src.isEmpty())
        return -1;
    const QUrl url(QString::fromUtf8(src));
    if (!url.isLocalFile())
        return -1;
    return m_images->idFromImagePath(url.toLocalFile());
}

QList<qint64> DocumentHtmlForms::collectLocalImageIds(const QByteArray &html) const
{
    LXmlHtmlDocument doc;
    // Empty or unreadable HTML gives the same empty list as a document without local pictures, so
    // the caller cannot tell these cases apart.
    if (html.isEmpty() || !doc.parse(html))
        return QList<qint64>();
    return collectLocalImageIds(doc);
}

QList<qint64> DocumentHtmlForms::collectLocalImageIds(LXmlHtmlDocument &doc) const
{
    // An id is added for each img that shows it, so a picture used twice is listed twice. Only src
    // counts here; data-local-id is not consulted.
    QList<qint64> ids;
    doc.forEachElement("img", [&](LXmlHtmlNode *img) {
        const qint64 id = idFromSrc(img->attr("src"));
        if (id != -1)
            ids << id;
    });
    return ids;
}

bool DocumentHtmlForms::linksToServer(QByteArray &html)
{
    // Works without an image database. With no rewriter set the links stay as they are, but the
    // HTML is still parsed and written out again.
    return convert(html, NoImages, [&](LXmlHtmlDocument &doc) {
        rewriteLinks(doc, m_linkToServer);
        return true;
    });
}

bool DocumentHtmlForms::linksFromServer(QByteArray &html)
{
    return convert(html, NoImages, [&](LXmlHtmlDocument &doc) {
        rewriteLinks(doc, m_linkFromServer);
        return true;
    });
}

void DocumentHtmlForms::rewriteLinks(LXmlHtmlDocument &doc, const LinkRewriter &rewriter)
{
    if (!rewriter)
        return;
    doc.forEachElement("a", [&](LXmlHtmlNode *a) {
        // An anchor without href is no link, and setting the attribute would make it one.
        if (!a->hasAttr("href"))
            return;
        QString rewritten;
        // The rewriter returns false to leave a link alone; what it put in rewritten counts only
        // when it returns true.
        if (rewriter(QString::fromUtf8(a->attr("href")), rewritten))
            a->setAttr("href", rewritten.toUtf8());
    });
}

bool DocumentHtmlForms::toServerForm(QByteArray &html)
{
    // If an upload fails, the rewritten links are dropped together with the tree, so the caller
    // never holds half-converted HTML.
    return convert(html, NeedsImages, [&](LXmlHtmlDocument &doc) {
        rewriteLinks(doc, m_linkToServer);
        return uploadImagesOf(doc);
    });
}

bool DocumentHtmlForms::fromServerForm(QByteArray &html)
{
    // One step changes only a elements and the other only img elements, so their order does not
    // affect the result.
    return convert(html, NeedsImages, [&](LXmlHtmlDocument &doc) {
        rewriteLinks(doc, m_linkFromServer);
        return downloadImagesOf(doc);
    });
}

bool DocumentHtmlForms::uploadImages(QByteArray &html)
{
    return convert(html, NeedsImages, [&](LXmlHtmlDocument &doc) {
        return uploadImagesOf(doc);
    });
}

// Sorts the pictures into three groups: inline ones and those without a local id stay as they are,
// those with a known service id are rewritten at once, and the rest are queued for upload.
bool DocumentHtmlForms::uploadImagesOf(LXmlHtmlDocument &doc)
{
    Elements images(doc.findElements("img"));
    ImagesAsyncSynchronizer sync(m_images);
    // Local id to the nodes that show it: a picture used three times is uploaded once, and all
    // three nodes get its address.
    QMap<qint64, QList<LXmlHtmlNode *>> waiting;

    for (LXmlHtmlNode *img : images.list) {
        if (isInline(img->attr("src")))
            continue;
        qint64 localId = -1;
        // data-local-id wins over the path in src. The path is the fallback when the attribute is
        // absent or no valid id, and it also overwrites whatever parseId() left in localId.
        if (!img->hasAttr("data-local-id") || !parseId(img->attr("data-local-id"), localId))
            localId = idFromSrc(img->attr("src"));
        if (localId == -1)
            continue;
        qint64 serverId = -1;
        // A failed lookup counts as "not on the service yet", so the picture is uploaded rather
        // than the conversion stopped.
        if (!m_images->getServerId(localId, serverId))
            serverId = -1;
        if (serverId != -1) {
            QString stored;
            m_images->getServerUrl(localId, stored);
            // Only the path of the stored address goes into the document: a full address ending in
            // /images/5.png becomes /images/5.png. A changed value is saved back, so full
            // addresses are shortened as they are met.
            const QString path = QUrl(stored).path(QUrl::FullyDecoded);
            if (path != stored)
                m_images->setServerUrl(localId, path);
            img->setAttr("src", path.toUtf8());
            img->setAttr("data-id", QByteArray::number(serverId));
            // The two attributes take turns: the service form carries data-id, the local form
            // data-local-id.
            img->removeAttr("data-local-id");
            continue;
        }
        // This test must come before the append below, because operator[] creates the entry and
        // the upload would then never be queued.
        if (!waiting.contains(localId))
            sync.uploadImage(localId);
        waiting[localId] << img;
    }
    if (!waiting.isEmpty())
        sync.waitForUploads();

    // The results are all read before a waiting node is changed; the first failed upload ends the
    // step with its error.
    QMap<qint64, QPair<qint64, QString>> results;
    for (auto it = waiting.constBegin(); it != waiting.constEnd(); ++it) {
        qint64 serverId = -1;
        QString serverUrl;
        if (!sync.uploadResult(it.key(), serverId, serverUrl))
            return fail(trText("Can't upload document's images: ") + sync.lastError());
        results.insert(it.key(), qMakePair(serverId, serverUrl));
    }
    for (auto it = waiting.constBegin(); it != waiting.constEnd(); ++it) {
        const QPair<qint64, QString> result = results.value(it.key());
        for (LXmlHtmlNode *img : it.value()) {
            img->setAttr("src", result.second.toUtf8());
            img->setAttr("data-id", QByteArray::number(result.first));
            img->removeAttr("data-local-id");
        }
    }
    return true;
}

bool DocumentHtmlForms::downloadImages(QByteArray &html)
{
    return convert(html, NeedsImages, [&](LXmlHtmlDocument &doc) {
        return downloadImagesOf(doc);
    });
}

bool DocumentHtmlForms::downloadImagesOf(LXmlHtmlDocument &doc)
{
    Elements images(doc.findElements("img"));
    ImagesAsyncSynchronizer sync(m_images);
    // Keyed by the address as src gives it, so nodes with the same address share one download. The
    // data-id of the first of them goes with the request.
    QMap<QString, QList<LXmlHtmlNode *>> waiting;

    // Without data-id the node no longer qualifies for a download, so converting the result again
    // leaves it alone.
    auto toLocal = [this](LXmlHtmlNode *img, qint64 localId) {
        img->setAttr("src", localSrc(localId).toUtf8());
        img->setAttr("data-local-id", QByteArray::number(localId));
        img->removeAttr("data-id");
    };
    for (LXmlHtmlNode *img : images.list) {
        qint64 serverId = -1;
        const QByteArray src = img->attr("src");
        // All of these must hold: a valid data-id, a src that is not inline, and an address on the
        // service. A picture linked from another site therefore keeps its address.
        if (!img->hasAttr("data-id") || !parseId(img->attr("data-id"), serverId)
            || isInline(src) || !isServiceImageAddress(src))
            continue;
        const QString address = QString::fromUtf8(src);
        qint64 localId = -1;
        bool found = false;
        // A picture fetched earlier is reused without a transfer. When the lookup fails, the
        // picture is simply downloaded.
        if (m_images->findByServerUrl(address, localId, found) && found) {
            toLocal(img, localId);
            continue;
        }
        if (!waiting.contains(address))
            sync.downloadImage(address, serverId);
        waiting[address] << img;
    }
    if (!waiting.isEmpty())
        sync.waitForDownloads();

    QMap<QString, qint64> results;
    for (auto it = waiting.constBegin(); it != waiting.constEnd(); ++it) {
        qint64 localId = -1;
        // One missing picture fails the whole conversion, and the caller keeps the service form of
        // the HTML.
        if (!sync.downloadResult(it.key(), localId))
            return fail(trText("Can't download document's images: ") + sync.lastError());
        results.insert(it.key(), localId);
    }
    for (auto it = waiting.constBegin(); it != waiting.constEnd(); ++it) {
        for (LXmlHtmlNode *img : it.value())
            toLocal(img, results.value(it.key()));
    }
    return true;
}

bool DocumentHtmlForms::documentLinksToServer(QByteArray &html)
{
    return convert(html, NoImages, [&](LXmlHtmlDocument &doc) {
        rewriteDocumentLinks(doc);
        return true;
    });
}

void DocumentHtmlForms::rewriteDocumentLinks(LXmlHtmlDocument &doc)
{
    static const QRegularExpression documentLink(QStringLiteral("^document://document/([0-9]+)$"));
    // The list is complete before the loop starts, so removing a node does not disturb the search.
    Elements links(doc.findElements("a"));
    for (LXmlHtmlNode *a : links.list) {
        const QRegularExpressionMatch match =
            documentLink.match(QString::fromUtf8(a->attr("href")));
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 localId = match.captured(1).toLongLong(&ok, 10);
        qint64 serverId = -1;
        // An id beyond 64 bits names no document, so it has no service address either.
        if (ok && m_documents && m_documents->serverIdByLocalId(localId, serverId)
            && serverId != -1) {
            // host() is joined without a separator and so must end with a slash. If local document
            // 42 has service id 7, the link becomes the host followed by documents/7.html.
            a->setAttr("href", (ZADEAuth::instance().host() + QStringLiteral("documents/")
                                + QString::number(serverId) + QStringLiteral(".html"))
                                   .toUtf8());
        } else {
            // A link to a document without a service id is taken out rather than left with a local
            // address. Without m_documents this happens to every matching link.
            a->removeNode();
        }
    }
}

bool DocumentHtmlForms::exportImages(KZip &zip, QByteArray &html)
{
    return convert(html, NeedsImages, [&](LXmlHtmlDocument &doc) {
        return exportImagesOf(zip, doc);
    });
}

bool DocumentHtmlForms::exportImagesOf(KZip &zip, LXmlHtmlDocument &doc)
{
    Elements images(doc.findElements("img"));
    // Advances only after an entry was written, so the names run 1.img, 2.img and so on without
    // gaps. A picture shown twice is written twice, under two numbers.
    int n = 1;
    for (LXmlHtmlNode *img : images.list) {
        const qint64 id = idFromSrc(img->attr("src"));
        if (id == -1) {
            // A picture that is not in the local database has no file to pack, so its node leaves
            // the exported HTML.
            img->removeNode();
            continue;
        }
        QFile file(m_images->imagePath(id));
        // An unreadable file does not stop the export. The node stays as it is and, without
        // data-export-id, importImages() passes over it.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString entry = QString::number(n) + QStringLiteral(".img");
        if (!zip.writeFile(entry, file.readAll()))
            return fail(zip.errorString());
        img->setAttr("src", entry.toUtf8());
        // importImages() finds the entry by this number, not by src. The local and service ids are
        // dropped because the number replaces them in the package.
        img->setAttr("data-export-id", QByteArray::number(n));
        img->removeAttr("data-id");
        img->removeAttr("data-local-id");
        ++n;
    }
    return true;
}

bool DocumentHtmlForms::importImages(const KZip &zip, QByteArray &html)
{
    return convert(html, NeedsImages, [&](LXmlHtmlDocument &doc) {
        // At most nine digits keep the number at 999999999 or below, which fits an int. Signs,
        // letters and path characters never reach the entry name.
        static const QRegularExpression positive(QStringLiteral("^[0-9]{1,9}$"));
        const qint64 limit = maxDownloadBytes();
        // A number shown twice is one picture, stored once.
        QMap<int, qint64> added;
        doc.forEachElement("img", [&](LXmlHtmlNode *img) {
            const QByteArray value = img->attr("data-export-id");
            if (value.isEmpty())
                return;
            // Removed before the checks, so the attribute disappears even when its picture cannot
            // be restored.
            img->removeAttr("data-export-id");
            if (!positive.match(QString::fromLatin1(value)).hasMatch())
                return;
            const int n = value.toInt();
            if (n <= 0)
                return;
            // -1 marks a number not stored so far. A number that failed is not remembered, so a
            // later node with it tries again.
            qint64 id = added.value(n, -1);
            if (id == -1) {
                QByteArray bytes;
                const QString entry = QString::number(n) + QStringLiteral(".img");
                // The checks run in this order, so only bytes that were read within the limit and
                // are not empty reach the database. A picture that fails one of them is skipped
                // and the import goes on.
                if (!readPackageEntry(zip, entry, limit, bytes) || bytes.isEmpty()
                    || !m_images->addImageFromData(id, bytes, QByteArray()))
                    return;
                added.insert(n, id);
            }
            img->setAttr("src", localSrc(id).toUtf8());
            img->setAttr("data-local-id", QByteArray::number(id));
        });
        return true;
    });
}

bool DocumentHtmlForms::exportPackage(const QByteArray &html, QByteArray &package)
{
    m_lastError.clear();
    // One parse serves both steps: the links first, then the pictures.
    LXmlHtmlDocument doc;
    // Empty HTML needs neither a parse nor an image database and gives a package with an empty
    // content.html.
    const bool parsed = !html.isEmpty() && doc.parse(html);
    if (!html.isEmpty() && (!parsed || !m_images))
        return fail();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    DocumentPackageZip zip(&buffer);
    if (!zip.open(QIODevice::WriteOnly))
        return fail(zip.errorString());
    // Has to be set before the first entry is written, since it governs how entries are stored.
    zip.setExtraField(KZip::NoExtraField);
    bool written = true;
    if (parsed) {
        rewriteDocumentLinks(doc);
        written = exportImagesOf(zip, doc);
    }
    // Kept because an error from the picture step is the cause and takes precedence over what the
    // archive reports later.
    const QString stepError = m_lastError;
    // The tree is written out only now, after both steps changed it, so content.html names the
    // entries just packed.
    const QByteArray content = parsed ? doc.toHtml() : html;
    written = written && zip.writeFile(QStringLiteral("content.html"), content);
    const QString zipError = stepError.isEmpty() ? zip.errorString() : stepError;
    // close() stands first so that the archive is closed after a failed write too. Closing writes
    // the zip directory, so its own failure also means there is no usable package.
    if (!zip.close() || !written)
        return fail(zipError.isEmpty() ? zip.errorString() : zipError);
    package = bytes;
    return true;
}

bool DocumentHtmlForms::importPackage(const QByteArray &package, QByteArray &html)
{
    m_lastError.clear();
    if (package.isEmpty()) {
        // An empty package stands for an empty document, not for an error.
        html.clear();
        return true;
    }
    QBuffer buffer;
    buffer.setData(package);
    DocumentPackageZip zip(&buffer);
    if (!zip.open(QIODevice::ReadOnly))
        return fail(trText("can't read document package"));
    QByteArray content;
    // maxContentBytes is the limit handed over for the text, as maxDownloadBytes() is for each
    // picture.
    if (!readPackageEntry(zip, QStringLiteral("content.html"), maxContentBytes, content))
        return fail(trText("document package has no readable content"));
    // Works on the local copy, so html stays untouched on failure. The message is already set, and
    // a call to fail() here would wipe it.
    if (!importImages(zip, content))
        return false;
    html = content;
    return true;
}


// ---- bookmarks ----

bool DocumentHtmlForms::bookmarkToServer(const BaseDocumentDescr &descr,
                                         const InetBookmarkData &bookmark, QByteArray &content)
{
    m_lastError.clear();
    QString imageId;
    QString imageSrc;
    if (!bookmark.image.isEmpty()) {
        // The picture goes first, because the HTML built below needs the id and address the
        // service answers with.
        QNetworkRequest request = ZADEAuth::instance().prepareRequest(
            QUrl(ZADEAuth::instance().host() + QStringLiteral("images.xml")));
        // Redirects are not followed, so the request goes nowhere but to the service address. A
        // 3xx answer then fails the status check below.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        MultipartFormData form;
        form.addFilePart("image[file]", "image.jpg", "image/jpeg", bookmark.image);
        const QByteArray body = form.build(request);
        QNetworkReply *reply = ZADEAuth::instance().networkAccessManager()->post(request, body);
        // The reply can be destroyed while wait() runs. The guard turns null in that case, and
        // reply must not be touched any more.
        QPointer<QNetworkReply> guard(reply);
        const ReplyWaiter::Result result = ReplyWaiter::wait(reply, transferTimeout());
        if (!guard)
            return fail();
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (result != ReplyWaiter::Finished || reply->error() != QNetworkReply::NoError
            || status < 200 || status >= 300)
            return fail();
        QDomDocument answer;
        if (!answer.setContent(reply->readAll()))
            return fail();
        // Expects an image root element with id and src children. If one is absent or empty the
        // call fails and content keeps its old value.
        const QDomElement image = answer.firstChildElement(QStringLiteral("image"));
        imageId = image.firstChildElement(QStringLiteral("id")).text();
        imageSrc = image.firstChildElement(QStringLiteral("src")).text();
        if (image.isNull() || imageId.isEmpty() || imageSrc.isEmpty())
            return fail();
    }

    QDomDocument doc;
    QDomElement body = doc.createElement(QStringLiteral("body"));
    doc.appendChild(body);
    // Address and description go in as DOM values, which escapes them: a & in the address is
    // written as &amp;.
    QDomElement a = doc.createElement(QStringLiteral("a"));
    a.setAttribute(QStringLiteral("href"), descr.source);
    a.appendChild(doc.createTextNode(descr.source));
    body.appendChild(a);
    if (!imageId.isEmpty()) {
        QDomElement img = doc.createElement(QStringLiteral("img"));
        img.setAttribute(QStringLiteral("data-id"), imageId);
        img.setAttribute(QStringLiteral("src"), imageSrc);
        body.appendChild(img);
    }
    if (!descr.description.isEmpty()) {
        QDomElement p = doc.createElement(QStringLiteral("p"));
        p.appendChild(doc.createTextNode(descr.description));
        body.appendChild(p);
    }
    content = doc.toByteArray(1);
    return true;
}

bool DocumentHtmlForms::bookmarkFromServer(const BaseDocumentDescr &, InetBookmarkData &bookmark,
                                           const QByteArray &content)
{
    m_lastError.clear();
    LXmlHtmlDocument doc;
    // Without readable content bookmark.image stays as it was, while readable content without a
    // picture clears it below.
    if (content.isEmpty() || !doc.parse(content))
        return true;
    // The search may give a null pointer or a null node, so both are tested before the attribute
    // is read. The pointer owns the handle.
    std::unique_ptr<LXmlHtmlNode> img(doc.findFirstElement("img"));
    const QString src = img && !img->isNull() ? QString::fromUtf8(img->attr("src")) : QString();
    if (src.isEmpty()) {
        bookmark.image.clear();
        return true;
    }

    const QString host = ZADEAuth::instance().host();
    QString address = src;
    // /images/5.jpg is joined to the host without its final slash, and images/5.jpg to the whole
    // host, so both give the same address. A full address stays as it is; one starting with //
    // also stays and fails the scheme check.
    if (src.startsWith(QLatin1Char('/')) && !src.startsWith(QLatin1String("//")))
        address = host.left(host.size() - 1) + src;
    else if (QUrl(src).scheme().isEmpty() && !src.startsWith(QLatin1String("//")))
        address = host + src;
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // A content may name any address; only web pictures are fetched, never local files.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        bookmark.image.clear();
        return true;
    }

    // The token goes only to the service itself.
    QNetworkRequest request = address.startsWith(host)
        ? ZADEAuth::instance().prepareRequest(url)
        : QNetworkRequest(url);
    // Without redirects the request cannot be led away from the address checked above.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = ZADEAuth::instance().networkAccessManager()->get(request);
    QPointer<QNetworkReply> guard(reply);
    const qint64 limit = maxDownloadBytes();
    bool tooLarge = false;
    // The handler refers to the local tooLarge, so it must not outlive this call; the disconnect()
    // after the wait sees to that.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, limit, &tooLarge](qint64 received, qint64 total) {
                         // total is -1 when the server gives no length, so the bytes received are
                         // checked as well.
                         if (received > limit || total > limit) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    const ReplyWaiter::Result result = ReplyWaiter::wait(reply, transferTimeout());
    if (!guard)
        return fail();
    reply->disconnect();
    reply->deleteLater();
    // Tested before the network error, because abort() leaves an error too and would turn an
    // oversized picture into a failed call.
    if (tooLarge) {
        // A picture beyond the limit is not kept; the bookmark comes without one.
        bookmark.image.clear();
        return true;
    }
    // A failed transfer returns false and keeps the present picture, unlike data that is no usable
    // picture, which clears it.
    if (result != ReplyWaiter::Finished || reply->error() != QNetworkReply::NoError)
        return fail();

    QByteArray bytes = reply->readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the picture's header, before any pixels are decoded, so a small file
    // that claims huge dimensions is never unpacked.
    const QSize size = reader.size();
    QImage image;
    // The product is taken in 64 bits, since 100000 x 100000 would overflow an int. An unknown or
    // too large size leaves image null.
    if (size.isValid() && qint64(size.width()) * size.height() <= ImagesDatabase::maxDecodedPixels)
        image = reader.read();
    if (image.isNull()) {
        bookmark.image.clear();
        return true;
    }
    // Fits the picture into 320 x 240 and keeps its proportions: 1280 x 720 becomes 320 x 180, and
    // 640 x 640 becomes 240 x 240. Smaller pictures are not enlarged.
    if (image.width() > 320 || image.height() > 240)
        image = image.scaled(320, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    // Whatever format arrived, JPEG is stored, which matches the image/jpeg type
    // bookmarkToServer() declares.
    image.save(&out, "JPEG");
    bookmark.image = jpeg;
    return true;
}
