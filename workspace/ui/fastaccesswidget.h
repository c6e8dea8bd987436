#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "storagesset.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <functional>

class CustomListWidget;
class CustomListWidgetItem;
class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QTabWidget;

// The favourites panel of the user's own storage: local favourite documents and categories
// (two id files in the user's folder, filled by the host and by drops, reordered by drag),
// synchronised favourites (marked by the "favorites" key of the descriptors, shown while a
// network user is signed in) and the newest documents of creatable types. Every list opens
// its objects by double click and offers the object actions in a context menu.
class FastAccessWidget : public QWidget
{
    Q_OBJECT
public:
    enum List { FavoriteDocuments, SyncFavoriteDocuments, FavoriteCategories,
                SyncFavoriteCategories, LastCreatedDocuments, ListCount };

    // Stand-in for the blocking QMenu::exec, for tests: shows the menu at the global position
    // and answers the chosen action or null.
    using MenuExec = std::function<QAction *(QMenu *menu, const QPoint &globalPos)>;

    static constexpr int lastCreatedCount = 40;

    // With loadsAtStart false the lists start empty and are filled by updateSyncFavorites (the
    // window's page loads once its user is known).
    FastAccessWidget(const StoragesSet &storages, QWidget *parent = nullptr,
                     bool loadsAtStart = true);
    ~FastAccessWidget() override;

    // Rebuilds everything for the signed-in user: the synchronised tabs come and go with the
    // user kind, the pictures are computed again.
    void updateSyncFavorites();

    // The file formats: ids joined by single commas. Reading splits at every comma and keeps
    // the parts that are decimal 64-bit integers.
    static QList<qint64> parseIds(const QByteArray &content);
    static QByteArray formatIds(const QList<qint64> &ids);
    static QString documentsFileName() { return QStringLiteral("fav_documents.ini"); }
    static QString categoriesFileName() { return QStringLiteral("fav_categories.ini"); }
    // The ids a drop carries: the rows of a tile list or the objects tree's documents.
    static QList<qint64> droppedIds(const QMimeData *mime);

    // The lists; the synchronised ones are null while no network user is signed in.
    CustomListWidget *list(List which) const { return m_lists[which]; }
    QTabWidget *favDocTabs() const { return m_favDocTabs; }
    QTabWidget *favCatTabs() const { return m_favCatTabs; }
    QLabel *lastCreatedLabel() const { return m_lastCreatedLabel; }
    const QList<qint64> &favoriteDocumentIds() const { return m_favDocIds; }
    const QList<qint64> &favoriteCategoryIds() const { return m_favCatIds; }
    CustomListWidgetItem *item(List which, qint64 id) const { return m_items[which].value(id); }
    bool hasCachedPicture(List which, qint64 id) const { return m_pictures[which].contains(id); }
    void setMenuExec(MenuExec exec) { m_menuExec = std::move(exec); }

public slots:
    void addDocToFav(qint64 id);
    void addCatToFav(qint64 id);
    void onCreateDocClicked();
    void onDocCreated(const BaseDocumentDescr &descr);
    void onDocDeleted(qint64 id);
    void onDocChanged(const BaseDocumentDescr &descr);
    void onCatDeleted(qint64 id);
    void onCatChanged(const BaseCategoryDescr &descr);
    void onDocListItemDClicked(CustomListWidgetItem *item);
    void onCatListItemDClicked(CustomListWidgetItem *item);
    void onFavDocContextMenuRequested(const QPoint &pos);
    void onSyncFavDocContextMenuRequested(const QPoint &pos);
    void onLastCreatedContextMenuRequested(const QPoint &pos);
    void onFavCatContextMenuRequested(const QPoint &pos);
    void onSyncFavCatContextMenuRequested(const QPoint &pos);

signals:
    void createDocByType(qint64 type);
    void openDocument(qint64 id);
    void openCategory(qint64 id);
    void editDocProperties(qint64 id);
    void editCatProperties(qint64 id);
    void showDocInTree(qint64 id);
    void copyDocToBuffer(qint64 id);
    void uploadDocument(qint64 id);
    void downloadDocument(qint64 id);
    void uploadCategory(qint64 id);
    void downloadCategory(qint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static QString text(const char *source);
    static bool isDocumentList(List which)
    {
        return which == FavoriteDocuments || which == SyncFavoriteDocuments
            || which == LastCreatedDocuments;
    }

    CustomListWidget *createList(List which);
    void createSyncLists();
    void deleteSyncList(List which, QTabWidget *tabs);
    void applyTexts();

    void loadFavorites();
    bool saveFavorites();
    void reloadFavorites();
    void loadLastCreated();
    void clearList(List which);

    CustomListWidgetItem *addDocumentItem(List which, const BaseDocumentDescr &descr);
    CustomListWidgetItem *addCategoryItem(List which, const BaseCategoryDescr &descr);
    void fillDocumentItem(List which, CustomListWidgetItem *item, const BaseDocumentDescr &descr);
    void fillCategoryItem(List which, CustomListWidgetItem *item, const BaseCategoryDescr &descr);
    void deleteItem(List which, qint64 id);

    void showContextMenu(List which, const QPoint &pos);
    void runAction(List which, QAction *action, qint64 id);
    void removeFromFavorites(List which, qint64 id);
    void deleteObject(List which, qint64 id);
    void dropOnFavorites(const QList<qint64> &dropped, const QPoint &pos);
    void dropOnSyncFavorites(const QList<qint64> &dropped);
    // Sets or clears the "favorites" key of an object's descriptor; false when the descriptor
    // can't be read or written.
    bool markSyncFavorite(bool document, qint64 id, bool on);

    StoragesSet m_storages;
    QTabWidget *m_favDocTabs;
    QTabWidget *m_favCatTabs;
    QWidget *m_lastCreatedWidget;
    QLabel *m_lastCreatedLabel;
    CustomListWidget *m_lists[ListCount] = {};
    QList<qint64> m_favDocIds;
    QList<qint64> m_favCatIds;
    QMap<qint64, CustomListWidgetItem *> m_items[ListCount];
    QMap<qint64, QPixmap> m_pictures[ListCount];

    QAction *m_deleteAction;
    QAction *m_editAction;
    QAction *m_uploadAction;
    QAction *m_downloadAction;
    QAction *m_removeFromFavAction;
    QAction *m_searchAction;
    QAction *m_copyToBufferAction;
    QAction *m_backupsAction;
    MenuExec m_menuExec;
};
