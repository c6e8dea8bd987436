#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The four pictures of a button: resting, under the mouse, pressed and checked. The last three
// may be null; the accessors fall back along pressed -> hover -> normal.
struct StatePixmaps
{
    StatePixmaps() = default;
    StatePixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed,
                 const QPixmap &checked);
    StatePixmaps(const QPixmap &normal);
    // Reads base.ext and the variants base_hover.ext, base_pressed.ext and base_checked.ext
    // beside it, from a file or a resource; whatever cannot be read stays null.
    StatePixmaps(const QString &path);
    StatePixmaps(const char *path) : StatePixmaps(QString::fromUtf8(path)) {}

    QPixmap hoverPixmap() const;
    QPixmap pressedPixmap() const;
    QPixmap checkedPixmap() const;

    // Normal as the icon's Normal mode, hover as Active, checked as Selected.
    QIcon toIcon() const;

    QPixmap normal;
    QPixmap hover;
    QPixmap pressed;
    QPixmap checked;
};

// Paths of the variants of an existing picture file; empty when the path names no file.
QString hoverPixmapPath(const QString &path);
QString pressedPixmapPath(const QString &path);
QString checkedPixmapPath(const QString &path);
