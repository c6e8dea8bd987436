#include "newobjectlinkselector.h"

#include "commonstranslator.h"
#include "newobjectlinkselectorwidget.h"

NewObjectLinkSelector::NewObjectLinkSelector(const ObjectsTreeSettings &settings, QObject *parent)
    : ObjectLinkSelector(settings, parent)
{
}

QString NewObjectLinkSelector::title()
{
    return CommonsTranslator::text("NewObjectLinkSelector", "Create new object");
}

QString NewObjectLinkSelector::shortName()
{
    return CommonsTranslator::text("NewObjectLinkSelector", "Create object");
}

ILinkSelectorWidget *NewObjectLinkSelector::createWidget(QWidget *parent)
{
    auto *widget = new NewObjectLinkSelectorWidget(this, parent);
    connect(widget, &NewObjectLinkSelectorWidget::createDocument, this,
            &NewObjectLinkSelector::createDocument, Qt::DirectConnection);
    return widget;
}
