#include "notescontroller.h"

#include "basedata.h"
#include "icategoriesstoragemanager.h"
#include "iconchangingbutton.h"
#include "idocumentsstoragemanager.h"
#include "istoragesfactory.h"
#include "menuaction.h"
#include "noteslistcontroller.h"
#include "notesresources.h"
#include "notestranslator.h"
#include "objectssynchronizer.h"
#include "zadeauth.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBrowser>

namespace {

template <class Manager>
QString managerError(Manager *manager)
{
    if (!manager)
        return QString();
    // Plain reads go straight to the local storage and leave their reason there.
    const QString own = manager->lastError();
    return own.isEmpty() && manager->local() ? manager->local()->lastError() : own;
}

void warn(const QString &title, const QString &text, QWidget *parent = nullptr)
{
    QMessageBox::warning(parent, title, text);
}

const char *const buttonTexts[] = {"Add note book", "Del note book", "Edit note book",
                                   "Switch view",   "Add note",      "Close"};

} // namespace

NotesController::NotesController(const NotesControllerSettings &settings, QObject *parent)
    : INotesPage(parent), m_settings(settings)
{
    registerNotesResources();
    if (IStoragesFactory *factory = m_settings.listSettings.storagesFactory) {
        m_documents = factory->documentsManager();
        m_categories = factory->categoriesManager();
    }
    addPage(-1);
    setCurrentPage(0);
}

NotesController::~NotesController()
{
    // The lists' boxes store their last edits on the way out, while the data still exists.
    clear();
    delete m_page.data();
    qDeleteAll(m_noteData);
}

QString NotesController::translated(const char *source)
{
    return NotesTranslator::text("NotesController", source);
}

QString NotesController::newNoteTitle()
{
    return QDateTime::currentDateTime().toString(Qt::TextDate);
}

QString NotesController::noteText(qint64 id) const
{
    const int index = noteIndex(id);
    return index >= 0 ? m_noteData.at(index)->text : QString();
}

int NotesController::noteIndex(qint64 id) const
{
    for (int i = 0; i < m_notes.size(); ++i) {
        if (m_notes.at(i).id == id)
            return i;
    }
    return -1;
}

int NotesController::notebookIndex(qint64 id) const
{
    for (int i = 0; i < m_notebooks.size(); ++i) {
        if (m_notebooks.at(i).id == id)
            return i;
    }
    return -1;
}

int NotesController::pageIndex(qint64 id) const
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i).id == id)
            return i;
    }
    return -1;
}

NotesListController *NotesController::pageList(qint64 notebookId) const
{
    const int index = pageIndex(notebookId);
    return index >= 0 ? m_pages.at(index).list : nullptr;
}

int NotesController::currentView() const
{
    return m_page ? m_stack->currentIndex() : -1;
}

IconChangingButton *NotesController::button(const QString &sourceText) const
{
    for (const auto &entry : m_buttons) {
        if (QLatin1String(entry.first) == sourceText)
            return entry.second;
    }
    return nullptr;
}

void NotesController::addPage(qint64 notebookId)
{
    const int notebook = notebookIndex(notebookId);
    if (notebookId != -1 && notebook < 0)
        return;
    NotebookPage page;
    page.id = notebookId;
    page.title = notebookId == -1 ? translated("Miscelaneous") : m_notebooks.at(notebook).title;
    page.list = new NotesListController(m_settings.listSettings, m_documents, this);
    connect(page.list, &NotesListController::noteChanged, this, &NotesController::onNoteChanged);
    connect(page.list, &NotesListController::delNoteRequest, this, &NotesController::onDelNote);
    connect(page.list, &NotesListController::expandNoteRequest, this, &NotesController::onExpandNote);
    connect(page.list, &NotesListController::syncNote, this, &NotesController::onSyncNote);
    connect(page.list, &NotesListController::linkClicked, this, &NotesController::linkClicked);
    connect(page.list, &NotesListController::noteActionTriggered, this,
            &NotesController::noteActionTriggered);
    if (m_page)
        givePageWidgets(page);
    m_pages << page;
}

void NotesController::givePageWidgets(NotebookPage &page)
{
    auto *editor = new QTextBrowser;
    editor->setReadOnly(false);
    editor->setOpenLinks(false);
    editor->setOpenExternalLinks(false);
    // A note is plain text: a paste takes the clipboard's text, so what shows is what is kept.
    editor->setAcceptRichText(false);
    QFont f = editor->font();
    f.setPointSizeF(f.pointSizeF() + 6);
    editor->setFont(f);
    page.editor = editor;
    m_editorStack->addWidget(editor);
    m_listStack->addWidget(page.list->widget());
    const QSignalBlocker blocker(m_tabBar);
    const int tab = m_tabBar->addTab(page.title);
    m_tabBar->setTabData(tab, page.id);
}

QWidget *NotesController::widget()
{
    if (!m_page)
        buildPage();
    return m_page;
}

void NotesController::buildPage()
{
    auto *page = new QStackedWidget;
    m_page = page;
    m_stack = page;
    page->installEventFilter(this);
    m_buttons.clear();
    const auto makeButton = [this](const char *text, QWidget *parent) {
        auto *button = new IconChangingButton(parent);
        button->setProperty("styleExButton", true);
        m_buttons << qMakePair(text, button);
        return button;
    };

    // Main view.
    auto *main = new QWidget(page);
    auto *mainLayout = new QVBoxLayout(main);
    auto *tools = new QHBoxLayout;
    IconChangingButton *addBook = makeButton(buttonTexts[0], main);
    IconChangingButton *delBook = makeButton(buttonTexts[1], main);
    IconChangingButton *editBook = makeButton(buttonTexts[2], main);
    IconChangingButton *turn = makeButton(buttonTexts[3], main);
    tools->addWidget(addBook);
    tools->addWidget(delBook);
    tools->addWidget(editBook);
    tools->addStretch();
    tools->addWidget(turn);
    mainLayout->addLayout(tools);
    m_tabBar = new QTabBar(main);
    mainLayout->addWidget(m_tabBar);
    m_content = new QBoxLayout(QBoxLayout::TopToBottom);
    auto *editorArea = new QWidget(main);
    auto *editorLayout = new QVBoxLayout(editorArea);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    m_editorStack = new QStackedWidget(editorArea);
    editorLayout->addWidget(m_editorStack, 1);
    auto *addRow = new QHBoxLayout;
    IconChangingButton *addNote = makeButton(buttonTexts[4], editorArea);
    addRow->addWidget(addNote);
    addRow->addStretch();
    editorLayout->addLayout(addRow);
    m_content->addWidget(editorArea, 1);
    m_listStack = new QStackedWidget(main);
    m_content->addWidget(m_listStack, 3);
    mainLayout->addLayout(m_content, 1);
    page->addWidget(main);

    // Loading view.
    m_loadingLabel = new QLabel(page);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_movie = new QMovie(QStringLiteral(":/notes/loading.gif"), QByteArray(), m_loadingLabel);
    m_loadingLabel->setMovie(m_movie);
    page->addWidget(m_loadingLabel);

    // Full view.
    auto *full = new QWidget(page);
    auto *fullLayout = new QVBoxLayout(full);
    auto *fullRow = new QHBoxLayout;
    IconChangingButton *close = makeButton(buttonTexts[5], full);
    m_fullTitle = new QLabel(full);
    m_fullTitle->setProperty("styleExLabel", true);
    fullRow->addWidget(close);
    fullRow->addWidget(m_fullTitle, 1);
    fullLayout->addLayout(fullRow);
    m_fullText = new QTextBrowser(full);
    m_fullText->setReadOnly(false);
    m_fullText->setOpenLinks(false);
    m_fullText->setProperty("noteId", qint64(-1));
    fullLayout->addWidget(m_fullText, 1);
    page->addWidget(full);

    connect(addNote, &QPushButton::clicked, this, &NotesController::onAddNoteClicked);
    connect(close, &QPushButton::clicked, this, &NotesController::onCloseFullView);
    connect(turn, &QPushButton::clicked, this, &NotesController::onTurnClicked);
    connect(addBook, &QPushButton::clicked, this, &NotesController::onAddCatClicked);
    connect(delBook, &QPushButton::clicked, this, &NotesController::onDelCatClicked);
    connect(editBook, &QPushButton::clicked, this, &NotesController::onEditCatClicked);
    connect(m_tabBar, &QTabBar::currentChanged, this, &NotesController::onCurrentTabChanged);
    page->setCurrentIndex(MainView);

    for (NotebookPage &record : m_pages) {
        givePageWidgets(record);
        if (record.id == m_currentId) {
            m_currentEditor = record.editor;
            m_currentList = record.list;
        }
    }
    const int current = pageIndex(m_currentId);
    if (current >= 0) {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(current);
        m_editorStack->setCurrentWidget(m_pages.at(current).editor);
        m_listStack->setCurrentWidget(m_pages.at(current).list->widget());
    }
    setTexts();
}

void NotesController::setTexts()
{
    for (const auto &entry : qAsConst(m_buttons))
        entry.second->setButtonText(translated(entry.first));
}

bool NotesController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::LanguageChange) {
        setTexts();
        for (const NotebookPage &page : qAsConst(m_pages)) {
            if (page.list->hasWidget())
                QCoreApplication::postEvent(page.list->widget(), new QEvent(QEvent::LanguageChange));
        }
    }
    return QObject::eventFilter(watched, event);
}

void NotesController::showLoading()
{
    if (!m_page)
        return;
    m_movie->start();
    m_stack->setCurrentIndex(LoadingView);
}

void NotesController::hideLoading()
{
    if (!m_page)
        return;
    m_stack->setCurrentIndex(MainView);
    m_movie->stop();
}

void NotesController::setCurrentPage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    const NotebookPage &page = m_pages.at(index);
    m_currentId = page.id;
    m_currentList = page.list;
    m_currentEditor = page.editor;
    if (!m_page)
        return;
    if (m_tabBar->currentIndex() != index) {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(index);
    }
    if (page.editor)
        m_editorStack->setCurrentWidget(page.editor);
    m_listStack->setCurrentWidget(page.list->widget());
}

void NotesController::clear()
{
    // The records go first: a box that reports its last edit while its list is deleted must
    // find no list to refresh.
    QList<NotebookPage> pages;
    pages.swap(m_pages);
    m_currentList = nullptr;
    m_currentEditor = nullptr;
    for (NotebookPage &page : pages) {
        delete page.editor.data();
        delete page.list;
    }
    if (m_page) {
        const QSignalBlocker blocker(m_tabBar);
        while (m_tabBar->count() > 0)
            m_tabBar->removeTab(0);
    }
}

void NotesController::reload()
{
    QPointer<NotesController> self(this);
    showLoading();
    clear();
    qDeleteAll(m_noteData);
    m_noteData.clear();
    m_notes.clear();
    m_notebooks.clear();

    if (ZADEAuth::instance().isAuthorized() && m_documents && m_categories) {
        QList<BaseCategoryDescr> notebooks;
        QList<BaseDocumentDescr> notes;
        if (!m_categories->getObjectsByType(notebooks, notebookType)) {
            warn(translated("Manager error: "), managerError(m_categories));
        } else {
            m_notebooks = notebooks;
            if (!m_documents->getObjectsByType(notes, noteType)) {
                warn(translated("Manager error: "), managerError(m_documents));
            } else {
                for (const BaseDocumentDescr &note : qAsConst(notes)) {
                    auto *data = new NoteData;
                    // An unreadable note shows empty; it is written only when edited.
                    if (!m_documents->getObjectData(note, data))
                        data->text.clear();
                    m_notes << note;
                    m_noteData << data;
                }
            }
        }
    }
    if (!self)
        return;

    addPage(-1);
    for (const BaseCategoryDescr &notebook : qAsConst(m_notebooks))
        addPage(notebook.id);
    setCurrentPage(0);
    for (int i = 0; i < m_notes.size(); ++i) {
        const BaseDocumentDescr &note = m_notes.at(i);
        const qint64 last = note.categories.isEmpty() ? -1 : note.categories.last();
        NotesListController *list = notebookIndex(last) >= 0 ? pageList(last) : nullptr;
        if (!list)
            list = m_pages.first().list;
        list->addNote(note, m_noteData.at(i));
    }
    hideLoading();
}

void NotesController::createNote(BaseDocumentDescr &descr, const QString &text)
{
    descr.title = newNoteTitle();
    descr.categories = {-1};
    if (!m_documents)
        return;
    if (!m_documents->addObject(descr)) {
        warn(translated("manager error: "), managerError(m_documents));
        descr.id = -1;
        return;
    }
    auto *data = new NoteData(text);
    if (!m_documents->setObjectData(descr, data)) {
        // A note without its text would come back empty at the next start.
        const QString error = managerError(m_documents);
        if (!m_documents->deleteObject(descr.id))
            qWarning() << "NotesController: can't remove the half-made note" << descr.id
                       << m_documents->lastError();
        delete data;
        descr.id = -1;
        warn(translated("manager error: "), error);
        return;
    }
    m_notes << descr;
    m_noteData << data;
    if (!m_pages.isEmpty())
        m_pages.first().list->addNote(descr, data);
}

void NotesController::createNoteWithDialog(BaseDocumentDescr &descr)
{
    if (descr.type != noteType)
        return;
    bool ok = false;
    QPointer<NotesController> self(this);
    const QString text = QInputDialog::getMultiLineText(m_page, translated("text"), translated("text"), QString(), &ok);
    if (!self || !ok || text.isEmpty())
        return;
    createNote(descr, text);
}

void NotesController::onAddNoteClicked()
{
    QPointer<QTextBrowser> editor = m_currentEditor;
    if (!editor)
        return;
    const QString text = editor->toPlainText();
    if (text.isEmpty())
        return;
    showLoading();
    BaseDocumentDescr descr;
    descr.type = noteType;
    descr.title = newNoteTitle();
    descr.categories = {m_currentId};
    auto *data = new NoteData(text);
    bool ok = m_documents && m_documents->addObject(descr);
    if (ok && !m_documents->setObjectData(descr, data)) {
        const QString error = managerError(m_documents);
        if (!m_documents->deleteObject(descr.id))
            qWarning() << "NotesController: can't remove the half-made note" << descr.id
                       << m_documents->lastError();
        delete data;
        data = nullptr;
        ok = false;
        warn(translated("manager error: "), error);
    } else if (!ok) {
        delete data;
        data = nullptr;
        warn(translated("manager error: "), managerError(m_documents));
    }
    if (ok) {
        m_notes << descr;
        m_noteData << data;
        if (editor)
            editor->clear();
        if (m_currentList)
            m_currentList->addNote(descr, data);
    }
    hideLoading();
}

void NotesController::onNoteChanged(qint64 id, const QString &text)
{
    const int index = noteIndex(id);
    if (index < 0 || !m_documents)
        return;
    NoteData *data = m_noteData.at(index);
    if (data->text == text)
        return;
    data->text = text.isEmpty() ? QStringLiteral("#note#") : text;
    BaseDocumentDescr descr = m_notes.at(index);
    if (!m_documents->setObjectData(descr, data)) {
        warn(translated("Manager error: "), managerError(m_documents));
        return;
    }
    // A list being torn down (a reload, a clear, a notebook deletion) is no longer the
    // current one, so only a living list is refreshed.
    if (m_currentList && !m_currentList->isTearingDown())
        m_currentList->refreshNote(id);
}

void NotesController::onExpandNote(qint64 id)
{
    const int index = noteIndex(id);
    if (index < 0 || !m_page)
        return;
    m_fullText->setProperty("noteId", id);
    m_fullText->setPlainText(m_noteData.at(index)->text);
    m_fullTitle->setText(m_notes.at(index).title);
    m_movie->stop();
    m_stack->setCurrentIndex(FullView);
}

void NotesController::onCloseFullView()
{
    if (!m_page)
        return;
    const qint64 id = m_fullText->property("noteId").toLongLong();
    m_fullText->setProperty("noteId", qint64(-1));
    if (id != -1)
        onNoteChanged(id, m_fullText->toPlainText());
    if (m_page)
        m_stack->setCurrentIndex(MainView);
}

void NotesController::onDelNote(qint64 id)
{
    QPointer<NotesController> self(this);
    const auto answer = QMessageBox::question(m_page, translated("Are you sure?"), translated("Do you wan't delete notes?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (!self || answer != QMessageBox::Yes || !m_documents)
        return;
    showLoading();
    if (m_documents->deleteObject(id)) {
        const int index = noteIndex(id);
        // The note may stand on another page than the current one.
        for (const NotebookPage &page : qAsConst(m_pages))
            page.list->removeNote(id);
        if (index >= 0) {
            delete m_noteData.takeAt(index);
            m_notes.removeAt(index);
        }
    } else {
        warn(translated("manager error: "), managerError(m_documents));
    }
    hideLoading();
}

void NotesController::onSyncNote(qint64 id)
{
    if (!ZADEAuth::instance().isOnline()) {
        warn(translated("Warning!"), translated("Sync in offline isn't allowed"));
        return;
    }
    if (noteIndex(id) < 0 || !m_documents)
        return;
    QPointer<NotesController> self(this);
    showLoading();
    SyncObject record;
    record.localId = id;
    bool ok = m_documents->getSyncObjectByLocalId(record);
    QString error = ok ? QString() : managerError(m_documents);
    if (ok) {
        ObjectsSynchronizer<BaseDocumentDescr> synchronizer(m_documents);
        ok = synchronizer.checkSyncDbObject(record);
        if (!ok)
            error = synchronizer.lastError();
    }
    if (!self)
        return;
    if (ok) {
        BaseDocumentDescr descr;
        descr.id = id;
        ok = m_documents->getObjectDescr(descr);
        const int index = noteIndex(id);
        if (ok && index >= 0) {
            m_notes[index] = descr;
            if (m_currentList)
                m_currentList->refreshNote(id);
        } else if (!ok) {
            error = managerError(m_documents);
        }
    }
    if (!ok)
        warn(translated("manager error: "), error);
    hideLoading();
}

void NotesController::onAddCatClicked()
{
    if (!ZADEAuth::instance().isOnline()) {
        warn(translated("Warning"), translated("Can't add notebook in offline mode"));
        return;
    }
    QPointer<NotesController> self(this);
    bool accepted = false;
    const QString title = QInputDialog::getText(m_page, translated("Note book title"), translated("title"),
                                                QLineEdit::Normal, QString(), &accepted);
    if (!self || !accepted || title.isEmpty() || !m_categories)
        return;
    BaseCategoryDescr descr;
    descr.type = notebookType;
    descr.title = title;
    showLoading();
    bool ok = m_categories->addObject(descr);
    QString error;
    SyncObject record;
    if (ok) {
        record.localId = descr.id;
        ok = m_categories->getSyncObjectByLocalId(record);
    }
    if (!ok) {
        error = managerError(m_categories);
    } else {
        ObjectsSynchronizer<BaseCategoryDescr> synchronizer(m_categories);
        ok = synchronizer.uploadObject(record, true);
        if (!ok)
            error = synchronizer.lastError();
    }
    if (!self)
        return;
    if (ok) {
        ok = m_categories->getObjectDescr(descr);
        if (!ok)
            error = managerError(m_categories);
    }
    if (ok) {
        m_notebooks << descr;
        addPage(descr.id);
    } else {
        warn(translated("manager error: "), error);
    }
    hideLoading();
}

void NotesController::onEditCatClicked()
{
    if (!m_page || m_tabBar->currentIndex() < 0 || !m_categories)
        return;
    const int tab = m_tabBar->currentIndex();
    const qint64 id = m_tabBar->tabData(tab).toLongLong();
    const int index = notebookIndex(id);
    if (id == -1 || index < 0)
        return;
    QPointer<NotesController> self(this);
    bool accepted = false;
    const QString title = QInputDialog::getText(m_page, translated("Note book title"), translated("title: "),
                                                QLineEdit::Normal, m_notebooks.at(index).title,
                                                &accepted);
    if (!self || !accepted || title.isEmpty())
        return;
    BaseCategoryDescr descr = m_notebooks.at(index);
    descr.title = title;
    if (m_categories->setObjectDescr(descr))
        m_notebooks[index] = descr;
    else
        warn(translated("Warning!"), translated("Can't save category: ") + managerError(m_categories));
    const int page = pageIndex(id);
    if (page >= 0)
        m_pages[page].title = title;
    if (m_page && tab < m_tabBar->count())
        m_tabBar->setTabText(tab, title);
}

void NotesController::onDelCatClicked()
{
    if (!m_page || m_tabBar->currentIndex() < 0 || !m_categories || !m_documents)
        return;
    const qint64 id = m_tabBar->tabData(m_tabBar->currentIndex()).toLongLong();
    if (id == -1)
        return;
    QPointer<NotesController> self(this);
    const auto answer = QMessageBox::question(m_page, translated("Delete note book?"), translated("Delete note book?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (!self || answer != QMessageBox::Yes)
        return;
    clear();
    for (BaseDocumentDescr &note : m_notes) {
        if (!note.categories.contains(id))
            continue;
        BaseDocumentDescr changed = note;
        changed.categories.removeAll(id);
        if (m_documents->setObjectDescr(changed))
            note = changed;
        else
            warn(translated("Warning!"), translated("Can't save note: ") + managerError(m_documents));
    }
    if (!m_categories->deleteObject(id))
        warn(translated("Warning!"), translated("Can't delete category: ") + managerError(m_categories));
    reload();
}

void NotesController::onTurnClicked()
{
    if (!m_page)
        return;
    m_content->setDirection(m_content->direction() == QBoxLayout::TopToBottom
                                ? QBoxLayout::LeftToRight
                                : QBoxLayout::TopToBottom);
}

void NotesController::onCurrentTabChanged()
{
    if (!m_page || m_tabBar->currentIndex() < 0)
        return;
    const qint64 id = m_tabBar->tabData(m_tabBar->currentIndex()).toLongLong();
    const int index = pageIndex(id);
    setCurrentPage(index >= 0 ? index : 0);
}

void NotesController::showNote(qint64 id)
{
    const int index = noteIndex(id);
    if (index < 0)
        return;
    const BaseDocumentDescr &note = m_notes.at(index);
    const qint64 notebook = note.categories.isEmpty() ? -1 : note.categories.first();
    int page = pageIndex(notebook);
    // A first category that is no notebook: the page the note is listed on.
    for (int i = 0; page < 0 && i < m_pages.size(); ++i) {
        if (m_pages.at(i).list->noteIds().contains(id))
            page = i;
    }
    if (page < 0)
        return;
    setCurrentPage(page);
    m_pages.at(page).list->showNote(id);
    onExpandNote(id);
}
