#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QPixmap>

// The fixture pictures of data/buttonpictures.qrc: one solid colour per state.
namespace ButtonPictures {

inline const QColor normal{200, 0, 0};
inline const QColor hover{0, 200, 0};
inline const QColor pressed{0, 0, 200};
inline const QColor checked{200, 200, 0};

inline QString path(const char *name)
{
    return QStringLiteral(":/testpictures/") + QLatin1String(name);
}

// The colour of a picture's centre; invalid for a null picture.
inline QColor colourOf(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return QColor();
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The colour of the picture a button shows right now.
inline QColor shownColour(const QAbstractButton *button)
{
    const QIcon icon = button->icon();
    if (icon.isNull())
        return QColor();
    return colourOf(icon.pixmap(icon.availableSizes().value(0, QSize(24, 24))));
}

} // namespace ButtonPictures
