#include "qbrowsbuttons.h"

#include <QAction>

namespace QBrows {

QBrowsIconChangingButton::QBrowsIconChangingButton(QWidget *parent) : IconChangingButton(parent)
{
}

void QBrowsIconChangingButton::setIconPath(const QString &path)
{
    setPixmaps(StatePixmaps(path));
    setFlat(!pixmaps().normal.isNull());
}

QBrowsActionButton::QBrowsActionButton(QAction *action, QWidget *parent)
    : ActionButton(action, parent)
{
    connect(action, &QAction::changed, this, &QBrowsActionButton::updateButtonIconFromAction);
    updateButtonIconFromAction();
}

void QBrowsActionButton::updateButtonIconFromAction()
{
    QAction *source = action();
    if (!source || source->icon().isNull())
        return;
    const QIcon icon = source->icon();
    // The widest of the icon's sizes, the first of equal widths.
    QSize widest;
    for (const QSize &size : icon.availableSizes(QIcon::Normal, QIcon::Off))
        if (size.width() > widest.width())
            widest = size;
    if (!widest.isValid())
        widest = QSize(16, 16);
    setFlat(true);
    setExtraSize(QSize(4, 4));
    setPixmaps(StatePixmaps(icon.pixmap(widest, QIcon::Normal, QIcon::Off)));
}

} // namespace QBrows
