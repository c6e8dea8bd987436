#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"

#include <QDate>
#include <QObject>
#include <QPointer>

#include <memory>

class BaseData;
class BaseDocumentsApi;
class CatEditorsTabWidget;
class DocEditorsTabWidget;
class IDocEditorsController;
class IDocumentsStorageManager;
class IStoragesFactory;
class IBookmarksPage;
class ICalendarPage;
class INotesPage;
class ObjectsListController;

// The one place where a request about an object (create, open, open in a window, edit
// properties, remove, keep a public document or a web link) becomes the action of the module
// that handles the object's type code: the editor areas and their controllers, the notes
// page, the bookmarks, the objects pane. Requests that nothing handles end silently. The notes,
// bookmarks and calendar pages come as the interfaces their modules implement.
class ObjectsSyncronizer : public QObject
{
    Q_OBJECT
public:
    ObjectsSyncronizer(ObjectsListController *objectsList, IBookmarksPage *bookmarks,
                       INotesPage *notes, ICalendarPage *calendar,
                       IStoragesFactory *storagesFactory, QObject *parent = nullptr);
    ~ObjectsSyncronizer() override;

    void setDocEditorsTabWidget(DocEditorsTabWidget *area);
    void setCatEditorsTabWidget(CatEditorsTabWidget *area);
    BaseDocumentsApi *documentsApi() const { return m_documentsApi.get(); }

signals:
    void showEditors();
    void showBrowser();
    void showGraphics();
    void showNotes();
    void openLink(QString link);

public slots:
    void openDocument(qint64 id);
    void openDocumentFromKnowDb(qint64 id, qint64 knowDbId);
    void openBufferDocument(qint64 id);
    void openDocumentInNewWindow(qint64 id, qint64 knowDbId = -1);
    void onCreateDocument(BaseDocumentDescr &descr, BaseData *data = nullptr);
    void createDocFromFastAccessWidget(qint64 type);
    void onCreateNoteFromCalendar(QDate date);
    void onCreateCategory(BaseCategoryDescr &descr);
    void editDocumentProperties(qint64 id);
    void editCategoryProperties(qint64 id);
    void onRemoveDocument(qint64 id);
    void onRemoveCategory(qint64 id);
    void onViewDocumentFromCalendar(qint64 id);
    void saveAlienDocument(qint64 serverId);
    void saveWebLink(QString link);

private:
    enum Route { NoRoute, StoriesRoute, GraphicsRoute, IotRoute, BookmarkRoute, NoteRoute };
    static Route routeOf(qint64 type);
    // The own storage's controller of the route's kind, or null.
    IDocEditorsController *ownController(Route route, qint64 type) const;
    bool readDescr(IDocumentsStorageManager *manager, qint64 id, BaseDocumentDescr &descr) const;
    // Deletes the document's subtree below it, deepest first, each document once.
    void removeDocumentTree(qint64 id, QSet<qint64> &visited);

    QPointer<ObjectsListController> m_objectsList;
    QPointer<IBookmarksPage> m_bookmarks;
    QPointer<ICalendarPage> m_calendar;
    QPointer<INotesPage> m_notes;
    std::unique_ptr<BaseDocumentsApi> m_documentsApi;
    IStoragesFactory *m_storagesFactory;
    QPointer<DocEditorsTabWidget> m_docEditorsArea;
    QPointer<CatEditorsTabWidget> m_catEditorsArea;
};
