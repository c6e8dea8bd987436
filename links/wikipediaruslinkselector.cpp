/*
 * Supplies the icon, the names and the widget of the Wikipedia tab. icon() registers the resources
 * before it names a path inside them, and createWidget() ties each new widget to this selector.
 */
#include "wikipediaruslinkselector.h"

#include "wikipediaruslinkselectorwidget.h"
#include "commonsresources.h"
#include "statepixmaps.h"

StatePixmaps WikipediaRusLinkSelector::icon()
{
    registerCommonsResources();
    return StatePixmaps(QStringLiteral(":/commons/web_search_wiki.png"));
}

QString WikipediaRusLinkSelector::title()
{
    return QStringLiteral("Wikipedia(ru)");
}

QString WikipediaRusLinkSelector::shortName()
{
    return QStringLiteral("Wikipedia(ru)");
}

ILinkSelectorWidget *WikipediaRusLinkSelector::createWidget(QWidget *parent)
{
    return new WikipediaRusLinkSelectorWidget(this, parent);
}
