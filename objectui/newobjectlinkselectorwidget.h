#pragma once

#include "simplelinkselectorwidget.h"

// A "Create" button: the new document's link becomes the widget's link and the dialog is
// asked to finish.
class NewObjectLinkSelectorWidget : public SimpleLinkSelectorWidget
{
    Q_OBJECT
public:
    explicit NewObjectLinkSelectorWidget(ILinkSelector *selector, QWidget *parent = nullptr);

    void setLink(const QString &) override {}
    void onButtonClicked() override;

signals:
    void createDocument(qint64 &id);
};
