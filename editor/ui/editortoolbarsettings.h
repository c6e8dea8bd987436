#pragma once

#include "statepixmaps.h"

#include <QList>
#include <QMargins>
#include <QPair>
#include <QSize>
#include <QString>

#include <array>

class MenuAction;

// Makes the editor's own toolbar pictures (":/editor/...") available; later calls do nothing.
void registerEditorToolbarPictures();

// The toolbar's pictures by slot. The host fills what it has; fillDefaults gives every slot
// still empty the editor's own picture where there is one.
struct EditorToolbarIcons
{
    enum Slot {
        Close = 0,
        ImagesFromFile = 1,
        Undo = 2,
        Redo = 3,
        CreateImage = 4,
        Save = 5,
        Link = 6,
        Anchor = 7,
        AdjustFontSize = 8,
        SystemMenu = 9,
        ConvertToDocument = 10,
        Bold = 11,
        Italic = 12,
        Underline = 13,
        TextColor = 14,
        BackgroundColor = 15,
        QrCode = 16,
        InsertTable = 17,
        OrderedList = 18,
        UnorderedList = 19,
        Font = 20,
        EditMode = 21,   // shown while the page is in view mode
        ViewMode = 22,   // shown while the page is in edit mode
        Count = 23
    };

    // The default picture of a slot under ":/editor/"; empty for slots without one.
    static QString defaultPath(int slot);
    void fillDefaults();

    StatePixmaps &operator[](int slot) { return icons[size_t(slot)]; }
    const StatePixmaps &operator[](int slot) const { return icons[size_t(slot)]; }

    // Carried for the hosts; the toolbar does not read them.
    QString styleName;
    QString styleFolder;
    std::array<StatePixmaps, Count> icons;
};

// How an EditorToolbar looks and which host entries it shows.
struct EditorToolbarSettings
{
    QList<QPair<int, MenuAction *>> systemMenuActions;
    QList<QPair<int, MenuAction *>> sourcesActions;
    bool enabled = true;            // carried for the hosts
    EditorToolbarIcons icons;
    QMargins margins{0, 0, 0, 0};
    QMargins secondMargins{0, 0, 0, 0};   // carried for the hosts
    QSize iconSize{16, 16};         // when at least narrowWidth wide
    QSize narrowIconSize;           // when narrower
    int narrowWidth = 0;
    Qt::Orientation orientation = Qt::Vertical;
};
