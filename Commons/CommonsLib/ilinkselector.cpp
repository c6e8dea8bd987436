#include "ilinkselector.h"

#include <QList>

bool ILinkSelector::isServerObjectLink(const QString &, const QString &)
{
    return false;
}

bool ILinkSelector::localToServerLink(const QString &, const QString &, QString &)
{
    return false;
}

bool ILinkSelector::serverToLocalLink(const QString &, const QString &, QString &)
{
    return false;
}

ILinkSelector *ILinkSelector::resolve(const QList<ILinkSelector *> &selectors, QString &link,
                                      int *index)
{
    for (int i = 0; i < selectors.size(); ++i) {
        if (selectors.at(i)->acceptsLink(link)) {
            if (index)
                *index = i;
            return selectors.at(i);
        }
    }
    for (int i = 0; i < selectors.size(); ++i) {
        QString fixed = link;
        if (selectors.at(i)->fixLink(fixed)) {
            link = fixed;
            if (index)
                *index = i;
            return selectors.at(i);
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}
