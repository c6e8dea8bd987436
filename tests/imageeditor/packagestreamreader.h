#pragma once

#include "imagelink.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// An independent reader of the image package stream, for checking what the package writes.
// It trusts no count or length in the bytes for an allocation and refuses anything malformed.
struct ReadLayer
{
    qint32 id = 0;
    QString name;
    bool visible = false;
    QByteArray colourData; // JPEG bytes, empty when the writer could not encode the picture
    QByteArray alphaPlane; // uncompressed, width x height bytes
    QImage image;          // the JPEG decoded, alpha put back; null without colour data
};

struct ReadPackage
{
    qint32 format = 0;
    QList<ReadLayer> layers;
    QList<ImageLink> links;
};

// Answers false with a reason on bytes that are no whole package stream.
bool readPackageStream(const QByteArray &bytes, ReadPackage *package, QString *error);
