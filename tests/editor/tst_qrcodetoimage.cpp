/*
 * Checks the drawing of a QR code into a QImage, from single modules up to the text a reader gets
 * back. The tests build codes through one shared encode helper, hand them to qrCodeToImage with a
 * wanted size, and compare pixels with the low bit of the matching module. The last test goes the
 * whole way round: it saves the drawing on a white page and lets the external zbarimg program
 * decode it, and it is skipped where that program is not installed.
 */
#include "qrcodetoimage.h"
#include "testhome.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Lets a unique_ptr release codes through the library's own QRcode_free, so a check that returns
// early from a test does not leak one.
struct QrFree
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};
using QrCodePtr = std::unique_ptr<QRcode, QrFree>;

// As the editor encodes links: automatic version, level Q, 8-bit, not case-sensitive.
QrCodePtr encode(const QByteArray &text)
{
    // Version 0 lets the library pick the smallest symbol that holds the text. The text is read as
    // a C string, so a zero byte would end it early. Failure gives a null pointer.
    return QrCodePtr(QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 0));
}

bool isBlack(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

} // namespace

class TestQrCodeToImage : public QObject
{
    Q_OBJECT
private slots:
    void modulesBecomePixels();
    void scaledToTheAskedSize_data();
    void scaledToTheAskedSize();
    void nullCodeLeavesTheImage();
    void drawnCodeDecodesToTheText_data();
    void drawnCodeDecodesToTheText();
};

void TestQrCodeToImage::modulesBecomePixels()
{
    const QrCodePtr code = encode("ABC");
    QVERIFY(code);
    // 21 modules a side is the smallest full QR symbol, so size 21 below asks for exactly one
    // pixel per module.
    QCOMPARE(code->width, 21);
    QImage image;
    qrCodeToImage(code.get(), image, 21);
    QCOMPARE(image.size(), QSize(21, 21));
    QCOMPARE(image.format(), QImage::Format_Mono);
    QCOMPARE(image.color(0), qRgb(0, 0, 0));
    QCOMPARE(image.color(1), qRgb(255, 255, 255));
    for (int y = 0; y < 21; ++y) {
        // Modules are stored row by row, one byte each. Only bit 0 tells dark from light; the
        // library uses the higher bits for other marks, hence the mask.
        for (int x = 0; x < 21; ++x)
            QCOMPARE(isBlack(image, x, y), bool(code->data[x + 21 * y] & 1));
    }
}

void TestQrCodeToImage::scaledToTheAskedSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    QTest::newRow("module count") << 21 << 21;
    QTest::newRow("1920") << 1920 << 1920;
    QTest::newRow("odd size") << 100 << 100;
    // Size 0 falls back to one pixel per module, 21 for this text.
    QTest::newRow("none asked") << 0 << 21;
}

void TestQrCodeToImage::scaledToTheAskedSize()
{
    QFETCH(int, size);
    QFETCH(int, expected);
    const QrCodePtr code = encode("ABC");
    QImage image;
    qrCodeToImage(code.get(), image, size);
    QCOMPARE(image.size(), QSize(expected, expected));
    // Every module is a block of (nearly) equal pixels: sample each block's centre.
    const double block = double(expected) / code->width;
    for (int my = 0; my < code->width; ++my) {
        for (int mx = 0; mx < code->width; ++mx) {
            // The half step aims at the middle of the block, away from edges that rounding may
            // shift. For size 100 a block is about 4.76 pixels, so module 20 is sampled at
            // int(20.5 * 4.76) = 97, still inside the image.
            const int x = int((mx + 0.5) * block);
            const int y = int((my + 0.5) * block);
            QCOMPARE(isBlack(image, x, y), bool(code->data[mx + code->width * my] & 1));
        }
    }
    if (size == 1920) {
        // About 91 pixels per module, no smoothing: only black and white.
        QVERIFY(qAbs(block - 91.4) < 0.1);
        QCOMPARE(image.convertToFormat(QImage::Format_Indexed8).colorCount() <= 2, true);
    }
}

void TestQrCodeToImage::nullCodeLeavesTheImage()
{
    // Size, format and colour all differ from what a drawing would give, so any write to the image
    // shows up in the comparison.
    QImage image(7, 7, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QImage before = image;
    qrCodeToImage(nullptr, image, 100);
    QCOMPARE(image, before);
    // A zeroed code has width 0 and no data, a second kind of nothing to draw besides the null
    // pointer.
    QRcode empty{};
    qrCodeToImage(&empty, image, 100);
    QCOMPARE(image, before);
}

void TestQrCodeToImage::drawnCodeDecodesToTheText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("size");
    QTest::newRow("short at module size x 8") << QByteArray("HELLO") << 168;
    QTest::newRow("document link") << QByteArray("https://docs.example.org/public/document?id=4711") << 600;
    QTest::newRow("utf-8") << QString::fromUtf8("\u00fcber \u65e5\u672c").toUtf8() << 400;
}

void TestQrCodeToImage::drawnCodeDecodesToTheText()
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    QFETCH(QByteArray, text);
    QFETCH(int, size);
    const QrCodePtr code = encode(text);
    QVERIFY(code);
    QImage image;
    qrCodeToImage(code.get(), image, size);

    // A reader needs the quiet zone that the drawing leaves to the page around it.
    const int margin = size / 5;
    // For size 168 the margin is 33 and the page 234 pixels wide; at 8 pixels per module that
    // leaves just over the four light modules the QR standard asks for.
    QImage page(size + 2 * margin, size + 2 * margin, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // page is saved.
    QPainter(&page).drawImage(margin, margin, image);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    QVERIFY(page.save(path));

    QProcess process;
    // Raw output leaves out the symbol type before the text, and binary mode keeps the bytes from
    // being converted to another character set, which matters for the UTF-8 row.
    process.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                            QStringLiteral("-Sbinary"), path});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QByteArray decoded = process.readAllStandardOutput();
    if (decoded.endsWith('\n'))
        decoded.chop(1);
    // Not case-sensitive: the encoder writes letters in upper case.
    QByteArray expected = text;
    // Only ASCII letters change, "https" to "HTTPS"; the bytes of multi-byte UTF-8 characters stay
    // as they are.
    for (char &c : expected) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    QCOMPARE(decoded, expected);
}

LUMENHALL_TEST_MAIN(TestQrCodeToImage)
#include "tst_qrcodetoimage.moc"
