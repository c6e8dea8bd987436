#pragma once

#include "ilinkselector.h"

// Links to the service's public documents, found by the service's search. The links are
// ordinary web addresses, which the web selector takes; this selector only offers the tab in
// which they are found.
class CindermoorLinkSelector : public ILinkSelector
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
