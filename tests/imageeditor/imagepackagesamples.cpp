// Writes image packages for the independent stream reader (readimagepackage.py): per sample
// "<name>.pkg" and "<name>.expect", a JSON of what the stream must hold, beside each layer's
// alpha plane in "<name>.<id>.alpha".
#include "imagepackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

// One byte per pixel, row by row from the top with no padding, so a 9x7 image gives 63 bytes.
// pixel() converts from the image's own format, which lets indexed and grey images go through the
// same loop. An image without pixels gives an empty plane.
QByteArray alphaOf(const QImage &image)
{
    QByteArray plane;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            plane.append(char(qAlpha(image.pixel(x, y))));
    return plane;
}

// Returns false on the first file that fails or when the package's write does not end as expected,
// leaving the files made so far in the folder.
bool writeSample(const QDir &dir, const QString &name, const ImagePackage &package,
                 bool expectWritten)
{
    QFile file(dir.filePath(name + QStringLiteral(".pkg")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A refused write is a success when `expectWritten` is false, and the expectation and alpha
    // files are still made. Failing to open the file is tested apart, so it can't pass for that
    // refusal.
    if (package.write(&file) != expectWritten)
        return false;
    file.close();

    QJsonArray layers;
    // Layer -1 is put in by hand ahead of those that layerIds() lists.
    QList<int> ids{-1};
    ids << package.layerIds();
    for (int id : ids) {
        const ImagePackageLayer &layer = package.layer(id);
        // "jpeg" tells whether the width is within libjpeg's limit of 65500: 640 gives true, 65501
        // false. Height is not tested, as the samples stay far below that.
        QJsonObject entry{{QStringLiteral("id"), layer.id},
                          {QStringLiteral("name"), layer.name},
                          {QStringLiteral("visible"), layer.visible},
                          {QStringLiteral("width"), layer.image.width()},
                          {QStringLiteral("height"), layer.image.height()},
                          {QStringLiteral("jpeg"), layer.image.width() <= 65500}};
        layers.append(entry);
        // Named by id because layers can be added under the same name, as "layered" does. Writing
        // 0 bytes is accepted for an empty plane.
        QFile alpha(dir.filePath(QStringLiteral("%1.%2.alpha").arg(name).arg(id)));
        if (!alpha.open(QIODevice::WriteOnly) || alpha.write(alphaOf(layer.image)) < 0)
            return false;
    }
    QJsonArray links;
    for (const ImageLink &link : package.links())
        links.append(QJsonArray{link.rect.x(), link.rect.y(), link.rect.width(),
                                link.rect.height(), link.link, link.title, link.flag});
    QFile expect(dir.filePath(name + QStringLiteral(".expect")));
    const QJsonObject all{{QStringLiteral("layers"), layers}, {QStringLiteral("links"), links}};
    return expect.open(QIODevice::WriteOnly)
        && expect.write(QJsonDocument(all).toJson()) > 0;
}

// Channels wrap at different steps, so swapped axes or channels show up. Pixel (8, 6) is red 56,
// green 30, blue 90, alpha 42; alpha reaches 255 at x + y = 85 and drops to 2 at 86.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 5 % 256, 90, (x + y) * 3 % 256));
    return image;
}

} // namespace

// Exit code 2 means a wrong argument count or a folder that can't be made, 1 a sample that failed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 2;

    ImagePackage layered(gradient(640, 480));
    ImagePackageLayer &added = layered.addLayer(QStringLiteral("addit"), true);
    {
        // The block ends the painter before the package changes again; `added` refers to a layer
        // inside it and is not used after the next addLayer.
        QPainter painter(&added.image);
        painter.fillRect(10, 20, 100, 50, QColor(0, 0, 255, 128));
    }
    layered.addLayer(QStringLiteral("addit"), false);
    // One link has all fields set and a title beyond Latin-1, the other has empty texts and a
    // false flag.
    layered.setLinks({{QRect(1, 2, 30, 40), QStringLiteral("https://example.org/a"),
                       QStringLiteral("First \u00e9\u4e2d"), true},
                      {QRect(5, 6, 7, 8), QString(), QString(), false}});
    // One pixel wider than JPEG allows, and only one high to stay small.
    QImage wide(65501, 1, QImage::Format_ARGB32);
    wide.fill(QColor(1, 2, 3, 44));

    // The chain stops at the first failure, so later samples are then not written.
    const bool ok = writeSample(dir, QStringLiteral("default"), ImagePackage(), true)
        && writeSample(dir, QStringLiteral("single"), ImagePackage(gradient(1, 1)), true)
        && writeSample(dir, QStringLiteral("indexed"),
                       ImagePackage(gradient(9, 7).convertToFormat(QImage::Format_Indexed8)), true)
        && writeSample(dir, QStringLiteral("gray16"),
                       ImagePackage(gradient(9, 7).convertToFormat(QImage::Format_Grayscale16)),
                       true)
        && writeSample(dir, QStringLiteral("layered"), layered, true)
        && writeSample(dir, QStringLiteral("wide"), ImagePackage(wide), false);
    return ok ? 0 : 1;
}
