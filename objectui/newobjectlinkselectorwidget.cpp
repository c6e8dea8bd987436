#include "newobjectlinkselectorwidget.h"

#include "localobjectlinks.h"

NewObjectLinkSelectorWidget::NewObjectLinkSelectorWidget(ILinkSelector *selector, QWidget *parent)
    : SimpleLinkSelectorWidget(selector, false, QStringLiteral("Create"),
                               QStringLiteral("Create new object and insert link"), parent)
{
}

void NewObjectLinkSelectorWidget::onButtonClicked()
{
    qint64 id = -1;
    emit createDocument(id);
    if (id == -1)
        return;
    setLinkText(LocalObjectLinks::link(LocalObjectLinks::Document, id));
    emit accept();
}
