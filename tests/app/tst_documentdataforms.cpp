/*
 * Checks how DocumentDataForms turns document data into its different forms: the file on disk, the
 * content and binary sent to the service, and the raw data of a package. The numeric type in the
 * description selects the form, and the tests compare the resulting bytes, the error text and what
 * happens to the data or file when a step fails. A fixture supplies a fake signed-in HTTP service,
 * the managers and an images database, and init() connects a new DocumentDataForms to them. Types
 * 6, 9 and 16 work only after modules are registered, which the tests do with simple marked
 * formats.
 */
#include "basedocumentdescr.h"
#include "documentdataforms.h"
#include "documentformsfixture.h"
#include "documentmoduleformats.h"
#include "documentpackagezip.h"
#include "editordocument.h"
#include "readonlypath.h"
#include "testhome.h"
#include "todonotimeddata.h"
#include "todotimeddata.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <QTcpServer>
#include <QtEndian>
#include <QtTest>

// Lets a reply be stored in a QVariant, which addColumn() and QFETCH need. It has to stand outside
// any namespace and before the first use.
Q_DECLARE_METATYPE(FakeHttpReply)

namespace {

// Only the type is set; tests that need a source or a description fill them in themselves.
BaseDocumentDescr descrOf(qint64 type)
{
    BaseDocumentDescr descr;
    descr.type = type;
    return descr;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened apart from an empty one, which is a valid
    // state in these tests.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the whole file. It is closed on return, so the code under test reads the complete
// bytes.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Makes an archive with the document's own writer, for tests that then damage it.
QByteArray archiveOf(const QByteArray &html)
{
    EditorDocument doc(html);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    doc.writeToDevice(&buffer);
    return bytes;
}

// Builds an archive entry by entry, in the given order, which allows ones that EditorDocument
// would not write, such as a missing or newer version.
QByteArray zipOf(const QList<QPair<QString, QByteArray>> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    DocumentPackageZip zip(&buffer);
    zip.open(QIODevice::WriteOnly);
    for (const auto &entry : entries)
        zip.writeFile(entry.first, entry.second);
    // A zip ends with its directory, so it is closed before the bytes are returned.
    zip.close();
    return bytes;
}

// The CRC that PNG chunks carry, computed bit by bit without a table. Empty input gives 0, the
// complement of the start value.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // The cast to quint8 prevents sign extension: where char is signed, 0x89 would otherwise
        // become 0xFFFFFF89 and disturb the upper bits.
        crc ^= quint8(c);
        // The low bit decides whether the polynomial is applied. For 1, 0u - 1u is all ones and
        // the constant passes the mask; for 0 the mask is zero and only the shift remains.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Detects the format from the bytes themselves, whatever type a reply declared. The argument is a
// copy because QBuffer needs an array it may modify.
QByteArray formatOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

// A PNG whose header claims a size it does not hold.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = encodedPicture(QSize(1, 1));
    // A PNG starts with 8 signature bytes, followed by the header chunk: length at 8, type at 12,
    // width at 16, height at 20. Both sizes are big-endian.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and
    // stands right after them at 29. It has to be renewed, otherwise a decoder could reject the
    // header as damaged before looking at the size.
    qToBigEndian(crc32(bytes.mid(12, 17)), bytes.data() + 29);
    return bytes;
}

// The data of a module registered by the test: one payload, with a marker per form so that a
// test sees which form was written and which reader took it.
class ModuleData : public BaseData
{
public:
    // Held without a marker: writers put it in front, readers take it off. The value "refuse"
    // makes a writer fail.
    QByteArray payload;
};

// Input with another marker is refused before the data is touched. With "BIN:" the bytes "BIN:p"
// give the payload "p". The marker is captured by value because the reader stays registered after
// this function has returned.
DocumentModuleFormats::Reader markedReader(const QByteArray &marker)
{
    return [marker](BaseData &data, const QByteArray &in) {
        if (!in.startsWith(marker))
            return false;
        // The cast is unchecked, so the registered readers and writers may only be given
        // ModuleData.
        static_cast<ModuleData &>(data).payload = in.mid(marker.size());
        return true;
    };
}

DocumentModuleFormats::Writer markedWriter(const QByteArray &marker)
{
    return [marker](const BaseData &data, QByteArray &out) {
        const QByteArray &payload = static_cast<const ModuleData &>(data).payload;
        // Refuses before setting out, so a test can see that nothing half-written reaches a file
        // or the service.
        if (payload == "refuse")
            return false;
        out = marker + payload;
        return true;
    };
}

// Gives types 6, 9 and 16 their formats. Graphic data gets a binary and an XML pair, math a single
// pair, and IoT a pair plus a function that makes HTML for a user. The order within the braces
// matters: a writer comes before its reader. The registration is static and lasts until
// DocumentModuleFormats::reset().
void registerTestModules()
{
    auto create = [] { return new ModuleData; };
    DocumentModuleFormats::registerGraphic({create, markedWriter("BIN:"), markedReader("BIN:"),
                                            markedWriter("XML:"), markedReader("XML:")});
    DocumentModuleFormats::registerMath({create, markedWriter("ZIP:"), markedReader("ZIP:")});
    DocumentModuleFormats::registerIot(
        {create, markedWriter("IOT:"), markedReader("IOT:"),
         [](const BaseData &data, quint64 userId) {
             // For user 7 and payload "p" this gives "<p>7:p</p>", so a test can see which user id
             // was passed in.
             return "<p>" + QByteArray::number(userId) + ":"
                 + static_cast<const ModuleData &>(data).payload + "</p>";
         }});
}

} // namespace

class TestDocumentDataForms : public QObject
{
    Q_OBJECT
private:
    // Owns the fake service, the managers and the images database. The forms object holds plain
    // pointers into it, so it has to outlive forms.
    std::unique_ptr<DocumentFormsFixture> f;
    std::unique_ptr<DocumentDataForms> forms;
    std::unique_ptr<QTemporaryDir> files;

    QString path(const QString &name = QStringLiteral("data")) const { return files->filePath(name); }
    // An image tag the way a local document refers to a picture in the images database, by its
    // local source and its data-local-id.
    QByteArray localImg(qint64 id)
    {
        return "<img src=\"" + forms->html().localSrc(id).toUtf8() + "\" data-local-id=\""
            + QByteArray::number(id) + "\">";
    }
    // hasImage() returns whether the query worked and reports the result through its argument;
    // both must be true here.
    bool hasPicture(qint64 id)
    {
        bool exists = false;
        return f->db.hasImage(id, exists) && exists;
    }
    // Writes html as a document of the given type, to path() unless another place is named.
    // Preview and pretext are handed out even after a failure, if the caller asks for them.
    bool writeRich(qint64 type, const QByteArray &html, QPixmap *preview = nullptr,
                   QString *pretext = nullptr, const QString &at = QString())
    {
        EditorDocument doc(html);
        QPixmap p;
        QString t;
        const bool ok = forms->write(descrOf(type), &doc, p, t, at.isEmpty() ? path() : at);
        if (preview)
            *preview = p;
        if (pretext)
            *pretext = t;
        return ok;
    }

private slots:
    void init()
    {
        // Registrations are static and would carry over from one test to the next.
        DocumentModuleFormats::reset();
        f = std::make_unique<DocumentFormsFixture>();
        // A check that fails in init() keeps the test function from running, so later failures are
        // not mistaken for faults of the forms.
        QVERIFY2(f->online.isReady(), "sign-in to the fake service failed");
        QVERIFY(f->managers.isReady() && f->dir.isValid());
        files = std::make_unique<QTemporaryDir>();
        forms = std::make_unique<DocumentDataForms>();
        forms->html().setImagesDatabase(&f->db);
        forms->html().setDocumentsManager(&f->managers.documents);
        forms->html().setTransferTimeout(OnlineService::transferTimeoutMs);
        // Without this, sending and receiving end with "internal error", as
        // nothingTravelsWithoutStorages() shows.
        forms->setHasStorages(true);
    }
    void cleanup()
    {
        // Goes first because of its pointers to the database and the managers in f.
        forms.reset();
        files.reset();
        f.reset();
        DocumentModuleFormats::reset();
    }

    void createsTheDataKindOfEachType()
    {
        // createData() hands over ownership. The temporary unique_ptr lives until the end of the
        // full expression, so the cast sees a live object that is freed right after it.
        for (qint64 type : {0, 1, 7, 8, 14, 17})
            QVERIFY(dynamic_cast<EditorDocument *>(std::unique_ptr<BaseData>(DocumentDataForms::createData(type)).get()));
        QVERIFY(dynamic_cast<NoteData *>(std::unique_ptr<BaseData>(DocumentDataForms::createData(4)).get()));
        QVERIFY(dynamic_cast<InetBookmarkData *>(std::unique_ptr<BaseData>(DocumentDataForms::createData(5)).get()));
        QVERIFY(dynamic_cast<TodoTimedData *>(std::unique_ptr<BaseData>(DocumentDataForms::createData(12)).get()));
        QVERIFY(dynamic_cast<TodoNoTimedData *>(std::unique_ptr<BaseData>(DocumentDataForms::createData(13)).get()));
        // Types 6, 9 and 16 give null only until a module is registered; the same three are tried
        // again below. The others have no data kind at all.
        for (qint64 type : {6, 9, 16, 99, -4, -7, 2})
            QVERIFY(!DocumentDataForms::createData(type));
        registerTestModules();
        for (qint64 type : {6, 9, 16})
            QVERIFY(dynamic_cast<ModuleData *>(std::unique_ptr<BaseData>(DocumentDataForms::createData(type)).get()));
    }

    // ---- rich text ----

    void richTextRoundTripsThroughItsArchive()
    {
        const QByteArray html = "<p>hello</p>";
        QVERIFY2(writeRich(1, html), qPrintable(forms->lastError()));
        EditorDocument back;
        QVERIFY(forms->read(descrOf(1), &back, path()));
        QCOMPARE(back.html, html);
        // Another reader sees the two stored entries.
        QString error;
        // The last number is the entry's size in bytes: 1 for the version and 12 for
        // "<p>hello</p>".
        QCOMPARE(zipEntriesByPython(readAll(path()), &error),
                 (QStringList{QStringLiteral("version 0 1"),
                              QStringLiteral("content.html 0 %1").arg(html.size())}));
    }

    void writingDropsOnlyPicturesNoLongerShown()
    {
        const qint64 three = f->addPicture(Qt::red, QSize(200, 100));
        const qint64 five = f->addPicture(Qt::green, QSize(100, 200));
        // The first write shows both pictures, so neither may be dropped yet.
        QVERIFY(writeRich(0, "<p>" + localImg(three) + localImg(five) + "</p>"));
        QPixmap preview;
        // The second write no longer shows the first picture, which is therefore deleted from the
        // database; the other must stay.
        QVERIFY(writeRich(0, "<p>" + localImg(five) + "</p>", &preview));
        QVERIFY(!hasPicture(three));
        QVERIFY(hasPicture(five));
        // 100 x 200 shrunk to fit 48 x 48 gives 24 x 48. The red picture would give 48 x 24, so
        // the size also tells which one was used.
        QCOMPARE(preview.size(), QSize(24, 48));
        QCOMPARE(preview.toImage().pixelColor(12, 24), QColor(Qt::green));
    }

    // Pictures may be dropped only after the file has been saved. Otherwise the old file, which is
    // still in place, would show pictures that no longer exist.
    void failedWriteKeepsTheFileAndEveryPicture()
    {
        const qint64 three = f->addPicture(Qt::red);
        const QString folder = files->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/data");
        QVERIFY(writeRich(0, "<p>" + localImg(three) + "</p>", nullptr, nullptr, file));
        const QByteArray before = readAll(file);
        {
            ReadOnlyPath locked(folder);
            // Where permissions do not stop the write, the failure cannot be produced and the test
            // is skipped.
            if (!locked.isActive())
                QSKIP("the folder cannot be made unwritable here");
            // The new html has no picture, so a successful write would delete the one stored
            // above.
            QVERIFY(!writeRich(0, "<p>nothing</p>", nullptr, nullptr, file));
            QCOMPARE(forms->lastError(), QStringLiteral("can't open file"));
        }
        QCOMPARE(readAll(file), before);
        QVERIFY(hasPicture(three));
    }

    void pretextIsTheFirst64BytesOfText()
    {
        QString pretext;
        const QByteArray text = QByteArray(70, 'a');
        // The text is split 30 + 40 over two paragraphs. The expected 64 letters show that
        // paragraphs are joined without a separator and that the last 6 of the 70 are cut off.
        QVERIFY(writeRich(0, "<p>" + text.left(30) + "</p><p>" + text.mid(30) + "</p>", nullptr, &pretext));
        QCOMPARE(pretext, QString(64, QLatin1Char('a')));
        // A quote sets neither.
        QString untouched = QStringLiteral("before");
        QPixmap preview;
        // Type 14 leaves both output arguments as they came in, here a set text and a null pixmap.
        EditorDocument quote("<p>q</p>");
        QVERIFY(forms->write(descrOf(14), &quote, preview, untouched, path()));
        QCOMPARE(untouched, QStringLiteral("before"));
        QVERIFY(preview.isNull());
    }

    void unreadableArchivesFail_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray good = archiveOf("<p>" + QByteArray(4000, 'x') + "</p>");
        // Half of the bytes lacks the zip directory at the end, so the entries cannot be listed.
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("foreign") << QByteArray("<html><body>not an archive</body></html>");
        // The writer stores version "1"; a higher one is refused instead of being read as if it
        // were known.
        QTest::newRow("newer version") << zipOf({{QStringLiteral("version"), "2"},
                                                 {QStringLiteral("content.html"), "<p>x</p>"}});
        QTest::newRow("no version") << zipOf({{QStringLiteral("content.html"), "<p>x</p>"}});
    }
    void unreadableArchivesFail()
    {
        QFETCH(QByteArray, file);
        QVERIFY(writeAll(path(), file));
        // A quote is an archive on disk as well, although packages carry it as plain HTML.
        for (qint64 type : {0, 14}) {
            EditorDocument doc("<p>old</p>");
            QVERIFY(!forms->read(descrOf(type), &doc, path()));
            QCOMPARE(forms->lastError(), QStringLiteral("can't read document archive"));
        }
        // A failed read must leave the file as it was found.
        QCOMPARE(readAll(path()), file);
    }

    void errorsAreTranslated()
    {
        QVERIFY(writeAll(path(), "not an archive"));
        ZADEEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian));
        EditorDocument doc;
        const bool read = forms->read(descrOf(0), &doc, path());
        // The text is taken while Russian is active, and the translator is reset before any check,
        // because a failing check would return and leave the language set for later tests.
        const QString error = forms->lastError();
        ZADEEditorTranslator::instance()->reset();
        QVERIFY(!read);
        QCOMPARE(error, QString::fromUtf8("не удаётся прочитать архив документа"));
    }

    // A file of zero bytes is a valid empty document and clears the earlier html, while a file
    // that is not there is an error.
    void zeroLengthFileIsAnEmptyDocument()
    {
        QVERIFY(writeAll(path(), QByteArray()));
        EditorDocument doc("<p>old</p>");
        QVERIFY(forms->read(descrOf(0), &doc, path()));
        QVERIFY(doc.html.isEmpty());
        QVERIFY(!forms->read(descrOf(0), &doc, path(QStringLiteral("missing"))));
        QCOMPARE(forms->lastError(), QStringLiteral("can't open file"));
    }

    void richTextGoesToTheServiceAndBack()
    {
        const qint64 id = f->addPicture();
        EditorDocument doc("<p>" + localImg(id) + "</p>");
        QByteArray content;
        QByteArray binary = "untouched";
        QVERIFY2(forms->toServer(descrOf(0), &doc, content, binary), qPrintable(forms->lastError()));
        // Rich text travels in content only; the binary argument is left alone.
        QCOMPARE(binary, QByteArray("untouched"));
        // On the way out the local id is replaced by the id the service gave to the uploaded
        // picture, as local ids mean nothing elsewhere.
        QVERIFY(content.contains("data-id=\""));
        QVERIFY(!content.contains("data-local-id"));

        // Another storage takes it back with a picture of its own.
        ImagesDatabase other;
        QTemporaryDir dir;
        other.open(dir.filePath(QStringLiteral("Images")), true);
        // A second set of forms with its own database plays the receiving side. The picture is
        // fetched from the service and stored there under a new local id.
        DocumentDataForms receiver;
        receiver.html().setImagesDatabase(&other);
        receiver.setHasStorages(true);
        EditorDocument back;
        QVERIFY2(receiver.fromServer(descrOf(0), &back, content, QByteArray()),
                 qPrintable(receiver.lastError()));
        QVERIFY(back.html.contains("data-local-id=\""));
    }

    // Empty content is a proper result here: the call succeeds, replaces the old content and
    // leaves no error text.
    void emptyRichTextReachesTheService()
    {
        EditorDocument doc;
        QByteArray content = "old";
        QByteArray binary;
        QVERIFY(forms->toServer(descrOf(0), &doc, content, binary));
        QVERIFY(content.isEmpty());
        QVERIFY(forms->lastError().isEmpty());
    }

    void quotesTravelAsPlainHtmlInPackages()
    {
        EditorDocument quote("<p>quoted</p>");
        RawData raw;
        // A quote goes into the package as its bare html, whereas type 17 below goes in as an
        // archive, recognised by the "PK" that zip data starts with.
        QVERIFY(forms->exportRaw(descrOf(14), &quote, &raw));
        QCOMPARE(raw.data, QByteArray("<p>quoted</p>"));
        EditorDocument back;
        QVERIFY(forms->importRaw(descrOf(14), &back, &raw));
        QCOMPARE(back.html, QByteArray("<p>quoted</p>"));
        EditorDocument rich("<p>rich</p>");
        QVERIFY(forms->exportRaw(descrOf(17), &rich, &raw));
        QVERIFY(raw.data.startsWith("PK"));
        QVERIFY(forms->importRaw(descrOf(17), &back, &raw));
        QVERIFY(back.html.contains("rich"));
    }

    // ---- notes ----

    void noteGoesToTheServiceEscaped()
    {
        NoteData note(QStringLiteral("a<b & c>d"));
        QByteArray content;
        QByteArray binary;
        QVERIFY(forms->toServer(descrOf(4), &note, content, binary));
        // The text is escaped and wrapped in a paragraph, so characters with a meaning in HTML
        // arrive as text.
        QCOMPARE(content, QByteArray("<p>a&lt;b &amp; c&gt;d</p>"));
        QVERIFY(binary.isEmpty());
        NoteData back;
        QVERIFY(forms->fromServer(descrOf(4), &back, "<p>one</p><p>two</p>", QByteArray()));
        // Only the text of the paragraphs is taken, joined without a line break.
        QCOMPARE(back.text, QStringLiteral("onetwo"));
        // The length is given because a C string would end at the leading zero byte. Such content
        // counts as an empty note, not as a failure.
        QVERIFY(forms->fromServer(descrOf(4), &back, QByteArray("\0raw", 4), QByteArray()));
        QCOMPARE(back.text, QString());
    }

    void noteFileIsUtf8Text()
    {
        NoteData note(QStringLiteral("\u0437\u0430\u043c\u0435\u0442\u043a\u0430 line\nnext"));
        QPixmap preview;
        QString pretext;
        QVERIFY(forms->write(descrOf(4), &note, preview, pretext, path()));
        // On disk a note is the bare text with its line break, without the paragraph and escapes
        // used for the service.
        QCOMPARE(readAll(path()), note.text.toUtf8());
        NoteData back;
        QVERIFY(forms->read(descrOf(4), &back, path()));
        QCOMPARE(back.text, note.text);

        // 0xC3 has to be followed by a continuation byte but a space comes next, and 0xFF never
        // occurs in UTF-8. The read fails instead of replacing the bytes, and the note in memory
        // is kept.
        QVERIFY(writeAll(path(), "caf\xc3 broken \xff"));
        NoteData kept(QStringLiteral("kept"));
        QVERIFY(!forms->read(descrOf(4), &kept, path()));
        QCOMPARE(forms->lastError(), QStringLiteral("note file is not UTF-8 text"));
        QCOMPARE(kept.text, QStringLiteral("kept"));
    }

    // ---- bookmarks ----

    void bookmarkFileGivesPreviewAndPretext()
    {
        BaseDocumentDescr descr = descrOf(5);
        descr.source = QStringLiteral("https://example.org/page");
        InetBookmarkData bookmark(encodedPicture(QSize(200, 100), "jpg"));
        QPixmap preview;
        QString pretext;
        QVERIFY(forms->write(descr, &bookmark, preview, pretext, path()));
        // 200 x 100 is reduced by the same factor on both sides until it fits 48 x 48.
        QCOMPARE(preview.size(), QSize(48, 24));
        QCOMPARE(pretext, descr.source);
        // The file holds just the picture bytes, unchanged; the address lives in the description
        // and serves as the pretext.
        QCOMPARE(readAll(path()), bookmark.image);
        InetBookmarkData back;
        QVERIFY(forms->read(descr, &back, path()));
        QCOMPARE(back.image, bookmark.image);

        // A bookmark may have no picture, so a missing file is read as success and clears the old
        // one. A file that is there but is no picture is an error and changes nothing.
        InetBookmarkData missing(QByteArray("old"));
        QVERIFY(forms->read(descr, &missing, path(QStringLiteral("none"))));
        QVERIFY(missing.image.isEmpty());

        QVERIFY(writeAll(path(), "definitely not a picture"));
        InetBookmarkData kept(QByteArray("kept"));
        QVERIFY(!forms->read(descr, &kept, path()));
        QCOMPARE(forms->lastError(), QStringLiteral("bookmark file is not a picture"));
        QCOMPARE(kept.image, QByteArray("kept"));
    }

    void bookmarkWithoutPictureMakesNoRequest()
    {
        BaseDocumentDescr descr = descrOf(5);
        // The ampersand here and the angle brackets in the description must be escaped, or the
        // content would not parse as XML below.
        descr.source = QStringLiteral("https://example.org/?a=1&b=2");
        descr.description = QStringLiteral("what <it> is");
        InetBookmarkData bookmark;
        QByteArray content;
        QByteArray binary;
        QVERIFY(forms->toServer(descr, &bookmark, content, binary));
        QCOMPARE(f->online.http.requests().size(), 0);
        QDomDocument doc;
        QVERIFY(doc.setContent(content));
        const QDomElement body = doc.documentElement();
        QCOMPARE(body.tagName(), QStringLiteral("body"));
        QCOMPARE(body.firstChildElement("a").attribute("href"), descr.source);
        QCOMPARE(body.firstChildElement("a").text(), descr.source);
        QVERIFY(body.firstChildElement("img").isNull());
        QCOMPARE(body.firstChildElement("p").text(), descr.description);
    }

    void bookmarkPictureIsUploaded()
    {
        BaseDocumentDescr descr = descrOf(5);
        descr.source = QStringLiteral("https://example.org/");
        InetBookmarkData bookmark(encodedPicture(QSize(30, 20), "jpg"));
        QByteArray content;
        QByteArray binary;
        QVERIFY(forms->toServer(descr, &bookmark, content, binary));
        // The picture has to be uploaded first, because content refers to it by the id and address
        // that the service returns.
        QCOMPARE(f->images.size(), 1);
        const FakeHttpRequest upload = f->online.http.lastRequest();
        const QList<FakeXmlService::FormPart> parts = OnlineService::formParts(upload);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].name, QByteArray("image[file]"));
        QCOMPARE(parts[0].filename, QByteArray("image.jpg"));
        // The jpeg is sent as it is, without being encoded again.
        QCOMPARE(parts[0].data, bookmark.image);
        QDomDocument doc;
        QVERIFY(doc.setContent(content));
        const QDomElement img = doc.documentElement().firstChildElement("img");
        QCOMPARE(img.attribute("data-id"), QStringLiteral("1"));
        QCOMPARE(img.attribute("src"), f->images.src(1));
        // No description was set, so no empty paragraph is written for it.
        QVERIFY(doc.documentElement().firstChildElement("p").isNull());
    }

    // Replies that do not give both an id and an address for the new picture. Sending must fail
    // for them, since content would otherwise point to a picture that is not there.
    void badUploadRepliesFailWithoutText_data()
    {
        QTest::addColumn<FakeHttpReply>("reply");
        QTest::newRow("not xml") << FakeHttpReply::text(200, "no xml");
        QTest::newRow("no image") << FakeHttpReply::xml("<picture><id>1</id><src>/a</src></picture>");
        QTest::newRow("no id") << FakeHttpReply::xml("<image><src>/a</src></image>");
        QTest::newRow("empty src") << FakeHttpReply::xml("<image><id>1</id><src></src></image>");
        QTest::newRow("500 page") << FakeHttpReply::text(500, "<html>oops</html>", "text/html");
        QTest::newRow("302") << FakeHttpReply::text(302, "").withHeader("Location", "/images.xml");
        QTest::newRow("never answers") << FakeHttpReply::noAnswer();
    }
    void badUploadRepliesFailWithoutText()
    {
        QFETCH(FakeHttpReply, reply);
        // Takes the place of the fixture's own answer to picture uploads.
        f->online.http.route("POST", QStringLiteral("/images.xml"),
                             [reply](const FakeHttpRequest &) { return reply; });
        // Milliseconds; keeps the row that is never answered short.
        forms->html().setTransferTimeout(300);
        InetBookmarkData bookmark(encodedPicture(QSize(3, 3), "jpg"));
        QByteArray content = "old";
        QByteArray binary;
        QVERIFY(!forms->toServer(descrOf(5), &bookmark, content, binary));
        // The failure is reported by the return value alone, and the caller's content is not
        // overwritten.
        QVERIFY(forms->lastError().isEmpty());
        QCOMPARE(content, QByteArray("old"));
    }

    void bookmarkPictureComesFromTheService()
    {
        const QByteArray big = encodedPicture(QSize(640, 480), "png", Qt::darkGreen);
        f->online.http.route("GET", QStringLiteral("/pics/b.png"),
                             [big](const FakeHttpRequest &) { return FakeHttpReply::text(200, big, "image/png"); });
        InetBookmarkData bookmark;
        // The relative address is resolved against the service.
        QVERIFY(forms->fromServer(descrOf(5), &bookmark,
                                  "<body><a href=\"x\">x</a><img data-id=\"3\" src=\"/pics/b.png\"></body>",
                                  QByteArray()));
        // The downloaded picture is converted, not stored as received: a 640 x 480 PNG becomes a
        // jpeg of half the size with the same proportions.
        QCOMPARE(formatOf(bookmark.image), QByteArray("jpeg"));
        QCOMPARE(QImage::fromData(bookmark.image).size(), QSize(320, 240));
        // An address on the service itself is requested with the user's token.
        QCOMPARE(f->online.http.lastRequest().header("Authorization"), "Bearer " + f->token);
    }

    void bookmarkPictureElsewhereGoesWithoutToken()
    {
        // A second server stands for a foreign address. The picture is fetched from there, but the
        // user's token must not be given to it.
        FakeHttpService elsewhere;
        QVERIFY(elsewhere.listen());
        const QByteArray small = encodedPicture(QSize(20, 10));
        elsewhere.route("GET", QStringLiteral("/p.png"),
                        [small](const FakeHttpRequest &) { return FakeHttpReply::text(200, small, "image/png"); });
        InetBookmarkData bookmark;
        const QByteArray content = "<body><img src=\"" + elsewhere.url(QStringLiteral("p.png")).toEncoded() + "\"></body>";
        QVERIFY(forms->fromServer(descrOf(5), &bookmark, content, QByteArray()));
        // A picture this small keeps its size; it is not enlarged.
        QCOMPARE(QImage::fromData(bookmark.image).size(), QSize(20, 10));
        QCOMPARE(elsewhere.requests().size(), 1);
        QVERIFY(!elsewhere.lastRequest().hasHeader("Authorization"));
    }

    // Cases in which the bookmark is accepted without its picture. The first three rows never
    // address "/pic", so their reply is only a filler for the column.
    void bookmarkPictureThatIsNotKept_data()
    {
        QTest::addColumn<QByteArray>("src");
        QTest::addColumn<FakeHttpReply>("reply");
        const FakeHttpReply none = FakeHttpReply::text(404, "");
        QTest::newRow("file address") << QByteArray("file:///etc/hostname") << none;
        QTest::newRow("ftp address") << QByteArray("ftp://127.0.0.1/x.png") << none;
        QTest::newRow("no img src") << QByteArray() << none;
        QTest::newRow("not an image") << QByteArray("/pic") << FakeHttpReply::text(200, "<html>hi</html>", "text/html");
        // The claimed size is 10,000,000,000 pixels, about 40 GB at 4 bytes each, in a file of a
        // few bytes. It has to be turned down from the header.
        QTest::newRow("enormous dimensions") << QByteArray("/pic")
                                             << FakeHttpReply::text(200, pngClaiming(100000, 100000), "image/png");
        // 300 KB against the limit of 100 KB that the test sets.
        QTest::newRow("larger than the limit") << QByteArray("/pic")
                                               << FakeHttpReply::text(200, QByteArray(300 * 1024, 'x'), "image/png");
        QTest::newRow("redirect not followed") << QByteArray("/pic")
                                               << FakeHttpReply::text(302, "").withHeader("Location", "/real");
    }
    void bookmarkPictureThatIsNotKept()
    {
        QFETCH(QByteArray, src);
        QFETCH(FakeHttpReply, reply);
        f->online.http.route("GET", QStringLiteral("/pic"), [reply](const FakeHttpRequest &) { return reply; });
        const QByteArray real = encodedPicture(QSize(5, 5));
        // Offers a proper picture as the target of the redirect, so following it would show both
        // in the bookmark and in the request count.
        f->online.http.route("GET", QStringLiteral("/real"),
                             [real](const FakeHttpRequest &) { return FakeHttpReply::text(200, real, "image/png"); });
        forms->html().setMaxDownloadBytes(100 * 1024);
        InetBookmarkData bookmark(QByteArray("old picture"));
        // Receiving succeeds and the old picture is cleared, in contrast to the network failures
        // tested below.
        QVERIFY(forms->fromServer(descrOf(5), &bookmark,
                                  "<body><img data-id=\"1\" src=\"" + src + "\"></body>", QByteArray()));
        QVERIFY(bookmark.image.isEmpty());
        QCOMPARE(f->online.http.count("GET", QStringLiteral("/real")), 0);
    }

    // When the connection itself fails, nothing is known about the picture. The call therefore
    // fails and the old picture stays, instead of being cleared as above.
    void bookmarkPictureNetworkFailures_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused connection") << true;
        QTest::newRow("never answers") << false;
    }
    void bookmarkPictureNetworkFailures()
    {
        QFETCH(bool, refused);
        QString address;
        if (refused) {
            // Listening for a moment yields a free port; after close() nobody answers on it and a
            // connection is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            address = QStringLiteral("http://127.0.0.1:%1/p.png").arg(probe.serverPort());
            probe.close();
        } else {
            f->online.http.route("GET", QStringLiteral("/slow"),
                                 [](const FakeHttpRequest &) { return FakeHttpReply::noAnswer(); });
            address = QStringLiteral("/slow");
            forms->html().setTransferTimeout(300);
        }
        InetBookmarkData bookmark(QByteArray("old picture"));
        QVERIFY(!forms->fromServer(descrOf(5), &bookmark,
                                   "<body><img src=\"" + address.toUtf8() + "\"></body>", QByteArray()));
        QVERIFY(forms->lastError().isEmpty());
        QCOMPARE(bookmark.image, QByteArray("old picture"));
    }

    // ---- to-do lists ----

    void todoListsRoundTrip()
    {
        TodoNoTimedData todo;
        todo.todos << TodoItem(QStringLiteral("buy milk"), true);
        todo.notes = QStringLiteral("n");
        QPixmap preview;
        QString pretext;
        QVERIFY(forms->write(descrOf(13), &todo, preview, pretext, path()));
        TodoNoTimedData back;
        QVERIFY(forms->read(descrOf(13), &back, path()));
        QCOMPARE(back.todos, todo.todos);
        QByteArray content = "untouched";
        QByteArray binary;
        QVERIFY(forms->toServer(descrOf(13), &todo, content, binary));
        // To-do lists use the binary argument and leave content alone. The bytes sent are the same
        // as those in the file.
        QCOMPARE(content, QByteArray("untouched"));
        QCOMPARE(binary, readAll(path()));
        TodoTimedData timed;
        timed.timed[QTime(9, 30)] << TodoItem(QStringLiteral("call"), false);
        RawData raw;
        QVERIFY(forms->exportRaw(descrOf(12), &timed, &raw));
        TodoTimedData timedBack;
        // The timed list takes the package route, and its items must come back under the same time
        // of day.
        QVERIFY(forms->importRaw(descrOf(12), &timedBack, &raw));
        QCOMPARE(timedBack.timed.value(QTime(9, 30)), timed.timed.value(QTime(9, 30)));
    }

    // The same parse failure has a text when reading a file or a package, but none when the data
    // comes from the service.
    void todoFileThatIsNotXmlFails()
    {
        QVERIFY(writeAll(path(), "not xml at all <"));
        TodoNoTimedData todo;
        QVERIFY(!forms->read(descrOf(13), &todo, path()));
        QCOMPARE(forms->lastError(), QStringLiteral("can't parse todo file"));
        RawData raw("<nope");
        QVERIFY(!forms->importRaw(descrOf(13), &todo, &raw));
        QCOMPARE(forms->lastError(), QStringLiteral("can't parse todo file"));
        QVERIFY(!forms->fromServer(descrOf(13), &todo, QByteArray(), "<nope"));
        QVERIFY(forms->lastError().isEmpty());
    }

    // ---- the table's rules ----

    void nothingTravelsWithoutStorages()
    {
        forms->setHasStorages(false);
        // Type 99 is in the list on purpose: it also gets "internal error", so the storages are
        // checked before the type. It has no data of its own, and a plain BaseData stands in.
        for (qint64 type : {0, 4, 5, 13, 14, 99}) {
            std::unique_ptr<BaseData> data(DocumentDataForms::createData(type));
            BaseData plain;
            QByteArray content;
            QByteArray binary;
            QVERIFY(!forms->toServer(descrOf(type), data ? data.get() : &plain, content, binary));
            QCOMPARE(forms->lastError(), QStringLiteral("internal error"));
            QVERIFY(!forms->fromServer(descrOf(type), data ? data.get() : &plain, content, binary));
            QCOMPARE(forms->lastError(), QStringLiteral("internal error"));
        }
    }

    void unregisteredTypesAreUnknown_data()
    {
        QTest::addColumn<qint64>("type");
        // 6, 9 and 16 belong here because init() has cleared the registrations; the remaining ones
        // have no form in any case.
        for (qint64 type : {6, 9, 16, 99, -7, 2})
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }
    void unregisteredTypesAreUnknown()
    {
        QFETCH(qint64, type);
        const QString unknown = QStringLiteral("unknown document type");
        // A bare BaseData is enough, as no form exists that would look inside it.
        BaseData data;
        QPixmap preview;
        QString pretext;
        QByteArray content;
        QByteArray binary;
        RawData raw("x");
        QVERIFY(!DocumentDataForms::handles(type));
        QVERIFY(!forms->write(descrOf(type), &data, preview, pretext, path()));
        QCOMPARE(forms->lastError(), unknown);
        // An unknown type must be turned down before a file is created.
        QVERIFY(!QFile::exists(path()));
        QVERIFY(!forms->read(descrOf(type), &data, path()));
        QCOMPARE(forms->lastError(), unknown);
        QVERIFY(!forms->toServer(descrOf(type), &data, content, binary));
        QCOMPARE(forms->lastError(), unknown);
        QVERIFY(!forms->fromServer(descrOf(type), &data, content, binary));
        QCOMPARE(forms->lastError(), unknown);
        QVERIFY(!forms->exportRaw(descrOf(type), &data, &raw));
        QCOMPARE(forms->lastError(), unknown);
        QVERIFY(!forms->importRaw(descrOf(type), &data, &raw));
        QCOMPARE(forms->lastError(), unknown);
    }

    void registeredModulesGetTheirRows()
    {
        registerTestModules();
        QPixmap preview;
        QString pretext;
        QByteArray content;
        QByteArray binary;
        RawData raw;
        ModuleData data;
        data.payload = "p";

        // Graphic data: binary file, sensor XML read first, sensor XML to the service, binary
        // package only.
        QVERIFY(forms->write(descrOf(6), &data, preview, pretext, path()));
        QCOMPARE(readAll(path()), QByteArray("BIN:p"));
        // The file was written as binary, yet the XML form is accepted from the same place; the
        // payload shows which reader took it.
        QVERIFY(writeAll(path(), "XML:fromxml"));
        ModuleData back;
        QVERIFY(forms->read(descrOf(6), &back, path()));
        QCOMPARE(back.payload, QByteArray("fromxml"));
        QVERIFY(writeAll(path(), "junk"));
        QVERIFY(!forms->read(descrOf(6), &back, path()));
        QCOMPARE(forms->lastError(), QStringLiteral("can't parse graphic file"));
        QVERIFY(forms->toServer(descrOf(6), &data, content, binary));
        QCOMPARE(binary, QByteArray("XML:p"));
        QVERIFY(forms->exportRaw(descrOf(6), &data, &raw));
        QCOMPARE(raw.data, QByteArray("BIN:p"));
        raw.data = "XML:p";
        // Packages are stricter than files: the XML form that read() accepted above is refused
        // here.
        QVERIFY(!forms->importRaw(descrOf(6), &back, &raw));
        QCOMPARE(forms->lastError(), QStringLiteral("can't parse graphic file"));
        ModuleData refusing;
        refusing.payload = "refuse";
        QVERIFY(writeAll(path(), "BIN:kept"));
        // The writer's refusal has to come before the stored file is replaced.
        QVERIFY(!forms->write(descrOf(6), &refusing, preview, pretext, path()));
        QCOMPARE(forms->lastError(), QStringLiteral("can't save graphic data"));
        QCOMPARE(readAll(path()), QByteArray("BIN:kept"));

        // Math documents: one archive form everywhere; reading fails without a text.
        QVERIFY(writeAll(path(), "junk"));
        QVERIFY(!forms->read(descrOf(9), &back, path()));
        // For math the failed read leaves an empty text, although the failed export below does set
        // one.
        QVERIFY(forms->lastError().isEmpty());
        QVERIFY(!forms->exportRaw(descrOf(9), &refusing, &raw));
        QCOMPARE(forms->lastError(), QStringLiteral("can't create math file"));

        // IoT dashboards: HTML for the user as content, the XML as data.
        QVERIFY(forms->toServer(descrOf(16), &data, content, binary));
        QCOMPARE(content, "<p>" + QByteArray::number(ZADEAuth::instance().userId()) + ":p</p>");
        QCOMPARE(binary, QByteArray("IOT:p"));
        // Only the XML is needed to take a dashboard back; the HTML content may be empty.
        QVERIFY(forms->fromServer(descrOf(16), &back, QByteArray(), "IOT:q"));
        QCOMPARE(back.payload, QByteArray("q"));
        raw.data = "IOT:r";
        QVERIFY(forms->importRaw(descrOf(16), &back, &raw));
        raw.data = "broken";
        QVERIFY(!forms->importRaw(descrOf(16), &back, &raw));
        QCOMPARE(forms->lastError(), QStringLiteral("can't parse iot dashboard file"));
        // A dashboard writer that refuses its data leaves the stored file as it was and sends
        // or packs nothing.
        QVERIFY(writeAll(path(), "IOT:kept"));
        QVERIFY(!forms->write(descrOf(16), &refusing, preview, pretext, path()));
        QCOMPARE(readAll(path()), QByteArray("IOT:kept"));
        QVERIFY(!forms->toServer(descrOf(16), &refusing, content, binary));
        QVERIFY(!forms->exportRaw(descrOf(16), &refusing, &raw));
    }

    void incompleteRegistrationIsRefused()
    {
        DocumentModuleFormats::Math math;
        // Only the factory is set, without writer and reader. Such a registration is refused as a
        // whole, so type 9 stays unknown instead of failing later on an empty function.
        math.create = [] { return new ModuleData; };
        QVERIFY(!DocumentModuleFormats::registerMath(math));
        QVERIFY(!DocumentDataForms::handles(9));
    }

    // The error text belongs to the latest call. The first failure sets one, and the second, which
    // has none of its own, must clear it rather than show the earlier reason.
    void failureWithoutTextShowsNoEarlierText()
    {
        QVERIFY(writeAll(path(), "not xml"));
        TodoNoTimedData todo;
        QVERIFY(!forms->read(descrOf(13), &todo, path()));
        QVERIFY(!forms->lastError().isEmpty());
        QVERIFY(!forms->fromServer(descrOf(13), &todo, QByteArray(), "not xml"));
        QVERIFY(forms->lastError().isEmpty());
    }
};

LUMENHALL_TEST_MAIN(TestDocumentDataForms)
#include "tst_documentdataforms.moc"
