#pragma once

#include "objectslistcontrollersettings.h"

#include <QWidget>

class ICategoriesStorage;
class IStoragesFactory;
class ObjectsSearch;
class ObjectsSort;
class ObjectsTree;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The page of the knowledge databases the current user has connected: a list of them, and one
// of them at a time as a categories and documents tree, with buttons to go back to the list,
// to have the database synchronised and to disconnect it.
class KnowledgeDbViewer final : public QWidget
{
    Q_OBJECT
public:
    // Only the tree settings of `settings` are used; the viewer puts its own storages in them.
    KnowledgeDbViewer(IStoragesFactory *factory, const ObjectsListControllerSettings &settings,
                      QWidget *parent = nullptr);
    ~KnowledgeDbViewer() override;

    qint64 currentKnowDbId() const { return m_knowDbId; }
    const StoragesSet &currentStorages() const { return m_settings.treeSettings.storages; }
    ObjectsTree *objectsTree() const { return m_tree; }

signals:
    void openDocument(qint64 id, qint64 knowDbId);
    void syncKnowDb(qint64 id);

public slots:
    // Back to the list page, with the list read again from the list storage.
    void onKnowDbChanged();
    void onBackBtnClicked();
    void onKnowDbListDClicked(QTreeWidgetItem *item);
    void onDocumentOpenedFromTree(qint64 id);
    void onSyncClicked();
    void onDelClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void retranslate();
    void onKnowDbStoragesDestroying(qint64 id);
    static QString translated(const char *text);

    IStoragesFactory *m_factory;
    ICategoriesStorage *m_listStorage;
    ObjectsListControllerSettings m_settings;   // holds the current database's storages
    qint64 m_knowDbId = -1;
    ObjectsSort *m_sort;
    ObjectsSearch *m_search;
    ObjectsTree *m_tree = nullptr;

    QStackedWidget *m_contentSwitch = nullptr;
    QWidget *m_knowDbListWidget = nullptr;
    QTreeWidget *m_knowDbList = nullptr;
    QWidget *m_treeAndButtonWidget = nullptr;
    QPushButton *m_backBtn = nullptr;
    QPushButton *m_syncBtn = nullptr;
    QPushButton *m_delBtn = nullptr;
    QLabel *m_knowDbTitle = nullptr;
    QTreeWidget *m_catsTree = nullptr;
    QTreeWidget *m_docsTree = nullptr;
};
