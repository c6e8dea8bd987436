#pragma once

#include "ilinkselector.h"

// Links to the documents shared with the current user on the service. The links are ordinary
// web addresses, which the web selector takes; this selector only offers the tab in which
// they are found.
class CindermoorSharedLinkSelector : public ILinkSelector
{
    Q_OBJECT
public:
    using ILinkSelector::ILinkSelector;

    StatePixmaps icon() override;
    QString title() override;
    QString shortName() override;
    ILinkSelectorWidget *createWidget(QWidget *parent) override;
    bool acceptsLink(const QString &) override { return false; }
    bool fixLink(QString &) override { return false; }
    void openLink(const QString &, QWidget *) override {}
};
