/*
 * Shows documents and categories for quick access: local favourites, synchronised favourites and
 * the newest documents. Local favourites are ids kept in two comma-separated files in the user's
 * folder, while synchronised ones are objects whose moreAttribs hold the favorites key.
 * reloadFavorites and loadLastCreated rebuild whole lists from files and storages; between
 * rebuilds the storage managers' signals patch single items. m_lists, m_items and m_pictures share
 * the same List index, so a list, its items by id and its cached pictures have to be kept in step.
 * Menu choices leave as signals or go to the managers.
 */
#include "fastaccesswidget.h"

#include "backupsmanager.h"
#include "customlistwidget.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "itypesconfig.h"
#include "objectstree.h"
#include "privatefiles.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"

#include <QAction>
#include <QDataStream>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSaveFile>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The presence of this key is what marks a synchronised favourite: readers test contains() and
// ignore the value, so unmarking has to remove the key, not set it to false.
const QString favoritesKey = QStringLiteral("favorites");

// The ok flag tells a file that could not be opened from an empty one, since both return an empty
// array.
QByteArray readFile(const QString &path, bool &ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

// The whole file or nothing: the old content stays until the new one is complete.
bool writeFile(const QString &path, const QByteArray &content, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // commit() is reached only after a full write, and it is the step that puts the new content in
    // place of the old. The error text is taken before cancelWriting() so that it describes the
    // step that failed.
    if (file.write(content) != content.size() || !file.commit()) {
        error = path + QStringLiteral(": ") + file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// Returns -1 for a null item or for data that is no number. showContextMenu reads -1 as "no
// object" and dropOnFavorites as "no target"; callers that must be sure a number was there pass
// ok.
qint64 idOf(const CustomListWidgetItem *item, bool *ok = nullptr)
{
    bool converted = false;
    const qint64 id = item ? item->data().toLongLong(&converted) : -1;
    if (ok)
        *ok = converted;
    return converted ? id : -1;
}

} // namespace

FastAccessWidget::FastAccessWidget(const StoragesSet &storages, QWidget *parent,
                                   bool loadsAtStart)
    : QWidget(parent), m_storages(storages)
{
    setObjectName(QStringLiteral("FastAccessWidget"));
    // showContextMenu gets the chosen action through this callable, so replacing it changes how a
    // menu is run without touching the menu code.
    m_menuExec = [](QMenu *menu, const QPoint &pos) { return menu->exec(pos); };

    m_favDocTabs = new QTabWidget(this);
    m_favDocTabs->setObjectName(QStringLiteral("favDocTabs"));
    m_favCatTabs = new QTabWidget(this);
    m_favCatTabs->setObjectName(QStringLiteral("favCatTabs"));
    m_lastCreatedWidget = new QWidget(this);
    m_lastCreatedWidget->setObjectName(QStringLiteral("lastCreatedWidget"));
    m_lastCreatedLabel = new QLabel(m_lastCreatedWidget);
    m_lastCreatedLabel->setObjectName(QStringLiteral("lastCreatedLabel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_favDocTabs, 0, 0);
    grid->addWidget(m_favCatTabs, 1, 0);
    grid->addWidget(m_lastCreatedWidget, 0, 1, 2, 1);
    auto *lastCreatedLayout = new QVBoxLayout(m_lastCreatedWidget);
    lastCreatedLayout->setContentsMargins(0, 0, 0, 0);
    lastCreatedLayout->addWidget(m_lastCreatedLabel, 0);

    m_deleteAction = new QAction(this);
    m_editAction = new QAction(this);
    m_uploadAction = new QAction(this);
    m_downloadAction = new QAction(this);
    m_removeFromFavAction = new QAction(this);
    m_searchAction = new QAction(this);
    m_copyToBufferAction = new QAction(this);
    m_backupsAction = new QAction(this);

    // The local lists go in first and so take tab 0; createSyncLists, applyTexts and
    // deleteSyncList count on the synchronised list being tab 1. The titles stay empty until
    // applyTexts.
    m_favDocTabs->addTab(createList(FavoriteDocuments), QString());
    m_favCatTabs->addTab(createList(FavoriteCategories), QString());
    lastCreatedLayout->addWidget(createList(LastCreatedDocuments), 1);
    createSyncLists();

    // Either manager may be null: its signals are then left unconnected, and the load methods test
    // for it again.
    if (IDocumentsStorageManager *documents = m_storages.documentsManager) {
        connect(documents, &IDocumentsStorageManager::objectCreated, this,
                &FastAccessWidget::onDocCreated);
        connect(documents, &IDocumentsStorageManager::objectDeleted, this,
                &FastAccessWidget::onDocDeleted);
        connect(documents, &IDocumentsStorageManager::objectDescrChanged, this,
                &FastAccessWidget::onDocChanged);
    }
    if (ICategoriesStorageManager *categories = m_storages.categoriesManager) {
        connect(categories, &ICategoriesStorageManager::objectDeleted, this,
                &FastAccessWidget::onCatDeleted);
        connect(categories, &ICategoriesStorageManager::objectDescrChanged, this,
                &FastAccessWidget::onCatChanged);
    }

    // Has to come after the actions, the label and the lists exist, because it sets the texts of
    // them all.
    applyTexts();
    // Without the initial load the lists stay empty until something else triggers one, such as
    // updateSyncFavorites or a newly created document. The signals are already connected by then.
    if (!loadsAtStart)
        return;
    loadLastCreated();
    reloadFavorites();
}

FastAccessWidget::~FastAccessWidget() = default;

QString FastAccessWidget::text(const char *source)
{
    // The context string has to match the one the translations are stored under, whatever the
    // class is called.
    return ZADEEditorTranslator::text("FastAccessWidget", source);
}

// ---- lists ---------------------------------------------------------------------------------

CustomListWidget *FastAccessWidget::createList(List which)
{
    auto *list = new CustomListWidget(this);
    // A non-null entry here is how the rest of the class knows that a list exists; the
    // synchronised ones come and go with the user's authorisation.
    m_lists[which] = list;
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setDragEnabled(which == FavoriteDocuments || which == LastCreatedDocuments);
    // Both favourite document lists take drops, but this widget handles them in eventFilter, where
    // it can change the stored favourites and not just the items on screen.
    if (which == FavoriteDocuments || which == SyncFavoriteDocuments) {
        list->setAcceptDrops(true);
        list->installEventFilter(this);
    }
    // Documents and categories carry plain numeric ids that do not tell them apart, so the kind of
    // list decides which slot, and with it which open signal, a double click leads to.
    connect(list, &CustomListWidget::itemDClicked, this,
            isDocumentList(which) ? &FastAccessWidget::onDocListItemDClicked
                                  : &FastAccessWidget::onCatListItemDClicked);
    void (FastAccessWidget::*menuSlot)(const QPoint &) = nullptr;
    switch (which) {
    case FavoriteDocuments: menuSlot = &FastAccessWidget::onFavDocContextMenuRequested; break;
    case SyncFavoriteDocuments:
        menuSlot = &FastAccessWidget::onSyncFavDocContextMenuRequested;
        break;
    case FavoriteCategories: menuSlot = &FastAccessWidget::onFavCatContextMenuRequested; break;
    case SyncFavoriteCategories:
        menuSlot = &FastAccessWidget::onSyncFavCatContextMenuRequested;
        break;
    // The one list left for the default case is LastCreatedDocuments.
    default: menuSlot = &FastAccessWidget::onLastCreatedContextMenuRequested; break;
    }
    connect(list, &QWidget::customContextMenuRequested, this, menuSlot);
    return list;
}

// May be called repeatedly: a list that exists is kept, along with its items. New tabs come
// without a title, so applyTexts has to follow.
void FastAccessWidget::createSyncLists()
{
    if (!m_lists[SyncFavoriteDocuments])
        m_favDocTabs->insertTab(1, createList(SyncFavoriteDocuments), QString());
    if (!m_lists[SyncFavoriteCategories])
        m_favCatTabs->insertTab(1, createList(SyncFavoriteCategories), QString());
}

void FastAccessWidget::deleteSyncList(List which, QTabWidget *tabs)
{
    if (!m_lists[which])
        return;
    // removeTab only takes the page out of the tab widget and does not delete it, hence the
    // explicit delete. The pointer is then set to null for the existence checks, and the item map
    // is emptied because its items belonged to the deleted list.
    tabs->removeTab(1);
    delete m_lists[which];
    m_lists[which] = nullptr;
    m_items[which].clear();
}

// Sets all visible texts in one place, so it serves construction, a language change and newly made
// synchronised tabs alike. The tab indexes are fixed: 0 is local, 1 is synchronised and is skipped
// while that list does not exist.
void FastAccessWidget::applyTexts()
{
    m_favDocTabs->setTabText(0, text("Local favorite documents"));
    m_favCatTabs->setTabText(0, text("Local favorite categories"));
    if (m_lists[SyncFavoriteDocuments])
        m_favDocTabs->setTabText(1, text("Synchronized favorite documents"));
    if (m_lists[SyncFavoriteCategories])
        m_favCatTabs->setTabText(1, text("Synchronized favorite categories"));
    m_lastCreatedLabel->setText(text("Last created documents"));
    m_deleteAction->setText(text("Delete"));
    m_editAction->setText(text("Edit properties"));
    m_uploadAction->setText(text("Upload to server"));
    m_downloadAction->setText(text("Download from server"));
    m_removeFromFavAction->setText(text("Remove from favorites"));
    m_searchAction->setText(text("Search document"));
    m_copyToBufferAction->setText(text("Copy to buffer"));
    m_backupsAction->setText(text("Manage backups"));
}

void FastAccessWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    QWidget::changeEvent(event);
}

// The list and its id map are emptied together; otherwise a later lookup by id could return an
// item the list has already dropped. The map is cleared even when the list does not exist. Cached
// pictures are kept, so a rebuild need not fetch them again.
void FastAccessWidget::clearList(List which)
{
    if (m_lists[which])
        m_lists[which]->clear();
    m_items[which].clear();
}

// Brings the widget in line with the current authorisation: the synchronised tabs exist only for
// an authorised network user. The picture caches are emptied first, so the reload at the end
// fetches each preview anew.
void FastAccessWidget::updateSyncFavorites()
{
    for (QMap<qint64, QPixmap> &cache : m_pictures)
        cache.clear();
    if (ZADEAuth::instance().isNetworkUserAuthorized()) {
        createSyncLists();
        applyTexts();
    } else {
        deleteSyncList(SyncFavoriteDocuments, m_favDocTabs);
        deleteSyncList(SyncFavoriteCategories, m_favCatTabs);
    }
    loadLastCreated();
    reloadFavorites();
}

// ---- items ---------------------------------------------------------------------------------

CustomListWidgetItem *FastAccessWidget::addDocumentItem(List which, const BaseDocumentDescr &descr)
{
    auto *item = new CustomListWidgetItem(m_lists[which]);
    // Titles are plain text, whatever they look like.
    item->textLabel()->setTextFormat(Qt::PlainText);
    // Registered by id so that change and delete signals can find the item without searching the
    // list.
    m_items[which].insert(descr.id, item);
    fillDocumentItem(which, item, descr);
    return item;
}

CustomListWidgetItem *FastAccessWidget::addCategoryItem(List which, const BaseCategoryDescr &descr)
{
    auto *item = new CustomListWidgetItem(m_lists[which]);
    item->textLabel()->setTextFormat(Qt::PlainText);
    m_items[which].insert(descr.id, item);
    fillCategoryItem(which, item, descr);
    return item;
}

// Fills a new item or refreshes an existing one. The picture comes from this list's cache when
// there is one, so a caller that knows the object has changed must remove the cached picture
// first, as onDocChanged does.
void FastAccessWidget::fillDocumentItem(List which, CustomListWidgetItem *item,
                                        const BaseDocumentDescr &descr)
{
    item->setText(descr.title);
    item->setToolTip(descr.description);
    item->setData(descr.id);
    QMap<qint64, QPixmap> &cache = m_pictures[which];
    auto cached = cache.find(descr.id);
    if (cached == cache.end()) {
        // A document without a preview gets the icon of its type. The result is cached even if it
        // is null, so the preview is not asked for again on each rebuild.
        QPixmap picture = m_storages.documentsManager->getPreview(descr);
        if (picture.isNull() && m_storages.typesConfig)
            picture = m_storages.typesConfig->documentTypeIcon(descr.type);
        cached = cache.insert(descr.id, picture);
    }
    item->setImage(*cached);
}

// Works as fillDocumentItem does, with the categories manager and the category type icons.
void FastAccessWidget::fillCategoryItem(List which, CustomListWidgetItem *item,
                                        const BaseCategoryDescr &descr)
{
    item->setText(descr.title);
    item->setToolTip(descr.description);
    item->setData(descr.id);
    QMap<qint64, QPixmap> &cache = m_pictures[which];
    auto cached = cache.find(descr.id);
    if (cached == cache.end()) {
        QPixmap picture = m_storages.categoriesManager->getPreview(descr);
        if (picture.isNull() && m_storages.typesConfig)
            picture = m_storages.typesConfig->categoryTypeIcon(descr.type);
        cached = cache.insert(descr.id, picture);
    }
    item->setImage(*cached);
}

void FastAccessWidget::deleteItem(List which, qint64 id)
{
    // take() removes the entry before the item is deleted, so the map holds no dangling pointer.
    // For an unknown id it returns null, and deleting null does nothing.
    delete m_items[which].take(id);
}

// ---- favourites files ----------------------------------------------------------------------

QList<qint64> FastAccessWidget::parseIds(const QByteArray &content)
{
    QString text = QString::fromUtf8(content.constData(), content.size());
    // A byte-order mark is no part of the text an editor shows.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<qint64> ids;
    // Empty parts are skipped here and parts that are no number are dropped below, so one bad
    // entry does not cost the rest: "12,,abc,7" gives 12 and 7. Order and repeated ids are kept.
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QStringRef &part : parts) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok, 10);
        if (ok)
            ids << id;
    }
    return ids;
}

// The counterpart of parseIds: the ids 12 and 7 become "12,7", and an empty list becomes an empty
// file. The order written is the order shown.
QByteArray FastAccessWidget::formatIds(const QList<qint64> &ids)
{
    QByteArray content;
    for (int i = 0; i < ids.size(); ++i) {
        if (i > 0)
            content += ',';
        content += QByteArray::number(ids.at(i));
    }
    return content;
}

// Replaces the ids in memory with those on disk. Both lists are cleared first, so without
// authorisation, or with a file that cannot be read, the list concerned ends up empty instead of
// keeping the previous user's ids.
void FastAccessWidget::loadFavorites()
{
    m_favDocIds.clear();
    m_favCatIds.clear();
    ZADEAuth &auth = ZADEAuth::instance();
    if (!auth.isAuthorized())
        return;
    // The file names are appended as they stand, so the separator has to be part of the folder or
    // of the name. saveFavorites builds its paths the same way.
    const QString folder = auth.userDir();
    bool ok = false;
    const QByteArray documents = readFile(folder + documentsFileName(), ok);
    if (ok)
        m_favDocIds = parseIds(documents);
    const QByteArray categories = readFile(folder + categoriesFileName(), ok);
    if (ok)
        m_favCatIds = parseIds(categories);
}

// Without authorisation there is no folder to write to, and this counts as success, with no
// message. False means that a file could not be written and the user has been told.
bool FastAccessWidget::saveFavorites()
{
    ZADEAuth &auth = ZADEAuth::instance();
    if (!auth.isAuthorized())
        return true;
    const QString folder = auth.userDir();
    QString error;
    // On a first save the user's folder may not exist yet, and writeFile does not create folders.
    if (!QFileInfo::exists(folder))
        PrivateFiles::makePrivateFolder(folder);
    // The categories file is left alone when the documents file fails, so both stay as
    // they were together.
    if (writeFile(folder + documentsFileName(), formatIds(m_favDocIds), error)
        && writeFile(folder + categoriesFileName(), formatIds(m_favCatIds), error)) {
        return true;
    }
    qDebug() << "FastAccessWidget: can't save the favorites:" << error;
    QMessageBox::warning(this, text("Warning!"), text("Can't save favorites: ") + error);
    return false;
}

// Rebuilds the four favourite lists from the files and the storages. Since loadFavorites reads the
// files again, a change to m_favDocIds or m_favCatIds that was not saved is lost here; callers
// save first.
void FastAccessWidget::reloadFavorites()
{
    clearList(FavoriteDocuments);
    clearList(SyncFavoriteDocuments);
    clearList(FavoriteCategories);
    clearList(SyncFavoriteCategories);
    loadFavorites();
    IDocumentsStorageManager *documents = m_storages.documentsManager;
    ICategoriesStorageManager *categories = m_storages.categoriesManager;
    // Both managers are needed to go on; with either missing, the lists stay cleared.
    if (!documents || !categories)
        return;

    for (qint64 id : qAsConst(m_favDocIds)) {
        BaseDocumentDescr descr;
        descr.id = id;
        // An id the storage does not know gets no item but stays in m_favDocIds, and so in the
        // file at the next save.
        if (documents->getObjectDescr(descr))
            addDocumentItem(FavoriteDocuments, descr);
    }
    if (m_lists[SyncFavoriteDocuments]) {
        // Synchronised favourites have no list of ids: the mark sits on the object, so all
        // descriptions are searched, and the order is the one the storage returns.
        QList<BaseDocumentDescr> all;
        documents->getObjects(all);
        for (const BaseDocumentDescr &descr : qAsConst(all)) {
            if (descr.moreAttribs.contains(favoritesKey))
                addDocumentItem(SyncFavoriteDocuments, descr);
        }
    }

    for (qint64 id : qAsConst(m_favCatIds)) {
        BaseCategoryDescr descr;
        descr.id = id;
        if (categories->getObjectDescr(descr))
            addCategoryItem(FavoriteCategories, descr);
    }
    if (m_lists[SyncFavoriteCategories]) {
        QList<BaseCategoryDescr> all;
        categories->getObjects(all);
        for (const BaseCategoryDescr &descr : qAsConst(all)) {
            if (descr.moreAttribs.contains(favoritesKey))
                addCategoryItem(SyncFavoriteCategories, descr);
        }
    }
}

void FastAccessWidget::loadLastCreated()
{
    IDocumentsStorageManager *documents = m_storages.documentsManager;
    // Returning before clearList leaves the items already shown in place.
    if (!documents || !m_storages.typesConfig)
        return;
    QList<BaseDocumentDescr> all;
    documents->getObjects(all);

    // Bound to a name once so that begin() and end() below come from the same list, even if the
    // method returns a copy.
    const QList<qint64> &creatableList = m_storages.typesConfig->creatableDocumentTypes();
    const QSet<qint64> creatable(creatableList.begin(), creatableList.end());
    // Only the newest few are shown: the creatable ones are ranked by creation time, and only
    // as many as the list holds are sorted.
    struct Ranked
    {
        // Holds an index instead of the description, so sorting moves two numbers and not whole
        // descriptions.
        qint64 createdAt;
        int index;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(size_t(all.size()));
    for (int i = 0; i < all.size(); ++i) {
        const BaseDocumentDescr &descr = all.at(i);
        if (!creatable.contains(descr.type))
            continue;
        // A document without a valid creation time gets the smallest possible value and sinks
        // below all dated ones, so it shows only when there are too few of those.
        const qint64 createdAt = descr.realCreatedAt.isValid()
            ? descr.realCreatedAt.toMSecsSinceEpoch()
            : std::numeric_limits<qint64>::min();
        ranked.push_back({createdAt, i});
    }
    // Never more than there are ranked entries, which keeps the middle iterator within the vector;
    // with none, the sort and the loop below do nothing. If two are kept out of the times 50, 90
    // and 70, the list shows 90 and then 70.
    const auto kept = std::min<size_t>(ranked.size(), lastCreatedCount);
    std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(kept), ranked.end(),
                      [](const Ranked &a, const Ranked &b) { return a.createdAt > b.createdAt; });

    clearList(LastCreatedDocuments);
    for (size_t i = 0; i < kept; ++i)
        addDocumentItem(LastCreatedDocuments, all.at(ranked[i].index));
}

// ---- slots ---------------------------------------------------------------------------------

void FastAccessWidget::addDocToFav(qint64 id)
{
    // The new id goes to the end. The lists are then rebuilt from disk, so after a failed save
    // they show what the files hold, without the addition.
    m_favDocIds.append(id);
    saveFavorites();
    reloadFavorites();
}

void FastAccessWidget::addCatToFav(qint64 id)
{
    m_favCatIds.append(id);
    saveFavorites();
    reloadFavorites();
}

void FastAccessWidget::onCreateDocClicked()
{
    // sender() is null when this is called directly and not through a signal.
    if (!sender())
        return;
    bool ok = false;
    // The type comes from the sender's "docType" property. A sender without it gives an invalid
    // variant, the conversion fails, and no signal is emitted.
    const qint64 type = sender()->property("docType").toLongLong(&ok);
    if (ok)
        emit createDocByType(type);
}

void FastAccessWidget::onDocCreated(const BaseDocumentDescr &)
{
    // The whole list is rebuilt because the new document may be of a type that is not shown, or
    // may push the oldest entry out.
    loadLastCreated();
}

// The cached pictures go first in all three document lists. The newest documents are then read
// again so that another can move up, while the favourites only lose their item.
void FastAccessWidget::onDocDeleted(qint64 id)
{
    m_pictures[LastCreatedDocuments].remove(id);
    m_pictures[FavoriteDocuments].remove(id);
    m_pictures[SyncFavoriteDocuments].remove(id);
    loadLastCreated();
    if (m_items[FavoriteDocuments].contains(id)) {
        deleteItem(FavoriteDocuments, id);
        // The id has to leave the saved list as well, or the file would go on naming a deleted
        // document. The synchronised list needs no such step, as its mark was part of the
        // document.
        m_favDocIds.removeOne(id);
        saveFavorites();
    }
    if (m_items[SyncFavoriteDocuments].contains(id))
        deleteItem(SyncFavoriteDocuments, id);
}

void FastAccessWidget::onDocChanged(const BaseDocumentDescr &descr)
{
    for (List which : {LastCreatedDocuments, FavoriteDocuments}) {
        if (CustomListWidgetItem *item = m_items[which].value(descr.id)) {
            // Dropping the cached picture makes fillDocumentItem ask for the preview again;
            // otherwise a changed document would keep its old image.
            m_pictures[which].remove(descr.id);
            fillDocumentItem(which, item, descr);
        }
    }
    if (!m_lists[SyncFavoriteDocuments])
        return;
    // The change may have set or removed the favourite mark, so there are four cases: shown and
    // marked refreshes the item, shown and unmarked deletes it, not shown and marked adds it at
    // the end, and neither does nothing.
    const bool marked = descr.moreAttribs.contains(favoritesKey);
    if (CustomListWidgetItem *item = m_items[SyncFavoriteDocuments].value(descr.id)) {
        m_pictures[SyncFavoriteDocuments].remove(descr.id);
        if (!marked)
            deleteItem(SyncFavoriteDocuments, descr.id);
        else
            fillDocumentItem(SyncFavoriteDocuments, item, descr);
    } else if (marked) {
        addDocumentItem(SyncFavoriteDocuments, descr);
    }
}

// The category version of onDocDeleted, without a list of newest objects to rebuild.
void FastAccessWidget::onCatDeleted(qint64 id)
{
    m_pictures[FavoriteCategories].remove(id);
    m_pictures[SyncFavoriteCategories].remove(id);
    if (m_items[FavoriteCategories].contains(id)) {
        deleteItem(FavoriteCategories, id);
        m_favCatIds.removeOne(id);
        saveFavorites();
    }
    if (m_items[SyncFavoriteCategories].contains(id))
        deleteItem(SyncFavoriteCategories, id);
}

void FastAccessWidget::onCatChanged(const BaseCategoryDescr &descr)
{
    // Categories appear in the favourite lists only, so there is one local list to refresh; the
    // synchronised one then follows the mark as in onDocChanged.
    if (CustomListWidgetItem *item = m_items[FavoriteCategories].value(descr.id)) {
        m_pictures[FavoriteCategories].remove(descr.id);
        fillCategoryItem(FavoriteCategories, item, descr);
    }
    if (!m_lists[SyncFavoriteCategories])
        return;
    const bool marked = descr.moreAttribs.contains(favoritesKey);
    if (CustomListWidgetItem *item = m_items[SyncFavoriteCategories].value(descr.id)) {
        m_pictures[SyncFavoriteCategories].remove(descr.id);
        if (!marked)
            deleteItem(SyncFavoriteCategories, descr.id);
        else
            fillCategoryItem(SyncFavoriteCategories, item, descr);
    } else if (marked) {
        addCategoryItem(SyncFavoriteCategories, descr);
    }
}

void FastAccessWidget::onDocListItemDClicked(CustomListWidgetItem *item)
{
    bool ok = false;
    const qint64 id = idOf(item, &ok);
    // An item whose data is no number is ignored, so no open signal goes out with the fallback id
    // -1.
    if (ok)
        emit openDocument(id);
}

void FastAccessWidget::onCatListItemDClicked(CustomListWidgetItem *item)
{
    bool ok = false;
    const qint64 id = idOf(item, &ok);
    if (ok)
        emit openCategory(id);
}

void FastAccessWidget::onFavDocContextMenuRequested(const QPoint &pos)
{
    showContextMenu(FavoriteDocuments, pos);
}

void FastAccessWidget::onSyncFavDocContextMenuRequested(const QPoint &pos)
{
    showContextMenu(SyncFavoriteDocuments, pos);
}

void FastAccessWidget::onLastCreatedContextMenuRequested(const QPoint &pos)
{
    showContextMenu(LastCreatedDocuments, pos);
}

void FastAccessWidget::onFavCatContextMenuRequested(const QPoint &pos)
{
    showContextMenu(FavoriteCategories, pos);
}

void FastAccessWidget::onSyncFavCatContextMenuRequested(const QPoint &pos)
{
    showContextMenu(SyncFavoriteCategories, pos);
}

// ---- context menus -------------------------------------------------------------------------

void FastAccessWidget::showContextMenu(List which, const QPoint &pos)
{
    CustomListWidget *list = m_lists[which];
    if (!list)
        return;
    // The menu acts on the list's current item. Its id is read before the menu opens, so the
    // choice still applies to that object if the list is rebuilt meanwhile.
    const qint64 id = idOf(list->currentItem());
    if (id == -1)
        return;
    // The menu lives only for this call, but the actions belong to the widget. They outlast it and
    // can be shared by all five lists and compared by pointer in runAction.
    QMenu menu(this);
    // The newest documents are worked out, not stored, so there is nothing to remove an entry
    // from.
    if (which != LastCreatedDocuments)
        menu.addAction(m_removeFromFavAction);
    menu.addAction(m_deleteAction);
    menu.addAction(m_editAction);
    menu.addAction(m_uploadAction);
    menu.addAction(m_downloadAction);
    if (isDocumentList(which)) {
        menu.addAction(m_searchAction);
        menu.addAction(m_copyToBufferAction);
        menu.addAction(m_backupsAction);
    }
    // Null means the menu was closed without a choice.
    QAction *chosen = m_menuExec(&menu, list->mapToGlobal(pos));
    if (chosen)
        runAction(which, chosen, id);
}

// The list supplies the context the shared actions lack: it decides between the document and the
// category signal, and which favourites an entry is removed from.
void FastAccessWidget::runAction(List which, QAction *action, qint64 id)
{
    const bool document = isDocumentList(which);
    if (action == m_removeFromFavAction) {
        removeFromFavorites(which, id);
    } else if (action == m_deleteAction) {
        deleteObject(which, id);
    } else if (action == m_editAction) {
        if (document)
            emit editDocProperties(id);
        else
            emit editCatProperties(id);
    } else if (action == m_uploadAction) {
        if (document)
            emit uploadDocument(id);
        else
            emit uploadCategory(id);
    } else if (action == m_downloadAction) {
        if (document)
            emit downloadDocument(id);
        else
            emit downloadCategory(id);
    } else if (action == m_searchAction && document) {
        // Searching, copying to the buffer and backups exist for documents only. The menu leaves
        // them out for categories, and the extra test here keeps a category id from being taken
        // for a document id.
        emit showDocInTree(id);
    } else if (action == m_copyToBufferAction && document) {
        emit copyDocToBuffer(id);
    } else if (action == m_backupsAction && document) {
        BackupsManager dialog(id, m_storages, this);
        dialog.exec();
    }
}

void FastAccessWidget::removeFromFavorites(List which, qint64 id)
{
    switch (which) {
    case FavoriteDocuments:
    case FavoriteCategories: {
        // A reference, so the removal below changes the member list that saveFavorites writes out.
        QList<qint64> &ids = which == FavoriteDocuments ? m_favDocIds : m_favCatIds;
        const int index = ids.indexOf(id);
        if (index < 0)
            return;
        ids.removeAt(index);
        m_pictures[which].remove(id);
        saveFavorites();
        reloadFavorites();
        break;
    }
    case SyncFavoriteDocuments:
    case SyncFavoriteCategories:
        // A failed update ends here with the item still in the list, matching what the storage
        // holds. On success the lists are rebuilt from the storage.
        if (!markSyncFavorite(which == SyncFavoriteDocuments, id, false))
            return;
        m_pictures[which].remove(id);
        reloadFavorites();
        break;
    default:
        break;
    }
}

void FastAccessWidget::deleteObject(List which, qint64 id)
{
    const bool document = isDocumentList(which);
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, text("Sure?"), document ? text("Remove document?") : text("Remove category?"),
        QMessageBox::Yes | QMessageBox::No);
    // Anything but an explicit Yes, closing the box included, cancels the deletion.
    if (answer != QMessageBox::Yes)
        return;
    // The lists follow the manager's objectDeleted.
    if (document) {
        IDocumentsStorageManager *documents = m_storages.documentsManager;
        if (!documents->deleteObject(id))
            QMessageBox::warning(this, text("Warning!"),
                                 text("Can't remove document: ") + documents->lastError());
    } else {
        ICategoriesStorageManager *categories = m_storages.categoriesManager;
        if (!categories->deleteObject(id))
            QMessageBox::warning(this, text("Warning!"),
                                 text("Can't remove category: ") + categories->lastError());
    }
}

// Reads the full description, changes only the favourite mark and writes it back, so the other
// attributes keep their stored values. False means the object was not found or the storage refused
// the change.
bool FastAccessWidget::markSyncFavorite(bool document, qint64 id, bool on)
{
    if (document) {
        BaseDocumentDescr descr;
        descr.id = id;
        if (!m_storages.documentsManager->getObjectDescr(descr))
            return false;
        if (on)
            descr.moreAttribs.insert(favoritesKey, true);
        else
            descr.moreAttribs.remove(favoritesKey);
        return m_storages.documentsManager->setObjectDescr(descr);
    }
    BaseCategoryDescr descr;
    descr.id = id;
    if (!m_storages.categoriesManager->getObjectDescr(descr))
        return false;
    if (on)
        descr.moreAttribs.insert(favoritesKey, true);
    else
        descr.moreAttribs.remove(favoritesKey);
    return m_storages.categoriesManager->setObjectDescr(descr);
}

// ---- drops ---------------------------------------------------------------------------------

QList<qint64> FastAccessWidget::droppedIds(const QMimeData *mime)
{
    // Understands two payloads: items from one of these lists and documents from the objects tree.
    // Null or unknown data gives an empty list, which the drop methods take as nothing to add.
    QList<qint64> ids;
    if (!mime)
        return ids;
    if (mime->hasFormat(CustomListWidget::itemsMimeType())) {
        const QByteArray data = mime->data(CustomListWidget::itemsMimeType());
        QDataStream stream(data);
        while (!stream.atEnd()) {
            int row = 0;
            int column = 0;
            QMap<int, QVariant> roles;
            // Row and column are not used, but they must be read to bring the stream to the role
            // map, where the id is kept under Qt::UserRole.
            stream >> row >> column >> roles;
            // A cut or foreign record ends the read; the records before it count.
            if (stream.status() != QDataStream::Ok)
                break;
            bool ok = false;
            const qint64 id = roles.value(Qt::UserRole).toLongLong(&ok);
            // An id dragged twice counts once, so dropOnFavorites does not insert it twice.
            if (ok && !ids.contains(id))
                ids << id;
        }
    } else if (mime->hasFormat(ObjectsTree::dragFormat())) {
        ids = ObjectsTree::documentsFromDragPayload(mime->data(ObjectsTree::dragFormat()));
    }
    return ids;
}

bool FastAccessWidget::eventFilter(QObject *watched, QEvent *event)
{
    const bool local = watched == m_lists[FavoriteDocuments];
    const bool synchronised = watched == m_lists[SyncFavoriteDocuments];
    // A synchronised list that does not exist is a null pointer, so a null watched object would
    // compare equal to it; the first test rules that out.
    if (!watched || (!local && !synchronised))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter) {
        // Any drag is accepted on entry; the content is examined at the drop, where unknown data
        // yields no ids.
        static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        drop->acceptProposedAction();
        const QList<qint64> ids = droppedIds(drop->mimeData());
        if (local)
            dropOnFavorites(ids, drop->pos());
        else
            dropOnSyncFavorites(ids);
        // Returning true keeps the event from the list, which would otherwise handle the same drop
        // itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Adds and reorders in one go: the dropped ids are taken out of the list and put back before the
// item under the cursor. With favourites 1, 2, 3, 4 and 4 dropped on 2, the list shrinks to 1, 2,
// 3, the target is at index 1, and the result is 1, 4, 2, 3.
void FastAccessWidget::dropOnFavorites(const QList<qint64> &dropped, const QPoint &pos)
{
    const qint64 target = idOf(m_lists[FavoriteDocuments]->itemAt(pos));
    QList<qint64> ids = dropped;
    // The target must stay in the list to mark the place, so it is not moved even when it is among
    // the dragged ids. Dropping an item on itself therefore changes nothing.
    ids.removeOne(target);
    for (qint64 id : qAsConst(ids))
        m_favDocIds.removeOne(id);
    // Looked up after the removals, since these may have shifted the target. Dropping on empty
    // space gives target -1, which is not found, so the ids go to the end.
    int at = m_favDocIds.indexOf(target);
    if (at < 0)
        at = m_favDocIds.size();
    // Moving the position on with each insert keeps the dropped ids in the order they were
    // dragged.
    for (qint64 id : qAsConst(ids))
        m_favDocIds.insert(at++, id);
    saveFavorites();
    reloadFavorites();
}

void FastAccessWidget::dropOnSyncFavorites(const QList<qint64> &dropped)
{
    // The list itself follows the manager's objectDescrChanged.
    for (qint64 id : dropped)
        markSyncFavorite(true, id, true);
}
