/*
 * Exercises the conversion of document HTML between its local form, the form used by the service,
 * and a zip package holding the HTML and its pictures. A typical test puts pictures or records
 * into a fixture with a fake service, runs one DocumentHtmlForms call on a small piece of HTML,
 * and then checks the rewritten attributes, the image database and the log of requests. Local
 * images are tied to pictures by data-local-id or by their src, service images by data-id, and
 * packaged images by data-export-id. Failure tests compare the HTML with a copy, since a failed
 * call must leave its input untouched.
 */
#include "documentformsfixture.h"
#include "documenthtmlforms.h"
#include "documentpackagezip.h"
#include "lxmlhtmldocument.h"
#include "testhome.h"
#include "zadeauth.h"

#include <QApplication>
#include <QtEndian>
#include <QtTest>

// QTest::addColumn and QFETCH carry values through the meta-type system, so the reply type has to
// be declared before failedUploadKeepsTheHtml_data can use it as a column.
Q_DECLARE_METATYPE(FakeHttpReply)

namespace {

// The attributes of the first img of some HTML, "name=value" sorted, src left out.
QByteArray firstImg(const QByteArray &html, const QByteArray &attribute)
{
    // The value of one attribute is returned, and each way of not getting it has its own marker in
    // angle brackets. A failed QCOMPARE therefore shows whether parsing, the image or the
    // attribute was missing.
    LXmlHtmlDocument doc;
    if (!doc.parse(html))
        return "<no parse>";
    // The node found is owned here, so the unique_ptr frees it on each return path.
    std::unique_ptr<LXmlHtmlNode> img(doc.findFirstElement("img"));
    if (!img || img->isNull())
        return "<no img>";
    return img->hasAttr(attribute) ? img->attr(attribute) : QByteArray("<none>");
}

// The caller supplies the document so that it is still there while the nodes are read, and must
// release the returned list with LXmlHtmlNode::deleteNodes.
QList<LXmlHtmlNode *> imgs(LXmlHtmlDocument &doc, const QByteArray &html)
{
    doc.parse(html);
    return doc.findElements("img");
}

// Builds an archive in memory with the entries in the given order, which lets tests make packages
// that exportPackage would not produce, such as one without content.html.
QByteArray zipOf(const QList<QPair<QString, QByteArray>> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    DocumentPackageZip zip(&buffer);
    zip.open(QIODevice::WriteOnly);
    for (const auto &entry : entries)
        zip.writeFile(entry.first, entry.second);
    // A zip file ends with its central directory, so the archive has to be closed before the bytes
    // are handed back.
    zip.close();
    return bytes;
}

// Rewrites the size that every header of an archive claims for its entries.
QByteArray withClaimedSize(QByteArray zip, quint32 size)
{
    // In a local file header the uncompressed size is a little-endian 32-bit field 22 bytes after
    // the signature. The compressed size and the data stay as they were, so only the claim
    // changes. The archive was passed by value, so the caller's copy keeps its true size.
    for (int at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        qToLittleEndian(size, zip.data() + at + 22);
    // The central directory repeats the size, here 24 bytes after its own signature. Both places
    // are changed so that a reader meets the same false claim whichever one it uses.
    for (int at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        qToLittleEndian(size, zip.data() + at + 24);
    return zip;
}

} // namespace

// QtTest runs the private slots as tests, with init before and cleanup after each test and each
// data row. A slot whose name ends in _data supplies the rows for the test of the same name, so
// the two names must be kept in step.
class TestDocumentHtmlForms : public QObject
{
    Q_OBJECT
private:
    // Declared before forms because forms holds pointers to the database and documents manager
    // inside the fixture, and members are destroyed in reverse order.
    std::unique_ptr<DocumentFormsFixture> f;
    std::unique_ptr<DocumentHtmlForms> forms;

    // Without the id attribute the src is the only clue to the picture, which lets tests cover
    // both ways of recognising a local image.
    QByteArray localImg(qint64 id, bool withId = true) const
    {
        QByteArray img = "<img src=\"" + forms->localSrc(id).toUtf8() + "\"";
        if (withId)
            img += " data-local-id=\"" + QByteArray::number(id) + "\"";
        return img + ">";
    }
    // The prefix has no trailing slash, so uploads to /images.xml and downloads from /images/ are
    // both counted. Requests to other paths are not, and the count covers the log since it was
    // last cleared.
    int imageRequests() const
    {
        int n = 0;
        for (const FakeHttpRequest &r : f->online.http.requests())
            n += r.path.startsWith(QLatin1String("/images")) ? 1 : 0;
        return n;
    }

private slots:
    // Each test starts with a new fixture and a new converter, so link rewriters, timeouts and
    // stored pictures do not carry over. If a check here fails, the test body is skipped but
    // cleanup still runs, and resetting an empty pointer does nothing.
    void init()
    {
        f = std::make_unique<DocumentFormsFixture>();
        QVERIFY2(f->online.isReady(), "sign-in to the fake service failed");
        QVERIFY(f->managers.isReady() && f->dir.isValid());
        forms = std::make_unique<DocumentHtmlForms>();
        forms->setImagesDatabase(&f->db);
        forms->setDocumentsManager(&f->managers.documents);
        forms->setTransferTimeout(OnlineService::transferTimeoutMs);
    }
    void cleanup()
    {
        // The converter goes first because it points into the fixture.
        forms.reset();
        f.reset();
    }

    void collectsLocalImageIdsInOrder()
    {
        const qint64 a = f->addPicture(Qt::red);
        const qint64 b = f->addPicture(Qt::green);
        // The first local image has no data-local-id and must be found by its src. The remote and
        // data images add nothing, and the repeated picture is listed twice, giving b, a, b rather
        // than a set of ids.
        const QByteArray html = "<p>" + localImg(b, false) + "<img src=\"http://elsewhere/x.png\">"
            + localImg(a) + localImg(b) + "<img src=\"data:image/png;base64,AAAA\"></p>";
        QCOMPARE(forms->collectLocalImageIds(html), (QList<qint64>{b, a, b}));
        QCOMPARE(forms->collectLocalImageIds(QByteArray("\0<p>", 4)), QList<qint64>());
    }

    // ---- to the service ----

    void emptyHtmlPassesUnchanged()
    {
        // Empty input counts as success in all four directions and causes no image traffic, unlike
        // input that cannot be parsed, which fails.
        QByteArray html;
        QVERIFY(forms->linksToServer(html));
        QVERIFY(forms->uploadImages(html));
        QVERIFY(forms->linksFromServer(html));
        QVERIFY(forms->downloadImages(html));
        QVERIFY(html.isEmpty());
        QCOMPARE(imageRequests(), 0);
    }

    void htmlThatDoesNotParseFailsWithoutText()
    {
        // The length is given explicitly because the text begins with a NUL byte, where a plain C
        // string would end. The 9 bytes are the NUL and the 8 characters of markup.
        const QByteArray html("\0<p>x</p>", 9);
        QByteArray copy = html;
        QVERIFY(!forms->uploadImages(copy));
        // Unparsable HTML is reported by the return value alone. A caller that shows lastError to
        // the user must be ready for an empty text.
        QVERIFY(forms->lastError().isEmpty());
        QVERIFY(!forms->downloadImages(copy));
        QVERIFY(!forms->linksToServer(copy));
        QCOMPARE(copy, html);
    }

    void knownPictureTakesItsServicePath()
    {
        // A picture that already has a service id and address is only relinked, not sent again.
        // The host and the query are dropped from the address, and %C3%A9, the UTF-8 form of
        // U+00E9, is held decoded in the database but appears escaped in the src.
        const qint64 id = f->addPicture();
        QVERIFY(f->db.setServerId(id, 30));
        QVERIFY(f->db.setServerUrl(id, QStringLiteral("https://cdn.example.org/images/30_a%C3%A9.jpg?x=1")));
        QByteArray html = "<p>" + localImg(id) + "</p>";
        QVERIFY(forms->uploadImages(html));
        // The serialiser escapes the decoded path again inside the attribute.
        QCOMPARE(firstImg(html, "src"), QByteArray("/images/30_a%C3%A9.jpg"));
        QCOMPARE(firstImg(html, "data-id"), QByteArray("30"));
        QCOMPARE(firstImg(html, "data-local-id"), QByteArray("<none>"));
        QString stored;
        QVERIFY(f->db.getServerUrl(id, stored));
        QCOMPARE(stored, QStringLiteral("/images/30_a\u00e9.jpg"));
        QCOMPARE(imageRequests(), 0);
    }

    void picturesShownTwiceAreUploadedOnce()
    {
        const qint64 id = f->addPicture();
        const qint64 other = f->addPicture(Qt::green);
        // Three local images refer to two pictures, and the third image repeats the first without
        // its id attribute. Exactly two uploads show that the picture is recognised as the same
        // whether it was named by id or by src.
        QByteArray html = "<p>" + localImg(id) + localImg(other, false) + localImg(id, false)
            + "<img src=\"data:image/png;base64,AAAA\"></p>";
        QVERIFY2(forms->uploadImages(html), qPrintable(forms->lastError()));
        QCOMPARE(f->images.size(), 2);
        LXmlHtmlDocument doc;
        QList<LXmlHtmlNode *> list = imgs(doc, html);
        QCOMPARE(list.size(), 4);
        qint64 serverId = -1;
        QVERIFY(f->db.getServerId(id, serverId));
        // Positions 0 and 2 are the two appearances of the first picture, so both must get the
        // same service id and src and lose their local id.
        for (int i : {0, 2}) {
            QCOMPARE(list[i]->attr("data-id"), QByteArray::number(serverId));
            QCOMPARE(QString::fromUtf8(list[i]->attr("src")), f->images.src(serverId));
            QVERIFY(!list[i]->hasAttr("data-local-id"));
        }
        QCOMPARE(list[3]->attr("src"), QByteArray("data:image/png;base64,AAAA"));
        QVERIFY(!list[3]->hasAttr("data-id"));
        LXmlHtmlNode::deleteNodes(list);
    }

    // None of these values is a usable id. The number beyond 64 bits must be rejected rather than
    // wrapped, and 7x must not be read as 7. The src still names the picture, so the upload goes
    // ahead.
    void badLocalIdFallsBackToTheSrc_data()
    {
        QTest::addColumn<QByteArray>("localId");
        QTest::newRow("minus one") << QByteArray("-1");
        QTest::newRow("not a number") << QByteArray("seven");
        QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999");
        QTest::newRow("junk after digits") << QByteArray("7x");
    }
    void badLocalIdFallsBackToTheSrc()
    {
        QFETCH(QByteArray, localId);
        const qint64 id = f->addPicture();
        QByteArray html = "<img src=\"" + forms->localSrc(id).toUtf8() + "\" data-local-id=\""
            + localId + "\">";
        QVERIFY2(forms->uploadImages(html), qPrintable(forms->lastError()));
        qint64 serverId = -1;
        QVERIFY(f->db.getServerId(id, serverId));
        QCOMPARE(firstImg(html, "data-id"), QByteArray::number(serverId));
    }

    // These images carry no data-local-id, so the src alone decides. Being skipped is not an
    // error: the call succeeds and the src stays as written, which matters most for the file
    // address, whose contents must not be sent.
    void foreignSrcIsNotUploaded_data()
    {
        QTest::addColumn<QByteArray>("src");
        QTest::newRow("data") << QByteArray("data:image/png;base64,AAAA");
        QTest::newRow("file elsewhere") << QByteArray("file:///etc/passwd");
        QTest::newRow("javascript") << QByteArray("javascript:alert(1)");
        QTest::newRow("other host") << QByteArray("//otherhost/x");
    }
    void foreignSrcIsNotUploaded()
    {
        QFETCH(QByteArray, src);
        QByteArray html = "<img src=\"" + src + "\">";
        QVERIFY(forms->uploadImages(html));
        QCOMPARE(firstImg(html, "src"), src);
        QCOMPARE(imageRequests(), 0);
    }

    // The rows cover replies that arrive but lack a usable image element with both id and src,
    // replies with a failing or redirecting status, and connections that give no reply. In the
    // first group the picture element holds an id and a src, so only its name makes it
    // unacceptable.
    void failedUploadKeepsTheHtml_data()
    {
        QTest::addColumn<FakeHttpReply>("reply");
        QTest::newRow("not xml") << FakeHttpReply::text(200, "no xml here");
        QTest::newRow("no image") << FakeHttpReply::xml("<picture><id>3</id><src>/x</src></picture>");
        QTest::newRow("no id") << FakeHttpReply::xml("<image><src>/images/3.jpg</src></image>");
        QTest::newRow("no src") << FakeHttpReply::xml("<image><id>3</id></image>");
        QTest::newRow("500 page") << FakeHttpReply::text(500, "<html><body>oops</body></html>",
                                                         "text/html");
        QTest::newRow("302") << FakeHttpReply::text(302, "").withHeader("Location", "/images/9.xml");
        FakeHttpReply hangUp;
        hangUp.hangUp = true;
        QTest::newRow("connection dropped") << hangUp;
        QTest::newRow("never answers") << FakeHttpReply::noAnswer();
    }
    void failedUploadKeepsTheHtml()
    {
        QFETCH(FakeHttpReply, reply);
        // The handler takes its own copy of the reply because the server calls it later, during
        // uploadImages.
        f->online.http.route("POST", QStringLiteral("/images.xml"),
                             [reply](const FakeHttpRequest &) { return reply; });
        // The row that never answers ends only by timing out, so a short limit keeps the test
        // quick. The next init builds a new converter with the normal limit.
        forms->setTransferTimeout(300);
        const qint64 id = f->addPicture();
        const QByteArray html = "<p>" + localImg(id) + "</p>";
        QByteArray copy = html;
        QVERIFY(!forms->uploadImages(copy));
        QVERIFY2(forms->lastError().startsWith(QStringLiteral("Can't upload document's images: ")),
                 qPrintable(forms->lastError()));
        // The fixed prefix is 32 characters long, so this passes only if at least three more
        // characters of reason follow it.
        QVERIFY(forms->lastError().size() > 34);
        QCOMPARE(copy, html);
    }

    // ---- from the service ----

    void servicePicturesAreDownloadedOnce()
    {
        const qint64 serverId = f->images.add(encodedPicture(QSize(40, 30), "jpg"));
        const QByteArray src = f->images.src(serverId).toUtf8();
        // Two images share one service picture and a third points elsewhere. The picture must be
        // fetched once and both images given the same local id, while the third keeps its src.
        QByteArray html = "<p><img src=\"" + src + "\" data-id=\"" + QByteArray::number(serverId)
            + "\"><img src=\"" + src + "\" data-id=\"" + QByteArray::number(serverId)
            + "\"><img src=\"http://elsewhere.example/x.png\"></p>";
        QVERIFY2(forms->downloadImages(html), qPrintable(forms->lastError()));
        QCOMPARE(f->online.http.count("GET", QString::fromUtf8(src)), 1);
        qint64 localId = -1;
        bool found = false;
        QVERIFY(f->db.findByServerUrl(QString::fromUtf8(src), localId, found));
        QVERIFY(found);
        LXmlHtmlDocument doc;
        QList<LXmlHtmlNode *> list = imgs(doc, html);
        for (int i : {0, 1}) {
            QCOMPARE(QString::fromUtf8(list[i]->attr("src")), forms->localSrc(localId));
            QCOMPARE(list[i]->attr("data-local-id"), QByteArray::number(localId));
            QVERIFY(!list[i]->hasAttr("data-id"));
        }
        QCOMPARE(list[2]->attr("src"), QByteArray("http://elsewhere.example/x.png"));
        LXmlHtmlNode::deleteNodes(list);

        // A second pass finds the picture stored and asks for nothing.
        f->online.http.clearLog();
        // The image is written in its service form again, so only the address stored by the first
        // pass can spare a request. The log was cleared because that pass had already made one.
        QByteArray again = "<img src=\"" + src + "\" data-id=\"" + QByteArray::number(serverId) + "\">";
        QVERIFY(forms->downloadImages(again));
        QCOMPARE(imageRequests(), 0);
        QCOMPARE(firstImg(again, "data-local-id"), QByteArray::number(localId));
    }

    // Each row spoils one half of the pair, either the id or the src, and leaves the other
    // plausible. 18446744073709551616 is 2 to the power 64, one more than an unsigned 64-bit
    // number holds, so a wrapping conversion would turn it into 0.
    void unusableServiceImagesStayAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("src");
        QTest::addColumn<QByteArray>("dataId");
        QTest::newRow("id minus one") << QByteArray("/images/1_image.jpg") << QByteArray("-1");
        QTest::newRow("id not a number") << QByteArray("/images/1_image.jpg") << QByteArray("one");
        QTest::newRow("id beyond 64 bits") << QByteArray("/images/1_image.jpg")
                                           << QByteArray("18446744073709551616");
        QTest::newRow("data src") << QByteArray("data:image/png;base64,AAAA") << QByteArray("1");
        QTest::newRow("file src") << QByteArray("file:///etc/passwd") << QByteArray("1");
        QTest::newRow("javascript src") << QByteArray("javascript:alert(1)") << QByteArray("1");
        QTest::newRow("protocol-relative") << QByteArray("//otherhost/x") << QByteArray("1");
        QTest::newRow("other host") << QByteArray("http://otherhost.example/x") << QByteArray("1");
    }
    void unusableServiceImagesStayAsTheyAre()
    {
        QFETCH(QByteArray, src);
        QFETCH(QByteArray, dataId);
        // The service does hold a picture, so the absence of requests comes from the image being
        // refused and not from an empty service.
        f->images.add(encodedPicture(QSize(4, 4)));
        QByteArray html = "<p><img src=\"" + src + "\" data-id=\"" + dataId + "\"></p>";
        QVERIFY2(forms->downloadImages(html), qPrintable(forms->lastError()));
        QCOMPARE(firstImg(html, "src"), src);
        QCOMPARE(firstImg(html, "data-id"), dataId);
        QCOMPARE(imageRequests(), 0);
        // imageRequests counts only paths under /images, so a fetch of /x would escape it. The
        // whole log is checked for that reason.
        QCOMPARE(f->online.http.requests().size(), 0);
    }

    void failedDownloadKeepsTheHtml()
    {
        const qint64 serverId = f->images.add(encodedPicture(QSize(4, 4)));
        // The picture exists and its address is valid, so the status 500 is the only cause of
        // failure. Unlike an unusable image, which is skipped, a failed fetch makes the whole call
        // fail.
        f->online.http.injectStatus("GET", f->images.src(serverId), 500);
        const QByteArray html = "<img src=\"" + f->images.src(serverId).toUtf8() + "\" data-id=\""
            + QByteArray::number(serverId) + "\">";
        QByteArray copy = html;
        QVERIFY(!forms->downloadImages(copy));
        QVERIFY2(forms->lastError().startsWith(QStringLiteral("Can't download document's images: ")),
                 qPrintable(forms->lastError()));
        QCOMPARE(copy, html);
    }

    // ---- links ----

    void linksGoThroughTheRewriters()
    {
        // A rewriter returns true and fills out when it replaces a link, and returns false to
        // leave it alone. The first function serves linksToServer and the second linksFromServer.
        // They are inverses here, so the document link must survive the round trip while the other
        // link, refused by both, never changes.
        forms->setLinkRewriters(
            [](const QString &href, QString &out) {
                if (!href.startsWith(QLatin1String("document://")))
                    return false;
                out = QStringLiteral("http://host/documents/1.html");
                return true;
            },
            [](const QString &href, QString &out) {
                if (href != QLatin1String("http://host/documents/1.html"))
                    return false;
                out = QStringLiteral("document://document/5");
                return true;
            });
        QByteArray html = "<a href=\"document://document/5\">a</a><a href=\"http://x.example/\">b</a>";
        QVERIFY(forms->linksToServer(html));
        QVERIFY(html.contains("href=\"http://host/documents/1.html\""));
        QVERIFY(html.contains("href=\"http://x.example/\""));
        QVERIFY(forms->linksFromServer(html));
        QVERIFY(html.contains("href=\"document://document/5\""));
        QVERIFY(html.contains("href=\"http://x.example/\""));
    }

    // A link that is a well-formed document address is either translated or removed together with
    // its text. One that does not match the form, such as 5x or a category link, stays as it is.
    // The id is compared as a number, so 005 finds record 5, and digits too large for 64 bits
    // count as a document that has no record.
    void documentLinksInPackages_data()
    {
        QTest::addColumn<QByteArray>("href");
        QTest::addColumn<QByteArray>("expected");   // empty: the link and its text are gone
        QTest::newRow("synchronised") << QByteArray("document://document/5") << QByteArray("documents/77.html");
        QTest::newRow("never synchronised") << QByteArray("document://document/6") << QByteArray();
        QTest::newRow("record without service id") << QByteArray("document://document/8") << QByteArray();
        QTest::newRow("leading zeros") << QByteArray("document://document/005") << QByteArray("documents/77.html");
        QTest::newRow("id beyond 64 bits") << QByteArray("document://document/99999999999999999999") << QByteArray();
        QTest::newRow("junk after digits") << QByteArray("document://document/5x") << QByteArray("document://document/5x");
        QTest::newRow("category link") << QByteArray("category://category/5") << QByteArray("category://category/5");
    }
    void documentLinksInPackages()
    {
        QFETCH(QByteArray, href);
        QFETCH(QByteArray, expected);
        SyncObject record;
        record.localId = 5;
        record.serverId = 77;
        QVERIFY(f->managers.documents.addSyncObject(record));
        // This record exists but is given no service id, which is a different case from document
        // 6, which has no record at all. Both must lose their links.
        SyncObject unpaired;
        unpaired.localId = 8;
        QVERIFY(f->managers.documents.addSyncObject(unpaired));
        QByteArray html = "<p>see <a href=\"" + href + "\">the link text</a> here</p>";
        QVERIFY(forms->documentLinksToServer(html));
        if (expected.isEmpty()) {
            QVERIFY(!html.contains("the link text"));
            QVERIFY(!html.contains("<a"));
            QVERIFY(html.contains("see"));
        } else {
            // Rows with a relative documents/ path expect the host in front, joined with nothing
            // between. The rest expect the original link unchanged.
            const QByteArray want = expected.startsWith("documents/")
                ? ZADEAuth::instance().host().toUtf8() + expected : expected;
            QVERIFY2(html.contains("href=\"" + want + "\""), html.constData());
            QVERIFY(html.contains("the link text"));
        }
    }

    // ---- packages ----

    void packageHoldsNumberedPicturesThenContent()
    {
        const qint64 a = f->addPicture(Qt::red);
        const qint64 b = f->addPicture(Qt::green);
        const qint64 gone = f->addPicture(Qt::blue);
        // The database still knows this picture, but its file is gone, so it cannot be packed. The
        // export is expected to succeed without it.
        QVERIFY(QFile::remove(f->db.imagePath(gone)));
        // The missing picture uses up no number: the first picture becomes 1.img and the last
        // 2.img. Of the four images three remain in content.html, because the unpacked local one
        // keeps its src while the one from elsewhere is removed.
        const QByteArray html = "<p>" + localImg(a) + localImg(gone) + "<img src=\"http://x.example/y.png\">"
            + localImg(b) + "</p>";
        QByteArray package;
        QVERIFY2(forms->exportPackage(html, package), qPrintable(forms->lastError()));

        QString error;
        // The entries are listed by a separate reader, so the archive is also checked
        // independently of DocumentPackageZip. Each line gives the name, the compression method
        // and the uncompressed size.
        const QStringList entries = zipEntriesByPython(package, &error);
        QVERIFY2(entries.size() == 3, qPrintable(error + entries.join(QLatin1Char('|'))));
        QFile fileA(f->db.imagePath(a));
        QVERIFY(fileA.open(QIODevice::ReadOnly));
        // Deflated (method 8), in the order written.
        QCOMPARE(entries[0], QStringLiteral("1.img 8 %1").arg(fileA.size()));
        QVERIFY(entries[1].startsWith(QStringLiteral("2.img 8 ")));
        QVERIFY(entries[2].startsWith(QStringLiteral("content.html 8 ")));

        QBuffer buffer(&package);
        DocumentPackageZip zip(&buffer);
        QVERIFY(zip.open(QIODevice::ReadOnly));
        QByteArray content;
        QVERIFY(readPackageEntry(zip, QStringLiteral("content.html"), 1 << 20, content));
        LXmlHtmlDocument doc;
        QList<LXmlHtmlNode *> list = imgs(doc, content);
        QCOMPARE(list.size(), 3);   // the picture from elsewhere is dropped
        QCOMPARE(list[0]->attr("src"), QByteArray("1.img"));
        QCOMPARE(list[0]->attr("data-export-id"), QByteArray("1"));
        QVERIFY(!list[0]->hasAttr("data-local-id"));
        QCOMPARE(QString::fromUtf8(list[1]->attr("src")), forms->localSrc(gone));
        QCOMPARE(list[2]->attr("src"), QByteArray("2.img"));
        LXmlHtmlNode::deleteNodes(list);
    }

    void packageComesBackWithNewPictures()
    {
        const qint64 a = f->addPicture(Qt::red, QSize(20, 10));
        QByteArray package;
        QVERIFY(forms->exportPackage("<p>text " + localImg(a) + "</p>", package));

        // The import goes to a second database in its own directory, so the picture can only have
        // come out of the package and not from the database that exported it.
        ImagesDatabase other;
        QTemporaryDir dir;
        other.open(dir.filePath(QStringLiteral("Images")), true);
        DocumentHtmlForms importer;
        importer.setImagesDatabase(&other);
        QByteArray html;
        QVERIFY2(importer.importPackage(package, html), qPrintable(importer.lastError()));
        const qint64 id = firstImg(html, "data-local-id").toLongLong();
        bool exists = false;
        QVERIFY(other.hasImage(id, exists) && exists);
        // The size of 20 by 10 given to the original ties the stored file to that picture. The
        // checks after it confirm that the image now points to the new id and no longer carries
        // its package number.
        QCOMPARE(QImage(other.imagePath(id)).size(), QSize(20, 10));
        QCOMPARE(QString::fromUtf8(firstImg(html, "src")), importer.localSrc(id));
        QCOMPARE(firstImg(html, "data-export-id"), QByteArray("<none>"));
        QVERIFY(html.contains("text"));
    }

    void badPackagesFailAndChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("package");
        // One sound archive serves as the base of three rows. Its content is 8 bytes long, so a
        // claim of 1000 exceeds what can be read, while 0x7fffffff is to be refused for its size.
        // Content inside a folder does not count, as the entry name must match exactly.
        const QByteArray good = zipOf({{QStringLiteral("content.html"), "<p>x</p>"}});
        QTest::newRow("not a zip") << QByteArray("this is not an archive at all");
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("no content") << zipOf({{QStringLiteral("1.img"), encodedPicture(QSize(2, 2))}});
        QTest::newRow("content in a folder") << zipOf({{QStringLiteral("x/content.html"), "<p>x</p>"}});
        QTest::newRow("content claims more than it holds") << withClaimedSize(good, 1000);
        QTest::newRow("content claims beyond the cap") << withClaimedSize(good, 0x7fffffff);
    }
    void badPackagesFailAndChangeNothing()
    {
        QFETCH(QByteArray, package);
        QByteArray html = "<p>kept</p>";
        QVERIFY(!forms->importPackage(package, html));
        QVERIFY(!forms->lastError().isEmpty());
        QCOMPARE(html, QByteArray("<p>kept</p>"));
    }

    void emptyPackageIsAnEmptyDocument()
    {
        // No bytes at all means an empty document, so the call succeeds and clears the old HTML.
        // Bytes that are not an archive fail and keep it.
        QByteArray html = "<p>x</p>";
        QVERIFY(forms->importPackage(QByteArray(), html));
        QVERIFY(html.isEmpty());
    }

    void entryThatInflatesBeyondItsClaimIsCut()
    {
        // 4 MB of zeros deflate to a few kilobytes; the headers claim 16 bytes.
        const QByteArray zip = withClaimedSize(
            zipOf({{QStringLiteral("1.img"), QByteArray(4 * 1024 * 1024, '\0')}}), 16);
        QBuffer buffer;
        buffer.setData(zip);
        DocumentPackageZip archive(&buffer);
        QVERIFY(archive.open(QIODevice::ReadOnly));
        QByteArray bytes;
        // The cap of 1 << 30 is far above the 4 MB of data, so the 16 bytes claimed by the header
        // are the effective limit. The return value is not tested, since what matters is that the
        // output does not outgrow the claim.
        readPackageEntry(archive, QStringLiteral("1.img"), 1 << 30, bytes);
        QVERIFY(bytes.size() <= 16);
        // Beyond the cap nothing is read at all.
        const QByteArray big = zipOf({{QStringLiteral("1.img"), QByteArray(4096, 'a')}});
        QBuffer bigBuffer;
        bigBuffer.setData(big);
        DocumentPackageZip bigArchive(&bigBuffer);
        QVERIFY(bigArchive.open(QIODevice::ReadOnly));
        // Here the claim is honest, but 4096 is more than the cap of 1000. The array from the
        // first read is passed again, and it must be empty after the refusal.
        QVERIFY(!readPackageEntry(bigArchive, QStringLiteral("1.img"), 1000, bytes));
        QVERIFY(bytes.isEmpty());
    }

    // The entry is looked up by data-export-id, not by src. In the rows with a bad number the src
    // still names the existing 3.img, and the picture must not be taken all the same. The last two
    // rows have a good number but bytes that are no picture.
    void packagePicturesThatCannotBeTaken_data()
    {
        QTest::addColumn<QByteArray>("exportId");
        QTest::addColumn<QByteArray>("entryBytes");   // stored as 3.img
        QTest::addColumn<QByteArray>("keptSrc");
        const QByteArray picture = encodedPicture(QSize(3, 3));
        QTest::newRow("missing entry") << QByteArray("4") << picture << QByteArray("4.img");
        QTest::newRow("path") << QByteArray("../3") << picture << QByteArray("3.img");
        QTest::newRow("negative") << QByteArray("-1") << picture << QByteArray("3.img");
        QTest::newRow("exponent") << QByteArray("1e9") << picture << QByteArray("3.img");
        QTest::newRow("zero") << QByteArray("0") << picture << QByteArray("3.img");
        QTest::newRow("huge") << QByteArray("99999999999999999999") << picture << QByteArray("3.img");
        QTest::newRow("not a picture") << QByteArray("3") << QByteArray("GIF89a garbage")
                                       << QByteArray("3.img");
        QTest::newRow("empty entry") << QByteArray("3") << QByteArray() << QByteArray("3.img");
    }
    void packagePicturesThatCannotBeTaken()
    {
        QFETCH(QByteArray, exportId);
        QFETCH(QByteArray, entryBytes);
        QFETCH(QByteArray, keptSrc);
        const QByteArray content = "<p><img src=\"" + keptSrc + "\" data-export-id=\"" + exportId
            + "\"></p>";
        const QByteArray package = zipOf({{QStringLiteral("3.img"), entryBytes},
                                          {QStringLiteral("content.html"), content}});
        QByteArray html;
        // A picture that cannot be taken does not fail the import. The image keeps its src, loses
        // its package number and gets no local id.
        QVERIFY2(forms->importPackage(package, html), qPrintable(forms->lastError()));
        QCOMPARE(firstImg(html, "src"), keptSrc);
        QCOMPARE(firstImg(html, "data-export-id"), QByteArray("<none>"));
        QCOMPARE(firstImg(html, "data-local-id"), QByteArray("<none>"));
    }

    void emptyExportIdIsLeftAlone()
    {
        // An empty number is neither matched to 1.img nor treated as an error, and the src stays
        // as it was.
        const QByteArray package = zipOf({{QStringLiteral("content.html"),
                                           "<img src=\"1.img\" data-export-id=\"\">"}});
        QByteArray html;
        QVERIFY(forms->importPackage(package, html));
        QCOMPARE(firstImg(html, "src"), QByteArray("1.img"));
    }

    void oneNumberOnTwoImagesIsOnePicture()
    {
        const QByteArray package = zipOf(
            {{QStringLiteral("1.img"), encodedPicture(QSize(5, 5))},
             {QStringLiteral("content.html"),
              "<img src=\"1.img\" data-export-id=\"1\"><img src=\"1.img\" data-export-id=\"1\">"}});
        QByteArray html;
        QVERIFY(forms->importPackage(package, html));
        LXmlHtmlDocument doc;
        QList<LXmlHtmlNode *> list = imgs(doc, html);
        QCOMPARE(list.size(), 2);
        // Two empty values would compare equal, so the first is checked for content before the
        // pair is compared.
        QVERIFY(!list[0]->attr("data-local-id").isEmpty());
        QCOMPARE(list[0]->attr("data-local-id"), list[1]->attr("data-local-id"));
        LXmlHtmlNode::deleteNodes(list);
        // One stored picture still gives two list items, because collectLocalImageIds reports one
        // id for each image and keeps repeats.
        const QList<qint64> ids = forms->collectLocalImageIds(html);
        QCOMPARE(ids.size(), 2);
        QCOMPARE(ids[0], ids[1]);
    }
};

// The generated moc source is included after this because a class with Q_OBJECT that is defined in
// a .cpp file needs its meta-object code compiled in the same unit.
LUMENHALL_TEST_MAIN(TestDocumentHtmlForms)
#include "tst_documenthtmlforms.moc"
