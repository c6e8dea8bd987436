/*
 * Turns requests about objects into calls on the module that handles the object's type. For an
 * existing object the descriptor is read from storage first, routeOf maps its type to a route, and
 * a switch on that route picks the editor area, the bookmarks or the notes page. Creation starts
 * from a caller's descriptor instead, whose id is reset to -1 and tells afterwards whether an
 * object came into being. The constructor wires the pages' signals to these methods, while the two
 * editor areas arrive later through setters, so targets are checked for null before use.
 */
#include "objectssyncronizer.h"

#include "basedata.h"
#include "basedocumentsapi.h"
#include "cateditorstabwidget.h"
#include "doceditorstabwidget.h"
#include "ibookmarkspage.h"
#include "icalendarpage.h"
#include "icategoriesstoragemanager.h"
#include "icateditorscontroller.h"
#include "idoceditorscontroller.h"
#include "idocumentsstoragemanager.h"
#include "inotespage.h"
#include "istoragesfactory.h"
#include "itypesconfig.h"
#include "objectdialogs.h"
#include "objectslistcontroller.h"

#include <QMessageBox>
#include <QDebug>
#include <QTextBrowser>
#include <QSet>

ObjectsSyncronizer::ObjectsSyncronizer(ObjectsListController *objectsList,
                                       IBookmarksPage *bookmarks, INotesPage *notes,
                                       ICalendarPage *calendar,
                                       IStoragesFactory *storagesFactory, QObject *parent)
    : QObject(parent), m_objectsList(objectsList), m_bookmarks(bookmarks), m_calendar(calendar),
      m_notes(notes), m_storagesFactory(storagesFactory)
{
    // The storages factory is held as a plain pointer, unlike the pages, which sit in QPointers
    // and turn null when destroyed. It therefore has to outlive this object.
    m_documentsApi.reset(
        new BaseDocumentsApi(m_storagesFactory ? m_storagesFactory->typesConfig() : nullptr));

    if (m_objectsList) {
        // The descriptor travels by reference so that the emitter can read the id back once the
        // emit returns. That needs a direct call; a queued one would run too late.
        connect(m_objectsList, &ObjectsListController::createDocumentRequest, this,
                [this](BaseDocumentDescr &descr, BaseData *data) { onCreateDocument(descr, data); });
        connect(m_objectsList, &ObjectsListController::createCategoryRequest, this,
                &ObjectsSyncronizer::onCreateCategory);
        connect(m_objectsList, &ObjectsListController::editDocumentAttributesRequest, this,
                &ObjectsSyncronizer::editDocumentProperties);
        connect(m_objectsList, &ObjectsListController::editCategoryAttributesRequest, this,
                &ObjectsSyncronizer::editCategoryProperties);
        connect(m_objectsList, &ObjectsListController::openObjectRequest, this,
                &ObjectsSyncronizer::openDocumentFromKnowDb);
        connect(m_objectsList, &ObjectsListController::openObjectInNewWindowRequest, this,
                [this](qint64 id, qint64 knowDbId) { openDocumentInNewWindow(id, knowDbId); });
        connect(m_objectsList, &ObjectsListController::removeDocumentRequest, this,
                &ObjectsSyncronizer::onRemoveDocument);
        connect(m_objectsList, &ObjectsListController::removeCategoryRequest, this,
                &ObjectsSyncronizer::onRemoveCategory);
    }
    if (m_calendar) {
        connect(m_calendar, &ICalendarPage::openDocument, this, &ObjectsSyncronizer::openDocument);
        connect(m_calendar, &ICalendarPage::createDocument, this,
                [this](BaseDocumentDescr &descr, BaseData *data) { onCreateDocument(descr, data); });
        connect(m_calendar, &ICalendarPage::viewDocument, this,
                &ObjectsSyncronizer::onViewDocumentFromCalendar);
        connect(m_calendar, &ICalendarPage::createNote, this,
                &ObjectsSyncronizer::onCreateNoteFromCalendar);
    }
    // Signal is chained to signal: a link from the bookmarks page leaves through openLink, which
    // openBufferDocument also emits.
    if (m_bookmarks)
        connect(m_bookmarks, &IBookmarksPage::openLink, this, &ObjectsSyncronizer::openLink);
}

ObjectsSyncronizer::~ObjectsSyncronizer() = default;

// Keeps the area without owning it, then tries to link its IoT and graphics controllers. The link
// is tried only in this call, so both controllers have to exist by then; if either is null, the
// condition stops early and neither the routing nor the warning happens.
void ObjectsSyncronizer::setDocEditorsTabWidget(DocEditorsTabWidget *area)
{
    m_docEditorsArea = area;
    if (area && area->iotController() && area->graphicsController()
        && !DocEditorsTabWidget::routeGraphicData(area->iotController(), area->graphicsController()))
        qWarning() << "ObjectsSyncronizer: sensor data saved on the IoT page reach no graphics";
}

void ObjectsSyncronizer::setCatEditorsTabWidget(CatEditorsTabWidget *area)
{
    m_catEditorsArea = area;
}

// Maps a type code to the kind of module that handles it. Opening, creating, editing and copying
// all rely on this table, so a code missing here is ignored by them: 16 gives IotRoute, while 2
// falls to NoRoute.
ObjectsSyncronizer::Route ObjectsSyncronizer::routeOf(qint64 type)
{
    switch (type) {
    case 0:
    case 1:
    case 7:
    case 17:
        return StoriesRoute;
    case 6:
    case 8:
    case 9:
        return GraphicsRoute;
    case 16:
        return IotRoute;
    case 5:
        return BookmarkRoute;
    case 4:
        return NoteRoute;
    default:
        return NoRoute;
    }
}

// Takes the area's fixed controller for the route and, if that is null, one found by type code.
// Bookmark, note and unknown routes return null before the fallback, so callers must test the
// result.
IDocEditorsController *ObjectsSyncronizer::ownController(Route route, qint64 type) const
{
    if (!m_docEditorsArea)
        return nullptr;
    IDocEditorsController *own = nullptr;
    if (route == StoriesRoute)
        own = m_docEditorsArea->storiesController();
    else if (route == GraphicsRoute)
        own = m_docEditorsArea->graphicsController();
    else if (route == IotRoute)
        own = m_docEditorsArea->iotController();
    else
        return nullptr;
    // Modules registered through the area's factory stand for the kind they handle.
    return own ? own : m_docEditorsArea->controllerForType(DocEditorsTabWidget::OwnStorage, type);
}

// Loads the descriptor of an id and tells whether that worked; a null manager counts as failure.
// Negative ids are turned away because -1 stands for "no object" in this class.
bool ObjectsSyncronizer::readDescr(IDocumentsStorageManager *manager, qint64 id,
                                   BaseDocumentDescr &descr) const
{
    if (!manager || id < 0)
        return false;
    // Starting from a fresh descriptor keeps values left in the caller's one from mixing with what
    // is read.
    descr = BaseDocumentDescr();
    descr.id = id;
    return manager->getObjectDescr(descr);
}

void ObjectsSyncronizer::openDocument(qint64 id)
{
    openDocumentFromKnowDb(id, -1);
}

// A knowDbId of -1 selects the own storage, and another value selects the manager for that id. The
// type comes from the stored descriptor, not from the caller, so an id that cannot be read opens
// nothing.
void ObjectsSyncronizer::openDocumentFromKnowDb(qint64 id, qint64 knowDbId)
{
    if (!m_storagesFactory)
        return;
    IDocumentsStorageManager *manager = knowDbId == -1
        ? m_storagesFactory->documentsManager()
        : m_storagesFactory->knowDbDocumentsManager(knowDbId);
    BaseDocumentDescr descr;
    if (!readDescr(manager, id, descr))
        return;
    switch (routeOf(descr.type)) {
    case StoriesRoute:
    case GraphicsRoute:
    case IotRoute:
        if (!m_docEditorsArea)
            return;
        m_docEditorsArea->openDocument(id, descr.type, knowDbId);
        break;
    case BookmarkRoute:
        if (!m_bookmarks)
            return;
        m_bookmarks->openBookmark(id, knowDbId);
        emit showBrowser();
        break;
    case NoteRoute:
        if (!m_notes)
            return;
        m_notes->showNote(id);
        emit showNotes();
        break;
    case NoRoute:
        return;
    }
    // Only documents of the own storage enter this list, since the call takes a bare id with no
    // knowDbId. The early returns above keep out documents that no module was there to open.
    if (knowDbId == -1 && m_objectsList)
        m_objectsList->addToLastOpened(id);
}

// Reads from the buffer storage instead of the own one. Nothing is added to the last opened list
// here, and IoT documents are ignored.
void ObjectsSyncronizer::openBufferDocument(qint64 id)
{
    if (!m_storagesFactory)
        return;
    BaseDocumentDescr descr;
    if (!readDescr(m_storagesFactory->bufferDocumentsManager(), id, descr))
        return;
    switch (routeOf(descr.type)) {
    case StoriesRoute:
    case GraphicsRoute:
        if (!m_docEditorsArea)
            return;
        m_docEditorsArea->openBufferDocument(id, descr.type);
        emit showEditors();
        break;
    case BookmarkRoute:
        // A buffered bookmark is opened by its stored source, not by its id, and the page itself
        // is not involved.
        emit openLink(descr.source);
        emit showBrowser();
        break;
    case NoteRoute:
        emit showNotes();
        break;
    case IotRoute:
    case NoRoute:
        break;
    }
}

void ObjectsSyncronizer::openDocumentInNewWindow(qint64 id, qint64 knowDbId)
{
    if (!m_storagesFactory)
        return;
    IDocumentsStorageManager *manager = knowDbId == -1
        ? m_storagesFactory->documentsManager()
        : m_storagesFactory->knowDbDocumentsManager(knowDbId);
    BaseDocumentDescr descr;
    if (!readDescr(manager, id, descr))
        return;
    const Route route = routeOf(descr.type);
    // Only the stories and graphics kinds get a window of their own; the rest end here, before the
    // last opened list is touched.
    if ((route != StoriesRoute && route != GraphicsRoute) || !m_docEditorsArea)
        return;
    m_docEditorsArea->openDocumentInNewWindow(id, descr.type, knowDbId);
    emit showEditors();
    if (knowDbId == -1 && m_objectsList)
        m_objectsList->addToLastOpened(id);
}

// Creates an object of descr.type through its module and reports the outcome in descr.id. The data
// may be null, as it is for calls from createDocFromFastAccessWidget and saveWebLink.
void ObjectsSyncronizer::onCreateDocument(BaseDocumentDescr &descr, BaseData *data)
{
    // Resetting the id first makes it a success flag: a stale id from the caller cannot be taken
    // for a new object.
    descr.id = -1;
    const Route route = routeOf(descr.type);
    switch (route) {
    case StoriesRoute:
    case GraphicsRoute:
    case IotRoute: {
        IDocEditorsController *controller = ownController(route, descr.type);
        if (!controller)
            return;
        controller->createDocument(descr, true, data);
        if (descr.id != -1)
            emit showEditors();
        break;
    }
    case BookmarkRoute:
        if (m_bookmarks)
            m_bookmarks->createBookmark(descr, true);
        break;
    case NoteRoute: {
        if (!m_notes)
            return;
        // The cast also copes with null: note data creates the note directly from its text, while
        // null or data of another type leads to the dialog.
        if (auto *note = dynamic_cast<NoteData *>(data))
            m_notes->createNote(descr, note->text);
        else
            m_notes->createNoteWithDialog(descr);
        if (descr.id != -1)
            emit showNotes();
        break;
    }
    case NoRoute:
        break;
    }
}

void ObjectsSyncronizer::createDocFromFastAccessWidget(qint64 type)
{
    BaseDocumentDescr descr;
    descr.type = type;
    onCreateDocument(descr, nullptr);
    // The id is still -1 if nothing was created, which includes type codes without a route, for
    // example 2.
    if (descr.id != -1)
        openDocumentFromKnowDb(descr.id, -1);
}

void ObjectsSyncronizer::onCreateNoteFromCalendar(QDate date)
{
    if (!m_notes)
        return;
    BaseDocumentDescr descr;
    // Type 4 is the code routeOf assigns to notes. The day goes into date1 before the call so that
    // the dialog receives it.
    descr.type = 4;
    descr.date1 = date;
    m_notes->createNoteWithDialog(descr);
    m_notes->showNote(descr.id);
    emit showNotes();
}

// Lets the registered dialog work on the caller's descriptor and then stores it; a storage failure
// is shown to the user with the manager's own message.
void ObjectsSyncronizer::onCreateCategory(BaseCategoryDescr &descr)
{
    if (!m_storagesFactory)
        return;
    ICategoriesStorageManager *manager = m_storagesFactory->categoriesManager();
    if (!manager)
        return;
    QWidget *parent = m_objectsList ? m_objectsList->mainWidget() : nullptr;
    const ObjectDialogs &dialogs = registeredObjectDialogs();
    // The dialog is a registered function that may be unset. An unset one and a false result are
    // treated alike: nothing is stored.
    if (!dialogs.newCategory || !dialogs.newCategory(descr, manager, parent))
        return;
    if (!manager->addObject(descr))
        QMessageBox::warning(parent, tr("Warning!"), manager->lastError(), QMessageBox::Ok);
}

// The stored type decides who edits: editor controllers receive the whole descriptor, the
// bookmarks page only the id. For notes the request ends without effect.
void ObjectsSyncronizer::editDocumentProperties(qint64 id)
{
    if (!m_storagesFactory)
        return;
    BaseDocumentDescr descr;
    if (!readDescr(m_storagesFactory->documentsManager(), id, descr))
        return;
    const Route route = routeOf(descr.type);
    switch (route) {
    case StoriesRoute:
    case GraphicsRoute:
    case IotRoute:
        if (IDocEditorsController *controller = ownController(route, descr.type))
            controller->editDocumentProperties(descr);
        break;
    case BookmarkRoute:
        if (m_bookmarks)
            m_bookmarks->editBookmarkProperties(id);
        break;
    case NoteRoute:
    case NoRoute:
        break;
    }
}

void ObjectsSyncronizer::editCategoryProperties(qint64 id)
{
    if (!m_storagesFactory || !m_catEditorsArea)
        return;
    ICategoriesStorageManager *manager = m_storagesFactory->categoriesManager();
    if (!manager || id < 0)
        return;
    // Only the id is filled in here; the type that selects the controller comes from storage.
    BaseCategoryDescr descr;
    descr.id = id;
    if (!manager->getObjectDescr(descr))
        return;
    if (ICatEditorsController *controller = m_catEditorsArea->controllerForType(descr.type))
        controller->editCategoryProperties(descr);
}

void ObjectsSyncronizer::onRemoveDocument(qint64 id)
{
    // Each request starts with an empty set, so marks from an earlier removal cannot hide a
    // document from this one.
    QSet<qint64> visited;
    removeDocumentTree(id, visited);
}

void ObjectsSyncronizer::removeDocumentTree(qint64 id, QSet<qint64> &visited)
{
    // Parent links can form a cycle; each document is visited and deleted once.
    if (visited.contains(id) || !m_storagesFactory)
        return;
    // Marking comes before the descent. If 3 is the parent of 5 and 5 the parent of 3, the call
    // for 3 goes down to 5, whose child 3 returns at once; then 5 is deleted, and 3 after it.
    visited.insert(id);
    IDocumentsStorageManager *manager = m_storagesFactory->documentsManager();
    BaseDocumentDescr descr;
    if (!readDescr(manager, id, descr))
        return;
    QList<qint64> children;
    // When the children cannot be listed, this document is kept, so it is not deleted above
    // descendants that were never visited.
    if (!manager->getChildrenIds(id, children))
        return;
    for (qint64 child : qAsConst(children))
        removeDocumentTree(child, visited);
    manager->deleteObject(id);
}

void ObjectsSyncronizer::onRemoveCategory(qint64 id)
{
    if (m_storagesFactory && m_storagesFactory->categoriesManager())
        m_storagesFactory->categoriesManager()->deleteObject(id);
}

void ObjectsSyncronizer::onViewDocumentFromCalendar(qint64 id)
{
    if (m_objectsList)
        m_objectsList->showDocumentInPlace(id);
}

// Copies a document from the service into the own storage in three steps: descriptor by server id,
// then content, then creation by the module for its type.
void ObjectsSyncronizer::saveAlienDocument(qint64 serverId)
{
    if (!m_storagesFactory || !m_storagesFactory->typesConfig())
        return;
    BaseDocumentDescr descr;
    descr.id = serverId;
    if (!m_documentsApi->getObjectDescr(descr))
        return;
    const Route route = routeOf(descr.type);
    // Another user's story class (type 1) is not copied, nor are notes and unknown types.
    if (route == NoRoute || route == NoteRoute || descr.type == 1)
        return;
    // The types config makes a data object for the type, which getObjectData then fills. The
    // unique_ptr owns it until this method returns, so the controller only borrows the pointer and
    // must neither delete nor keep it.
    std::unique_ptr<BaseData> data(m_storagesFactory->typesConfig()->createDocumentData(descr.type));
    if (!data || !m_documentsApi->getObjectData(descr, data.get()))
        return;
    // The copy starts without categories and with access 0. The resets, above all that of the id,
    // must follow getObjectData, which needs the descriptor with the server id still in it.
    descr.categories.clear();
    descr.access = 0;
    // The service's number means nothing locally: the copy is a new object, and a set id is
    // how the modules tell that it was created.
    descr.id = -1;
    // A bookmark is created from the descriptor alone; the fetched data is not passed on and is
    // freed on return.
    if (route == BookmarkRoute) {
        if (m_bookmarks)
            m_bookmarks->createBookmark(descr, true);
        return;
    }
    if (IDocEditorsController *controller = ownController(route, descr.type))
        controller->createDocument(descr, true, data.get());
}

// Type 5 leads onCreateDocument into its bookmark branch, which does not use the data argument, so
// the link travels in descr.source.
void ObjectsSyncronizer::saveWebLink(QString link)
{
    BaseDocumentDescr descr;
    descr.type = 5;
    descr.selfDocument = false;
    descr.source = link;
    onCreateDocument(descr, nullptr);
}
