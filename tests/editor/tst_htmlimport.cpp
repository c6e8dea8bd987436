/*
 * Checks importPastedHtml, which cleans pasted HTML in place, fetches the pictures it names, puts
 * them into an ImagesDatabase and points the img elements at the stored previews. Before each
 * test, init starts two local HTTP services, one with a signed-in user and one standing for a
 * foreign host, and opens an empty picture store in a temporary folder; cleanup takes them down
 * again. Most picture tests go through importOne, which wraps one address in a page and reads the
 * resulting src back. A picture that cannot be fetched or decoded leaves its address as it was,
 * and the import still succeeds.
 */
#include "htmlimport.h"
#include "imagesdatabase.h"
#include "lxmlhtmldocument.h"
#include "onlineservice.h"
#include "testhome.h"
#include "zadeauth.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>

namespace {

// Produces a genuine encoded picture in memory. If the image format is not supported the result
// stays empty, which initTestCase turns into a failure.
QByteArray encoded(const QColor &colour, const char *format, QSize size = QSize(8, 6))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The bitwise CRC-32 that PNG chunks carry. It is computed here so that a made-up header has valid
// checksums and is not refused merely as damaged.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when a 1 is shifted out. A value of 2 becomes 1, while a
        // value of 1 becomes 0xedb88320.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data: a 13-byte IHDR gives 4 + 4 + 13 + 4 = 25 bytes, and an empty IEND gives 12
// with length 0.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = type + data;
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return chunk + crc;
}

// A well-formed PNG header claiming a picture far too large to decode; no pixel data follows.
QByteArray hugePngHeader()
{
    // Width and height take the first eight bytes, big-endian, and the last three bytes stay zero.
    // At four bytes a pixel, 100000 by 100000 would need 40 GB, so a decoder that trusts the
    // header would try to allocate that much.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(100000, ihdr.data());
    qToBigEndian<quint32>(100000, ihdr.data() + 4);
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 6;   // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IEND", {});
}

QByteArray page(const QByteArray &body)
{
    return "<html><head><title>t</title></head><body>" + body + "</body></html>";
}

// The two marker strings make a failed comparison tell whether parsing failed or the img was
// missing. The caller owns the returned node, hence the unique_ptr, and both a null pointer and a
// null node count as not found.
QByteArray imgSrc(const QByteArray &html)
{
    LXmlHtmlDocument doc;
    if (!doc.parse(html))
        return "<unparsed>";
    std::unique_ptr<LXmlHtmlNode> img(doc.findFirstElement("img"));
    return img && !img->isNull() ? img->attr("src") : QByteArray("<no img>");
}

// Unlike imgSrc, a failure here gives an empty value.
QByteArray imgAttr(const QByteArray &html, const QByteArray &name)
{
    LXmlHtmlDocument doc;
    if (!doc.parse(html))
        return {};
    std::unique_ptr<LXmlHtmlNode> img(doc.findFirstElement("img"));
    return img && !img->isNull() ? img->attr(name) : QByteArray();
}

} // namespace

class TestHtmlImport : public QObject
{
    Q_OBJECT

private:
    // Imports one img with the given source and tells what became of it.
    bool importOne(const QByteArray &src, const HtmlImportSource &source, QByteArray &outSrc,
                   QList<qint64> &ids, const QByteArray &extraHead = QByteArray())
    {
        QByteArray html = "<html><head>" + extraHead + "</head><body><p><img src=\"" + src
            + "\"></p></body></html>";
        HtmlImportOptions options;
        options.source = source;
        // Short, so that the row with a reply that never comes ends quickly.
        options.transferTimeoutMs = 600;
        // The cap of 65536 bytes lies between the small test pictures and the oversized ones,
        // which carry 100000 or 131072 bytes of padding.
        options.maxPictureBytes = 64 * 1024;
        const bool ok = importPastedHtml(html, &m_manager, ids, m_images.get(), false, options);
        outSrc = imgSrc(html);
        // Kept so that a test can look at attributes other than src after the call, as remote does
        // with data-local-id.
        m_lastHtml = html;
        return ok;
    }
    // Fully encoded, because this is compared directly with the address written into the page.
    QString previewUrl(qint64 id) const
    {
        return QUrl::fromLocalFile(m_images->previewPath(id)).toString(QUrl::FullyEncoded);
    }
    QByteArray serviceUrl(const QString &path) const
    {
        return m_online->http.url(path).toEncoded();
    }

    std::unique_ptr<OnlineService> m_online;
    // Plays a host other than the user's own service, so that tests can see whether the token
    // leaks to it.
    std::unique_ptr<FakeHttpService> m_other;
    std::unique_ptr<ImagesDatabase> m_images;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared by all tests, while the services and the store around it are rebuilt for each one.
    QNetworkAccessManager m_manager;
    QByteArray m_lastHtml;
    QByteArray m_png;
    QByteArray m_jpeg;

private slots:
    void initTestCase()
    {
        m_png = encoded(Qt::red, "PNG");
        m_jpeg = encoded(Qt::blue, "JPEG");
        QVERIFY(!m_png.isEmpty() && !m_jpeg.isEmpty());
    }

    void init()
    {
        m_online = std::make_unique<OnlineService>();
        QVERIFY(m_online->isReady());
        FakeHttpService &http = m_online->http;
        // Local copies let the route handlers capture the bytes by value instead of holding on to
        // the test object.
        const QByteArray png = m_png;
        const QByteArray jpeg = m_jpeg;
        http.route("GET", "/pic.png", [png](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, png, "image/png");
        });
        http.route("GET", "/pic.jpg", [jpeg](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, jpeg, "image/jpeg");
        });
        http.route("GET", "/text", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "no picture here");
        });
        // Accepts the request and never answers, so only the transfer timeout can end it.
        http.route("GET", "/stall", [](const FakeHttpRequest &) {
            return FakeHttpReply::noAnswer();
        });
        // Starts with a valid picture and is padded with zeros, so its size is the reason to
        // refuse it, not its content.
        http.route("GET", "/big.png", [png](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, png + QByteArray(128 * 1024, '\0'), "image/png");
        });
        // The opposite case: a body of a few dozen bytes that passes the size cap but claims
        // enormous dimensions.
        http.route("GET", "/huge.png", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, hugePngHeader(), "image/png");
        });
        http.route("GET", "/loop", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(302, "").withHeader("Location", "/loop");
        });
        // A redirect from the web must not become a way to read a local file.
        http.route("GET", "/to-file", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(302, "").withHeader("Location", "file:///etc/hostname");
        });
        // /hop/N redirects to /hop/N-1; /hop/0 is the picture.
        http.routeRegex("GET", QRegularExpression("^/hop/(\\d+)$"),
                        [png](const FakeHttpRequest &r) {
                            // /hop/5 answers with five redirects, through /hop/4 down to /hop/0,
                            // and then the picture.
                            const int n = r.captures.value(1).toInt();
                            if (n == 0)
                                return FakeHttpReply::text(200, png, "image/png");
                            return FakeHttpReply::text(301, "").withHeader(
                                "Location", "/hop/" + QByteArray::number(n - 1));
                        });

        m_other = std::make_unique<FakeHttpService>();
        QVERIFY(m_other->listen());
        m_other->route("GET", "/there.png", [png](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, png, "image/png");
        });
        // Taken after listen, since the address of the second service is needed as a redirect
        // target in the routes below. No route is registered for /missing.png.
        const QByteArray there = m_other->url("/there.png").toEncoded();
        const QByteArray missing = m_other->url("/missing.png").toEncoded();
        http.route("GET", "/away", [there](const FakeHttpRequest &) {
            return FakeHttpReply::text(302, "").withHeader("Location", there);
        });
        http.route("GET", "/away-missing", [missing](const FakeHttpRequest &) {
            return FakeHttpReply::text(302, "").withHeader("Location", missing);
        });

        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_images = std::make_unique<ImagesDatabase>();
        m_images->open(m_dir->filePath("images"), true);
        // An empty storage path would mean the store did not open, and later checks on stored
        // files would then be meaningless.
        QVERIFY(!m_images->storagePath().isEmpty());
    }

    void cleanup()
    {
        // The store is closed before the temporary folder that holds its files is deleted, so the
        // folder goes last.
        m_images.reset();
        m_other.reset();
        m_online.reset();
        m_dir.reset();
    }

    void cleaning_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Passed on as the importer's flag for keeping class and style. Script, event attributes
        // and script addresses must go with either value.
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QByteArrayList>("present");
        QTest::addColumn<QByteArrayList>("absent");

        // The absent words include the contents, such as alert and color, so unwrapping an element
        // and leaving its text behind would fail.
        QTest::newRow("script and style go with their contents")
            << QByteArray("<p>a</p><script>alert(1)</script><style>p{color:red}</style>")
            << false << QByteArrayList{"<p>a</p>"} << QByteArrayList{"script", "alert", "style", "color"};
        QTest::newRow("onclick always goes, class only kept when asked")
            << QByteArray("<div onclick=\"x()\" class=\"c\">t</div>") << true
            << QByteArrayList{"class=\"c\""} << QByteArrayList{"onclick"};
        QTest::newRow("class and style dropped")
            << QByteArray("<div onclick=\"x()\" class=\"c\" style=\"color:red\">t</div>") << false
            << QByteArrayList{"<div>t</div>"} << QByteArrayList{"onclick", "class", "style"};
        // The src is empty so that this row tests attributes only and no picture is fetched.
        QTest::newRow("every event attribute")
            << QByteArray("<img src=\"\" onerror=\"a()\"><input oninput=\"b()\">"
                          "<span onpointerdown=\"c()\" onanimationstart=\"d()\">s</span>")
            << false << QByteArrayList{"<span>s</span>"}
            << QByteArrayList{"onerror", "oninput", "onpointerdown", "onanimationstart"};
        // Only the address goes; the link and its text stay. The second address has a leading
        // space and mixed case, which browsers ignore when reading the scheme.
        QTest::newRow("script addresses")
            << QByteArray("<a href=\"javascript:alert(1)\">l</a><a href=\" JaVaScRiPt:x\">m</a>")
            << true << QByteArrayList{">l</a>", ">m</a>"} << QByteArrayList{"javascript", "JaVaScRiPt"};
        QTest::newRow("srcdoc")
            << QByteArray("<iframe srcdoc=\"&lt;script&gt;x&lt;/script&gt;\"></iframe>") << true
            << QByteArrayList{"<iframe"} << QByteArrayList{"srcdoc"};
        // The parser lower-cases HTML names, so the kept parts are expected in lower case, and
        // onclick is looked for in both spellings.
        QTest::newRow("upper-case tags and attributes")
            << QByteArray("<DIV ONCLICK=\"x()\" CLASS=\"k\">u</DIV><SCRIPT>bad()</SCRIPT>") << true
            << QByteArrayList{"class=\"k\"", ">u</div>"} << QByteArrayList{"ONCLICK", "onclick", "bad()"};
        QTest::newRow("script inside svg")
            << QByteArray("<svg><script>evil()</script><circle r=\"1\" onload=\"x()\"/></svg>")
            << true << QByteArrayList{"<circle"} << QByteArrayList{"evil", "onload"};
    }

    void cleaning()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, keep);
        QFETCH(QByteArrayList, present);
        QFETCH(QByteArrayList, absent);
        QByteArray html = page(body);
        QList<qint64> ids;
        QVERIFY(importPastedHtml(html, &m_manager, ids, m_images.get(), keep));
        for (const QByteArray &part : present)
            QVERIFY2(html.contains(part), html.constData());
        for (const QByteArray &part : absent)
            QVERIFY2(!html.contains(part), html.constData());
        // No row contains a picture that could be loaded, so an id here would mean something was
        // stored by mistake.
        QVERIFY(ids.isEmpty());
    }

    void unparsable_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no body") << QByteArray("<html><head><title>x</title></head></html>");
    }

    void unparsable()
    {
        QFETCH(QByteArray, html);
        const QByteArray before = html;
        // Starts with an id already in the list, to show that a refused import leaves the list as
        // it came, just like the HTML and the store.
        QList<qint64> ids{7};
        QVERIFY(!importPastedHtml(html, &m_manager, ids, m_images.get(), false));
        QCOMPARE(html, before);
        QCOMPARE(ids, QList<qint64>{7});
        QVERIFY(QDir(m_images->storagePath()).entryList(QDir::Files).isEmpty());
    }

    void deepNesting()
    {
        QByteArray body;
        for (int i = 0; i < 50000; ++i)
            body += "<div onclick=\"x()\">";
        QByteArray html = page(body + "deep");
        const QByteArray before = html;
        QList<qint64> ids;
        // Both outcomes are accepted at a depth of 50000: an import that succeeds must have
        // cleaned the innermost levels too, and one that refuses must hand back the input
        // unchanged. The point is that it neither crashes nor returns a half-cleaned page.
        const bool ok = importPastedHtml(html, &m_manager, ids, m_images.get(), false);
        if (ok)
            QVERIFY(!html.contains("onclick"));
        else
            QCOMPARE(html, before);
        QVERIFY(ids.isEmpty());
    }

    void missingOrEmptySource_data()
    {
        QTest::addColumn<QByteArray>("img");
        QTest::newRow("no src") << QByteArray("<img alt=\"a\">");
        QTest::newRow("empty src") << QByteArray("<img src=\"\">");
        QTest::newRow("blank src") << QByteArray("<img src=\"  \">");
        QTest::newRow("other scheme") << QByteArray("<img src=\"ftp://127.0.0.1/x.png\">");
    }

    void missingOrEmptySource()
    {
        QFETCH(QByteArray, img);
        QByteArray html = page(img);
        QList<qint64> ids;
        QVERIFY(importPastedHtml(html, &m_manager, ids, m_images.get(), false));
        QVERIFY(html.contains("<img"));
        QVERIFY(ids.isEmpty());
        // An absent, empty or blank address must not be resolved into a request to the service.
        QVERIFY(m_online->http.requests().isEmpty());
    }

    void embedded_data()
    {
        QTest::addColumn<QByteArray>("src");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("stored");
        QTest::newRow("png") << "data:image/png;base64," + m_png.toBase64() << "png" << true;
        // JPEG bytes labelled as gif are stored all the same, because the content decides. The
        // debug message still names the declared format.
        QTest::newRow("format that lies")
            << "data:image/gif;base64," + m_jpeg.toBase64() << "gif" << true;
        // The dollar signs lie outside the base64 alphabet, so the data must be refused rather
        // than decoded in part.
        QTest::newRow("bad base64") << QByteArray("data:image/png;base64,iVBOR$$w0KGgo") << "png"
                                    << false;
        QTest::newRow("no picture")
            << "data:image/png;base64," + QByteArray("plain words").toBase64() << "png" << false;
        QTest::newRow("huge header")
            << "data:image/png;base64," + hugePngHeader().toBase64() << "png" << false;
    }

    void embedded()
    {
        QFETCH(QByteArray, src);
        QFETCH(QString, format);
        QFETCH(bool, stored);
        // Has to be announced before the import. Qt Test also fails the test if the message never
        // arrives, so this checks that the embedded branch was taken.
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Base64 img; format - " + format));
        QByteArray out;
        QList<qint64> ids;
        QVERIFY(importOne(src, HtmlImportSource::foreign(), out, ids));
        if (stored) {
            QCOMPARE(ids.size(), 1);
            QCOMPARE(QString::fromUtf8(out), previewUrl(ids.first()));
            bool exists = false;
            // The return value tells whether the lookup worked and the second argument whether the
            // picture is there, so both are needed.
            QVERIFY(m_images->hasImage(ids.first(), exists) && exists);
        } else {
            QVERIFY(ids.isEmpty());
            // The serialiser escapes what an address may not hold; the address stays the same.
            QCOMPARE(QUrl::fromPercentEncoding(out), QUrl::fromPercentEncoding(src));
        }
    }

    void local_data()
    {
        QTest::addColumn<QString>("fixture");   // what the path names
        QTest::addColumn<QString>("form");      // "url", "path" or "relative"
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("webBase");
        QTest::addColumn<bool>("stored");

        // The column type is int, so the kinds are carried as plain numbers and cast back in
        // local.
        const int foreign = HtmlImportSource::Foreign;
        const int own = HtmlImportSource::Own;
        const int file = HtmlImportSource::LocalFile;
        // The rows form a matrix of who supplied the HTML and how the path is written. Own content
        // may name files by absolute path or file address, a local file may also use names
        // relative to its folder, and foreign content gets no file at all.
        QTest::newRow("own, file url") << "picture" << "url" << own << false << true;
        QTest::newRow("own, plain path") << "picture" << "path" << own << false << true;
        QTest::newRow("local file, relative") << "picture" << "relative" << file << false << true;
        QTest::newRow("local file, file url") << "picture" << "url" << file << false << true;
        QTest::newRow("foreign, file url") << "picture" << "url" << foreign << false << false;
        QTest::newRow("foreign, plain path") << "picture" << "path" << foreign << false << false;
        QTest::newRow("own, relative") << "picture" << "relative" << own << false << false;
        QTest::newRow("own with a web base") << "picture" << "path" << own << true << false;
        QTest::newRow("local file with a web base")
            << "picture" << "relative" << file << true << false;
        QTest::newRow("missing file") << "missing" << "url" << own << false << false;
        QTest::newRow("directory") << "directory" << "url" << own << false << false;
        // Opening a fifo for reading can block until a writer appears, and /dev/zero never ends,
        // so neither may be read like an ordinary file.
        QTest::newRow("fifo") << "fifo" << "path" << own << false << false;
        QTest::newRow("character device") << "device" << "path" << own << false << false;
        QTest::newRow("not a picture") << "text" << "url" << own << false << false;
        QTest::newRow("too large") << "large" << "url" << own << false << false;
    }

    void local()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, form);
        QFETCH(int, kind);
        QFETCH(bool, webBase);
        QFETCH(bool, stored);

        const QString folder = m_dir->filePath("pasted");
        QVERIFY(QDir().mkpath(folder));
        QString name = fixture;
        QString path = folder + "/" + name;
        if (fixture == "picture") {
            // The space in the name makes the encoded and plain forms differ: a%20picture.png in
            // an address, "a picture.png" in a path.
            name = "a picture.png";
            path = folder + "/" + name;
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(m_png);
        } else if (fixture == "text" || fixture == "large") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The large file begins with a valid picture, so 100000 extra bytes against the 65536
            // limit are what rules it out. The "missing" fixture matches no branch and creates
            // nothing.
            f.write(fixture == "text" ? QByteArray("words") : m_png + QByteArray(100000, '\0'));
        } else if (fixture == "directory") {
            QVERIFY(QDir().mkpath(path));
        } else if (fixture == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (fixture == "device") {
            path = QStringLiteral("/dev/zero");
        }

        QByteArray src;
        if (form == "url")
            src = QUrl::fromLocalFile(path).toEncoded();
        else if (form == "path")
            src = path.toUtf8();
        else
            src = QUrl(name).toEncoded();

        HtmlImportSource source;
        source.kind = HtmlImportSource::Kind(kind);
        // The folder is what relative names are resolved against, and the other kinds leave it
        // unset.
        if (kind == HtmlImportSource::LocalFile)
            source.folder = folder;
        const QByteArray head = webBase ? QByteArray("<base href=\"https://example.org/\">")
                                        : QByteArray();
        QByteArray out;
        QList<qint64> ids;
        // True is expected in the refused rows as well: a picture that stays behind does not fail
        // the import.
        QVERIFY(importOne(src, source, out, ids, head));
        if (stored) {
            QCOMPARE(ids.size(), 1);
            QCOMPARE(QString::fromUtf8(out), previewUrl(ids.first()));
        } else {
            QVERIFY(ids.isEmpty());
            // The serialiser escapes what an address may not hold; the address stays the same.
            QCOMPARE(QUrl::fromPercentEncoding(out), QUrl::fromPercentEncoding(src));
        }
    }

    void remote_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("stored");
        QTest::newRow("png") << "/pic.png" << true;
        QTest::newRow("jpeg") << "/pic.jpg" << true;
        // Five redirects are followed and six, further down, are not, so these two rows pin the
        // limit from both sides.
        QTest::newRow("five redirects") << "/hop/5" << true;
        QTest::newRow("text body") << "/text" << false;
        QTest::newRow("404") << "/nothing-here.png" << false;
        QTest::newRow("stalled reply") << "/stall" << false;
        QTest::newRow("oversized body") << "/big.png" << false;
        QTest::newRow("huge header") << "/huge.png" << false;
        QTest::newRow("redirect loop") << "/loop" << false;
        QTest::newRow("six redirects") << "/hop/6" << false;
        QTest::newRow("redirect to a file") << "/to-file" << false;
        QTest::newRow("redirect to a missing picture elsewhere") << "/away-missing" << false;
    }

    void remote()
    {
        QFETCH(QString, path);
        QFETCH(bool, stored);
        const QByteArray src = serviceUrl(path);
        QByteArray out;
        // The 42 shows that new ids are appended to what the caller already has: a stored picture
        // gives two entries with the new one last.
        QList<qint64> ids{42};
        QElapsedTimer clock;
        clock.start();
        QVERIFY(importOne(src, HtmlImportSource::foreign(), out, ids));
        // A generous bound that catches a stalled reply or an endless redirect loop that is never
        // given up.
        QVERIFY(clock.elapsed() < 10000);
        if (stored) {
            QCOMPARE(ids.size(), 2);
            QCOMPARE(QString::fromUtf8(out), previewUrl(ids.last()));
            QCOMPARE(imgAttr(m_lastHtml, "data-local-id"),
                     QByteArray::number(ids.last()));
        } else {
            QCOMPARE(ids, QList<qint64>{42});
            // The serialiser escapes what an address may not hold; the address stays the same.
            QCOMPARE(QUrl::fromPercentEncoding(out), QUrl::fromPercentEncoding(src));
        }
        // A stored picture puts two files into the storage folder. A refused one must leave none,
        // not even a partial download.
        QVERIFY(QDir(m_images->storagePath()).entryList(QDir::Files).size() == (stored ? 2 : 0));
        // Every request to the service host carried its user's token.
        for (const FakeHttpRequest &r : m_online->http.requests())
            QVERIFY(r.header("Authorization").startsWith("Bearer "));
    }

    void redirectToAnotherHostCarriesNoToken()
    {
        QByteArray out;
        QList<qint64> ids;
        // The token goes with the first request, to the service host, and must be gone from the
        // second, which the redirect sends to the other host.
        QVERIFY(importOne(serviceUrl("/away"), HtmlImportSource::foreign(), out, ids));
        QCOMPARE(ids.size(), 1);
        QCOMPARE(m_online->http.count("GET", "/away"), 1);
        QVERIFY(m_online->http.lastRequest().hasHeader("Authorization"));
        QCOMPARE(m_other->count("GET", "/there.png"), 1);
        QVERIFY(!m_other->lastRequest().hasHeader("Authorization"));
    }

    void otherHostGetsNoToken()
    {
        QByteArray out;
        QList<qint64> ids;
        QVERIFY(importOne(m_other->url("/there.png").toEncoded(), HtmlImportSource::foreign(), out,
                          ids));
        QCOMPARE(ids.size(), 1);
        QVERIFY(!m_other->lastRequest().hasHeader("Authorization"));
    }

    void picturesInOrderWithProgress()
    {
        // The second of the four addresses returns text, so the ids and the img elements fall out
        // of step: ids 0, 1 and 2 belong to elements 0, 2 and 3.
        QByteArray html = page("<img src=\"" + serviceUrl("/pic.png") + "\"><p>x</p>"
                               "<img src=\"" + serviceUrl("/text") + "\">"
                               "<img src=\"data:image/png;base64," + m_png.toBase64() + "\">"
                               "<img src=\"" + serviceUrl("/pic.jpg") + "\" srcset=\"a.png 2x\""
                               " data-local-id=\"99\">");
        QTest::ignoreMessage(QtDebugMsg, "Base64 img; format - png");
        QList<QPair<int, int>> steps;
        HtmlImportOptions options;
        options.progress = [&steps](int k, int n) { steps << qMakePair(k, n); };
        QList<qint64> ids;
        QVERIFY(importPastedHtml(html, &m_manager, ids, m_images.get(), false, options));
        // Progress counts the pictures handled, not those stored, so the failed second one still
        // reports 2 of 4.
        QCOMPARE(steps, (QList<QPair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
        QCOMPARE(ids.size(), 3);
        // Rising ids show that the pictures were stored in page order.
        QVERIFY(ids.at(0) < ids.at(1) && ids.at(1) < ids.at(2));

        LXmlHtmlDocument doc;
        QVERIFY(doc.parse(html));
        QList<LXmlHtmlNode *> imgs = doc.findElements("img");
        QCOMPARE(imgs.size(), 4);
        QCOMPARE(imgs.at(0)->attr("data-local-id"), QByteArray::number(ids.at(0)));
        QCOMPARE(imgs.at(1)->attr("src"), serviceUrl("/text"));
        QVERIFY(!imgs.at(1)->hasAttr("data-local-id"));
        QCOMPARE(imgs.at(2)->attr("data-local-id"), QByteArray::number(ids.at(1)));
        QCOMPARE(QString::fromUtf8(imgs.at(2)->attr("src")), previewUrl(ids.at(1)));
        // The 99 that came with the pasted page must be replaced, since it could point to an
        // unrelated picture in this store.
        QCOMPARE(imgs.at(3)->attr("data-local-id"), QByteArray::number(ids.at(2)));
        // Browsers may prefer srcset to src, so leaving it would bypass the stored preview.
        QVERIFY(!imgs.at(3)->hasAttr("srcset"));
        // findElements hands the nodes to the caller, which has to release them.
        LXmlHtmlNode::deleteNodes(imgs);
    }

    void downloadCapFromSetting()
    {
        // The program's own limit applies when the caller sets none.
        const QString settings = m_dir->filePath("settings");
        QVERIFY(QDir().mkpath(settings));
        // The temporary QSettings writes its file when it is destroyed at the end of this
        // statement, so the value is on disk before setup is called. A limit of 0.05 MB is about
        // 50 KB, below the 128 KB padding of /big.png and far above /pic.png.
        QSettings(settings + "/config.ini", QSettings::IniFormat)
            .setValue("imageDownloadLimitMB", 0.05);
        ZADEAuth::instance().setup(settings, QString());
        QByteArray html = page("<img src=\"" + serviceUrl("/big.png") + "\">"
                               "<img src=\"" + serviceUrl("/pic.png") + "\">");
        QList<qint64> ids;
        // Called without options, so the configured limit is the one that applies.
        QVERIFY(importPastedHtml(html, &m_manager, ids, m_images.get(), false));
        QCOMPARE(ids.size(), 1);
        QVERIFY(html.contains(serviceUrl("/big.png")));
    }
};

LUMENHALL_TEST_MAIN(TestHtmlImport)

#include "tst_htmlimport.moc"
