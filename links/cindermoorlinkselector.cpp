/*
 * Supplies the icon, the names and the search tab for the service's public documents.
 */
#include "cindermoorlinkselector.h"

#include "cindermoorlinkselectorwidget.h"
#include "commonsresources.h"
#include "statepixmaps.h"

StatePixmaps CindermoorLinkSelector::icon()
{
    // Registered first, since the path below names a file among the compiled-in resources.
    registerCommonsResources();
    return StatePixmaps(QStringLiteral(":/commons/web_search_cindermoor.png"));
}

QString CindermoorLinkSelector::title()
{
    return QStringLiteral("Service public document");
}

QString CindermoorLinkSelector::shortName()
{
    return QStringLiteral("Public document");
}

ILinkSelectorWidget *CindermoorLinkSelector::createWidget(QWidget *parent)
{
    return new CindermoorLinkSelectorWidget(this, parent);
}
