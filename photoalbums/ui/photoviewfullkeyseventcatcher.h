#pragma once

#include <QObject>

namespace PhotoAlbums {

class PhotoViewFull;

// Hands the key presses of the full view's scroll area to the view and keeps them (and the
// releases) from scrolling it.
class PhotoViewFullKeysEventCatcher final : public QObject
{
    Q_OBJECT
public:
    explicit PhotoViewFullKeysEventCatcher(PhotoViewFull *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PhotoViewFull *m_view;
};

} // namespace PhotoAlbums
