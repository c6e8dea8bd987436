/*
 * Gives the tab of shared documents its icon and one name, used as both title and short name, and
 * creates the widget, which calls its refreshList while being constructed.
 */
#include "cindermoorsharedlinkselector.h"

#include "cindermoorsharedlinkselectorwidget.h"
#include "commonsresources.h"
#include "statepixmaps.h"

StatePixmaps CindermoorSharedLinkSelector::icon()
{
    registerCommonsResources();
    return StatePixmaps(QStringLiteral(":/commons/web_search_cindermoor.png"));
}

QString CindermoorSharedLinkSelector::title()
{
    return QStringLiteral("Service shared document");
}

QString CindermoorSharedLinkSelector::shortName()
{
    return QStringLiteral("Service shared document");
}

ILinkSelectorWidget *CindermoorSharedLinkSelector::createWidget(QWidget *parent)
{
    return new CindermoorSharedLinkSelectorWidget(this, parent);
}
