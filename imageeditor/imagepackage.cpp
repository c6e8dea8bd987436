/*
 * Keeps a picture as layers by id and writes them, with the link areas, to a device. A hidden
 * error layer under errorLayerId is present from construction on, and layer() falls back to it for
 * unknown ids, so callers get a valid reference. Since JPEG has no alpha channel, each layer is
 * written as JPEG colour data plus a separately compressed alpha plane.
 */
#include "imagepackage.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QDebug>
#include <QIODevice>

namespace {

ImagePackageLayer makeErrorLayer()
{
    ImagePackageLayer layer;
    layer.id = ImagePackage::errorLayerId;
    layer.name = QStringLiteral("error");
    layer.image = QImage(20, 20, QImage::Format_ARGB32);
    layer.image.fill(QColor(Qt::red));
    layer.visible = false;
    return layer;
}

void logMissingLayer()
{
    qDebug() << "ImagePackage:\n ImagePackageLayer& layer(int id): incorrect layer id has required";
}

// One byte per pixel, row by row: the alpha of pixel (x, y) at x + y * width.
// Answers false when the picture cannot be converted to read its alpha (too large).
bool alphaPlane(const QImage &image, QByteArray *plane)
{
    plane->clear();
    if (image.isNull())
        return false;
    // After the conversion each pixel is one QRgb, whatever the source format; a picture without
    // alpha yields 255 throughout.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return false;
    const int width = argb.width();
    plane->fill('\0', width * argb.height());
    char *out = plane->data();
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x)
            *out++ = char(qAlpha(row[x]));
    }
    return true;
}

// Returns false in every case, so callers can report and leave in one statement; error may be
// null.
bool fail(QString *error, const QString &text)
{
    qWarning().noquote() << "ImagePackage:" << text;
    if (error)
        *error = text;
    return false;
}

} // namespace

// Writes all five fields even when encoding fails, so the record keeps its layout and the layers
// after it stay in place. The result is false if either the JPEG or the alpha plane could not be
// made.
bool ImagePackageLayer::write(QDataStream &stream) const
{
    QByteArray colour;
    bool encoded = false;
    if (!image.isNull()) {
        QBuffer buffer(&colour);
        buffer.open(QIODevice::WriteOnly);
        encoded = image.save(&buffer, "jpg", -1);
    }
    if (!encoded) {
        // Drops whatever a failed save may have left in the buffer.
        colour.clear();
        qWarning() << "ImagePackage: layer" << id << "could not be encoded as JPEG, size"
                   << image.size();
    }
    QByteArray plane;
    if (!alphaPlane(image, &plane))
        encoded = false;
    const QByteArray alpha = qCompress(plane, 9);
    stream << qint32(id) << name << visible << colour << alpha;
    qDebug().nospace() << "&&&&!!!!LAYER_SIZE: " << colour.size();
    qDebug().nospace() << "&&&&!!!!ALFA_SIZE: " << alpha.size();
    return encoded;
}

ImagePackage::ImagePackage()
{
    m_layers.insert(errorLayerId, makeErrorLayer());
}

ImagePackage::ImagePackage(const QImage &image)
    : ImagePackage()
{
    ImagePackageLayer initial;
    initial.id = 0;
    initial.name = QStringLiteral("Initial");
    initial.image = image;
    initial.visible = true;
    m_layers.insert(0, initial);
    m_nextLayerId = 1;
}

// A change made through the returned reference lands in the error layer when the id is unknown.
ImagePackageLayer &ImagePackage::layer(int id)
{
    if (id != errorLayerId) {
        const auto it = m_layers.find(id);
        if (it != m_layers.end())
            return it.value();
    }
    logMissingLayer();
    return m_layers[errorLayerId];
}

const ImagePackageLayer &ImagePackage::layer(int id) const
{
    if (id != errorLayerId) {
        const auto it = m_layers.constFind(id);
        if (it != m_layers.constEnd())
            return it.value();
    }
    logMissingLayer();
    // Dereferenced without a check because the constructor always inserts this layer.
    return *m_layers.constFind(errorLayerId);
}

QList<int> ImagePackage::layerIds() const
{
    QList<int> ids = m_layers.keys();
    ids.removeAll(errorLayerId);
    return ids;
}

ImagePackageLayer &ImagePackage::addLayer(const QString &name, bool visible)
{
    const QList<int> ids = layerIds();
    // Without an ordinary layer there is no size to copy, so nothing is added and the error layer
    // is returned.
    if (ids.isEmpty())
        return m_layers[errorLayerId];
    ImagePackageLayer added;
    added.id = m_nextLayerId;
    added.name = name;
    added.visible = visible;
    added.image = QImage(m_layers.value(ids.first()).image.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels.
    added.image.fill(Qt::transparent);
    ++m_nextLayerId;
    return m_layers.insert(added.id, added).value();
}

bool ImagePackage::write(QIODevice *device, QString *error) const
{
    if (error)
        error->clear();
    if (!device || !device->isOpen() || !device->isWritable())
        return fail(error, QStringLiteral("the device is not open for writing"));
    QDataStream stream(device);
    // A fixed version keeps the encoding of the fields independent of the Qt release that writes
    // them.
    stream.setVersion(12);
    // The count includes the error layer, which the loop below writes as well.
    stream << qint32(streamFormat) << qint32(m_layers.size());
    bool encoded = true;
    // The call stands before &&; the other way round, the layers after a failed one would be
    // skipped and the count would no longer match.
    for (const ImagePackageLayer &layer : m_layers)
        encoded = layer.write(stream) && encoded;
    // The link list in the form the picture's "image_links" attribute keeps.
    const QByteArray links = imageLinksToData(m_links);
    // The links go straight to the device, as the stream would put a length in front of them. A
    // short write counts as a failure.
    if (stream.status() != QDataStream::Ok || device->write(links) != links.size())
        return fail(error, QStringLiteral("writing the package failed: %1")
                               .arg(device->errorString()));
    // Checked last: the package has been written in full by now, and false tells the caller that a
    // layer in it is incomplete.
    if (!encoded)
        return fail(error, QStringLiteral("a layer could not be encoded; its colour data is empty"));
    return true;
}
