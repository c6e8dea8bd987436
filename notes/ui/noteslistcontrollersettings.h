#pragma once

#include "statepixmaps.h"

#include <QList>
#include <QString>

class IStoragesFactory;
class MenuAction;

// What the main window hands to every notes list: the storages, the note actions with their
// pictures (same index), and the pictures of a box's delete, sync and expand buttons.
struct NotesListControllerSettings
{
    IStoragesFactory *storagesFactory = nullptr;
    QList<MenuAction *> noteActions;
    QList<StatePixmaps> noteActionsIcons;
    QString deleteIconPath = QStringLiteral(":/notes/delete.png");
    QString syncIconPath = QStringLiteral(":/notes/sync.png");
    QString expandIconPath = QStringLiteral(":/notes/expand.png");
};
