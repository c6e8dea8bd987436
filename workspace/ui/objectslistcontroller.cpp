/*
 * Runs the pane that lists documents, categories and files: it creates the actions, builds the
 * widgets on first request and ties storages, search, sorting and map to one ObjectsTree. Storage
 * notifications pass fromOwnManager() and go on to the tree. User input changes the search, sort
 * or view state, then the tree is told to refilter or resort, and updateLabels() copies its state
 * into the labels. Actions exist from construction on, but widgets only after mainWidget(), so
 * code that touches widgets checks isPaneBuilt() or builds the pane first. Many requests, such as
 * opening a document from its map mark, leave as signals.
 */
#include "objectslistcontroller.h"

#include "actionbutton.h"
#include "backupsmanager.h"
#include "basedata.h"
#include "buttonwithvariants.h"
#include "commonstranslator.h"
#include "filesystemtemplateselectdialog.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "ifilesystemtemplate.h"
#include "imapscontroller.h"
#include "itypesconfig.h"
#include "iwebsearchengine.h"
#include "manualshowinglayoutitem.h"
#include "mark.h"
#include "menuaction.h"
#include "newobjectdialog.h"
#include "objectssearch.h"
#include "objectssort.h"
#include "objectssynchronizer.h"
#include "objectstree.h"
#include "searchlineedit.h"
#include "singlefileoperationdialog.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {
const char *const className = "ObjectsListController";

// The tables below hold untranslated texts; they pass through here each time retranslate() runs,
// so a language change reaches actions that already exist.
QString tr2(const char *text)
{
    return CommonsTranslator::text(className, text);
}

// The pane's own context-menu entries in menu order, with their kinds masks.
struct MenuEntry
{
    // Both the source text for translation and the key by which action() finds the entry.
    // buildPane() and updateActionsEnabled() look entries up by these exact texts, and the latter
    // uses the result directly, so a changed text must be changed there too.
    const char *text;
    // A sum of bits that goes to the tree together with the action: 15 is 8 + 4 + 2 + 1, 9 is 8 +
    // 1 and 51 is 32 + 16 + 2 + 1.
    int mask;
    void (ObjectsListController::*slot)();
};
const MenuEntry menuEntries[] = {
    {"New object", 2, &ObjectsListController::onAddObjectTriggered},
    {"Delete object", 15, &ObjectsListController::onDelTriggered},
    {"Remove from category", 9, &ObjectsListController::onDelFromCatTriggered},
    {"Edit properties", 7, &ObjectsListController::onEditPropsTriggered},
    {"Open document in a new window", 1, &ObjectsListController::onOpenDocumentInDialogTriggered},
    {"Upload to server", 31, &ObjectsListController::onUploadTriggered},
    {"Download from server", 31, &ObjectsListController::onDownloadTriggered},
    {"Move to category", 9, &ObjectsListController::onMoveToCategoryTriggered},
    {"Add to category", 9, &ObjectsListController::onMakeLinkToCategoryTriggered},
    {"View in browser", 51, &ObjectsListController::onViewInBrowserTriggered},
    {"Create copy", 1, &ObjectsListController::onCreateDocCopyTriggered},
    {"Search this document", 33, &ObjectsListController::onViewSingleDocTriggered},
    {"Create child document", 1, &ObjectsListController::onCreateChildDocumentTriggered},
    {"Show in place", 1, &ObjectsListController::onShowDocInCategoryTriggered},
    {"Manage backups", 1, &ObjectsListController::onOpenBackupsManagerTriggered},
};

// The positions count, not just the texts: onSortActionTriggered() and setSorting() use the
// indexes 0 to 7 as numbers. Inserting or reordering entries means changing both switches.
const char *const sortTexts[] = {"type", "name", "name inversed", "last created",
                                 "last modified", "priority", "assigned date",
                                 "assigned date inversed"};

struct ViewEntry
{
    const char *text;
    ObjectsViewMode mode;
};
// The order here only decides the order in the view button. The mode travels in each action's
// data, so entries can be moved without touching other code.
const ViewEntry viewEntries[] = {{"list", ObjectsListView},
                                 {"simple tree", ObjectsSimpleTreeView},
                                 {"simple list", ObjectsSimpleListView},
                                 {"2 panels", Objects2PanelView},
                                 {"simple 2 panels", ObjectsSimple2PanelView}};

// Puts in the default only where the owner's settings gave no normal picture. The whole set is
// then replaced, not just the normal picture.
void fillIcons(StatePixmaps &icons, const char *path)
{
    if (icons.normal.isNull())
        icons = StatePixmaps(path);
}
} // namespace

// The widgets belong to their Qt parents, and the pane may be deleted from outside together with a
// window. The guarded pointers turn null in that case instead of dangling.
struct ObjectsListController::Pane
{
    QPointer<QWidget> contentPage;
    QPointer<QLabel> waitPage;
    QPointer<SearchLineEdit> searchLine;
    QPointer<ButtonWithVariants> webSearchButton;
    QPointer<QLabel> docTypeLabel;
    QPointer<QComboBox> docTypeBox;
    QPointer<QPushButton> expandButton;
    QPointer<QPushButton> collapseButton;
    QPointer<QLabel> sortLabel;
    QPointer<ButtonWithVariants> sortButton;
    QPointer<QLabel> viewLabel;
    QPointer<ButtonWithVariants> viewButton;
    QPointer<QLabel> breadcrumb;
    QPointer<QWidget> categoriesPanel;
    QPointer<QLabel> categoriesLabel;
    QPointer<QTreeWidget> categoriesTree;
    QPointer<QLabel> titleLabel;
    QPointer<QTreeWidget> documentsTree;
    // A plain pointer that does not turn null by itself, so it may be used only while the pane's
    // widgets exist; applyViewMode() checks that first.
    ManualShowingLayoutItem *categoriesItem = nullptr;   // owned by the trees row
};

// The order of the steps matters. The menu actions must be in the tree settings before ObjectsTree
// is constructed with them, and the tree must exist before its signals are connected and before
// connectStorages() calls it.
ObjectsListController::ObjectsListController(const ObjectsListControllerSettings &settings,
                                             QObject *parent)
    : QObject(parent), m_settings(settings), m_viewMode(settings.viewMode)
{
    fillIcons(m_settings.addIcons, ":/commons/add.png");
    fillIcons(m_settings.deleteIcons, ":/commons/del.png");
    fillIcons(m_settings.addCategoryIcons, ":/commons/addCatalog.png");
    fillIcons(m_settings.deleteCategoryIcons, ":/commons/delCatalog.png");
    fillIcons(m_settings.editIcons, ":/commons/edit.png");
    fillIcons(m_settings.categoriesEditorIcons, ":/commons/edit.png");

    // Created even without a maps controller, because retranslate() sets their texts
    // unconditionally. Without one they are simply not added to a menu.
    m_mapOpen = new QAction(this);
    m_mapRemove = new QAction(this);
    m_mapEdit = new QAction(this);
    m_mapCreate = new QAction(this);
    if (OSMaps::IMapsController *maps = m_settings.mapsController) {
        maps->addMarkMenuAction(-1, m_mapOpen);
        maps->addMarkMenuAction(-1, m_mapRemove);
        maps->addMarkMenuAction(-1, m_mapEdit);
        maps->addMapMenuAction(m_mapCreate);
    }

    // A reference into the settings: what is appended here follows the entries the owner put there
    // and reaches the tree with them.
    QList<QPair<QAction *, int>> &menu = m_settings.treeSettings.menuActions;
    // Collected now and connected after the tree has been constructed. Qt calls slots in the order
    // of their connection, so anything the tree connects to these actions in its constructor runs
    // before the pane's slots.
    QList<QPair<QAction *, void (ObjectsListController::*)()>> own;
    for (const MenuEntry &entry : menuEntries) {
        QAction *action = makeAction(entry.text);
        menu.append({action, entry.mask});
        own.append({action, entry.slot});
    }
    // These two stay out of m_actionTexts. "Edit properties" is already the key of a menu entry
    // there, and a second one would make the look-up in action() ambiguous. That is why
    // retranslate() sets their texts by hand.
    m_deleteCategoryAction = new QAction(this);
    m_editCategoryAction = new QAction(this);
    own.append({m_deleteCategoryAction, &ObjectsListController::onDelCatTriggered});
    own.append({m_editCategoryAction, &ObjectsListController::onEditCatPropsTriggered});
    for (const char *text : sortTexts)
        m_sortActions.append(makeAction(text));
    for (const ViewEntry &entry : viewEntries) {
        QAction *action = makeAction(entry.text);
        action->setData(int(entry.mode));
        m_viewActions.append(action);
    }

    for (const auto &entry : m_settings.documentActions) {
        // A null entry still gets an action, so that m_documentActions and the settings list keep
        // the same positions. onDocumentActionTriggered() gets from the action back to its entry
        // by index.
        QAction *action = entry.first ? entry.first->createAction(this) : new QAction(this);
        m_documentActions.append(action);
        // The kind bits are not left to the module: the categories and files bits are cleared, the
        // documents bit is set and the other bits pass unchanged. An entry that asks for
        // MenuForCategories alone ends up with MenuForDocuments alone.
        menu.append({action, (entry.second & ~(MenuForCategories | MenuForFiles)) | MenuForDocuments});
        connect(action, &QAction::triggered, this, &ObjectsListController::onDocumentActionTriggered);
    }
    for (const auto &entry : m_settings.categoryActions) {
        QAction *action = entry.first ? entry.first->createAction(this) : new QAction(this);
        m_categoryActions.append(action);
        // The same rule for the other kind: the categories bit is forced on, the documents and
        // files bits off.
        menu.append({action, (entry.second & ~(MenuForDocuments | MenuForFiles)) | MenuForCategories});
        connect(action, &QAction::triggered, this, &ObjectsListController::onCategoryActionTriggered);
    }
    // These have no mask and do not go into the context menu; buildPane() makes a button for each
    // of them. The index rule of the two lists above holds here as well.
    for (MenuAction *entry : m_settings.toolbarActions) {
        QAction *action = entry ? entry->createAction(this) : new QAction(this);
        m_toolbarActions.append(action);
        connect(action, &QAction::triggered, this, &ObjectsListController::onToolbarActionTriggered);
    }

    // The pane and the tree share these two objects. The pane changes them and then calls
    // refilter() or resort(), so no search or sort values have to be passed along.
    m_sort = new ObjectsSort(this);
    m_search = new ObjectsSearch(m_settings.treeSettings.storages.typesConfig, this);
    m_tree = new ObjectsTree(m_search, m_sort, m_settings.treeSettings, this);
    m_tree->setViewMode(m_viewMode);

    for (const auto &entry : own)
        connect(entry.first, &QAction::triggered, this, entry.second);
    if (OSMaps::IMapsController *maps = m_settings.mapsController) {
        // These connections are resolved by their text at run time. The signatures, with the
        // namespace, must match the declarations; a mismatch does not fail to compile but gives a
        // warning when the program runs, and the menu entries then do nothing.
        connect(maps->object(), SIGNAL(mapMenuActionTriggered(QAction *, OSMaps::GPixelPoint, int)),
                this, SLOT(onMapMenuActionTriggered(QAction *, OSMaps::GPixelPoint, int)));
        connect(maps->object(), SIGNAL(markMenuActionTriggered(QAction *, qint64)), this,
                SLOT(onMarkMenuActionTriggered(QAction *, qint64)));
    }
    connect(m_tree, &ObjectsTree::currentCategoryChanged, this,
            &ObjectsListController::onCurrentCategoryChanged);
    connect(m_tree, &ObjectsTree::documentOpened, this,
            &ObjectsListController::onDocumentOpenedFromModel);
    connect(m_tree, &ObjectsTree::documentSelected, this, &ObjectsListController::documentSelected);
    connect(m_tree, &ObjectsTree::categoryOpened, this,
            &ObjectsListController::onCategoryOpenedFromModel);
    connect(m_tree, &ObjectsTree::fileOpened, this, &ObjectsListController::onFileOpenedFromModel);
    connect(m_tree, &ObjectsTree::showDocsOnMap, this, &ObjectsListController::onShowDocsOnMap);

    retranslate();
    updateActionsEnabled();
    // Both branches follow the storages' notifications. Only the first also hands the storages to
    // ObjectsTree::setStorages(); otherwise that is left to a later call from the owner.
    if (m_settings.loadsAtStart)
        setStorages(m_settings.treeSettings.storages, m_settings.knowDbId);
    else
        connectStorages(m_settings.treeSettings.storages, m_settings.knowDbId);
}

ObjectsListController::~ObjectsListController()
{
    if (isPaneBuilt()) {
        // The tree lets go of the two tree widgets before they are deleted. It was created with
        // this object as its parent and so is still alive after this destructor's body.
        m_tree->setTreeWidgets(nullptr, nullptr);
        delete m_mainWidget.data();
    }
    delete m_pane;
    delete m_mapWidget.data();
}

QAction *ObjectsListController::makeAction(const char *text)
{
    auto *action = new QAction(this);
    // The action has no visible text yet; retranslate() sets it from this entry.
    m_actionTexts.insert(action, text);
    return action;
}

// Compares the untranslated text, so the result does not depend on the language. Menu, sort and
// view texts share one map, so a new text must differ from those in all three tables. An unknown
// text gives null.
QAction *ObjectsListController::action(const QString &text) const
{
    for (auto it = m_actionTexts.constBegin(); it != m_actionTexts.constEnd(); ++it) {
        if (QLatin1String(it.value()) == text)
            return it.key();
    }
    return nullptr;
}

// Like the accessors below, gives null until the pane has been built, and does not build it.
SearchLineEdit *ObjectsListController::searchLine() const
{
    return isPaneBuilt() ? m_pane->searchLine.data() : nullptr;
}
QLabel *ObjectsListController::breadcrumbLabel() const
{
    return isPaneBuilt() ? m_pane->breadcrumb.data() : nullptr;
}
QComboBox *ObjectsListController::documentTypeBox() const
{
    return isPaneBuilt() ? m_pane->docTypeBox.data() : nullptr;
}
ButtonWithVariants *ObjectsListController::webSearchButton() const
{
    return isPaneBuilt() ? m_pane->webSearchButton.data() : nullptr;
}
ButtonWithVariants *ObjectsListController::sortButton() const
{
    return isPaneBuilt() ? m_pane->sortButton.data() : nullptr;
}
ButtonWithVariants *ObjectsListController::viewButton() const
{
    return isPaneBuilt() ? m_pane->viewButton.data() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The pane.

QWidget *ObjectsListController::mainWidget()
{
    if (!isPaneBuilt())
        buildPane();
    return m_mainWidget;
}

void ObjectsListController::buildPane()
{
    // Frees only the record of an earlier pane. Its members are pointers that own nothing, so no
    // widget is deleted here.
    delete m_pane;
    m_pane = new Pane;
    Pane &p = *m_pane;
    m_mainWidget = new QStackedWidget;

    p.waitPage = new QLabel;
    p.waitPage->setAlignment(Qt::AlignCenter);
    // The label does not take ownership of a movie set on it, so the movie gets the label as its
    // parent and goes with it.
    auto *movie = new QMovie(QStringLiteral(":/commons/loading.gif"), QByteArray(), p.waitPage);
    p.waitPage->setMovie(movie);

    p.contentPage = new QWidget;
    auto *content = new QVBoxLayout(p.contentPage);

    // Items of a layout that already has its widget are not taken in by it: these rows get
    // their parent here, or they would never show.
    auto *toolbar = new QWidget(p.contentPage);
    auto *toolbarRow = new QHBoxLayout(toolbar);
    toolbarRow->setContentsMargins(m_settings.toolbarMargins);
    toolbarRow->setSpacing(m_settings.toolbarSpacing);
    auto *addButton = new ActionButton(m_settings.addIcons, action(QStringLiteral("New object")),
                                       QSize(4, 4));
    auto *delButton = new ActionButton(m_settings.deleteIcons,
                                       action(QStringLiteral("Delete object")), QSize(4, 4));
    for (ActionButton *button : {addButton, delButton}) {
        button->setObjectName(QStringLiteral("CommonsToolbarBtn"));
        toolbarRow->addWidget(button);
    }
    for (QAction *toolbarAction : m_toolbarActions)
        toolbarRow->addWidget(new ActionButton(toolbarAction));
    toolbarRow->addStretch();
    auto *toolbarItem = new ManualShowingLayoutItem(toolbar);
    toolbarItem->setVisible(true);
    content->addItem(toolbarItem);

    auto *searchBlock = new QWidget(p.contentPage);
    auto *searchRows = new QVBoxLayout(searchBlock);
    searchRows->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    p.searchLine = new SearchLineEdit(true, true);
    // A search may have been set before the pane was built or while an earlier one was gone; the
    // new line shows what the list is filtered by.
    p.searchLine->setText(m_search->searchText());
    p.webSearchButton = new ButtonWithVariants;
    searchRow->addWidget(p.searchLine, 1);
    searchRow->addWidget(p.webSearchButton);
    auto *typeRow = new QHBoxLayout;
    p.docTypeLabel = new QLabel;
    p.docTypeBox = new QComboBox;
    typeRow->addWidget(p.docTypeLabel);
    typeRow->addWidget(p.docTypeBox, 1);
    searchRows->addLayout(searchRow);
    searchRows->addLayout(typeRow);
    auto *searchItem = new ManualShowingLayoutItem(searchBlock);
    searchItem->setVisible(true);
    content->addItem(searchItem);

    auto *viewRow = new QHBoxLayout;
    viewRow->setContentsMargins(0, 0, 0, 0);
    p.expandButton = new QPushButton;
    p.collapseButton = new QPushButton;
    p.expandButton->setProperty("styleExButton", true);
    p.collapseButton->setProperty("styleExButton", true);
    p.sortLabel = new QLabel;
    p.sortButton = new ButtonWithVariants;
    p.viewLabel = new QLabel;
    p.viewButton = new ButtonWithVariants;
    viewRow->addWidget(p.expandButton);
    viewRow->addWidget(p.collapseButton);
    viewRow->addStretch();
    viewRow->addWidget(p.sortLabel);
    viewRow->addWidget(p.sortButton);
    viewRow->addWidget(p.viewLabel);
    viewRow->addWidget(p.viewButton);
    content->addLayout(viewRow);

    p.breadcrumb = new QLabel;
    p.breadcrumb->setWordWrap(true);
    content->addWidget(p.breadcrumb);

    auto *treesRow = new QHBoxLayout;
    treesRow->setContentsMargins(0, 0, 0, 0);
    treesRow->setSpacing(0);
    p.categoriesPanel = new QWidget;
    p.categoriesPanel->setObjectName(QStringLiteral("ObjectsControllerCatsEditAndCatsTree"));
    auto *categoriesBox = new QVBoxLayout(p.categoriesPanel);
    categoriesBox->setContentsMargins(m_settings.categoriesPanelMargins);
    auto *categoriesHead = new QHBoxLayout;
    p.categoriesLabel = new QLabel;
    categoriesHead->addWidget(p.categoriesLabel);
    categoriesHead->addStretch();
    categoriesBox->addLayout(categoriesHead);
    p.categoriesTree = new QTreeWidget;
    p.categoriesTree->setHeaderHidden(true);
    p.categoriesTree->setObjectName(QStringLiteral("ObjectsControllerCategoriesTree"));
    p.categoriesTree->setIndentation(40);
    categoriesBox->addWidget(p.categoriesTree, 1);
    p.categoriesItem = new ManualShowingLayoutItem(p.categoriesPanel);
    // The separate categories tree belongs to the two modes with two panels. A search in force
    // while the pane is being built keeps it hidden.
    p.categoriesItem->setVisible(m_search->searchText().isEmpty()
                                 && (m_viewMode == Objects2PanelView
                                     || m_viewMode == ObjectsSimple2PanelView));
    treesRow->addItem(p.categoriesItem);

    auto *documentsPanel = new QWidget;
    documentsPanel->setObjectName(QStringLiteral("ObjectsControllerCurrentCatAndDocsList"));
    auto *documentsBox = new QVBoxLayout(documentsPanel);
    documentsBox->setContentsMargins(m_settings.documentsPanelMargins);
    documentsBox->setSizeConstraint(QLayout::SetMaximumSize);
    p.titleLabel = new QLabel;
    p.titleLabel->setWordWrap(true);
    p.titleLabel->setScaledContents(true);
    documentsBox->addWidget(p.titleLabel);
    p.documentsTree = new QTreeWidget;
    p.documentsTree->setHeaderHidden(true);
    // Lets several rows be selected at once, which is what allows selectedDocumentIds() and
    // selectedFileIds() to give more than one id.
    p.documentsTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    p.documentsTree->setObjectName(QStringLiteral("ObjectsControllerDocumentsTree"));
    p.documentsTree->setIndentation(40);
    documentsBox->addWidget(p.documentsTree, 1);
    treesRow->addWidget(documentsPanel);
    content->addLayout(treesRow, 1);

    m_mainWidget->addWidget(p.contentPage);
    m_mainWidget->addWidget(p.waitPage);
    m_mainWidget->setCurrentWidget(p.contentPage);

    // The engine actions are children of the web search button and were deleted with the previous
    // one. Their old addresses must not stay in these lists when the pane is built again.
    m_webSearchActions.clear();
    m_webSearchEngines.clear();
    for (IWebSearchEngine *engine : m_settings.webSearchEngines) {
        if (!engine)
            continue;
        auto *engineAction = new QAction(engine->icon(), engine->title(), p.webSearchButton);
        p.webSearchButton->addVariant(engineAction);
        m_webSearchActions.append(engineAction);
        m_webSearchEngines.insert(engineAction, engine);
        // The first engine is made current, and a later one with the saved id takes its place.
        // With engines a, b and c and the saved id b, a is set and then b; with an id that matches
        // none, a stays.
        if (m_webSearchActions.size() == 1
            || (!m_settings.webSearchEngineId.isEmpty()
                && engine->id() == m_settings.webSearchEngineId))
            p.webSearchButton->setCurrentAction(engineAction);
    }
    for (QAction *viewAction : m_viewActions)
        p.viewButton->addVariant(viewAction);
    for (QAction *sortAction : m_sortActions)
        p.sortButton->addVariant(sortAction);
    p.sortButton->setCurrentAction(m_sortActions.first());

    connect(p.searchLine, &SearchLineEdit::search, this, &ObjectsListController::onSearchClicked);
    connect(p.sortButton, &ButtonWithVariants::actionTriggered, this,
            &ObjectsListController::onSortActionTriggered);
    connect(p.webSearchButton, &ButtonWithVariants::actionTriggered, this,
            &ObjectsListController::onWebSearchActionTriggered);
    // The view actions belong to the controller and outlive a pane. Without the unique connection,
    // a pane built a second time would make each click call the slot twice.
    for (QAction *viewAction : m_viewActions)
        connect(viewAction, &QAction::triggered, this, &ObjectsListController::onViewActionTriggered,
                Qt::UniqueConnection);
    connect(p.expandButton, &QPushButton::clicked, this, &ObjectsListController::onExpandAllClicked);
    connect(p.collapseButton, &QPushButton::clicked, this,
            &ObjectsListController::onCollapseAllClicked);
    connect(p.breadcrumb, &QLabel::linkActivated, this,
            &ObjectsListController::onCategoryLabelLinkClicked);

    // The call in the constructor came before these labels existed and set only the action texts,
    // so it is repeated for the new widgets.
    retranslate();
    m_tree->setTreeWidgets(p.categoriesTree, p.documentsTree);
    updateLabels();
    updateActionsEnabled();
    selectViewAction(m_tree->viewMode());
    // The box is filled before its signal is connected: adding the first item to an empty box
    // changes the current index and would start a refilter. The data -1 stands for no restriction
    // by type.
    p.docTypeBox->addItem(QStringLiteral("<All>"), qint64(-1));
    if (ITypesConfig *types = m_settings.treeSettings.storages.typesConfig) {
        const QList<qint64> &ids = types->creatableDocumentTypes();
        const QStringList &names = types->creatableDocumentTypeNames();
        // value() gives an empty name where there are fewer names than types, while at() on the
        // names would run out of range.
        for (int i = 0; i < ids.size(); ++i)
            p.docTypeBox->addItem(names.value(i), ids.at(i));
    }
    connect(p.docTypeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ObjectsListController::onDocTypeSelected);
}

QWidget *ObjectsListController::mapWidget()
{
    // Built on the first request and kept. Without a maps controller the caller gets an empty
    // widget, not null, and a missing control or map part is left out.
    if (!m_mapWidget) {
        m_mapWidget = new QWidget;
        auto *box = new QVBoxLayout(m_mapWidget);
        if (OSMaps::IMapsController *maps = m_settings.mapsController) {
            QWidget *control = maps->controlWidget(QStringLiteral("objlist"));
            QWidget *map = maps->mapWidget(QStringLiteral("objlist"));
            if (control)
                box->addWidget(control, 0);
            if (map)
                box->addWidget(map, 1);
        }
    }
    return m_mapWidget;
}

void ObjectsListController::setSearchHistory(const QStringList &history)
{
    // The history lives in the search line, so the pane is built if need be to have a place for
    // it. searchHistory() does not do this and answers with an empty list instead.
    mainWidget();
    m_pane->searchLine->setHistory(history);
}

QStringList ObjectsListController::searchHistory() const
{
    return isPaneBuilt() ? m_pane->searchLine->history() : QStringList();
}

bool ObjectsListController::event(QEvent *event)
{
    // Qt delivers this event to the application and its widgets. A plain QObject such as this one
    // gets it only when someone passes it on.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::event(event);
}

void ObjectsListController::retranslate()
{
    for (auto it = m_actionTexts.constBegin(); it != m_actionTexts.constEnd(); ++it)
        it.key()->setText(tr2(it.value()));
    m_mapOpen->setText(tr2("Open"));
    m_mapRemove->setText(tr2("Remove"));
    m_mapEdit->setText(tr2("Edit properties"));
    m_mapCreate->setText(tr2("Create object"));
    m_deleteCategoryAction->setText(tr2("Delete"));
    m_editCategoryAction->setText(tr2("Edit properties"));
    // Everything below is a widget of the pane; buildPane() calls this again once those exist.
    if (!isPaneBuilt())
        return;
    Pane &p = *m_pane;
    p.docTypeLabel->setText(QStringLiteral("Doc. type: "));
    p.categoriesLabel->setText(tr2("My categories"));
    for (QAction *engineAction : m_webSearchActions)
        engineAction->setToolTip(tr("Web search"));
    p.viewLabel->setText(tr2("View: "));
    p.sortLabel->setText(tr2("Sort by"));
    p.expandButton->setText(tr2("Expand"));
    p.collapseButton->setText(tr2("Collapse"));
}

// The labels do not follow the tree by themselves. Code that changes the search, sorting, view or
// current category calls this afterwards, when the tree already has its new state.
void ObjectsListController::updateLabels()
{
    if (!isPaneBuilt())
        return;
    QString breadcrumb = m_tree->breadcrumbHtml();
    if (!m_search->searchText().isEmpty())
        breadcrumb.prepend(tr2("Search results; "));
    m_pane->breadcrumb->setText(breadcrumb);
    m_pane->titleLabel->setText(m_tree->currentCategoryTitle());
}

void ObjectsListController::updateActionsEnabled()
{
    // Editing needs a documents storage and a knowDbId of -1. With storages present and knowDbId
    // 3, the entries listed here are disabled, while those not listed, such as "Show in place",
    // keep their state.
    const bool editable =
        m_settings.treeSettings.storages.documentsManager && m_settings.knowDbId == -1;
    for (const char *text : {"New object", "Delete object", "Remove from category",
                             "Edit properties", "Upload to server", "Download from server",
                             "Move to category", "Add to category"})
        action(QLatin1String(text))->setEnabled(editable);
    m_deleteCategoryAction->setEnabled(editable);
    m_editCategoryAction->setEnabled(editable);
}

void ObjectsListController::showWait()
{
    if (!isPaneBuilt())
        return;
    m_mainWidget->setCurrentWidget(m_pane->waitPage);
    // Started and stopped with its page, so the animation does not run on behind the list.
    if (QMovie *movie = m_pane->waitPage->movie())
        movie->start();
}

void ObjectsListController::showContent()
{
    if (!isPaneBuilt())
        return;
    if (QMovie *movie = m_pane->waitPage->movie())
        movie->stop();
    m_mainWidget->setCurrentWidget(m_pane->contentPage);
}

// ---------------------------------------------------------------------------------------------
// Storages and their notifications.

void ObjectsListController::setStorages(const StoragesSet &storages, qint64 knowDbId)
{
    // The connections and settings change over first. A notification that arrives while the tree
    // takes the new storages then already passes fromOwnManager().
    connectStorages(storages, knowDbId);
    m_tree->setStorages(storages, knowDbId);
}

void ObjectsListController::connectStorages(const StoragesSet &storages, qint64 knowDbId)
{
    // The current category is an id from the storages being replaced and may mean another
    // category, or none, in the new ones.
    m_tree->setCurrentCategory(-1);
    updateLabels();
    // Refers to the settings themselves, so the old managers must be disconnected before the
    // assignment below overwrites them. The constructor passes in this very set; that works
    // because disconnecting comes before connecting, as the other order would drop the new
    // connections again.
    const StoragesSet &old = m_settings.treeSettings.storages;
    if (old.documentsManager)
        disconnect(old.documentsManager, nullptr, this, nullptr);
    if (old.categoriesManager)
        disconnect(old.categoriesManager, nullptr, this, nullptr);
    if (old.filesManager)
        disconnect(old.filesManager, nullptr, this, nullptr);
    m_settings.treeSettings.storages = storages;
    m_settings.knowDbId = knowDbId;
    if (IDocumentsStorageManager *documents = storages.documentsManager) {
        connect(documents, &IDocumentsStorageManager::objectCreated, this,
                &ObjectsListController::onDocumentCreated);
        connect(documents, &IDocumentsStorageManager::objectDeleted, this,
                &ObjectsListController::onDocumentDeleted);
        connect(documents, &IDocumentsStorageManager::objectDescrChanged, this,
                &ObjectsListController::onDocumentChanged);
        // A data change also brings a descriptor, so it shares the slot for descriptor changes;
        // the same goes for categories and files.
        connect(documents, &IDocumentsStorageManager::objectDataChanged, this,
                &ObjectsListController::onDocumentChanged);
    }
    if (ICategoriesStorageManager *categories = storages.categoriesManager) {
        connect(categories, &ICategoriesStorageManager::objectCreated, this,
                &ObjectsListController::onCategoryCreated);
        connect(categories, &ICategoriesStorageManager::objectDeleted, this,
                &ObjectsListController::onCategoryDeleted);
        connect(categories, &ICategoriesStorageManager::objectDescrChanged, this,
                &ObjectsListController::onCategoryChanged);
        connect(categories, &ICategoriesStorageManager::objectDataChanged, this,
                &ObjectsListController::onCategoryChanged);
    }
    if (IFilesStorageManager *files = storages.filesManager) {
        connect(files, &IFilesStorageManager::objectCreated, this,
                &ObjectsListController::onFileCreated);
        connect(files, &IFilesStorageManager::objectDeleted, this,
                &ObjectsListController::onFileDeleted);
        connect(files, &IFilesStorageManager::objectDescrChanged, this,
                &ObjectsListController::onFileChanged);
        connect(files, &IFilesStorageManager::objectDataChanged, this,
                &ObjectsListController::onFileChanged);
    }
}

// Tells whether the running slot was called by a signal of the given manager while synchronisation
// is off. sender() is null when a slot is called as an ordinary function, so such a call has no
// effect on the tree. A signal from a manager that has been replaced is turned away too, as its
// address no longer matches.
bool ObjectsListController::fromOwnManager(const QObject *manager) const
{
    const StoragesSet &s = m_settings.treeSettings.storages;
    const QObject *from = sender();
    return !m_syncMode && from && from == manager
           && (from == s.documentsManager || from == s.categoriesManager
               || from == s.filesManager);
}

void ObjectsListController::onDocumentCreated(const BaseDocumentDescr &descr)
{
    // The id -1 stands for no object, so such a notification never reaches the tree. The handlers
    // below follow the same two conditions, each with its own manager.
    if (descr.id != -1 && fromOwnManager(m_settings.treeSettings.storages.documentsManager))
        m_tree->addDocument(descr);
}
void ObjectsListController::onDocumentDeleted(qint64 id)
{
    if (id != -1 && fromOwnManager(m_settings.treeSettings.storages.documentsManager))
        m_tree->delDocument(id);
}
void ObjectsListController::onDocumentChanged(const BaseDocumentDescr &descr)
{
    if (descr.id != -1 && fromOwnManager(m_settings.treeSettings.storages.documentsManager))
        m_tree->documentChanged(descr);
}
void ObjectsListController::onCategoryCreated(const BaseCategoryDescr &descr)
{
    if (descr.id != -1 && fromOwnManager(m_settings.treeSettings.storages.categoriesManager))
        m_tree->addCategory(descr);
}
void ObjectsListController::onCategoryDeleted(qint64 id)
{
    if (id != -1 && fromOwnManager(m_settings.treeSettings.storages.categoriesManager))
        m_tree->delCategory(id);
}
void ObjectsListController::onCategoryChanged(const BaseCategoryDescr &descr)
{
    if (descr.id != -1 && fromOwnManager(m_settings.treeSettings.storages.categoriesManager))
        m_tree->categoryChanged(descr);
}
void ObjectsListController::onFileCreated(const BaseFileDescr &descr)
{
    if (descr.id != -1 && fromOwnManager(m_settings.treeSettings.storages.filesManager))
        m_tree->addFile(descr);
}
void ObjectsListController::onFileDeleted(qint64 id)
{
    if (id != -1 && fromOwnManager(m_settings.treeSettings.storages.filesManager))
        m_tree->delFile(id);
}
void ObjectsListController::onFileChanged(const BaseFileDescr &descr)
{
    if (descr.id != -1 && fromOwnManager(m_settings.treeSettings.storages.filesManager))
        m_tree->fileChanged(descr);
}

// ---------------------------------------------------------------------------------------------
// Browsing.

void ObjectsListController::reloadObjectsList()
{
    showWait();
    // The marks go together with the list they were made from; otherwise the map would keep
    // offering documents that the new list may no longer have.
    removeMapMarks();
    m_tree->clear();
    m_tree->rebuild();
    updateLabels();
    showContent();
}

void ObjectsListController::clearObjectsList()
{
    removeMapMarks();
    m_tree->clear();
}

void ObjectsListController::removeMapMarks()
{
    // 0 is the value onShowDocsOnMap() gives its marks with setType(). The table from mark to
    // document is emptied in the same step, so that no mark id can lead to a document of an
    // earlier selection.
    if (m_settings.mapsController)
        m_settings.mapsController->removeMarks(0);
    m_markDocuments.clear();
}

void ObjectsListController::setSyncMode(bool on)
{
    // While this is on, fromOwnManager() answers false and the emptied tree ignores the
    // notifications. The flag is set before the tree is cleared, so nothing is added in between.
    if (on) {
        m_syncMode = true;
        removeMapMarks();
        m_tree->clear();
    } else {
        // Cleared before the reload, so that notifications count again from here on. The full
        // reload makes up for the changes ignored meanwhile.
        m_syncMode = false;
        reloadObjectsList();
    }
}

void ObjectsListController::selectObject(qint64)
{
}

void ObjectsListController::setCurrentCategory(qint64 id)
{
    m_tree->setCurrentCategory(id);
    updateLabels();
}

void ObjectsListController::onCurrentCategoryChanged()
{
    updateLabels();
}

void ObjectsListController::onSearchClicked()
{
    // Without a pane the text counts as empty, so a call then ends the search in force. Spaces
    // around the text are dropped, so "abc " after "abc" is no new search.
    const QString text = isPaneBuilt() ? m_pane->searchLine->text().trimmed() : QString();
    // Makes repeated calls cheap, which callers rely on when they change the line and then call
    // this without checking.
    if (text == m_search->searchText())
        return;
    m_search->setSearchText(text);
    m_tree->refilter(true);
    updateLabels();
}

void ObjectsListController::showDocInTree(qint64 id)
{
    if (isPaneBuilt())
        m_pane->searchLine->setText(QStringLiteral("$docId=") + QString::number(id));
    onSearchClicked();
}

void ObjectsListController::onViewSingleDocTriggered()
{
    const qint64 id = m_tree->selectedDocumentId();
    if (id != -1)
        showDocInTree(id);
}

void ObjectsListController::onShowDocInCategoryTriggered()
{
    const qint64 id = m_tree->selectedDocumentId();
    if (id == -1)
        return;
    if (isPaneBuilt())
        m_pane->searchLine->setText(QString());
    // The empty search is applied before the document is shown, because a filter still in force
    // could keep it out of its category.
    onSearchClicked();
    m_tree->showDocumentInPlace(id);
}

void ObjectsListController::onCategoryOpenedFromModel(qint64 id)
{
    if (isPaneBuilt())
        m_pane->searchLine->onClearClicked();
    // If clearing the line has already started a search, this call finds the text unchanged and
    // returns at once. The category is set only after the filter is gone.
    onSearchClicked();
    m_tree->setCurrentCategory(id);
}

void ObjectsListController::onCategoryLabelLinkClicked(const QString &link)
{
    static const QRegularExpression rule(QStringLiteral("^cat://([0-9-]+)$"));
    const QRegularExpressionMatch match = rule.match(link);
    if (!match.hasMatch())
        return;
    // The character rule lets through texts like "-" or "1-2" that are no number.
    bool ok = false;
    const qint64 id = match.captured(1).toLongLong(&ok);
    if (!ok)
        return;
    m_tree->setCurrentCategory(id);
    updateLabels();
}

void ObjectsListController::onDocTypeSelected()
{
    if (!isPaneBuilt())
        return;
    bool ok = false;
    // Reads the type from the item's data, not from its index. A box without a current item has no
    // data, the conversion fails, and the search then covers all types, just as for the first
    // item.
    qint64 type = m_pane->docTypeBox->currentData().toLongLong(&ok);
    m_search->setDocumentType(ok ? type : -1);
    m_tree->refilter(true);
    updateLabels();
}

void ObjectsListController::onWebSearchActionTriggered(QAction *engineAction)
{
    IWebSearchEngine *engine = m_webSearchEngines.value(engineAction);
    if (!engine)
        return;
    // Sent even when there is nothing to search for, so that choosing an engine is reported by
    // itself.
    emit saveWebSearchEngine(engine->id());
    // Text typed but not yet applied is first made the pane's own search, so the list and the web
    // query agree.
    if (isPaneBuilt() && m_pane->searchLine->text() != m_search->searchText())
        onSearchClicked();
    const QString query = m_search->searchText();
    if (!query.isEmpty())
        emit openWebUrl(engine->searchUrl(query));
}

void ObjectsListController::onSortActionTriggered(QAction *sortAction)
{
    // This is the position in sortTexts. 0 and the -1 of an unknown action both fall to the
    // default, sorting by type. The created and modified entries always pass true, as the table
    // has no text for their other direction.
    const int index = m_sortActions.indexOf(sortAction);
    switch (index) {
    case 1: m_sort->setSortByTitle(false); break;
    case 2: m_sort->setSortByTitle(true); break;
    case 3: m_sort->setSortByCreated(true); break;
    case 4: m_sort->setSortByModified(true); break;
    case 5: m_sort->setSortByPriority(false); break;
    case 6: m_sort->setSortByDate1(false); break;
    case 7: m_sort->setSortByDate1(true); break;
    default: m_sort->setSortByType(false); break;
    }
    m_tree->resort();
    updateLabels();
}

int ObjectsListController::sortingOrder() const
{
    return m_sort->sortMode();
}

bool ObjectsListController::isSortingReversed() const
{
    return m_sort->isInversed();
}

// Takes the values that sortingOrder() and isSortingReversed() give, for example after a restart,
// and also finds the matching entry for the button. ByTitle with reversed set shows entry 2, "name
// inversed". Only title and assigned date heed reversed; the other modes have a fixed direction.
void ObjectsListController::setSorting(int mode, bool reversed)
{
    int shown = 0;
    switch (mode) {
    case ObjectsSort::ByTitle:
        shown = reversed ? 2 : 1;
        m_sort->setSortByTitle(reversed);
        break;
    case ObjectsSort::ByCreated:
        shown = 3;
        m_sort->setSortByCreated(true);
        break;
    case ObjectsSort::ByModified:
        shown = 4;
        m_sort->setSortByModified(true);
        break;
    case ObjectsSort::ByDate1:
        shown = reversed ? 7 : 6;
        m_sort->setSortByDate1(reversed);
        break;
    case ObjectsSort::ByPriority:
        shown = 5;
        m_sort->setSortByPriority(false);
        break;
    // Reached by sorting by type and by a mode without an entry of its own. The mode is passed on
    // as it is, and the button shows entry 0, "type".
    default:
        m_sort->setSortMode(mode, false);
        break;
    }
    if (isPaneBuilt())
        m_pane->sortButton->setCurrentAction(m_sortActions.at(shown));
    m_tree->resort();
    updateLabels();
}

void ObjectsListController::onViewActionTriggered()
{
    ObjectsViewMode mode = m_tree->viewMode();
    // The slot has no argument, so the action is known by sender() only. If that is no view
    // action, the tree's mode stays as it is, but viewChanged() is still emitted.
    auto *viewAction = qobject_cast<QAction *>(sender());
    if (viewAction && m_viewActions.contains(viewAction))
        mode = ObjectsViewMode(viewAction->data().toInt());
    applyViewMode(mode);
    emit viewChanged(mode);
}

// Unlike the slot for the view actions, this emits no viewChanged(), so an owner that sets a
// stored view does not get its own value back.
void ObjectsListController::setViewMode(ObjectsViewMode mode)
{
    applyViewMode(mode);
}

void ObjectsListController::applyViewMode(ObjectsViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    m_tree->setViewMode(mode);
    if (isPaneBuilt() && m_pane->categoriesItem) {
        m_pane->categoriesItem->setVisible(mode == Objects2PanelView
                                           || mode == ObjectsSimple2PanelView);
        // The layout caches its sizes; without this it could keep the space as it was before the
        // categories panel was shown or hidden.
        m_pane->contentPage->layout()->invalidate();
    }
    updateLabels();
    selectViewAction(mode);
}

void ObjectsListController::selectViewAction(ObjectsViewMode mode)
{
    if (!isPaneBuilt())
        return;
    QAction *shown = nullptr;
    for (QAction *viewAction : m_viewActions) {
        if (viewAction->data().toInt() == int(mode))
            shown = viewAction;
    }
    m_pane->viewButton->setCurrentAction(shown);
}

void ObjectsListController::onExpandAllClicked()
{
    m_tree->expandAll();
}

void ObjectsListController::onCollapseAllClicked()
{
    m_tree->collapseAll();
}

QList<qint64> ObjectsListController::lastOpenedDocuments() const
{
    return m_tree->lastOpenedDocuments();
}
void ObjectsListController::setLastOpenedDocuments(const QList<qint64> &ids)
{
    m_tree->setLastOpenedDocuments(ids);
}
void ObjectsListController::addToLastOpened(qint64 id)
{
    m_tree->addToLastOpened(id);
}
void ObjectsListController::showDocumentInPlace(qint64 id)
{
    m_tree->showDocumentInPlace(id);
}
void ObjectsListController::setServerActionsVisible(bool visible)
{
    // Kept in the settings too, so that they stay in step with the tree.
    m_settings.treeSettings.serverActionsVisible = visible;
    m_tree->setServerActionsVisible(visible);
}
qint64 ObjectsListController::currentCategoryId() const
{
    return m_tree->currentCategoryId();
}
qint64 ObjectsListController::selectedCategoryId() const
{
    return m_tree->selectedCategoryId();
}
qint64 ObjectsListController::selectedDocumentId() const
{
    return m_tree->selectedDocumentId();
}
QList<qint64> ObjectsListController::selectedDocumentIds() const
{
    QList<qint64> ids;
    m_tree->selectedDocumentIds(ids);
    return ids;
}
QList<qint64> ObjectsListController::selectedFileIds() const
{
    QList<qint64> ids;
    m_tree->selectedFileIds(ids);
    return ids;
}

// ---------------------------------------------------------------------------------------------
// The map.

void ObjectsListController::onShowDocsOnMap(QList<BaseDocumentDescr *> descrs)
{
    OSMaps::IMapsController *maps = m_settings.mapsController;
    if (!maps)
        return;
    removeMapMarks();
    // The positions are converted at the largest zoom, where one pixel covers the least ground, so
    // rounding to pixels loses the least.
    const int zoom = maps->maxZoom();
    // Both lists grow together and skip the same documents, those without a position, so index i
    // means the same document in each. With positions on the first and third of three documents,
    // both lists hold two entries.
    QList<OSMaps::Mark> marks;
    QList<qint64> documents;
    for (const BaseDocumentDescr *descr : descrs) {
        if (!descr || !descr->geoPos.isSet)
            continue;
        const OSMaps::GPixelPoint point =
            maps->lonLatToPixel(OSMaps::GRealPoint(descr->geoPos.x, descr->geoPos.y), zoom);
        OSMaps::Mark mark(point, zoom, QStringLiteral("info"), descr->title);
        mark.setType(0);
        marks.append(mark);
        documents.append(descr->id);
    }
    // The earlier marks are already gone here, so a selection without positions leaves none of
    // this pane's marks on the map.
    if (marks.isEmpty())
        return;
    maps->addMarks(marks);
    // The ids are read only after addMarks() has had the list. The map reports a click with such
    // an id, and onMarkMenuActionTriggered() finds the document by it.
    for (int i = 0; i < marks.size(); ++i)
        m_markDocuments.insert(marks.at(i).id, documents.at(i));
}

void ObjectsListController::onMapMenuActionTriggered(QAction *mapAction, OSMaps::GPixelPoint pt,
                                                     int zoom)
{
    if (mapAction != m_mapCreate || !m_settings.mapsController)
        return;
    const OSMaps::GRealPoint point = m_settings.mapsController->pixelToLonLat(pt, zoom);
    GeoProperty geo;
    geo.isSet = true;
    // x holds the longitude and y the latitude, the order in which onShowDocsOnMap() reads them
    // back. Swapping them in one place only would move the marks.
    geo.x = point.longitude;
    geo.y = point.latitude;
    // The field is unsigned: without the lower bound a zoom of -1 would be stored as 4294967295.
    geo.zoom = quint32(qMax(0, zoom));
    qint64 id = -1;
    ObjectType type = 0;
    createObject(id, type, OfferDocumentTypes, geo);
}

void ObjectsListController::onMarkMenuActionTriggered(QAction *markAction, qint64 markId)
{
    // A mark that onShowDocsOnMap() did not record, or one from a selection already removed, has
    // no entry and is ignored.
    if (!m_markDocuments.contains(markId))
        return;
    const qint64 document = m_markDocuments.value(markId);
    // The pane changes nothing itself here; each choice leaves as a signal for the owner. Only
    // opening also names the database.
    if (markAction == m_mapOpen)
        emit openObjectRequest(document, m_settings.knowDbId);
    else if (markAction == m_mapRemove)
        emit removeDocumentRequest(document);
    else if (markAction == m_mapEdit)
        emit editDocumentAttributesRequest(document);
}

// ---------------------------------------------------------------------------------------------
// Module actions and the categories editor.

void ObjectsListController::onDocumentActionTriggered()
{
    // An action that is not in the list, or a sender that is no action, gives -1 and nothing is
    // emitted. An entry that was null in the settings is passed on as null.
    const int index = m_documentActions.indexOf(qobject_cast<QAction *>(sender()));
    if (index >= 0)
        emit documentActionTriggered(m_settings.documentActions.at(index).first);
}

void ObjectsListController::onCategoryActionTriggered()
{
    const int index = m_categoryActions.indexOf(qobject_cast<QAction *>(sender()));
    if (index >= 0)
        emit categoryActionTriggered(m_settings.categoryActions.at(index).first);
}

void ObjectsListController::onToolbarActionTriggered()
{
    // The same look-up by position, but this settings list holds the entries directly, without a
    // mask beside them.
    const int index = m_toolbarActions.indexOf(qobject_cast<QAction *>(sender()));
    if (index >= 0)
        emit toolbarActionTriggered(m_settings.toolbarActions.at(index));
}

void ObjectsListController::onCategoriesEditorClicked()
{
}

void ObjectsListController::onAddSubCatFromCategoriesEditor(qint64 parentId)
{
    // Only the parent is filled in; the other fields keep their defaults for whoever handles the
    // request.
    BaseCategoryDescr descr;
    descr.parentId = parentId;
    emit createCategoryRequest(descr);
}

void ObjectsListController::onEditCatFromCategoriesEditor(qint64 id)
{
    editCategory(id);
}

void ObjectsListController::onSetCurrentCatFromCategoriesEditor(qint64 id)
{
    setCurrentCategory(id);
}
