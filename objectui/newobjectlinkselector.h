#pragma once

#include "objectlinkselector.h"

// The tab that creates a new document and inserts a link to it. It takes no typed link; the
// link it makes is taken by the own-object selector.
class NewObjectLinkSelector : public ObjectLinkSelector
{
    Q_OBJECT
public:
    explicit NewObjectLinkSelector(const ObjectsTreeSettings &settings, QObject *parent = nullptr);
    // A selector over the objects pane's storages, wired to the pane's opening and creating
    // slots; the caller owns it.
    static NewObjectLinkSelector *forPane(ObjectsListController *pane);

    QString title() override;
    QString shortName() override;
    ILinkSelectorWidget *createWidget(QWidget *parent) override;
    bool acceptsLink(const QString &) override { return false; }
    bool fixLink(QString &) override { return false; }
    bool isServerObjectLink(const QString &, const QString &) override { return false; }

signals:
    // The receiver creates the document and writes its local identifier, or leaves -1.
    void createDocument(qint64 &id);
};
