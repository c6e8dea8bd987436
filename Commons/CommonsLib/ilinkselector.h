#pragma once

#include <QObject>
#include <QString>

class ILinkSelectorWidget;
class QWidget;
struct StatePixmaps;

// One kind of link target (own objects, local files, web pages, ...): which link texts are its
// own, how a nearly valid one is repaired and how one is opened, the widget in which the user
// picks a link of its kind, and, for the user's own objects, the conversion between the local
// form kept in documents and the form the service understands.
class ILinkSelector : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual StatePixmaps icon() = 0;
    virtual QString title() = 0;
    virtual QString shortName() = 0;
    // Owned by the caller.
    virtual ILinkSelectorWidget *createWidget(QWidget *parent) = 0;
    virtual bool acceptsLink(const QString &link) = 0;
    // May rewrite the link in place.
    virtual bool fixLink(QString &link) = 0;
    // The parent may be null.
    virtual void openLink(const QString &link, QWidget *parent) = 0;

    // serverUrl is the current service host with its trailing "/". The conversions leave
    // their output untouched when they fail.
    virtual bool isServerObjectLink(const QString &serverUrl, const QString &link);
    virtual bool localToServerLink(const QString &serverUrl, const QString &localLink,
                                   QString &serverLink);
    virtual bool serverToLocalLink(const QString &serverUrl, const QString &serverLink,
                                   QString &localLink);

    // The selector that takes the link: the first that accepts it, else the first that can
    // fix it (the link is then as that one left it); null when none does.
    static ILinkSelector *resolve(const QList<ILinkSelector *> &selectors, QString &link,
                                  int *index = nullptr);
};
