/*
 * Loads a button's state pictures from files named after the normal one and supplies substitutes
 * for missing states. Path building requires the normal picture to exist; whether a variant exists
 * is checked only when it is read.
 */
#include "statepixmaps.h"

#include <QFileInfo>

namespace {

// Puts the marker before the last suffix: "icons/save.png" with "_hover" splits into "icons/",
// "save" and "png" and gives "icons/save_hover.png". A name without a suffix just gets the marker
// appended.
QString variantPath(const QString &path, const char *marker)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return QString();
    // Keep the folder part exactly as given, so resource and relative paths stay what they were.
    const QString folder = path.left(path.size() - info.fileName().size());
    QString result = folder + info.completeBaseName() + QLatin1String(marker);
    const QString suffix = info.suffix();
    if (!suffix.isEmpty())
        result += QLatin1Char('.') + suffix;
    return result;
}

QPixmap readPixmap(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QPixmap();
    return QPixmap(path);
}

} // namespace

QString hoverPixmapPath(const QString &path) { return variantPath(path, "_hover"); }
QString pressedPixmapPath(const QString &path) { return variantPath(path, "_pressed"); }
QString checkedPixmapPath(const QString &path) { return variantPath(path, "_checked"); }

StatePixmaps::StatePixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed,
                           const QPixmap &checked)
    : normal(normal), hover(hover), pressed(pressed), checked(checked)
{
}

StatePixmaps::StatePixmaps(const QPixmap &normal) : normal(normal) {}

StatePixmaps::StatePixmaps(const QString &path)
{
    if (path.isEmpty())
        return;
    normal = readPixmap(path);
    hover = readPixmap(hoverPixmapPath(path));
    pressed = readPixmap(pressedPixmapPath(path));
    checked = readPixmap(checkedPixmapPath(path));
}

QPixmap StatePixmaps::hoverPixmap() const { return hover.isNull() ? normal : hover; }

QPixmap StatePixmaps::pressedPixmap() const { return pressed.isNull() ? hoverPixmap() : pressed; }

// Goes through pressedPixmap(), so a missing checked picture falls back to pressed, then hover,
// then normal.
QPixmap StatePixmaps::checkedPixmap() const
{
    if (!checked.isNull())
        return checked;
    return pressedPixmap();
}

// Only pictures really present are added, without the accessors' fallbacks, so QIcon derives the
// missing modes itself. The pressed picture has no place in the icon.
QIcon StatePixmaps::toIcon() const
{
    QIcon icon;
    if (!normal.isNull())
        icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    if (!hover.isNull())
        icon.addPixmap(hover, QIcon::Active, QIcon::Off);
    if (!checked.isNull())
        icon.addPixmap(checked, QIcon::Selected, QIcon::Off);
    return icon;
}
