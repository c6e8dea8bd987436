/*
 * Supplies the built-in toolbar pictures: it registers the compiled-in resource and gives every
 * icon slot without a picture its default one. The resource has to be registered before a default
 * path is used, which fillDefaults sees to itself.
 */
#include "editortoolbarsettings.h"

#include <QtGlobal>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this static function at file level.
static void initEditorIcons()
{
    Q_INIT_RESOURCE(editoricons);
}

// Link and Anchor share one picture. An unknown slot gives an empty string, which fillDefaults
// takes as having no default.
QString EditorToolbarIcons::defaultPath(int slot)
{
    switch (slot) {
    case Close: return QStringLiteral(":/editor/window-close.png");
    case ImagesFromFile: return QStringLiteral(":/editor/insert-image.png");
    case Undo: return QStringLiteral(":/editor/undo.png");
    case Redo: return QStringLiteral(":/editor/redo.png");
    case CreateImage: return QStringLiteral(":/editor/create_image.png");
    case Save: return QStringLiteral(":/editor/save.png");
    case Link:
    case Anchor: return QStringLiteral(":/editor/url.png");
    case SystemMenu: return QStringLiteral(":/editor/specialStylesMenu.png");
    case Bold: return QStringLiteral(":/editor/bold.png");
    case Italic: return QStringLiteral(":/editor/italic.png");
    case Underline: return QStringLiteral(":/editor/underline.png");
    case TextColor: return QStringLiteral(":/editor/text_color.png");
    case BackgroundColor: return QStringLiteral(":/editor/bg_color.png");
    case QrCode: return QStringLiteral(":/editor/qrcode.png");
    case InsertTable: return QStringLiteral(":/editor/table.png");
    case OrderedList: return QStringLiteral(":/editor/ordered_list.png");
    case UnorderedList: return QStringLiteral(":/editor/unordered_list.png");
    case Font: return QStringLiteral(":/editor/font.png");
    case EditMode: return QStringLiteral(":/editor/edit.png");
    case ViewMode: return QStringLiteral(":/editor/view.png");
    default: return QString();
    }
}

void registerEditorToolbarPictures()
{
    // A local static is initialised once, so repeated calls cost nothing; the comma expression
    // runs the function and yields true.
    static const bool registered = (initEditorIcons(), true);
    Q_UNUSED(registered)
}

void EditorToolbarIcons::fillDefaults()
{
    registerEditorToolbarPictures();
    for (int slot = 0; slot < Count; ++slot) {
        const QString path = defaultPath(slot);
        // Only the normal picture decides. A slot that has one is kept whole, and a slot without
        // one is replaced whole, including pictures set for its other states.
        if (icons[size_t(slot)].normal.isNull() && !path.isEmpty())
            icons[size_t(slot)] = StatePixmaps(path);
    }
}
