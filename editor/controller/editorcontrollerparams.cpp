/*
 * Supplies the built-in pictures for an icon set that the host may have filled in part. The
 * filling step walks the positions in order, looks up a resource path for each and builds a
 * picture only where the slot has none and a path exists. The position numbers are vector indexes.
 */
#include "editorcontrollerparams.h"

// SplitterToLeft, SplitterToRight, InterestingBlock and QuestionBlock have no case, so they get an
// empty string like any number outside the enum; fillDefaults then leaves such slots as they are.
QString EditorControllerIcons::defaultPath(int position)
{
    switch (position) {
    case AddMap: return QStringLiteral(":/editor/add_map.png");
    case ShowBrowser: return QStringLiteral(":/editor/url.png");
    case RemoveFormat: return QStringLiteral(":/editor/style_plain_text.png");
    case EditHtmlSource: return QStringLiteral(":/editor/raw_html.png");
    case Iframe: return QStringLiteral(":/editor/iframe.png");
    case Video: return QStringLiteral(":/editor/video.png");
    case Audio: return QStringLiteral(":/editor/audio.png");
    case PhotoAlbum: return QStringLiteral(":/editor/album.png");
    case EditingTools: return QStringLiteral(":/editor/views_edit.png");
    case Navigation: return QStringLiteral(":/editor/views_navigation.png");
    case InsertRawHtml: return QStringLiteral(":/editor/insert_raw_html.png");
    case Strike: return QStringLiteral(":/editor/strike.png");
    case CommentBlock: return QStringLiteral(":/editor/style_comment.png");
    case ImportantBlock: return QStringLiteral(":/editor/style_important.png");
    case QuoteBlock: return QStringLiteral(":/editor/style_quote.png");
    case UserFilledBlock: return QStringLiteral(":/editor/style_user.png");
    case Header1: return QStringLiteral(":/editor/style_h1.png");
    case Header2: return QStringLiteral(":/editor/style_h2.png");
    case Header3: return QStringLiteral(":/editor/style_h3.png");
    case NoComments: return QStringLiteral(":/editor/comments.png");
    case WithComments: return QStringLiteral(":/editor/comments_highlighted.png");
    case HiddenBlock: return QStringLiteral(":/editor/style_hidden.png");
    case IdeaAndAuthor: return QStringLiteral(":/editor/style_idea.png");
    case CommentProperties: return QStringLiteral(":/editor/edit.png");
    case CloseCommentTab: return QStringLiteral(":/editor/comment_close.png");
    case Bookmark: return QStringLiteral(":/editor/bookmark.png");
    default: return QString();
    }
}

void EditorControllerIcons::fillDefaults(QVector<StatePixmaps> &icons)
{
    // The paths name Qt resources, which must be registered before they can be loaded, so this
    // call stays ahead of the loop.
    registerEditorToolbarPictures();
    // This only grows the set: 10 entries become 30, while a longer vector keeps its tail, which
    // the loop doesn't visit.
    if (icons.size() < Count)
        icons.resize(Count);
    for (int i = 0; i < Count; ++i) {
        StatePixmaps &icon = icons[i];
        const QString path = defaultPath(i);
        // Only the normal picture decides whether a slot is taken; if it is null, the whole entry
        // is replaced.
        if (icon.normal.isNull() && !path.isEmpty())
            icon = StatePixmaps(path);
    }
}
