/*
 * Decodes a serialized package from front to back: a header with format and layer count, the
 * layers, then a link list taken from the bytes left over. Each layer's colour is decoded from
 * JPEG and its alpha restored from a compressed plane, so the picture ends up with both. Sizes
 * claimed by the bytes are compared with the real input before they drive a loop or an unpacking,
 * and the first mismatch ends the read with a reason.
 */
#include "packagestreamreader.h"

#include <QDataStream>

namespace {

// id, name length, visible, colour length, alpha length.
constexpr qint64 smallestLayerRecord = 4 + 4 + 1 + 4 + 4;
// zlib cannot expand data by more than about 1032 to 1.
constexpr qint64 largestInflation = 1032;

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Reads the big-endian length that qCompress puts before the zlib data; the caller must have made
// sure of four bytes.
quint32 claimedUncompressedSize(const QByteArray &compressed)
{
    const auto *b = reinterpret_cast<const uchar *>(compressed.constData());
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

bool readLayer(QDataStream &stream, ReadLayer *layer, QString *error)
{
    stream >> layer->id >> layer->name >> layer->visible >> layer->colourData
           >> layer->alphaPlane;
    if (stream.status() != QDataStream::Ok)
        return fail(error, QStringLiteral("layer record cut short"));
    const QByteArray compressed = layer->alphaPlane;
    if (compressed.size() < 4)
        return fail(error, QStringLiteral("alpha data without its length"));
    const quint32 claimed = claimedUncompressedSize(compressed);
    if (!layer->colourData.isEmpty()) {
        layer->image = QImage::fromData(layer->colourData, "jpg");
        if (layer->image.isNull())
            return fail(error, QStringLiteral("colour data is no JPEG"));
        // qUncompress takes its buffer size from this claim, so it is settled first: a 120 x 80
        // picture must claim exactly 9600 bytes.
        if (qint64(claimed) != qint64(layer->image.width()) * layer->image.height())
            return fail(error, QStringLiteral("alpha plane does not fit the picture"));
    } else if (qint64(claimed) > qint64(compressed.size()) * largestInflation) {
        return fail(error, QStringLiteral("alpha length beyond what the data can hold"));
    }
    // A claim of 0 skips the unpacking. An unpacking that fails gives an empty array, which the
    // size test then catches for a claim above 0.
    layer->alphaPlane = claimed == 0 ? QByteArray() : qUncompress(compressed);
    if (layer->alphaPlane.size() != qint64(claimed))
        return fail(error, QStringLiteral("alpha data does not uncompress"));
    if (!layer->image.isNull()) {
        layer->image = layer->image.convertToFormat(QImage::Format_ARGB32);
        const int width = layer->image.width();
        for (int y = 0; y < layer->image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(layer->image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int alpha = uchar(layer->alphaPlane.at(x + y * width));
                row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha);
            }
        }
    }
    return true;
}

} // namespace

bool readPackageStream(const QByteArray &bytes, ReadPackage *package, QString *error)
{
    *package = ReadPackage();
    QDataStream stream(bytes);
    stream.setVersion(12);
    qint32 count = 0;
    stream >> package->format >> count;
    if (stream.status() != QDataStream::Ok)
        return fail(error, QStringLiteral("header cut short"));
    if (package->format != 2)
        return fail(error, QStringLiteral("unknown format %1").arg(package->format));
    // The two header numbers take 8 bytes and a layer at least 17, so 42 bytes allow (42 - 8) / 17
    // = 2 layers at most.
    if (count < 1 || count > (bytes.size() - 8) / smallestLayerRecord)
        return fail(error, QStringLiteral("layer count %1 impossible").arg(count));
    for (qint32 i = 0; i < count; ++i) {
        ReadLayer layer;
        if (!readLayer(stream, &layer, error))
            return false;
        // Ids must rise strictly, so a repeated id is refused as well.
        if (!package->layers.isEmpty() && layer.id <= package->layers.last().id)
            return fail(error, QStringLiteral("layer ids out of order"));
        package->layers << layer;
    }
    const qint64 linksAt = stream.device()->pos();
    if (bytes.size() - linksAt < 4)
        return fail(error, QStringLiteral("link list missing"));
    package->links = imageLinksFromData(bytes.mid(int(linksAt)));
    return true;
}
