/*
 * Runs a search pane of two widgets, a paged result list and a map. The engine delivers one page
 * of categories or documents; showCurrentPage enters it in the tree, in lookup tables by id and,
 * for documents with a position, on the map. Clicks on an item or a mark go back through these
 * tables to the description and leave as signals. The widgets are built when first asked for, so
 * the other methods must cope with their absence, as with that of the engine or the maps module.
 */
#include "alienobjectscontroller.h"

#include "alienstorieshooks.h"
#include "commonsresources.h"
#include "ialienstoriessearchengine.h"
#include "iconchangingbutton.h"
#include "mapscontrollermaker.h"
#include "menuaction.h"
#include "zadeeditortranslator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMovie>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char context[] = "AlienObjectsController";

// The normal picture alone decides: a set that has one is kept even if its other states are empty.
void fillMissing(StatePixmaps &pixmaps, const char *fallback)
{
    if (pixmaps.normal.isNull())
        pixmaps = StatePixmaps(fallback);
}

} // namespace

AlienObjectsController::AlienObjectsController(const AlienObjectsControllerSettings &settings,
                                               QObject *parent)
    : QObject(parent), m_settings(settings), m_engine(settings.engine)
{
    // The default pictures and the loading animation are compiled into other libraries.
    registerCommonsResources();
    // The hook may be unset. Both registrations come before fillMissing, whose fallback pictures
    // are looked up by resource path.
    if (const auto &registerStories = registeredAlienStoriesHooks().registerResources)
        registerStories();
    fillMissing(m_settings.saveIcons, ":/commons/save.png");
    fillMissing(m_settings.nextPageIcons, ":/commons/next.png");
    fillMissing(m_settings.prevPageIcons, ":/commons/prev.png");
    if (m_engine)
        m_engine->setPane(this);
    // Replaces a name the caller may have put into the map settings.
    m_settings.mapsSettings.name = QStringLiteral("YTAAlienStories");
    m_maps = OSMaps::makeMapsController(OSMaps::WikimediaSchema, m_settings.mapsSettings, this);
    if (m_maps) {
        // The results' marks carry this type, by which clearPage removes them without naming each
        // one.
        m_markType = m_maps->newMarkType();
        // The string form of connect is used on the object that object() returns. The slot takes
        // only the first argument, the mark's id, and drops the second.
        connect(m_maps->object(), SIGNAL(markClicked(qint64,int)), this,
                SLOT(onMapMarkClicked(qint64)));
    }
    // Null entries are skipped. The actions are created here, before the menu exists, and
    // resultsWidget adds them to it.
    for (MenuAction *entry : qAsConst(m_settings.menuActions)) {
        if (entry)
            m_actions.append(entry->createAction(this));
    }
}

AlienObjectsController::~AlienObjectsController()
{
    // Both widgets are created without a parent, so they are deleted here; deleting a null pointer
    // does nothing if one was never requested.
    delete m_results;
    delete m_content;
}

QString AlienObjectsController::text(const char *source)
{
    // The context is part of the lookup, so translations must be filed under exactly this name.
    return ZADEEditorTranslator::text(context, source);
}

QWidget *AlienObjectsController::resultsWidget()
{
    if (m_results)
        return m_results;

    // Page 0 is the list and page 1 the loading animation; showResults and showLoading switch by
    // these indexes, so the order of the addWidget calls matters. m_results is set from here on
    // while the buttons are still missing, so applyTexts must not run before they exist.
    m_results = new QStackedWidget;
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(5, 0, 5, 0);
    if (m_engine) {
        // The engine's search form is optional. The layout makes it a child of the page, so it is
        // destroyed with the page.
        if (QWidget *form = m_engine->widget())
            layout->addWidget(form);
    }
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    m_prevButton = new IconChangingButton(m_settings.prevPageIcons, page);
    m_prevButton->setShowText(true);
    m_saveButton = new IconChangingButton(m_settings.saveIcons, page);
    // Nothing is selected yet; onTreeSelectionChanged enables it.
    m_saveButton->setEnabled(false);
    m_nextButton = new IconChangingButton(m_settings.nextPageIcons, page);
    m_nextButton->setShowText(true);
    // The picture after the text, pointing the way the button goes.
    m_nextButton->setLayoutDirection(Qt::RightToLeft);
    bar->addWidget(m_prevButton);
    bar->addStretch(1);
    bar->addWidget(m_saveButton);
    bar->addStretch(1);
    bar->addWidget(m_nextButton);
    layout->addLayout(bar);
    m_tree = new QTreeWidget(page);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_tree, 1);
    m_results->addWidget(page);

    m_loadingLabel = new QLabel;
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_movie = new QMovie(QStringLiteral(":/stories/loading.gif"), QByteArray("gif"), m_loadingLabel);
    m_loadingLabel->setMovie(m_movie);
    m_results->addWidget(m_loadingLabel);

    m_menu = new QMenu(m_tree);
    // The menu only shows the actions; their owner stays the object given to createAction.
    m_menu->addActions(m_actions);

    connect(m_saveButton.data(), &QPushButton::clicked, this, &AlienObjectsController::onSaveClicked);
    connect(m_tree.data(), &QTreeWidget::itemDoubleClicked, this,
            &AlienObjectsController::onTreeItemDClicked);
    connect(m_tree.data(), &QTreeWidget::itemSelectionChanged, this,
            &AlienObjectsController::onTreeSelectionChanged);
    connect(m_tree.data(), &QWidget::customContextMenuRequested, this,
            &AlienObjectsController::onContextMenuRequested);
    connect(m_nextButton.data(), &QPushButton::clicked, this,
            &AlienObjectsController::onNextPageClicked);
    connect(m_prevButton.data(), &QPushButton::clicked, this,
            &AlienObjectsController::onPrevPageClicked);

    applyTexts();
    // Gives the buttons their first state: both are off until a search has produced pages.
    updatePageButtons();
    return m_results;
}

QWidget *AlienObjectsController::contentWidget()
{
    if (m_content)
        return m_content;
    m_content = new QStackedWidget;
    m_content->setObjectName(QStringLiteral("YTAContentWidget"));
    auto *page = new QWidget;
    page->setProperty("styleTransparentWidget", true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(m_settings.mapMargins);
    layout->setSpacing(0);
    // Without a maps module the page stays empty; the list works the same.
    if (m_maps) {
        if (QWidget *panel = m_maps->controlWidget(QString()))
            layout->addWidget(panel);
        if (QWidget *map = m_maps->mapWidget(QString()))
            layout->addWidget(map, 1);
    }
    m_content->addWidget(page);
    // Besides the texts of the list, this posts a language change to the maps module, so the panel
    // just added can take its texts.
    applyTexts();
    return m_content;
}

void AlienObjectsController::showMap()
{
    if (m_content)
        m_content->setCurrentIndex(0);
    emit mapShown();
}

void AlienObjectsController::showLoading()
{
    // Without the results widget there is nothing to switch, and showResults returns in the same
    // way.
    if (!m_results)
        return;
    m_results->setCurrentIndex(1);
    if (m_movie)
        m_movie->start();
}

void AlienObjectsController::showResults()
{
    if (!m_results)
        return;
    m_results->setCurrentIndex(0);
    // The animation runs only while its page is shown.
    if (m_movie)
        m_movie->stop();
}

void AlienObjectsController::showFirstPage()
{
    // Set before the page is fetched, because showCurrentPage asks the engine for m_page.
    m_page = 1;
    showCurrentPage();
    // The count is asked for after the first page was fetched. Zero pages, or no engine, keeps
    // both buttons off.
    m_hasPages = m_engine && m_engine->pagesCount() != 0;
    updatePageButtons();
}

void AlienObjectsController::clearPage()
{
    if (m_tree)
        m_tree->clear();
    // The tables are emptied together with the tree and the marks, so an id of the former page no
    // longer resolves to a description.
    m_documents.clear();
    m_categories.clear();
    m_markDocuments.clear();
    if (m_maps)
        m_maps->removeMarks(m_markType);
    // After the clearing there is no current item, so this turns the button off.
    if (m_saveButton)
        m_saveButton->setEnabled(m_tree && m_tree->currentItem());
}

void AlienObjectsController::showCurrentPage()
{
    clearPage();
    if (!m_engine)
        return;
    // This object may be destroyed while the engine fetches a page. The guard is then null, and
    // the function returns before touching a member.
    const QPointer<AlienObjectsController> guard(this);
    bool ok = false;
    if (m_engine->resultsAreCategories()) {
        QList<BaseCategoryDescr> categories;
        ok = m_engine->categoriesPage(categories, m_page);
        if (!guard)
            return;
        if (ok) {
            for (const BaseCategoryDescr &category : qAsConst(categories)) {
                m_categories.insert(category.id, category);
                if (m_tree) {
                    // An item constructed with the tree as its parent is appended to it and owned
                    // by it.
                    auto *item = new QTreeWidgetItem(m_tree);
                    item->setText(0, category.title);
                    // The item carries only id and kind; the full description is fetched from the
                    // tables when needed.
                    item->setData(0, idRole, category.id);
                    item->setData(0, kindRole, int(CategoryKind));
                }
            }
        }
    } else {
        QList<BaseDocumentDescr> documents;
        ok = m_engine->documentsPage(documents, m_page);
        if (!guard)
            return;
        if (ok) {
            QList<OSMaps::Mark> marks;
            QList<qint64> markedIds;
            // The pixel position and the mark must use the same zoom, since a pixel position has a
            // meaning only at its zoom level.
            const int zoom = m_maps ? m_maps->maxZoom() : 0;
            for (const BaseDocumentDescr &document : qAsConst(documents)) {
                m_documents.insert(document.id, document);
                if (m_tree) {
                    auto *item = new QTreeWidgetItem(m_tree);
                    item->setText(0, document.title);
                    item->setData(0, idRole, document.id);
                    item->setData(0, kindRole, int(DocumentKind));
                }
                // A document without a position is listed but gets no mark.
                if (m_maps && document.geoPos.isSet) {
                    const OSMaps::GPixelPoint point = m_maps->lonLatToPixel(
                        OSMaps::GRealPoint(document.geoPos.x, document.geoPos.y), zoom);
                    OSMaps::Mark mark(point, zoom, QStringLiteral("info"), document.title);
                    mark.setType(m_markType);
                    marks.append(mark);
                    markedIds.append(document.id);
                }
            }
            if (!marks.isEmpty()) {
                m_maps->addMarks(marks);
                // marks and markedIds grew together, so index i names the same document in both.
                // With the second and fifth documents positioned, marks 0 and 1 belong to them,
                // and the table maps each mark's id to its document.
                for (int i = 0; i < marks.size(); ++i)
                    m_markDocuments.insert(marks.at(i).id, markedIds.at(i));
            }
        }
    }
    if (!ok) {
        // The list stays empty; the warning's parent is the map page, the pane's visible half.
        QMessageBox::warning(m_content, text("Search error"), m_engine->lastError());
    }
}

void AlienObjectsController::updatePageButtons()
{
    // Pages count from 1. With three pages, page 1 allows only "next", page 2 both and page 3 only
    // "previous".
    const int count = m_engine ? m_engine->pagesCount() : 0;
    if (m_prevButton)
        m_prevButton->setEnabled(m_hasPages && m_page > 1);
    if (m_nextButton)
        m_nextButton->setEnabled(m_hasPages && m_page < count);
}

void AlienObjectsController::onNextPageClicked()
{
    // The count is asked for again on the click, so a count that has shrunk since the last update
    // can't lead past the end.
    if (!m_engine || m_page >= m_engine->pagesCount())
        return;
    ++m_page;
    showCurrentPage();
    updatePageButtons();
}

void AlienObjectsController::onPrevPageClicked()
{
    if (m_page <= 1)
        return;
    --m_page;
    showCurrentPage();
    updatePageButtons();
}

// Finds the kind and id of the tree's current item and returns true only if the table of that kind
// holds the id. With a current item both outputs are written even when the result is false, so
// callers must go by the return value.
bool AlienObjectsController::currentResult(int &kind, qint64 &id) const
{
    if (!m_tree || !m_tree->currentItem())
        return false;
    const QTreeWidgetItem *item = m_tree->currentItem();
    id = item->data(0, idRole).toLongLong();
    kind = item->data(0, kindRole).toInt();
    return kind == CategoryKind ? m_categories.contains(id) : m_documents.contains(id);
}

void AlienObjectsController::onTreeSelectionChanged()
{
    if (m_saveButton)
        m_saveButton->setEnabled(m_tree && m_tree->currentItem());
}

void AlienObjectsController::onSaveClicked()
{
    int kind = 0;
    qint64 id = -1;
    if (!currentResult(kind, id))
        return;
    // Only the id is sent, in the signal that matches the kind, as category and document ids are
    // kept in separate tables.
    if (kind == CategoryKind)
        emit saveCategory(id);
    else
        emit saveDocument(id);
}

void AlienObjectsController::onTreeItemDClicked(QTreeWidgetItem *item)
{
    if (!item || !m_engine)
        return;
    const qint64 id = item->data(0, idRole).toLongLong();
    // Stays empty if the id isn't in its table, and an empty address, also one from the engine,
    // opens nothing.
    QString url;
    if (item->data(0, kindRole).toInt() == CategoryKind) {
        if (m_categories.contains(id))
            url = m_engine->categoryUrl(m_categories.value(id));
    } else if (m_documents.contains(id)) {
        url = m_engine->documentUrl(m_documents.value(id));
    }
    if (!url.isEmpty())
        emit openLink(url);
}

void AlienObjectsController::onMapMarkClicked(qint64 markId)
{
    // Marks of other origin on the same map are not in the table and are ignored.
    if (!m_engine || !m_markDocuments.contains(markId))
        return;
    // The way goes from mark id to document id to address. No kind is checked, since marks are
    // made for documents only.
    const qint64 id = m_markDocuments.value(markId);
    if (!m_documents.contains(id))
        return;
    const QString url = m_engine->documentUrl(m_documents.value(id));
    if (!url.isEmpty())
        emit openLink(url);
}

void AlienObjectsController::onContextMenuRequested(const QPoint &pos)
{
    if (!m_menu || !m_tree)
        return;
    // The position of the request is relative to the viewport, not to the tree's frame. exec waits
    // until the menu closes and returns null if nothing was chosen.
    QAction *chosen = m_menu->exec(m_tree->viewport()->mapToGlobal(pos));
    if (!chosen || !m_actions.contains(chosen))
        return;
    MenuAction *entry = MenuAction::fromAction(chosen);
    int kind = 0;
    qint64 id = -1;
    // The entry applies to the tree's current item, looked up only after the menu has closed; pos
    // serves just to place the menu.
    if (!entry || !currentResult(kind, id) || id == -1)
        return;
    if (kind == CategoryKind)
        emit customContextMenuActionTriggered(entry, m_categories.value(id));
    else
        emit customContextMenuActionTriggered(entry, m_documents.value(id));
}

void AlienObjectsController::applyTexts()
{
    if (m_results) {
        m_saveButton->setToolTip(text("Save local copy"));
        m_nextButton->setButtonText(text("Next page"));
        m_prevButton->setButtonText(text("Previous page"));
    }
    // Posted rather than sent, so the maps module handles it when control is back in the event
    // loop. Qt deletes the event afterwards.
    if (m_maps)
        QCoreApplication::postEvent(m_maps->object(), new QEvent(QEvent::LanguageChange));
}

bool AlienObjectsController::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    // The base class still gets the event, since other kinds, such as timers and queued calls,
    // depend on its handling.
    return QObject::event(event);
}
