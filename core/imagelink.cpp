/*
 * Turns the areas of a picture into bytes and back; both stream operators must keep the same field
 * order, or stored lists can no longer be read.
 */
#include "imagelink.h"

#include <QDataStream>

QDataStream &operator<<(QDataStream &stream, const ImageLink &link)
{
    return stream << link.rect << link.link << link.title << link.flag;
}

QDataStream &operator>>(QDataStream &stream, ImageLink &link)
{
    return stream >> link.rect >> link.link >> link.title >> link.flag;
}

QList<ImageLink> imageLinksFromData(const QByteArray &bytes)
{
    QList<ImageLink> links;
    QDataStream stream(bytes);
    // Empty input leaves the count at 0, which gives an empty list.
    quint32 count = 0;
    stream >> count;
    // The count is never trusted for an allocation: a hostile value only ends the loop later.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        ImageLink link;
        stream >> link;
        // An area cut short is dropped whole, while the areas read before it are kept.
        if (stream.status() != QDataStream::Ok)
            break;
        links << link;
        if (stream.atEnd())
            break;
    }
    return links;
}

QByteArray imageLinksToData(const QList<ImageLink> &links)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(12);
    stream << quint32(links.size());
    for (const ImageLink &link : links)
        stream << link;
    return bytes;
}
