#pragma once

#include "imagelink.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

#include <functional>

class ILinkSelector;
class QObject;
class QWidget;

// What the image editor is given: the link sources of its link tool (not owned).
struct ImageEditorParams
{
    QList<ILinkSelector *> linkSelectors;
};

// One picture open in the image editor, as the document editors drive it: load a picture and
// its link areas, show the editor's widget in a dialog of the host's, then take the merged
// picture, a preview of it and the link areas back.
class IImageEditor
{
public:
    virtual ~IImageEditor() = default;

    // Loads the picture for editing as one layer.
    virtual void setImage(const QImage &image) = 0;
    // Loads existing link areas.
    virtual void setLinks(const QList<ImageLink> &links) = 0;
    // The editor's main widget, made on first use and deleted with the editor. The caller
    // re-parents it into its dialog and takes it out again (setParent(nullptr)) when done.
    virtual QWidget *widget() = 0;
    virtual QImage resultImage() = 0;
    // The picture scaled to fit `max` (aspect kept, smooth) only when both its width and its
    // height exceed it, else unscaled.
    virtual QPixmap previewPixmap(const QSize &max) = 0;
    virtual QList<ImageLink> links() = 0;
};

// The image editor module registers its maker; until then none is made and the hosts offer no
// picture drawing or editing.
using ImageEditorMaker =
    std::function<IImageEditor *(const ImageEditorParams &params, QObject *parent)>;

inline ImageEditorMaker &registeredImageEditorMaker()
{
    static ImageEditorMaker maker;
    return maker;
}

inline void registerImageEditorMaker(ImageEditorMaker maker)
{
    registeredImageEditorMaker() = std::move(maker);
}

inline bool canMakeImageEditor()
{
    return bool(registeredImageEditorMaker());
}

// A new editor, or null. The caller deletes it; `parent` is only the parent of a QObject
// implementation.
inline IImageEditor *makeImageEditor(const ImageEditorParams &params, QObject *parent)
{
    const ImageEditorMaker &maker = registeredImageEditorMaker();
    return maker ? maker(params, parent) : nullptr;
}
