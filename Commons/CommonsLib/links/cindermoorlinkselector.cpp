#include "cindermoorlinkselector.h"

#include "cindermoorlinkselectorwidget.h"
#include "statepixmaps.h"

StatePixmaps CindermoorLinkSelector::icon()
{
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
