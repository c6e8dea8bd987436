#pragma once

#include "ilinkselector.h"

// Links to articles of the Russian-language Wikipedia, found by the site's own search. The
// links are ordinary web addresses, which the web selector takes; this selector only offers
// the tab in which they are found.
class WikipediaRusLinkSelector : public ILinkSelector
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
