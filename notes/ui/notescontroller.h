#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "inotespage.h"
#include "noteslistcontrollersettings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextBrowser>   // currentEditor() converts its guard inline

class IconChangingButton;
class ICategoriesStorageManager;
class IDocumentsStorageManager;
class MenuAction;
class NoteData;
class NotesListController;
class QBoxLayout;
class QLabel;
class QMovie;
class QStackedWidget;
class QTabBar;
class QWidget;

// What the main window hands to the notes controller.
struct NotesControllerSettings
{
    NotesListControllerSettings listSettings;
};

// The notes page: a tab per notebook (categories of type 1) after a first tab of the notes in
// no notebook, a new-note editor and the list of the current notebook's notes, a full view of
// one note and a loading view. It does the storage work of the notes (type 4 documents) and
// notebooks on the current user's own storage.
class NotesController : public INotesPage
{
    Q_OBJECT
public:
    static constexpr qint64 noteType = 4;
    static constexpr qint64 notebookType = 1;

    struct NotebookPage
    {
        qint64 id = -1;
        QString title;
        NotesListController *list = nullptr;
        QPointer<QTextBrowser> editor;
    };

    explicit NotesController(const NotesControllerSettings &settings, QObject *parent = nullptr);
    ~NotesController() override;

    QWidget *widget();
    void reload();
    void clear();
    // The identifier is set on success and stays -1 otherwise.
    void createNote(BaseDocumentDescr &descr, const QString &text) override;
    void createNoteWithDialog(BaseDocumentDescr &descr) override;
    void showNote(qint64 id) override;

    const QList<BaseCategoryDescr> &notebooks() const { return m_notebooks; }
    const QList<BaseDocumentDescr> &notes() const { return m_notes; }
    // The note's text as held in memory; empty for an unknown note.
    QString noteText(qint64 id) const;
    const QList<NotebookPage> &pages() const { return m_pages; }
    qint64 currentNotebookId() const { return m_currentId; }
    NotesListController *currentList() const { return m_currentList; }
    QTextBrowser *currentEditor() const { return m_currentEditor; }
    // The page's three views, in this order in its stack.
    enum View { MainView, LoadingView, FullView };
    int currentView() const;
    QTabBar *tabBar() const { return m_tabBar; }
    QTextBrowser *fullViewText() const { return m_fullText; }
    QLabel *fullViewTitle() const { return m_fullTitle; }
    QBoxLayout *contentLayout() const { return m_content; }
    IconChangingButton *button(const QString &sourceText) const;

signals:
    void noteActionTriggered(MenuAction *action, qint64 id);
    void linkClicked(const QString &link);

public slots:
    void onNoteChanged(qint64 id, const QString &text);
    void onAddNoteClicked();
    void onDelNote(qint64 id);
    void onExpandNote(qint64 id);
    void onSyncNote(qint64 id);
    void onCloseFullView();
    void onTurnClicked();
    void onAddCatClicked();
    void onDelCatClicked();
    void onEditCatClicked();
    void onCurrentTabChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addPage(qint64 notebookId);
    void givePageWidgets(NotebookPage &page);
    void buildPage();
    void setTexts();
    void showLoading();
    void hideLoading();
    int noteIndex(qint64 id) const;
    int notebookIndex(qint64 id) const;
    int pageIndex(qint64 id) const;
    NotesListController *pageList(qint64 notebookId) const;
    void setCurrentPage(int index);
    static QString translated(const char *source);
    static QString newNoteTitle();

    NotesControllerSettings m_settings;
    IDocumentsStorageManager *m_documents = nullptr;
    ICategoriesStorageManager *m_categories = nullptr;
    QList<BaseCategoryDescr> m_notebooks;
    QList<BaseDocumentDescr> m_notes;
    QList<NoteData *> m_noteData;
    QList<NotebookPage> m_pages;
    qint64 m_currentId = -1;
    NotesListController *m_currentList = nullptr;
    QPointer<QTextBrowser> m_currentEditor;

    // The page may be deleted by whoever holds it; the pointers below are valid only while
    // it exists. The guard is of the base class, which the page still is while its children
    // go and report their last edits.
    QPointer<QWidget> m_page;
    QStackedWidget *m_stack = nullptr;
    QTabBar *m_tabBar = nullptr;
    QBoxLayout *m_content = nullptr;
    QStackedWidget *m_editorStack = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_loadingLabel = nullptr;
    QMovie *m_movie = nullptr;
    QLabel *m_fullTitle = nullptr;
    QTextBrowser *m_fullText = nullptr;
    QList<QPair<const char *, IconChangingButton *>> m_buttons;
};
