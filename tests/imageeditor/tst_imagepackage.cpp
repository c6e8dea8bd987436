/*
 * Checks how an image package keeps layers, ids and links in memory, and what its byte stream
 * looks like when written and parsed again. The round-trip tests build a package from a generated
 * picture, write it into memory through writtenBytes and hand the bytes to readPackageStream,
 * comparing alpha exactly and colour loosely, since colour travels as JPEG. Further tests give the
 * writer devices that fail and the reader streams that are cut or patched. The error layer, id -1,
 * takes part throughout: it comes first in the stream, stays out of layerIds and answers lookups
 * of unknown ids.
 */
#include "imagepackage.h"
#include "messagecapture.h"
#include "packagestreamreader.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QtTest>

#include <limits>

namespace {

// Compared as a whole line, so the wording, the line break and the space after it must match what
// a failed lookup logs.
const QString missingLayerMessage = QStringLiteral(
    "ImagePackage:\n ImagePackageLayer& layer(int id): incorrect layer id has required");

// The bytes come back even when write fails, because pictureTheJpegWriterRefuses parses the output
// of a failed write. Pass ok to learn the outcome; without it a failure goes unnoticed here.
QByteArray writtenBytes(const ImagePackage &package, bool *ok = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    MessageCapture quiet;
    const bool written = package.write(&buffer);
    if (ok)
        *ok = written;
    return bytes;
}

// A refused stream only prints the reason and still returns read, so the test fails later at its
// own comparisons, with the warning above them in the log.
ReadPackage readBack(const QByteArray &bytes)
{
    ReadPackage read;
    QString error;
    if (!readPackageStream(bytes, &read, &error))
        qWarning() << "package stream refused:" << error;
    return read;
}

// Alpha changes along both axes, so a shifted or transposed plane shows up. Pixel (5, 4) gets
// alpha 27, and once x + y reaches 86 the product 258 wraps to 2.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 5 % 256, 90, (x + y) * 3 % 256));
    return image;
}

// Builds the layout the stream uses for alpha: one byte per pixel, row after row, with no padding
// at row ends. pixel() converts from the image's own format, so indexed pictures work too and
// formats without alpha give 255.
QByteArray expectedAlpha(const QImage &image)
{
    QByteArray plane;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            plane.append(char(qAlpha(image.pixel(x, y))));
    return plane;
}

// The second link holds the edge cases: an empty area at a negative position, no address, text
// outside ASCII and a false flag.
QList<ImageLink> sampleLinks()
{
    return {{QRect(1, 2, 30, 40), QStringLiteral("https://example.org/a"), QStringLiteral("First"),
             true},
            {QRect(-5, 0, 0, 0), QString(), QStringLiteral("Leer \u00e9\u4e2d"), false}};
}

// Takes bytes until its limit, then refuses every write, as a full disk does.
class FullDevice : public QIODevice
{
public:
    // Opens itself, since write turns down a device that is not open for writing.
    explicit FullDevice(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        // A block that would cross the limit is refused whole and not counted. With a limit of 8,
        // two four-byte writes pass, and a third fails because 8 + 4 is above 8.
        if (m_written + length > m_limit)
            return -1;
        m_written += length;
        return length;
    }

private:
    qint64 m_limit;
    qint64 m_written = 0;
};

} // namespace

// Qt Test runs the private slots in this order. A slot ending in _data supplies the rows for the
// slot of the same name without the suffix, so the two must be renamed together.
class TestImagePackage : public QObject
{
    Q_OBJECT

private slots:
    void defaultPackageHoldsOnlyTheErrorLayer();
    void pictureBecomesTheInitialLayer_data();
    void pictureBecomesTheInitialLayer();
    void addedLayersTakeFreshIds();
    void copiesShareNothing();
    void missingIdsGiveTheErrorLayer_data();
    void missingIdsGiveTheErrorLayer();
    void addLayerWithoutRealLayersAddsNothing();
    void streamHoldsLayersInIdOrder();
    void streamKeepsAlphaAndLinks();
    void writeReportsDeviceFailures_data();
    void writeReportsDeviceFailures();
    void pictureTheJpegWriterRefuses();
    void truncatedStreamsAreRefused();
    void hostileHeadersAreRefused_data();
    void hostileHeadersAreRefused();
};

void TestImagePackage::defaultPackageHoldsOnlyTheErrorLayer()
{
    ImagePackage package;
    QVERIFY(package.layerIds().isEmpty());
    QCOMPARE(package.nextLayerId(), 0);
    QVERIFY(package.links().isEmpty());

    // Asking for -1 is logged like any other failed lookup, even though the error layer is what
    // the caller wants.
    MessageCapture messages;
    const ImagePackageLayer &error = package.layer(-1);
    QCOMPARE(error.id, -1);
    QCOMPARE(error.name, QStringLiteral("error"));
    QCOMPARE(error.visible, false);
    QCOMPARE(error.image.size(), QSize(20, 20));
    QCOMPARE(error.image.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            QCOMPARE(error.image.pixel(x, y), qRgba(255, 0, 0, 255));

    // A package without a picture is still writable: its stream holds the error layer alone, so
    // the layer count is 1 and not 0.
    bool ok = false;
    const ReadPackage read = readBack(writtenBytes(package, &ok));
    QVERIFY(ok);
    QCOMPARE(read.format, 2);
    QCOMPARE(read.layers.size(), 1);
    QCOMPARE(read.layers[0].id, -1);
    QCOMPARE(read.layers[0].name, QStringLiteral("error"));
    QCOMPARE(read.layers[0].visible, false);
    QCOMPARE(read.layers[0].image.size(), QSize(20, 20));
    // One opaque byte for each of the 20 x 20 pixels.
    QCOMPARE(read.layers[0].alphaPlane, QByteArray(400, char(255)));
    // JPEG may shift the red slightly, hence bounds instead of equality.
    const QRgb centre = read.layers[0].image.pixel(10, 10);
    QVERIFY2(qRed(centre) > 240 && qGreen(centre) < 16 && qBlue(centre) < 16,
             qPrintable(QString::number(centre, 16)));
    QVERIFY(read.links.isEmpty());
}

void TestImagePackage::pictureBecomesTheInitialLayer_data()
{
    QTest::addColumn<QImage>("image");
    // The rows cover formats that store pixels differently, as the writer has to derive colour and
    // alpha from each of them.
    QImage indexed = gradient(7, 5).convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("1 x 1") << gradient(1, 1);
    QTest::newRow("indexed") << indexed;
    QTest::newRow("grayscale 16") << gradient(9, 4).convertToFormat(QImage::Format_Grayscale16);
    QTest::newRow("premultiplied")
        << gradient(6, 6).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("rgb32") << gradient(3, 8).convertToFormat(QImage::Format_RGB32);
}

void TestImagePackage::pictureBecomesTheInitialLayer()
{
    QFETCH(QImage, image);
    ImagePackage package(image);
    QCOMPARE(package.layerIds(), QList<int>{0});
    QCOMPARE(package.nextLayerId(), 1);
    const ImagePackageLayer &initial = package.layer(0);
    QCOMPARE(initial.id, 0);
    QCOMPARE(initial.name, QStringLiteral("Initial"));
    QVERIFY(initial.visible);
    // The picture keeps the format it came in, while a layer added later is ARGB32 at the
    // picture's size, whatever the first format was.
    QCOMPARE(initial.image.format(), image.format());
    QCOMPARE(initial.image, image);

    const ImagePackageLayer &added = package.addLayer(QStringLiteral("addit"), false);
    QCOMPARE(added.image.format(), QImage::Format_ARGB32);
    QCOMPARE(added.image.size(), image.size());

    bool ok = false;
    const ReadPackage read = readBack(writtenBytes(package, &ok));
    QVERIFY(ok);
    // The error layer takes index 0 in the stream, so layer id 0 is at index 1 and the added layer
    // at index 2.
    QCOMPARE(read.layers.size(), 3);
    QCOMPARE(read.layers[1].image.size(), image.size());
    QCOMPARE(read.layers[1].alphaPlane, expectedAlpha(image));
    // A new layer starts fully transparent, which makes every byte of its alpha plane zero.
    QCOMPARE(read.layers[2].alphaPlane, QByteArray(image.width() * image.height(), '\0'));
}

void TestImagePackage::addedLayersTakeFreshIds()
{
    ImagePackage package(gradient(4, 3));
    QCOMPARE(package.addLayer(QStringLiteral("addit"), true).id, 1);
    QCOMPARE(package.addLayer(QStringLiteral("addit"), false).id, 2);
    QCOMPARE(package.layerIds(), (QList<int>{0, 1, 2}));
    QCOMPARE(package.layer(2).visible, false);
    QCOMPARE(package.layer(1).name, QStringLiteral("addit"));

    // The copy takes the id counter along but not a shared one: both packages hand out 3 next,
    // independently of each other.
    ImagePackage copy(package);
    QCOMPARE(copy.nextLayerId(), 3);
    QCOMPARE(copy.addLayer(QStringLiteral("addit"), true).id, 3);
    QCOMPARE(package.addLayer(QStringLiteral("addit"), true).id, 3);

    for (int i = 0; i < 2000; ++i)
        package.addLayer(QStringLiteral("addit"), true);
    // Ids 0 to 3 exist before the loop, so 2000 more make 2004 layers, the last with id 2003. Id
    // 2004 is the first one missing.
    QCOMPARE(package.layerIds().size(), 2004);
    QCOMPARE(package.layerIds().last(), 2003);
    QCOMPARE(package.layer(2003).image.size(), QSize(4, 3));
    MessageCapture messages;
    QCOMPARE(package.layer(2004).id, -1);
    QCOMPARE(messages.lines(), QStringList{missingLayerMessage});
}

// Changes the copy by each route a caller has, through a painter, a layer's flag, the links and
// the error layer, then looks for traces in the source.
void TestImagePackage::copiesShareNothing()
{
    ImagePackage package(gradient(10, 10));
    package.addLayer(QStringLiteral("addit"), true);
    package.setLinks(sampleLinks());
    ImagePackage copy(package);

    {
        // The inner block ends the painter before the image is read or written again.
        QPainter painter(&copy.layer(1).image);
        painter.fillRect(0, 0, 10, 10, Qt::blue);
    }
    copy.layer(0).visible = false;
    copy.setLinks({});
    MessageCapture messages;
    // The error layer can be changed through the reference too, so it must be copied with the
    // package; shared, it would turn green in the source as well.
    copy.layer(-1).image.fill(Qt::green);

    QCOMPARE(package.layer(1).image.pixel(5, 5), qRgba(0, 0, 0, 0));
    QCOMPARE(copy.layer(1).image.pixel(5, 5), qRgba(0, 0, 255, 255));
    QVERIFY(package.layer(0).visible);
    QCOMPARE(package.links(), sampleLinks());
    QCOMPARE(package.layer(-1).image.pixel(0, 0), qRgba(255, 0, 0, 255));

    ImagePackage assigned;
    assigned = package;
    QCOMPARE(assigned.layerIds(), package.layerIds());
    QCOMPARE(assigned.nextLayerId(), 2);
    // Equal bytes cover names, flags, pixels and links in one comparison.
    QCOMPARE(writtenBytes(assigned), writtenBytes(package));
}

void TestImagePackage::missingIdsGiveTheErrorLayer_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("error id") << -1;
    QTest::newRow("never added") << 5;
    QTest::newRow("negative") << -7;
    // The test's package holds ids 0 and 1, so 2 is the id the next layer would get and must not
    // exist yet.
    QTest::newRow("next id") << 2;
    QTest::newRow("int max") << std::numeric_limits<int>::max();
}

void TestImagePackage::missingIdsGiveTheErrorLayer()
{
    QFETCH(int, id);
    ImagePackage package(gradient(8, 8));
    package.addLayer(QStringLiteral("addit"), true);

    MessageCapture messages;
    QCOMPARE(package.layer(id).id, -1);
    QCOMPARE(messages.lines(), QStringList{missingLayerMessage});
    // The const reference selects the const overload of layer(), which has to fall back and log in
    // the same way.
    const ImagePackage &constant = package;
    QCOMPARE(constant.layer(id).name, QStringLiteral("error"));
    QCOMPARE(messages.lines(), (QStringList{missingLayerMessage, missingLayerMessage}));
    // A lookup must not create the layer it failed to find.
    QCOMPARE(package.layerIds(), (QList<int>{0, 1}));

    messages.clear();
    QCOMPARE(package.layer(1).id, 1);
    QVERIFY(messages.lines().isEmpty());
}

// With no picture there is no size for a new layer. The caller gets the error layer back, the name
// and flag passed in are dropped, and the id counter stays at 0.
void TestImagePackage::addLayerWithoutRealLayersAddsNothing()
{
    ImagePackage package;
    MessageCapture messages;
    ImagePackageLayer &layer = package.addLayer(QStringLiteral("addit"), true);
    QCOMPARE(layer.id, -1);
    QCOMPARE(layer.name, QStringLiteral("error"));
    QVERIFY(package.layerIds().isEmpty());
    QCOMPARE(package.nextLayerId(), 0);
    QCOMPARE(readBack(writtenBytes(package)).layers.size(), 1);
}

// Reads the stream with a plain QDataStream instead of the package reader, so a change made to
// writer and reader alike still fails here.
void TestImagePackage::streamHoldsLayersInIdOrder()
{
    ImagePackage package(gradient(640, 480));
    package.addLayer(QStringLiteral("addit"), true);
    const QByteArray bytes = writtenBytes(package);

    // Field by field, as the format lays it out.
    QDataStream stream(bytes);
    // The version decides how strings and byte arrays are encoded, so it has to be set before the
    // first read.
    stream.setVersion(12);
    qint32 format = 0;
    qint32 count = 0;
    stream >> format >> count;
    QCOMPARE(format, 2);
    // The count includes the error layer: -1, 0 and 1.
    QCOMPARE(count, 3);
    const QList<qint32> ids{-1, 0, 1};
    const QStringList names{QStringLiteral("error"), QStringLiteral("Initial"),
                            QStringLiteral("addit")};
    const QList<bool> visible{false, true, true};
    for (int i = 0; i < 3; ++i) {
        qint32 id = 0;
        QString name;
        bool shown = false;
        QByteArray colour;
        QByteArray alpha;
        stream >> id >> name >> shown >> colour >> alpha;
        QCOMPARE(stream.status(), QDataStream::Ok);
        QCOMPARE(id, ids[i]);
        QCOMPARE(name, names[i]);
        QCOMPARE(shown, visible[i]);
        // JPEG data begins with these two bytes.
        QVERIFY(colour.startsWith("\xff\xd8"));
        // The plane is stored compressed. Only the untouched added layer has a plane this simple:
        // 640 x 480 zero bytes, 307200 in all.
        if (id == 1)
            QCOMPARE(qUncompress(alpha), QByteArray(307200, '\0'));
    }
    qint32 linkCount = -1;
    stream >> linkCount;
    QCOMPARE(linkCount, 0);
    // The link count is the last field when there are no links; anything after it would be a
    // change of format.
    QVERIFY(stream.atEnd());
}

void TestImagePackage::streamKeepsAlphaAndLinks()
{
    const QImage picture = gradient(33, 17);
    ImagePackage package(picture);
    ImagePackageLayer &added = package.addLayer(QStringLiteral("addit"), true);
    {
        QPainter painter(&added.image);
        // Covers x 2 to 6 and y 3 to 6. Painted over transparent pixels, the colour's alpha of 128
        // stays 128, so (3, 4) reads 128 and (0, 0) stays 0.
        painter.fillRect(2, 3, 5, 4, QColor(0, 200, 0, 128));
    }
    package.setLinks(sampleLinks());
    QCOMPARE(package.links(), sampleLinks());

    const QByteArray bytes = writtenBytes(package);
    // The links form the tail of the stream, which other tests rely on when they compute where the
    // links start.
    QVERIFY(bytes.endsWith(imageLinksToData(sampleLinks())));
    const ReadPackage read = readBack(bytes);
    QCOMPARE(read.layers.size(), 3);
    QCOMPARE(read.layers[1].alphaPlane, expectedAlpha(picture));
    QCOMPARE(read.layers[2].alphaPlane, expectedAlpha(added.image));
    QCOMPARE(qAlpha(read.layers[2].image.pixel(3, 4)), 128);
    QCOMPARE(qAlpha(read.layers[2].image.pixel(0, 0)), 0);
    // JPEG is lossy; the colour only stays close.
    const QRgb green = read.layers[2].image.pixel(4, 5);
    QVERIFY2(qGreen(green) > 140 && qRed(green) < 60, qPrintable(QString::number(green, 16)));
    QCOMPARE(read.links, sampleLinks());
}

void TestImagePackage::writeReportsDeviceFailures_data()
{
    QTest::addColumn<qint64>("limit");
    ImagePackage package(gradient(40, 30));
    package.setLinks(sampleLinks());
    // The limits come from the real size of the output, so the package here must be built exactly
    // like the one in the test itself.
    const qint64 size = writtenBytes(package).size();
    QTest::newRow("nothing") << qint64(0);
    // Format and layer count take four bytes each.
    QTest::newRow("header only") << qint64(8);
    QTest::newRow("inside a layer") << qint64(300);
    QTest::newRow("half") << size / 2;
    QTest::newRow("before the links") << size - qint64(imageLinksToData(sampleLinks()).size());
    // Even the very last byte has to be missed, so a failure in the final write cannot pass as
    // success.
    QTest::newRow("all but one byte") << size - 1;
}

void TestImagePackage::writeReportsDeviceFailures()
{
    QFETCH(qint64, limit);
    ImagePackage package(gradient(40, 30));
    package.setLinks(sampleLinks());
    FullDevice device(limit);
    MessageCapture quiet;
    QString error;
    QVERIFY(!package.write(&device, &error));
    QVERIFY2(error.startsWith(QStringLiteral("writing the package failed")), qPrintable(error));
}

void TestImagePackage::pictureTheJpegWriterRefuses()
{
    MessageCapture quiet;
    // A null device is refused, and the error pointer may be left out as well.
    QVERIFY(!ImagePackage().write(nullptr));
    QBuffer closed;
    QString error;
    QVERIFY(!ImagePackage().write(&closed, &error));
    QCOMPARE(error, QStringLiteral("the device is not open for writing"));
    QByteArray readOnlyBytes;
    QBuffer readOnly(&readOnlyBytes);
    // Being open is not enough; the device has to be open for writing.
    readOnly.open(QIODevice::ReadOnly);
    QVERIFY(!ImagePackage().write(&readOnly));

    // JPEG takes at most 65,500 pixels a side.
    QImage wide(65501, 2, QImage::Format_ARGB32);
    wide.fill(QColor(10, 20, 30, 77));
    ImagePackage package(wide);
    package.setLinks(sampleLinks());
    // Starts as true so that the check below proves the write reported a failure.
    bool ok = true;
    const QByteArray bytes = writtenBytes(package, &ok);
    // One picture that cannot be encoded makes write return false but does not stop it. The stream
    // stays complete and readable, with empty colour data for that layer and its alpha, its name
    // and the links intact.
    QVERIFY(!ok);
    ReadPackage read;
    QVERIFY2(readPackageStream(bytes, &read, &error), qPrintable(error));
    QCOMPARE(read.layers.size(), 2);
    QVERIFY(read.layers[1].colourData.isEmpty());
    QCOMPARE(read.layers[1].name, QStringLiteral("Initial"));
    QCOMPARE(read.layers[1].alphaPlane, QByteArray(65501 * 2, char(77)));
    QCOMPARE(read.links, sampleLinks());

    // Exactly at the limit the write must succeed.
    QImage widest(65500, 1, QImage::Format_ARGB32);
    widest.fill(Qt::white);
    writtenBytes(ImagePackage(widest), &ok);
    QVERIFY(ok);

    // Braces are needed here: with parentheses, the line would declare a function. A null picture
    // still becomes layer 0, added layers are null too, and writing reports failure.
    ImagePackage null{QImage()};
    QCOMPARE(null.layerIds(), QList<int>{0});
    QVERIFY(null.addLayer(QStringLiteral("addit"), true).image.isNull());
    writtenBytes(null, &ok);
    QVERIFY(!ok);
}

void TestImagePackage::truncatedStreamsAreRefused()
{
    ImagePackage package(gradient(5, 4));
    package.addLayer(QStringLiteral("addit"), true);
    package.setLinks(sampleLinks());
    const QByteArray bytes = writtenBytes(package);
    // Offset of the link count, found by taking the encoded links off the end.
    const qint64 linksAt = bytes.size() - imageLinksToData(sampleLinks()).size();

    MessageCapture quiet; // the JPEG decoder complains about every cut picture
    // Tries every prefix, from no bytes to all but the last.
    for (int length = 0; length < bytes.size(); ++length) {
        ReadPackage read;
        QString error;
        const bool accepted = readPackageStream(bytes.left(length), &read, &error);
        // The link count fills the four bytes at linksAt. Until it is complete the stream must be
        // refused; after that only links can be missing.
        if (length < linksAt + 4) {
            QVERIFY2(!accepted, qPrintable(QString::number(length)));
            QVERIFY(!error.isEmpty());
        } else {
            // A cut link list keeps the areas read whole.
            QVERIFY(accepted);
            // At least one byte of the second link is always cut off, so at most the first can be
            // whole.
            QVERIFY(read.links.size() < 2);
            QCOMPARE(read.links, sampleLinks().mid(0, read.links.size()));
        }
    }
}

void TestImagePackage::hostileHeadersAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    ImagePackage package(gradient(6, 6));
    const QByteArray good = writtenBytes(package);
    // Overwrites four bytes of a copy, leaving good untouched for the next row. QDataStream writes
    // big-endian by default, matching the fields it replaces.
    auto patched = [&good](int at, qint32 value) {
        QByteArray bytes = good;
        QDataStream stream(&bytes, QIODevice::ReadWrite);
        stream.device()->seek(at);
        stream << value;
        return bytes;
    };
    QTest::newRow("format 1") << patched(0, 1);
    QTest::newRow("format 3") << patched(0, 3);
    QTest::newRow("negative format") << patched(0, -2);
    QTest::newRow("no layers") << patched(4, 0);
    QTest::newRow("negative count") << patched(4, -1);
    QTest::newRow("huge count") << patched(4, std::numeric_limits<qint32>::max());
    // The good stream has two layers, so the reader would have to take the link data for a third.
    QTest::newRow("one layer too many") << patched(4, 3);
    // The error layer's name length, then its colour data length.
    QTest::newRow("huge name") << patched(12, 0x7ffffff0);
    // Strings are stored as two-byte units, so a length of 3 bytes cannot be right.
    QTest::newRow("odd name") << patched(12, 3);
    // The first layer's id is at 8 and its name length at 12. Four bytes of length, ten for the
    // five characters of "error" and one for the visible flag put the colour length at 27.
    const int colourAt = 12 + 4 + 10 + 1;
    QTest::newRow("huge colour") << patched(colourAt, 0x7ffffff0);
    QTest::newRow("negative colour") << patched(colourAt, -5);

    QByteArray hugeAlpha;
    {
        QDataStream stream(&hugeAlpha, QIODevice::WriteOnly);
        stream.setVersion(12);
        // qCompress puts the unpacked size in four big-endian bytes before the data. Here they are
        // replaced by 0x7f000000, about 2 GB, while the data unpacks to ten bytes; the reader must
        // refuse it.
        QByteArray claim(4, '\0');
        claim[0] = char(0x7f);
        claim.append(qCompress(QByteArray(10, 'a')).mid(4));
        stream << qint32(2) << qint32(1) << qint32(-1) << QStringLiteral("error") << false
               << QByteArray() << claim << qint32(0);
    }
    QTest::newRow("alpha claiming 2 GB") << hugeAlpha;
    QTest::newRow("empty") << QByteArray();
    // The first four bytes read as format -1.
    QTest::newRow("garbage") << QByteArray(200, char(0xff));
}

void TestImagePackage::hostileHeadersAreRefused()
{
    QFETCH(QByteArray, bytes);
    MessageCapture quiet;
    ReadPackage read;
    QString error;
    QVERIFY(!readPackageStream(bytes, &read, &error));
    QVERIFY(!error.isEmpty());
}

// Runs without a GUI application, which is enough for QImage and for filling rectangles on it.
// Tests that need QPixmap, widgets or drawn text do not belong here.
QTEST_GUILESS_MAIN(TestImagePackage)
#include "tst_imagepackage.moc"
