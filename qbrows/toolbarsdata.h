#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

namespace QBrows {

// One fast-access toolbar: its folder name, its title and whether it is marked active.
struct ToolbarInfo
{
    QString name;
    QString title;
    bool active = false;
};

// One button of a fast-access toolbar.
struct ToolbarItem
{
    QString title;
    QString url;
    QPixmap icon;   // null: a text-only button
};

// Where the fast-access toolbars come from.
class IToolbarsDataProvider
{
public:
    virtual ~IToolbarsDataProvider() = default;

    // The toolbars, replacing the contents of `out`.
    virtual bool toolbars(QList<ToolbarInfo> &out) = 0;
    // The buttons of toolbar `name`, replacing the contents of `out`; false when there is no
    // such toolbar.
    virtual bool toolbarItems(const QString &name, QList<ToolbarItem> &out) = 0;
};

} // namespace QBrows
