#include "editorcontrollerparams.h"

QString EditorControllerIcons::defaultPath(int position)
{
    switch (position) {
    case AddMap:
    case ShowBrowser:
        return QStringLiteral(":/editor/url.png");
    case PhotoAlbum:
        return QStringLiteral(":/editor/album.png");
    case CommentProperties:
        return QStringLiteral(":/editor/edit.png");
    default:
        return QString();
    }
}

void EditorControllerIcons::fillDefaults(QVector<StatePixmaps> &icons)
{
    registerEditorToolbarPictures();
    if (icons.size() < Count)
        icons.resize(Count);
    for (int i = 0; i < Count; ++i) {
        StatePixmaps &icon = icons[i];
        const QString path = defaultPath(i);
        if (icon.normal.isNull() && !path.isEmpty())
            icon = StatePixmaps(path);
    }
}
