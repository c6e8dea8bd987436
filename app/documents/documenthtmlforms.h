#pragma once

#include "zipentryreader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class IDocumentsStorageManager;
class ImagesDatabase;
class InetBookmarkData;
class KZip;
class LXmlHtmlDocument;
struct BaseDocumentDescr;

// Turns the HTML of a rich-text document between its three forms: the local one of the data
// file (pictures as preview files of the images database, own-object links), the service's
// (pictures and links as service addresses) and that of a portable package (pictures as
// numbered entries beside "content.html"). Also the service form of a bookmark, whose picture
// travels as an image of the service. A failed step leaves the caller's HTML as it was.
class DocumentHtmlForms
{
public:
    // Rewrites one href; false leaves it as it was. Given by the owner of the link selectors.
    using LinkRewriter = std::function<bool(const QString &href, QString &rewritten)>;

    // Entries larger than these are refused before they are read, whatever size they claim.
    static constexpr qint64 maxContentBytes = qint64(256) * 1024 * 1024;

    DocumentHtmlForms() = default;

    void setImagesDatabase(ImagesDatabase *images) { m_images = images; }
    ImagesDatabase *imagesDatabase() const { return m_images; }
    void setDocumentsManager(IDocumentsStorageManager *documents) { m_documents = documents; }
    void setLinkRewriters(LinkRewriter toServer, LinkRewriter fromServer)
    {
        m_linkToServer = std::move(toServer);
        m_linkFromServer = std::move(fromServer);
    }
    // Milliseconds without progress and the largest picture accepted; the current user's
    // transfer time-out and images download limit unless set.
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }
    void setMaxDownloadBytes(qint64 bytes) { m_maxDownloadBytes = bytes; }

    QList<qint64> collectLocalImageIds(const QByteArray &html) const;
    QList<qint64> collectLocalImageIds(LXmlHtmlDocument &doc) const;
    bool linksToServer(QByteArray &html);
    bool uploadImages(QByteArray &html);
    bool linksFromServer(QByteArray &html);
    bool downloadImages(QByteArray &html);
    bool documentLinksToServer(QByteArray &html);
    // The whole way to the service (links, then pictures) and back (links, then pictures).
    bool toServerForm(QByteArray &html);
    bool fromServerForm(QByteArray &html);
    bool exportImages(KZip &zip, QByteArray &html);
    bool importImages(const KZip &zip, QByteArray &html);

    // The whole package of a document, and the way back. A package that is empty gives empty
    // HTML; one that is no readable package or lacks "content.html" fails.
    bool exportPackage(const QByteArray &html, QByteArray &package);
    bool importPackage(const QByteArray &package, QByteArray &html);

    bool bookmarkToServer(const BaseDocumentDescr &descr, const InetBookmarkData &bookmark,
                          QByteArray &content);
    bool bookmarkFromServer(const BaseDocumentDescr &descr, InetBookmarkData &bookmark,
                            const QByteArray &content);

    // The text of the last failure; empty for the failures that carry none.
    QString lastError() const { return m_lastError; }

    // The local form of a picture's src: the file URL of its preview.
    QString localSrc(qint64 id) const;
    // The picture a src names in the images database (the local file it points at), or -1.
    qint64 idFromSrc(const QByteArray &src) const;

private:
    enum ImagesUse { NoImages, NeedsImages };

    bool fail(const QString &text = QString());
    // Parses the HTML, applies the step and writes the result back; empty HTML passes as it is.
    bool convert(QByteArray &html, ImagesUse images,
                 const std::function<bool(LXmlHtmlDocument &)> &step);
    void rewriteDocumentLinks(LXmlHtmlDocument &doc);
    void rewriteLinks(LXmlHtmlDocument &doc, const LinkRewriter &rewriter);
    bool uploadImagesOf(LXmlHtmlDocument &doc);
    bool downloadImagesOf(LXmlHtmlDocument &doc);
    bool exportImagesOf(KZip &zip, LXmlHtmlDocument &doc);
    int transferTimeout() const;
    qint64 maxDownloadBytes() const;

    ImagesDatabase *m_images = nullptr;
    IDocumentsStorageManager *m_documents = nullptr;
    LinkRewriter m_linkToServer;
    LinkRewriter m_linkFromServer;
    int m_transferTimeoutMs = 0;
    qint64 m_maxDownloadBytes = 0;
    QString m_lastError;
};

