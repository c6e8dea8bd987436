#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "basefiledescr.h"
#include "mapsgeometry.h"
#include "objectslistcontrollersettings.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class BaseData;
class ButtonWithVariants;
class IFileSystemTemplate;
class MenuAction;
class ManualShowingLayoutItem;
class ObjectsSearch;
class ObjectsSort;
class ObjectsTree;
class QAction;
class QComboBox;
class QLabel;
#include <QStackedWidget>
class QTreeWidget;
class QWidget;
class SearchLineEdit;

// Bits of what the new-object dialog offers.
enum ObjectTypesBits { OfferDocumentTypes = 1, OfferCategoryTypes = 2, OfferFileButtons = 4 };
using ObjectTypes = int;
// What the new-object dialog produced: 1 a document, 2 a category; untouched otherwise.
using ObjectType = int;
// The position a new document starts with; the layout of a document's own position.
using GeoProperty = GeoPos;

// The objects pane of the main window over one storage (the user's own or a knowledge
// database): the objects tree with its search, type filter, sort and view buttons, web search,
// breadcrumb and wait page, the context menu and the object operations. Creating, opening,
// editing and removing documents and categories leave as request signals for the dispatcher;
// files, category lists, copies, uploads, downloads and backups are handled here.
class ObjectsListController : public QObject
{
    Q_OBJECT
public:
    using OpenFileChooser = std::function<QString(QWidget *parent)>;
    using TemplatesFactory = std::function<IFileSystemTemplate *()>;

    explicit ObjectsListController(const ObjectsListControllerSettings &settings,
                                   QObject *parent = nullptr);
    ~ObjectsListController() override;

    QWidget *mainWidget();
    QWidget *mapWidget();
    void setSearchHistory(const QStringList &history);
    QStringList searchHistory() const;
    int sortingOrder() const;
    bool isSortingReversed() const;
    void setSorting(int mode, bool reversed);
    QList<qint64> lastOpenedDocuments() const;
    void setLastOpenedDocuments(const QList<qint64> &ids);
    void addToLastOpened(qint64 id);
    void showDocumentInPlace(qint64 id);
    void setServerActionsVisible(bool visible);
    bool isSyncMode() const { return m_syncMode; }
    void setSyncMode(bool on);
    void setViewMode(ObjectsViewMode mode);
    void clearObjectsList();
    qint64 currentCategoryId() const;
    qint64 selectedCategoryId() const;
    qint64 selectedDocumentId() const;
    QList<qint64> selectedDocumentIds() const;
    QList<qint64> selectedFileIds() const;
    // For tests and hosts: the chooser of the file to add (a file-open dialog by default) and
    // the maker of the new-file templates (the desktop's by default).
    void setOpenFileChooser(OpenFileChooser chooser) { m_openFileChooser = std::move(chooser); }
    void setTemplatesFactory(TemplatesFactory factory) { m_templatesFactory = std::move(factory); }

    ObjectsTree *tree() const { return m_tree; }
    ObjectsSearch *search() const { return m_search; }
    const ObjectsListControllerSettings &settings() const { return m_settings; }
    // The pane's actions by their English text ("New object", "list", "type", ...), for hosts
    // and tests; null for an unknown text.
    QAction *action(const QString &text) const;
    QList<QAction *> documentModuleActions() const { return m_documentActions; }
    QList<QAction *> categoryModuleActions() const { return m_categoryActions; }
    QList<QAction *> toolbarModuleActions() const { return m_toolbarActions; }
    QList<QAction *> webSearchActions() const { return m_webSearchActions; }
    QAction *deleteCategoryAction() const { return m_deleteCategoryAction; }
    QAction *editCategoryAction() const { return m_editCategoryAction; }
    // The map's actions: mark "Open", "Remove", "Edit properties"; background "Create object".
    QList<QAction *> mapActions() const { return {m_mapOpen, m_mapRemove, m_mapEdit, m_mapCreate}; }
    // The pane's widgets once built, else null.
    SearchLineEdit *searchLine() const;
    QLabel *breadcrumbLabel() const;
    QComboBox *documentTypeBox() const;
    ButtonWithVariants *webSearchButton() const;
    ButtonWithVariants *sortButton() const;
    ButtonWithVariants *viewButton() const;
    QStackedWidget *pages() const { return m_mainWidget; }
    QMap<qint64, qint64> markDocuments() const { return m_markDocuments; }

    bool event(QEvent *event) override;

signals:
    void createDocumentRequest(BaseDocumentDescr &descr, BaseData *data = nullptr);
    void createCategoryRequest(BaseCategoryDescr &descr);
    void openObjectRequest(qint64 id, qint64 knowDbId);
    void openObjectInNewWindowRequest(qint64 id, qint64 knowDbId);
    void removeDocumentRequest(qint64 id);
    void removeCategoryRequest(qint64 id);
    void editDocumentAttributesRequest(qint64 id);
    void editCategoryAttributesRequest(qint64 id);
    void documentSelected(qint64 id);
    void syncKnowDb(qint64 id);
    void viewDocInBrowser(qint64 serverId);
    void viewCatInBrowser(qint64 serverId);
    void documentActionTriggered(MenuAction *action);
    void categoryActionTriggered(MenuAction *action);
    void toolbarActionTriggered(MenuAction *action);
    void openWebUrl(QString url);
    void saveWebSearchEngine(QString name);
    void saveSearchHistory(QStringList history);
    void viewChanged(ObjectsViewMode mode);

public slots:
    void showWait();
    void showContent();
    void reloadObjectsList();
    void createObject(qint64 &id, ObjectType &objType, ObjectTypes usedTypes,
                      GeoProperty geoProp);
    void createObject(qint64 &id, ObjectType &objType, ObjectTypes usedTypes);
    void selectObject(qint64 id);
    void setCurrentCategory(qint64 id);
    void showDocInTree(qint64 id);
    // Adds a file of the computer as a file object, through the copy and properties dialogs.
    void addLocalFile(const QString &path) { addFileFromPath(path); }
    void uploadDocument(qint64 id);
    void uploadCategory(qint64 id);
    void uploadFile(qint64 id);
    void downloadDocument(qint64 id);
    void downloadCategory(qint64 id);
    void downloadFile(qint64 id);
    void onAddObjectTriggered();
    void onDelTriggered();
    void onDelFromCatTriggered();
    void onEditPropsTriggered();
    void onMapMenuActionTriggered(QAction *action, OSMaps::GPixelPoint pt, int zoom);
    void onMarkMenuActionTriggered(QAction *action, qint64 markId);
    void onSearchClicked();
    void onDocTypeSelected();
    void onSortActionTriggered(QAction *action);
    void onUploadTriggered();
    void onDownloadTriggered();
    void onMoveToCategoryTriggered();
    void onMakeLinkToCategoryTriggered();
    void onCurrentCategoryChanged();
    void onDelCatTriggered();
    void onEditCatPropsTriggered();
    void onOpenDocumentFromSelector(qint64 id);
    void onCreateDocumentFromSelector(qint64 &id);
    void onOpenServiceFileFromSelector(qint64 id);
    void onViewInBrowserTriggered();
    void onDocumentOpenedFromModel(qint64 id);
    void onCategoryOpenedFromModel(qint64 id);
    void onFileOpenedFromModel(qint64 id);
    void onDocumentActionTriggered();
    void onCategoryActionTriggered();
    void onToolbarActionTriggered();
    void onCategoriesEditorClicked();
    void onAddSubCatFromCategoriesEditor(qint64 parentId);
    void onEditCatFromCategoriesEditor(qint64 id);
    void onSetCurrentCatFromCategoriesEditor(qint64 id);
    void onShowDocsOnMap(QList<BaseDocumentDescr *> descrs);
    void onWebSearchActionTriggered(QAction *action);
    void onViewActionTriggered();
    void onExpandAllClicked();
    void onCollapseAllClicked();
    void onOpenDocumentInDialogTriggered();
    void onCreateDocCopyTriggered();
    void onCategoryLabelLinkClicked(const QString &link);
    void onViewSingleDocTriggered();
    void onCreateChildDocumentTriggered();
    void onShowDocInCategoryTriggered();
    void onOpenBackupsManagerTriggered();
    void onDocumentCreated(const BaseDocumentDescr &descr);
    void onDocumentDeleted(qint64 id);
    void onDocumentChanged(const BaseDocumentDescr &descr);
    void onCategoryCreated(const BaseCategoryDescr &descr);
    void onCategoryDeleted(qint64 id);
    void onCategoryChanged(const BaseCategoryDescr &descr);
    void onFileCreated(const BaseFileDescr &descr);
    void onFileDeleted(qint64 id);
    void onFileChanged(const BaseFileDescr &descr);

private:
    struct Pane;

    QAction *makeAction(const char *text);
    void buildPane();
    bool isPaneBuilt() const { return !m_mainWidget.isNull(); }
    void retranslate();
    void updateLabels();
    void updateActionsEnabled();
    void selectViewAction(ObjectsViewMode mode);
    void applyViewMode(ObjectsViewMode mode);
    void setStorages(const StoragesSet &storages, qint64 knowDbId);
    // What setStorages does but the tree's load: the notifications of the storages reach the
    // pane, whose list stays as it is.
    void connectStorages(const StoragesSet &storages, qint64 knowDbId);
    void removeMapMarks();
    bool fromOwnManager(const QObject *manager) const;

    void addFileFromDisk();
    void addFileFromPath(const QString &path);
    void createFileFromTemplate();
    void editCategory(qint64 id);
    void openFileWithSystem(qint64 id);
    void warn(const QString &text);
    QWidget *dialogParent();

    ObjectsListControllerSettings m_settings;
    ObjectsSort *m_sort = nullptr;
    ObjectsSearch *m_search = nullptr;
    ObjectsTree *m_tree = nullptr;

    // The English texts of the pane's own actions, for retranslation and action().
    QMap<QAction *, const char *> m_actionTexts;
    QList<QAction *> m_sortActions;
    QList<QAction *> m_viewActions;
    QList<QAction *> m_webSearchActions;
    QMap<QAction *, IWebSearchEngine *> m_webSearchEngines;
    QMap<qint64, qint64> m_markDocuments;   // map-mark id -> document id
    QList<QAction *> m_documentActions;
    QList<QAction *> m_categoryActions;
    QList<QAction *> m_toolbarActions;
    bool m_syncMode = false;
    ObjectsViewMode m_viewMode;

    QAction *m_mapOpen = nullptr;
    QAction *m_mapRemove = nullptr;
    QAction *m_mapEdit = nullptr;
    QAction *m_mapCreate = nullptr;
    QAction *m_deleteCategoryAction = nullptr;
    QAction *m_editCategoryAction = nullptr;

    QPointer<QStackedWidget> m_mainWidget;
    Pane *m_pane = nullptr;
    QPointer<QWidget> m_mapWidget;

    OpenFileChooser m_openFileChooser;
    TemplatesFactory m_templatesFactory;
};
