/*
 * Passes key presses seen on a watched object to the view's processKey and swallows them, so the
 * object never acts on them itself.
 */
#include "photoviewfullkeyseventcatcher.h"

#include "photoviewfull.h"
#include "tracelog.h"

#include <QKeyEvent>
#include <QPointer>

namespace PhotoAlbums {

PhotoViewFullKeysEventCatcher::PhotoViewFullKeysEventCatcher(PhotoViewFull *view)
    : QObject(view), m_view(view)
{
}

bool PhotoViewFullKeysEventCatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        qCDebug(lumenhallTrace) << "Filter processKey";
        m_view->processKey(key->key(), key->modifiers());
        return true;
    }
    // Releases are dropped too, so the watched object never sees half of a key stroke.
    if (event->type() == QEvent::KeyRelease)
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace PhotoAlbums
