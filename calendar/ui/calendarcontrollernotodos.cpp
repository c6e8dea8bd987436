/*
 * Keeps a calendar and a day's document list in step with the documents storage. Storage notices
 * update the tree, the m_documents map and the calendar's counts, then repaint the calendar and
 * refilter the list if the selected day is affected. Picking a date or a mode also ends in
 * refilter, which first gives the tree the changes held back in m_pendingTreeChanges. The widgets
 * are built on the first call of widget(); before that, notices still reach the tree and the map.
 * reloadDocuments starts both afresh.
 */
#include "calendarcontrollernotodos.h"

#include "actionbutton.h"
#include "calendartranslator.h"
#include "datedocfilter.h"
#include "idocumentsstoragemanager.h"
#include "istoragesfactory.h"
#include "itypesconfig.h"
#include "newobjectdialog.h"
#include "objectssort.h"
#include "objectstree.h"
#include "zadecalendarwidget.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString text(const char *source)
{
    return CalendarTranslator::text("CalendarControllerNoTodos", source);
}
}

// The tree, its filter and its sort exist from here on, without any widgets. No documents are read
// yet; that is left to reloadDocuments. Without a storages factory no notices are connected and
// the map stays empty.
CalendarControllerNoTodos::CalendarControllerNoTodos(const CalendarControllerSettings &settings,
                                                     QObject *parent)
    : ICalendarPage(parent), m_settings(settings)
{
    if (m_settings.storagesFactory)
        m_documentsManager = m_settings.storagesFactory->documentsManager();

    m_createDocAction = new QAction(this);
    m_createNoteAction = new QAction(this);
    m_viewInTreeAction = new QAction(this);
    // With no page yet, this names the three actions only.
    retranslate();

    // Works on a copy, so the settings kept in m_settings stay as they were handed over.
    ObjectsTreeSettings treeSettings = m_settings.treeSettings;
    treeSettings.maxLastOpened = 0;
    treeSettings.serverActionsVisible = false;
    treeSettings.menuActions.append(qMakePair(m_viewInTreeAction, int(MenuForDocuments)));
    m_filter = new DateDocFilter(this);
    m_sort = new ObjectsSort(this);
    m_tree = new ObjectsTree(m_filter, m_sort, treeSettings, this);
    m_tree->setViewMode(ObjectsSimpleTreeView);

    if (m_documentsManager) {
        connect(m_documentsManager, &IDocumentsStorageManager::objectCreated, this,
                &CalendarControllerNoTodos::onDocCreated);
        connect(m_documentsManager, &IDocumentsStorageManager::objectDeleted, this,
                &CalendarControllerNoTodos::onDocDeleted);
        connect(m_documentsManager, &IDocumentsStorageManager::objectDescrChanged, this,
                &CalendarControllerNoTodos::onDocChanged);
    }
    connect(m_createDocAction, &QAction::triggered, this,
            &CalendarControllerNoTodos::onCreateDocTriggered);
    connect(m_createNoteAction, &QAction::triggered, this,
            &CalendarControllerNoTodos::onCreateNoteTriggered);
    connect(m_viewInTreeAction, &QAction::triggered, this,
            &CalendarControllerNoTodos::onViewDocFromListTriggered);
}

CalendarControllerNoTodos::~CalendarControllerNoTodos()
{
    // The page has no parent until the main window takes it; one never taken goes with us.
    if (m_page && !m_page->parent())
        delete m_page;
}

// Builds the page on demand. The pointers to the widgets clear themselves when a parent deletes
// the page, so a later call builds a new one.
QWidget *CalendarControllerNoTodos::widget()
{
    if (!m_page)
        buildPage();
    return m_page;
}

ZADECalendarWidget *CalendarControllerNoTodos::calendarWidget() const
{
    return m_calendar;
}

QTreeWidget *CalendarControllerNoTodos::documentsList() const
{
    return m_list;
}

QLabel *CalendarControllerNoTodos::listTitle() const
{
    return m_listTitle;
}

// The position in this list is the mode number: 0 assigned, 1 created, 2 modified. The filter and
// the calendar use the same numbers, so the order must not change on its own.
QList<QPushButton *> CalendarControllerNoTodos::modeButtons() const
{
    return {m_assignedButton, m_createdButton, m_modifiedButton};
}

void CalendarControllerNoTodos::buildPage()
{
    m_page = new QWidget;
    auto *grid = new QGridLayout(m_page);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    auto *toolBar = new QWidget(m_page);
    auto *toolRows = new QVBoxLayout(toolBar);
    toolRows->setContentsMargins(0, 0, 0, 0);
    auto *actionsRow = new QHBoxLayout;
    actionsRow->addWidget(new ActionButton(m_createDocAction, toolBar));
    actionsRow->addWidget(new ActionButton(m_createNoteAction, toolBar));
    actionsRow->addStretch();
    auto *modesRow = new QHBoxLayout;
    m_highlightLabel = new QLabel(toolBar);
    modesRow->addWidget(m_highlightLabel);
    for (QPointer<QPushButton> *button : {&m_assignedButton, &m_createdButton, &m_modifiedButton}) {
        *button = new QPushButton(toolBar);
        (*button)->setCheckable(true);
        (*button)->setProperty("styleExButton", true);
        modesRow->addWidget(*button);
        connect(*button, &QPushButton::clicked, this, &CalendarControllerNoTodos::onModeBtnClicked);
    }
    // Matches the setHighlightMode(1) below; setChecked does not emit clicked, so the slot is not
    // run here.
    m_createdButton->setChecked(true);
    modesRow->addStretch();
    toolRows->addLayout(actionsRow);
    toolRows->addLayout(modesRow);
    // The calendar gets the address of the map, not a copy, so a later recount sees the documents
    // as they are then.
    m_calendar = new ZADECalendarWidget(&m_documents, m_page);
    left->addWidget(toolBar, 0);
    left->addWidget(m_calendar, 3);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    m_listTitle = new QLabel(m_page);
    m_listTitle->setProperty("styleExLabel", true);
    m_list = new QTreeWidget(m_page);
    m_list->setHeaderHidden(true);
    right->addWidget(m_listTitle);
    right->addWidget(m_list);
    // Until this call the tree has no list widget to show its documents in.
    m_tree->setTreeWidgets(nullptr, m_list);

    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);

    connect(m_calendar, &QCalendarWidget::clicked, this, &CalendarControllerNoTodos::onDateSelected);
    connect(m_tree, &ObjectsTree::documentOpened, this, &CalendarControllerNoTodos::openDocument);

    // The mode is set before retranslate and onDateSelected, since both the list title and the
    // filter read it from the calendar.
    m_calendar->setHighlightMode(1);
    retranslate();
    // A new calendar widget already has a date selected, so the list is filled without waiting for
    // a click.
    if (m_calendar->selectedDate().isValid())
        onDateSelected(m_calendar->selectedDate());
}

void CalendarControllerNoTodos::retranslate()
{
    m_createDocAction->setText(text("Create document"));
    m_createNoteAction->setText(text("Create note"));
    m_viewInTreeAction->setText(text("View in tree"));
    if (!m_page)
        return;
    m_highlightLabel->setText(text("Highlight: "));
    m_assignedButton->setText(text("Assigned docs"));
    m_createdButton->setText(text("Created docs"));
    m_modifiedButton->setText(text("Modified docs"));
    updateListTitle();
}

void CalendarControllerNoTodos::updateListTitle()
{
    if (!m_listTitle || !m_calendar)
        return;
    switch (m_calendar->highlightMode()) {
    case 1:
        m_listTitle->setText(text("This day created documents"));
        break;
    case 2:
        m_listTitle->setText(text("This day modified documents"));
        break;
    default:
        m_listTitle->setText(text("This day assigned documents"));
        break;
    }
}

// Rebuilds the tree and reads the map anew, then recounts the calendar's marks and filters for the
// date selected before. If the storage is absent or can't be read, the map ends up empty rather
// than partly filled.
void CalendarControllerNoTodos::reloadDocuments()
{
    // Notices that arrive during the reload are ignored while this is set. Held-back changes are
    // dropped too, as they belong to the tree before its rebuild.
    m_busy = true;
    m_pendingTreeChanges.clear();
    m_tree->rebuild();
    m_documents.clear();
    if (m_documentsManager && m_documentsManager->getObjectsMap(m_documents)) {
        for (auto it = m_documents.begin(); it != m_documents.end();) {
            if (isTodoList(it->type) && it->date1.isValid())
                it = m_documents.erase(it);
            else
                ++it;
        }
    } else {
        m_documents.clear();
    }
    if (m_calendar)
        m_calendar->recountMarks();
    m_busy = false;
    onDateSelected(m_selectedDate);
}

// A held-back change is newer than the tree's copy and therefore wins; comparing with the tree
// alone would judge the next change against an outdated state.
BaseDocumentDescr CalendarControllerNoTodos::treeDescr(qint64 id) const
{
    const auto it = m_pendingTreeChanges.constFind(id);
    return it != m_pendingTreeChanges.constEnd() ? *it : m_tree->documentDescr(id);
}

// Needs the calendar to exist, so callers check the page first. The held changes go to the tree
// before it is filtered, otherwise the new day's list would be chosen by old dates.
void CalendarControllerNoTodos::refilter(const QDate &date)
{
    const QMap<qint64, BaseDocumentDescr> pending = m_pendingTreeChanges;
    // Emptied before the loop, so treeDescr answers from the tree again while the changes are
    // handed over.
    m_pendingTreeChanges.clear();
    for (const BaseDocumentDescr &descr : pending)
        m_tree->documentChanged(descr);
    m_filter->mode = m_calendar->highlightMode();
    m_filter->date = date;
    m_tree->refilter(true);
}

// Judges by the filter's present mode and date, so it must be asked before refilter changes them.
// Before the first refilter the filter has no valid date and nothing is listed.
bool CalendarControllerNoTodos::isListed(const BaseDocumentDescr &descr)
{
    return descr.id >= 0 && m_filter->acceptsDocument(descr);
}

void CalendarControllerNoTodos::afterNotification(bool listed)
{
    if (!m_page)
        return;
    m_calendar->repaintCells();
    // Refiltering walks the whole tree; a document that neither was nor becomes one of the
    // day's leaves the list as it is.
    if (listed)
        refilter(m_selectedDate);
}

void CalendarControllerNoTodos::onDocCreated(const BaseDocumentDescr &descr)
{
    if (m_busy)
        return;
    // The list is the tree's, which follows the storage only through its host.
    const bool listed = isListed(descr);
    m_tree->addDocument(descr);
    if (!isTodoList(descr.type)) {
        // A repeated notice must not count the document twice.
        auto it = m_documents.find(descr.id);
        if (it != m_documents.end() && m_calendar)
            m_calendar->documentRemoved(*it);
        m_documents.insert(descr.id, descr);
        if (m_calendar)
            m_calendar->documentAdded(descr);
    }
    afterNotification(listed);
}

// The list is touched if the document was on it or is now. Example: in mode 2 with 3 May selected,
// a document last modified that day is edited on 5 May; the old state passes the filter and the
// new one doesn't, so the list is refiltered and loses it.
void CalendarControllerNoTodos::onDocChanged(const BaseDocumentDescr &descr)
{
    if (m_busy)
        return;
    // Taken before the tree is given the change, as the old state can't be had afterwards.
    const BaseDocumentDescr old = treeDescr(descr.id);
    const bool listed = isListed(old) || isListed(descr);
    // Placing a document anew walks the whole tree; one that stays off the day's list and
    // keeps its place waits for the next refilter.
    if (!listed && old.id == descr.id && old.parentId == descr.parentId
        && old.categories == descr.categories) {
        // A later change replaces an earlier one with the same id, so the tree gets just the
        // latest.
        m_pendingTreeChanges.insert(descr.id, descr);
    } else {
        // An older change left waiting would overwrite this one at the next refilter.
        m_pendingTreeChanges.remove(descr.id);
        m_tree->documentChanged(descr);
    }
    auto it = m_documents.find(descr.id);
    if (it != m_documents.end()) {
        // The counts are taken back with the stored copy, whose dates are the ones that were
        // counted; the new description may carry others.
        if (m_calendar)
            m_calendar->documentRemoved(*it);
        m_documents.erase(it);
    }
    if (!isTodoList(descr.type)) {
        m_documents.insert(descr.id, descr);
        if (m_calendar)
            m_calendar->documentAdded(descr);
    }
    afterNotification(listed);
}

void CalendarControllerNoTodos::onDocDeleted(qint64 id)
{
    if (m_busy)
        return;
    // Looked up before the deletion, while the tree can still tell whether the document was on the
    // list.
    const bool listed = isListed(treeDescr(id));
    // Otherwise the next refilter would hand the tree a change of a deleted document.
    m_pendingTreeChanges.remove(id);
    m_tree->delDocument(id);
    auto it = m_documents.find(id);
    if (it != m_documents.end()) {
        if (m_calendar)
            m_calendar->documentRemoved(*it);
        m_documents.erase(it);
    }
    afterNotification(listed);
}

// The date is remembered even when there is no page or the date is invalid, but the list is then
// left alone. An invalid date also keeps the two create actions from doing anything.
void CalendarControllerNoTodos::onDateSelected(const QDate &d)
{
    m_selectedDate = d;
    if (m_page && d.isValid())
        refilter(d);
}

// Makes the three buttons exclusive and takes the mode from the clicked one's position, so the
// third button gives mode 2. Clicking the active button would uncheck it; the loop checks it
// again.
void CalendarControllerNoTodos::onModeBtnClicked()
{
    auto *clicked = qobject_cast<QPushButton *>(sender());
    if (!m_page || !clicked)
        return;
    int mode = 1;
    const QList<QPushButton *> buttons = modeButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setChecked(buttons.at(i) == clicked);
        if (buttons.at(i) == clicked)
            mode = i;
    }
    // Comes first, because the title and the filter below take the mode from the calendar.
    m_calendar->setHighlightMode(mode);
    updateListTitle();
    refilter(m_selectedDate);
}

void CalendarControllerNoTodos::onCreateDocTriggered()
{
    if (!m_selectedDate.isValid() || !m_settings.storagesFactory)
        return;
    ITypesConfig *types = m_settings.storagesFactory->typesConfig();
    if (!types)
        return;
    NewObjectDialog dialog(types->creatableDocumentTypes(), types->creatableDocumentTypeNames(), {},
                           {}, false, m_page);
    // Goes on only with an accepted dialog, a document as the choice and a type that is not
    // negative.
    if (dialog.exec() != QDialog::Accepted || !dialog.isDocumentChosen()
        || dialog.selectedType() < 0)
        return;
    BaseDocumentDescr descr;
    descr.type = dialog.selectedType();
    // The selected day becomes date1, which is what mode 0 matches. Nothing is stored here; the
    // description leaves with the signal.
    descr.date1 = m_selectedDate;
    emit createDocument(descr, nullptr);
}

void CalendarControllerNoTodos::onCreateNoteTriggered()
{
    if (m_selectedDate.isValid())
        emit createNote(m_selectedDate);
}

void CalendarControllerNoTodos::onViewDocFromListTriggered()
{
    const qint64 id = m_tree->selectedDocumentId();
    // -1 stands for no selected document.
    if (id != -1)
        emit viewDocument(id);
}
