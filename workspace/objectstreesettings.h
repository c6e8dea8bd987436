#pragma once

#include "storagesset.h"

#include <QFont>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPixmap>
#include <QSet>
#include <QString>

class QAction;

// Context-menu mask bits of an ObjectsTreeSettings::menuActions entry.
enum ObjectsTreeMenuMask {
    MenuForDocuments = 1,
    MenuForCategories = 2,
    MenuForFiles = 4,
    MenuForMany = 8,
    MenuServerOnly = 16,
    MenuForKnowDb = 32
};

// What a host tells its objects tree: the storage shown, which types it takes, how the items
// look, the context-menu candidates and the last-opened list. A plain copyable record.
struct ObjectsTreeSettings
{
    StoragesSet storages;
    QIcon categoryIcon;
    QSet<qint64> documentTypes;
    QSet<qint64> categoryTypes;
    QList<QPair<QAction *, int>> menuActions;
    QMap<qint64, QFont> categoryFonts;
    QString rootTitle;
    QString pathRootTitle;
    QPixmap rootIcon;
    QList<qint64> lastOpened;
    int maxLastOpened = 10;
    bool serverActionsVisible = false;
};
