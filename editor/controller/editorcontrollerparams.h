#pragma once

#include "browserparams.h"
#include "editortoolbarsettings.h"
#include "mapssettings.h"
#include "statepixmaps.h"

#include <QList>
#include <QString>
#include <QVector>

class IDocumentTemplateSource;
class ILinkSearchEngine;
class ILinkSelector;

// The controller's own pictures by position; the semantic-block processors read theirs from
// the same set.
struct EditorControllerIcons
{
    enum Position {
        AddMap = 0,
        ShowBrowser = 1,
        RemoveFormat = 2,
        EditHtmlSource = 3,
        Iframe = 4,
        Video = 5,
        Audio = 6,
        PhotoAlbum = 7,
        EditingTools = 8,
        Navigation = 9,
        InsertRawHtml = 10,
        Strike = 11,
        SplitterToLeft = 12,
        SplitterToRight = 13,
        CommentBlock = 14,
        ImportantBlock = 15,
        InterestingBlock = 16,
        QuoteBlock = 17,
        UserFilledBlock = 18,
        QuestionBlock = 19,
        Header1 = 20,
        Header2 = 21,
        Header3 = 22,
        NoComments = 23,
        WithComments = 24,
        HiddenBlock = 25,
        IdeaAndAuthor = 26,
        CommentProperties = 27,
        CloseCommentTab = 28,
        Bookmark = 29,
        Count = 30
    };

    // The editor's own picture of a position; empty for positions without one.
    static QString defaultPath(int position);
    // Sizes the set to Count and gives every empty position with a default its picture.
    static void fillDefaults(QVector<StatePixmaps> &icons);
};

// What the host gives every editor controller; copied by value into each.
struct EditorControllerParams
{
    QBrows::BrowserParams browserParams;      // handed on to the link selectors
    OSMaps::MapsSettings mapsSettings;        // of the controller's map instance
    QList<ILinkSelector *> linkSelectors;     // not owned
    QList<ILinkSearchEngine *> linkSearchEngines;   // not owned, only handed on
    IDocumentTemplateSource *templateSource = nullptr;   // null: no comment templates
    bool maskUndoRedo = false;                // report undo and redo as never available
    bool secondaryFlag = false;               // carried for the stories module
    bool showTitleBar = true;
    bool showChildDocuments = true;
    int editorFontSize = -1;                  // -1: the page's own size
    EditorToolbarSettings toolbarSettings;
    QVector<StatePixmaps> icons = QVector<StatePixmaps>(EditorControllerIcons::Count);
    // The site whose embed page shows an inserted interactive map.
    QString mapEmbedHost = QStringLiteral("www.openstreetmap.org");
};
