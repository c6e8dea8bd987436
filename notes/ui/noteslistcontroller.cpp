/*
 * Each note sits at one index across the id, descriptor and data lists, and its box and layout
 * item share that index while the widget exists. The widget is built from these lists on first
 * demand, so notes can be added before it, and the column can be rebuilt after the widget was
 * deleted from outside. Edits and requests leave through forwarded box signals; the storage is
 * only read here, for the sync state.
 */
#include "noteslistcontroller.h"

#include "basedata.h"
#include "basedocumentdescr.h"
#include "idocumentsstoragemanager.h"
#include "insertallowvboxlayout.h"
#include "manualshowinglayoutitem.h"
#include "menuaction.h"
#include "noteslistwidgetitem.h"
#include "notesresources.h"
#include "resizeeventfilter.h"
#include "searchlineedit.h"
#include "syncobject.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>

namespace {

// The list's widget, which tells the list before its boxes go: whoever deletes it (the list,
// or the page that holds it), the boxes report their last edits while being destroyed, and
// by then the list must no longer know them.
class NotesListWidget final : public QWidget
{
public:
    std::function<void()> beforeDestruction;
    ~NotesListWidget() override
    {
        if (beforeDestruction)
            beforeDestruction();
    }
};

} // namespace

NotesListController::NotesListController(const NotesListControllerSettings &settings,
                                         IDocumentsStorageManager *documents, QObject *parent)
    : QObject(parent), m_settings(settings), m_documents(documents)
{
    // The pictures below load from the module's resources, so registration has to come first.
    registerNotesResources();
    m_red = QPixmap(QStringLiteral(":/notes/red_led.png"))
                .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_green = QPixmap(QStringLiteral(":/notes/green_led.png"))
                  .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

NotesListController::~NotesListController()
{
    // Set before the widget goes: a receiver of those last edits may call back, and addNote(),
    // removeNote(), refreshNote() and showNote() then return at once.
    m_tearingDown = true;
    // The boxes report unsaved edits as they go (see NotesListWidget).
    delete m_widget.data();
    // Boxes read their note id from the descriptor while reporting, so the descriptors are freed
    // last. The note data is the caller's and is left alone.
    qDeleteAll(m_descrs);
}

QWidget *NotesListController::widget()
{
    if (!m_widget)
        buildWidget();
    return m_widget;
}

void NotesListController::buildWidget()
{
    deleteBoxes();
    auto *widget = new NotesListWidget;
    widget->beforeDestruction = [this] { forgetWidget(); };
    auto *layout = new QVBoxLayout(widget);
    m_search = new SearchLineEdit(true, false, widget);
    layout->addWidget(m_search, 0);
    m_scroll = new QScrollArea(widget);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area does not size the container: its width comes from onResized(), its height
    // from adjustSize() whenever boxes come, go or are filtered.
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);

    m_container = new QWidget;
    m_container->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    m_layout = new InsertAllowVBoxLayout(m_container);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(20);
    m_scroll->setWidget(m_container);

    auto *filter = new ResizeEventFilter(widget);
    m_scroll->installEventFilter(filter);
    connect(filter, &ResizeEventFilter::resized, this, &NotesListController::onResized);
    connect(m_search, &SearchLineEdit::search, this, &NotesListController::onSearchUpdated);
    connect(m_search, &SearchLineEdit::currentTextChanged, this,
            &NotesListController::onSearchUpdated);
    m_widget = widget;
    buildBoxes();
    onResized();
}

// Drops the pointers without deleting, as the widget destroys its children itself. The cleared
// container makes hasWidget() false while m_widget is still set.
void NotesListController::forgetWidget()
{
    m_boxes.clear();
    m_items.clear();
    m_search = nullptr;
    m_scroll = nullptr;
    m_container = nullptr;
    m_layout = nullptr;
}

void NotesListController::deleteBoxes()
{
    // Both lists are emptied before a box is deleted: a box with an unreported edit emits from its
    // destructor, and a receiver must not reach half-deleted boxes through box().
    QList<NotesListWidgetItem *> boxes;
    boxes.swap(m_boxes);
    const QList<ManualShowingLayoutItem *> items = m_items;
    m_items.clear();
    for (int i = 0; i < items.size(); ++i) {
        if (m_layout)
            m_layout->removeItem(items.at(i));
        delete items.at(i);
        delete boxes.value(i);
    }
}

void NotesListController::buildBoxes()
{
    deleteBoxes();
    for (int i = 0; i < m_ids.size(); ++i)
        insertBox(i);
}

void NotesListController::insertBox(int index)
{
    auto *box = new NotesListWidgetItem(m_descrs.at(index), m_data.at(index), m_settings,
                                        m_container);
    wireBox(box);
    auto *item = new ManualShowingLayoutItem(box);
    item->setInvalidateOnChange(false);
    item->setVisible(box->matches(searchText()));
    // Position 0 puts the newest on top, while the lists keep the order of adding: after notes 10,
    // 11 and 12 the layout reads 12, 11, 10 and m_boxes.at(0) is the box of 10.
    m_layout->insertItem(0, item);
    m_boxes.insert(index, box);
    m_items.insert(index, item);
    box->show();
    m_container->adjustSize();
}

void NotesListController::wireBox(NotesListWidgetItem *box)
{
    box->setLineWidth(1);
    updateSyncState(box);
    connect(box, &NotesListWidgetItem::linkClicked, this, &NotesListController::linkClicked);
    connect(box, &NotesListWidgetItem::delNote, this, &NotesListController::delNoteRequest);
    connect(box, &NotesListWidgetItem::expandNote, this, &NotesListController::expandNoteRequest);
    connect(box, &NotesListWidgetItem::textChanged, this, &NotesListController::noteChanged);
    connect(box, &NotesListWidgetItem::syncNote, this, &NotesListController::syncNote);
    connect(box, &NotesListWidgetItem::actionTriggered, this,
            &NotesListController::noteActionTriggered);
}

void NotesListController::updateSyncState(NotesListWidgetItem *box)
{
    if (!m_documents)
        return;
    SyncObject record;
    record.localId = box->noteId();
    // On a non-zero result the box keeps the picture it had.
    if (!m_documents->getSyncObjectByLocalId(record))
        return;
    // New wins over modified: a record with both isNewLocal and isModifiedLocalData gives green.
    // With none of these flags set, an empty pixmap clears an earlier state.
    if (record.isNewLocal || record.isNewServer)
        box->setSyncState(m_green);
    else if (record.isModifiedLocalDescr || record.isModifiedLocalData || record.isModifiedServer)
        box->setSyncState(m_red);
    else
        box->setSyncState(QPixmap());
}

QString NotesListController::searchText() const
{
    return m_search ? m_search->text() : QString();
}

void NotesListController::addNote(const BaseDocumentDescr &descr, NoteData *data)
{
    if (m_tearingDown)
        return;
    m_ids << descr.id;
    m_descrs << new BaseDocumentDescr(descr);
    m_data << data;
    if (hasWidget())
        insertBox(m_ids.size() - 1);
}

void NotesListController::removeNote(qint64 id)
{
    const int index = m_ids.indexOf(id);
    if (index < 0 || m_tearingDown)
        return;
    // The note leaves the lists before its box is deleted, so an edit reported from the box's
    // destructor reaches receivers when this list no longer contains the id.
    m_ids.removeAt(index);
    BaseDocumentDescr *descr = m_descrs.takeAt(index);
    m_data.removeAt(index);
    if (hasWidget() && index < m_boxes.size()) {
        NotesListWidgetItem *box = m_boxes.takeAt(index);
        ManualShowingLayoutItem *item = m_items.takeAt(index);
        m_layout->removeItem(item);
        delete item;
        delete box;
        m_container->adjustSize();
    }
    // After the box: it refers to the descriptor until it is gone.
    delete descr;
}

NotesListWidgetItem *NotesListController::box(qint64 id) const
{
    const int index = m_ids.indexOf(id);
    return index >= 0 ? m_boxes.value(index) : nullptr;
}

bool NotesListController::isBoxShown(qint64 id) const
{
    const int index = m_ids.indexOf(id);
    return index >= 0 && index < m_items.size() && m_items.at(index)->isShown();
}

void NotesListController::refreshNote(qint64 id)
{
    if (m_tearingDown || !hasWidget())
        return;
    NotesListWidgetItem *item = box(id);
    if (!item)
        return;
    // Reloads the box from the note data, replacing the text in the view, even an edit not yet
    // reported.
    item->update();
    updateSyncState(item);
}

void NotesListController::showNote(qint64 id)
{
    if (m_tearingDown || !hasWidget() || !m_ids.contains(id))
        return;
    // A box hidden by the search is not scrolled to, but the expansion is requested either way.
    NotesListWidgetItem *item = box(id);
    if (item && isBoxShown(id))
        m_scroll->ensureWidgetVisible(item, 50, 50);
    emit expandNoteRequest(id);
}

void NotesListController::onResized()
{
    if (!m_scroll || !m_container)
        return;
    // maximumViewportSize() leaves the scroll bars out of account, so the width does not jump when
    // the vertical one appears. A width of 400 gives a container of 385.
    m_container->setFixedWidth(m_scroll->maximumViewportSize().width() - 15);
}

void NotesListController::onSearchUpdated()
{
    const QString text = searchText();
    // Filtering only switches the layout items; the boxes stay, along with any edit in progress.
    for (int i = 0; i < m_boxes.size(); ++i)
        m_items.at(i)->setVisible(m_boxes.at(i)->matches(text));
    if (m_container)
        m_container->adjustSize();
}
