#pragma once

#include "objectstreesettings.h"
#include "simplelinkselectorwidget.h"

class ObjectLinkSelector;
class ObjectsSearch;
class ObjectsSort;
class ObjectsTree;
class QLineEdit;
class QTreeWidget;

// The user's objects in a searchable tree; the selected object gives the link.
class ObjectLinkSelectorWidget : public SimpleLinkSelectorWidget
{
    Q_OBJECT
public:
    ObjectLinkSelectorWidget(ObjectLinkSelector *selector, const ObjectsTreeSettings &settings,
                             QWidget *parent = nullptr);
    ~ObjectLinkSelectorWidget() override;

    // Selects the linked object in the tree.
    void setLink(const QString &link) override;

    QLineEdit *searchEdit() const { return m_searchEdit; }
    QTreeWidget *treeWidget() const { return m_treeWidget; }
    ObjectsTree *objectsTree() const { return m_tree; }

public slots:
    void onSelChanged();

private:
    void onSearchTextChanged(const QString &text);

    QLineEdit *m_searchEdit = nullptr;
    QTreeWidget *m_treeWidget = nullptr;
    ObjectsSort *m_sort = nullptr;
    ObjectsSearch *m_search = nullptr;
    ObjectsTree *m_tree = nullptr;
};
