#include "newobjectlinkselector.h"

#include "commonstranslator.h"
#include "newobjectlinkselectorwidget.h"
#include "objectslistcontroller.h"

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

NewObjectLinkSelector *NewObjectLinkSelector::forPane(ObjectsListController *pane)
{
    auto *selector = new NewObjectLinkSelector(pane->settings().treeSettings);
    connect(selector, &NewObjectLinkSelector::openDocument, pane,
            &ObjectsListController::onOpenDocumentFromSelector);
    connect(selector, &NewObjectLinkSelector::createDocument, pane,
            &ObjectsListController::onCreateDocumentFromSelector);
    return selector;
}
