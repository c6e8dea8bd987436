#pragma once

#include "imagelink.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

class QDataStream;
class QIODevice;

// One raster layer of a picture under edit.
struct ImagePackageLayer
{
    int id = -1;        // the key in the package; -1 only for the error layer
    QString name;       // "Initial", "addit", "error"
    QImage image;
    bool visible = true;

    // Writes one layer record: id, name, visibility, the picture as JPEG and its alpha plane
    // compressed. Answers false when the picture could not be encoded; the record is then
    // written with empty colour data.
    bool write(QDataStream &stream) const;
};

// A picture under edit: equally sized layers kept by id, plus the link areas laid over it.
// Ids are handed out in ascending order and never reused, also not across copies. The hidden
// error layer (id -1, 20 x 20 opaque red) stands in for every missing id.
class ImagePackage
{
public:
    static constexpr int streamFormat = 2;
    static constexpr int errorLayerId = -1;

    ImagePackage();
    // Layer 0 "Initial" holds the picture unchanged, in its own format.
    explicit ImagePackage(const QImage &image);

    int nextLayerId() const { return m_nextLayerId; }

    // The layer with that id, or the error layer (logged) for -1 and for ids not held.
    ImagePackageLayer &layer(int id);
    const ImagePackageLayer &layer(int id) const;
    // The ids of the real layers, ascending.
    QList<int> layerIds() const;
    // A transparent ARGB32 layer of the size of the lowest-id layer under the next id; on a
    // package without real layers nothing is added and the error layer comes back.
    ImagePackageLayer &addLayer(const QString &name, bool visible);

    QList<ImageLink> links() const { return m_links; }
    void setLinks(const QList<ImageLink> &links) { m_links = links; }

    // Writes the package stream to an open device. Answers false when the device is not
    // writable, a write failed or a layer's picture could not be encoded; `error` then says why.
    bool write(QIODevice *device, QString *error = nullptr) const;

private:
    int m_nextLayerId = 0;
    QMap<int, ImagePackageLayer> m_layers;
    QList<ImageLink> m_links;
};
