#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

class QDataStream;

// One clickable area of a picture, kept in the picture's "image_links" attribute.
struct ImageLink
{
    QRect rect;        // in picture pixels
    QString link;      // the target of the link
    QString title;
    bool flag = false; // set on every area drawn with the image editor's link tool

    bool operator==(const ImageLink &other) const
    {
        return rect == other.rect && link == other.link && title == other.title
            && flag == other.flag;
    }
    bool operator!=(const ImageLink &other) const { return !(*this == other); }
};

QDataStream &operator<<(QDataStream &stream, const ImageLink &link);
QDataStream &operator>>(QDataStream &stream, ImageLink &link);

// The attribute's stream form: a 32-bit count, then the areas. Reading stops at the end of the
// bytes or at the first area that is cut short, whatever the count claims.
QList<ImageLink> imageLinksFromData(const QByteArray &bytes);
QByteArray imageLinksToData(const QList<ImageLink> &links);
