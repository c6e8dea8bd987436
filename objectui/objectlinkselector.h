#pragma once

#include "ilinkselector.h"
#include "localobjectlinks.h"
#include "objectstreesettings.h"

class ObjectsListController;

// Links to the current user's own documents, categories and files, picked from a searchable
// tree. Converts them between the local form and the service's
// "<host>documents/<server id>.html" (and the category and file forms) through the sync
// records of the storage managers.
class ObjectLinkSelector : public ILinkSelector
{
    Q_OBJECT
public:
    explicit ObjectLinkSelector(const ObjectsTreeSettings &settings, QObject *parent = nullptr);
    // A selector over the objects pane's storages, wired to the pane's opening slots; the
    // caller owns it.
    static ObjectLinkSelector *forPane(ObjectsListController *pane);

    StatePixmaps icon() override;
    QString title() override;
    QString shortName() override;
    ILinkSelectorWidget *createWidget(QWidget *parent) override;
    bool acceptsLink(const QString &link) override;
    // Never rewrites the link.
    bool fixLink(QString &link) override;
    // Emits the open signal of the link's kind; a link whose identifier does not fit 64 bits
    // names no object and opens nothing.
    void openLink(const QString &link, QWidget *parent) override;
    bool isServerObjectLink(const QString &serverUrl, const QString &link) override;
    bool localToServerLink(const QString &serverUrl, const QString &localLink,
                           QString &serverLink) override;
    bool serverToLocalLink(const QString &serverUrl, const QString &serverLink,
                           QString &localLink) override;

    // The server identifier of a service link of one kind in any of its four forms (with the
    // host or root-relative, each with or without a lower-case language segment); -1 and false
    // when the link is none of them.
    static bool parseServerLink(const QString &serverUrl, const QString &link,
                                LocalObjectLinks::Kind kind, qint64 &serverId);
    static QString serverLink(const QString &serverUrl, LocalObjectLinks::Kind kind,
                              qint64 serverId);

    const ObjectsTreeSettings &treeSettings() const { return m_settings; }

signals:
    void openDocument(qint64 id);
    void openCategory(qint64 id);
    void openFile(qint64 id);

protected:
    ObjectsTreeSettings m_settings;
};
