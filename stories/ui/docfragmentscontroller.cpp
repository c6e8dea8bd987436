/*
 * Keeps quotes and their categories in memory and shows those of one category in two linked lists,
 * a short one with check boxes and a full one with the texts. The buttons that add, edit, move or
 * delete write to the storage managers; the managers' signals then reach slots such as
 * onDocCreated(), which update the maps and lists and tell the pasters. A quote is filed under one
 * category, -1 meaning unsorted, and four maps have to agree on it. The text documents are owned
 * here and shared with the viewers, so deleteDocItem is emitted before a text is deleted.
 */
#include "docfragmentscontroller.h"

#include "docfragmentviewer.h"
#include "docfragmentviewerfull.h"
#include "documentpropertiesdialog.h"
#include "editordocument.h"
#include "editorsimplecontroller.h"
#include "iconchangingbutton.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "lxmlhtmldocument.h"
#include "storiesresources.h"
#include "storiestranslator.h"
#include "widthadjustingtreewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

namespace {

// Other kinds of objects can come through the same managers, so reload() asks for these numbers
// and the creation slots drop the rest.
constexpr qint64 quoteType = 14;
constexpr qint64 quoteCategoryType = 3;

QString tr2(const char *source)
{
    return StoriesTranslator::text("DocFragmentsController", source);
}

// Text dates go down to the second, so two quotes added within one second get the same title; the
// id, not the title, tells them apart.
QString nowTitle()
{
    return QDateTime::currentDateTime().toString(Qt::TextDate);
}

IconChangingButton *textButton(QWidget *parent)
{
    auto *button = new IconChangingButton(parent);
    button->setShowText(true);
    return button;
}

} // namespace

// Everything is wired before the first load. Without loadsAtStart the stored quotes do not appear
// until reload() is called.
DocFragmentsController::DocFragmentsController(const DocFragmentsControllerSettings &settings,
                                               QWidget *parent)
    : QWidget(parent), m_settings(settings)
{
    registerStoriesResources();
    // Both managers are used unchecked from here on, so a missing one ends the program.
    if (!m_settings.storages.documentsManager || !m_settings.storages.categoriesManager)
        qFatal("DocFragmentsController: Invalid storages");
    static const char *const defaultIcons[] = {":/stories/edit.png", ":/stories/delete.png",
                                               ":/stories/add.png", ":/stories/add.png"};
    // Callers may pass fewer than four icons or leave some null; after the loop all four slots are
    // filled, so the viewers' icons can be indexed without a check.
    m_settings.icons.resize(4);
    for (int i = 0; i < 4; ++i) {
        if (m_settings.icons[i].normal.isNull())
            m_settings.icons[i] = StatePixmaps(defaultIcons[i]);
    }

    auto *layout = new QVBoxLayout(this);
    auto *catRow = new QHBoxLayout;
    catRow->setContentsMargins(0, 0, 0, 0);
    m_addCatButton = textButton(this);
    m_delCatButton = textButton(this);
    m_editCatButton = textButton(this);
    m_categorySelector = new QComboBox(this);
    catRow->addWidget(m_addCatButton);
    catRow->addWidget(m_delCatButton);
    catRow->addWidget(m_editCatButton);
    catRow->addStretch();
    catRow->addWidget(m_categorySelector);

    auto *editorRow = new QHBoxLayout;
    editorRow->setContentsMargins(0, 0, 0, 0);
    m_inlineEditor = new EditorSimpleController(m_settings.editorSettings,
                                                m_settings.storages.imagesDatabase, this);
    m_addQuoteButton = textButton(this);
    editorRow->addWidget(m_inlineEditor, 1);
    editorRow->addWidget(m_addQuoteButton);

    auto *actionsRow = new QHBoxLayout;
    actionsRow->setContentsMargins(0, 0, 0, 0);
    m_delQuotesButton = textButton(this);
    m_moveQuotesButton = textButton(this);
    m_saveToDocButton = textButton(this);
    m_separateEditorButton = textButton(this);
    actionsRow->addWidget(m_delQuotesButton);
    actionsRow->addWidget(m_moveQuotesButton);
    actionsRow->addWidget(m_saveToDocButton);
    actionsRow->addStretch();
    actionsRow->addWidget(m_separateEditorButton);

    auto *listsRow = new QHBoxLayout;
    listsRow->setContentsMargins(0, 0, 0, 0);
    m_shortList = new WidthAdjustingTreeWidget(this);
    m_shortList->setColumnCount(2);
    m_shortList->setColumnFixedWidth(0, 40);
    m_shortList->header()->hide();
    m_fullList = new WidthAdjustingTreeWidget(this);
    m_fullList->header()->hide();
    listsRow->addWidget(m_shortList, 1);
    listsRow->addWidget(m_fullList, 4);

    layout->addLayout(catRow, 0);
    layout->addLayout(editorRow, 1);
    layout->addLayout(actionsRow, 0);
    layout->addLayout(listsRow, 3);

    // The separate editor stays above the story being read, so text can be copied across.
    m_editorDialog = new QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    auto *dialogLayout = new QVBoxLayout(m_editorDialog);
    m_dialogEditor = new EditorSimpleController(m_settings.editorSettings,
                                                m_settings.storages.imagesDatabase,
                                                m_editorDialog);
    m_dialogAddQuoteButton = textButton(m_editorDialog);
    dialogLayout->addWidget(m_dialogEditor, 1);
    dialogLayout->addWidget(m_dialogAddQuoteButton);

    IDocumentsStorageManager *documents = m_settings.storages.documentsManager;
    ICategoriesStorageManager *categories = m_settings.storages.categoriesManager;
    connect(documents, &IDocumentsStorageManager::objectCreated, this,
            &DocFragmentsController::onDocCreated);
    connect(documents, &IDocumentsStorageManager::objectDataChanged, this,
            &DocFragmentsController::onDocDataModified);
    connect(documents, &IDocumentsStorageManager::objectDescrChanged, this,
            &DocFragmentsController::onDocDescrModified);
    connect(documents, &IDocumentsStorageManager::objectDeleted, this,
            &DocFragmentsController::onDocDeleted);
    connect(categories, &ICategoriesStorageManager::objectCreated, this,
            &DocFragmentsController::onCatCreated);
    connect(categories, &ICategoriesStorageManager::objectDescrChanged, this,
            &DocFragmentsController::onCatModified);
    connect(categories, &ICategoriesStorageManager::objectDeleted, this,
            &DocFragmentsController::onCatDeleted);
    // The activated signal fires for the user's choices only, so setCurrentIndex() and refilling
    // the box in code do not run onCatActivated().
    connect(m_categorySelector, QOverload<int>::of(&QComboBox::activated), this,
            &DocFragmentsController::onCatActivated);
    connect(m_fullList, &QTreeWidget::itemSelectionChanged, this,
            &DocFragmentsController::onFullTreeSelChanged);
    connect(m_shortList, &QTreeWidget::itemSelectionChanged, this,
            &DocFragmentsController::onShortTreeSelChanged);
    connect(m_addQuoteButton, &QPushButton::clicked, this,
            &DocFragmentsController::onAddNewFragmentClicked);
    connect(m_dialogAddQuoteButton, &QPushButton::clicked, this,
            &DocFragmentsController::onAddNewFragmentFromDialogClicked);
    connect(m_addCatButton, &QPushButton::clicked, this, &DocFragmentsController::onAddCatClicked);
    connect(m_delCatButton, &QPushButton::clicked, this, &DocFragmentsController::onDelCatClicked);
    connect(m_editCatButton, &QPushButton::clicked, this,
            &DocFragmentsController::onEditCatClicked);
    connect(m_delQuotesButton, &QPushButton::clicked, this,
            &DocFragmentsController::onDelDocClicked);
    connect(m_moveQuotesButton, &QPushButton::clicked, this,
            &DocFragmentsController::onMoveDocClicked);
    connect(m_saveToDocButton, &QPushButton::clicked, this,
            &DocFragmentsController::onSaveAsHtmlDocClicked);
    connect(m_separateEditorButton, &QPushButton::clicked, m_editorDialog, &QDialog::show);

    retranslate();
    if (m_settings.loadsAtStart)
        reload();
}

DocFragmentsController::~DocFragmentsController()
{
    // Keeps the selection slots from running on lists that are being emptied.
    m_updating = true;
    m_shortList->clear();
    m_fullList->clear();
    // Pasters that outlive the page drop their views of the texts before the texts go.
    for (auto it = m_quotes.cbegin(); it != m_quotes.cend(); ++it)
        emit deleteDocItem(it.key());
    // The dialog has no parent, so nothing else deletes it.
    delete m_editorDialog;
    for (auto &texts : m_textByCategory)
        qDeleteAll(texts);
    qDeleteAll(m_categories);
}

void DocFragmentsController::retranslate()
{
    m_addCatButton->setButtonText(QStringLiteral("Add category"));
    m_delCatButton->setButtonText(QStringLiteral("Remove category"));
    m_editCatButton->setButtonText(QStringLiteral("Edit category"));
    m_addQuoteButton->setButtonText(QStringLiteral("Add new quote"));
    m_delQuotesButton->setButtonText(tr2("Remove selected quotes"));
    m_moveQuotesButton->setButtonText(tr2("Move selected quotes"));
    m_separateEditorButton->setButtonText(tr2("Separeted editor"));
    m_dialogAddQuoteButton->setButtonText(tr2("Add new quote"));
    m_saveToDocButton->setButtonText(tr2("Save to document"));
}

void DocFragmentsController::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// A category at index i sits in row i + 1 of the selector, because row 0 is the unsorted entry.
// The two have to change together.
int DocFragmentsController::categoryIndex(qint64 id) const
{
    for (int i = 0; i < m_categories.size(); ++i) {
        if (m_categories.at(i)->id == id)
            return i;
    }
    return -1;
}

// Only the first category counts. With {7, 9} and 7 unknown the quote is unsorted, even when 9 is
// known; an empty list and -1 lead there as well.
qint64 DocFragmentsController::quoteCategory(const BaseDocumentDescr &descr) const
{
    if (descr.categories.isEmpty())
        return -1;
    const qint64 first = descr.categories.first();
    if (first == -1 || categoryIndex(first) == -1)
        return -1;
    return first;
}

void DocFragmentsController::warn(const QString &text)
{
    QMessageBox::warning(this, tr2("warning!"), text);
}

// On failure html keeps its value, so callers can skip the quote or leave the old text standing.
bool DocFragmentsController::readQuoteHtml(const BaseDocumentDescr &descr, QByteArray &html)
{
    EditorDocument document;
    if (!m_settings.storages.documentsManager->getObjectData(descr, &document))
        return false;
    html = document.html;
    return true;
}

// Takes ownership of text. The category has to be known by now, or the quote lands in unsorted,
// and the id must not be filed yet, since the stored text pointer would be overwritten without
// being deleted.
void DocFragmentsController::fileQuote(const BaseDocumentDescr &descr, QTextDocument *text)
{
    const qint64 c = quoteCategory(descr);
    m_quotes[descr.id] = descr;
    m_quotesByCategory[c][descr.id] = descr;
    m_textByCategory[c][descr.id] = text;
    m_filedUnder[descr.id] = c;
}

// Empties lists, maps, selector and both editors, including text not yet added as a quote.
// m_currentCategory is left as it is; reload() resets it.
void DocFragmentsController::clear()
{
    m_updating = true;
    m_shortList->clear();
    m_fullList->clear();
    m_fullItems.clear();
    m_shortItems.clear();
    m_viewerItems.clear();
    m_checkItems.clear();
    m_updating = false;
    m_categorySelector->clear();
    // The pasters drop their views of the texts before the texts go.
    for (auto it = m_quotes.cbegin(); it != m_quotes.cend(); ++it)
        emit deleteDocItem(it.key());
    for (auto &texts : m_textByCategory)
        qDeleteAll(texts);
    qDeleteAll(m_categories);
    m_categories.clear();
    m_quotes.clear();
    m_quotesByCategory.clear();
    m_textByCategory.clear();
    m_filedUnder.clear();
    m_inlineEditor->clear();
    m_dialogEditor->clear();
    emit docsReloaded();
}

// Categories are loaded before quotes because fileQuote() looks them up; the other way round every
// quote would be unsorted. Listeners get docsReloaded twice, from clear() with nothing left and
// again when all is filed.
void DocFragmentsController::reload()
{
    clear();
    QList<BaseCategoryDescr> categories;
    m_settings.storages.categoriesManager->getObjectsByType(categories, quoteCategoryType);
    m_categorySelector->addItem(QStringLiteral("<Unsorted>"), qint64(-1));
    for (const BaseCategoryDescr &category : qAsConst(categories)) {
        m_categories.append(new BaseCategoryDescr(category));
        m_categorySelector->addItem(category.title, category.id);
    }
    QList<BaseDocumentDescr> documents;
    m_settings.storages.documentsManager->getObjectsByType(documents, quoteType);
    for (const BaseDocumentDescr &descr : qAsConst(documents)) {
        QByteArray html;
        // An unreadable quote is left out of the maps, so later signals about its data or deletion
        // are ignored.
        if (!readQuoteHtml(descr, html))
            continue;
        auto *text = new QTextDocument;
        text->setHtml(QString::fromUtf8(html));
        fileQuote(descr, text);
    }
    m_currentCategory = -1;
    renderList();
    emit docsReloaded();
}

// Rebuilds both lists from the maps, ordered by ascending id. The check boxes are new each time,
// so a rebuild loses the check marks.
void DocFragmentsController::renderList()
{
    m_updating = true;
    m_shortList->clear();
    m_fullList->clear();
    m_fullItems.clear();
    m_shortItems.clear();
    m_viewerItems.clear();
    m_checkItems.clear();
    m_updating = false;

    // A category that is gone falls back to unsorted; -1 itself has no entry in m_categories and
    // is therefore kept out of the lookup.
    if (m_currentCategory != -1 && categoryIndex(m_currentCategory) == -1) {
        m_categorySelector->setCurrentIndex(0);
        m_currentCategory = -1;
    }
    // constFind() does not create an entry for a category without quotes, as operator[] would;
    // such a category simply shows empty lists.
    const auto quotes = m_quotesByCategory.constFind(m_currentCategory);
    const auto texts = m_textByCategory.constFind(m_currentCategory);
    if (quotes == m_quotesByCategory.cend() || texts == m_textByCategory.cend())
        return;

    m_updating = true;
    for (auto it = quotes->cbegin(); it != quotes->cend(); ++it) {
        QTextDocument *text = texts->value(it.key());
        if (!text)
            continue;
        const qint64 id = it.key();
        auto *fullItem = new QTreeWidgetItem(m_fullList);
        // Both rows of a quote carry its id in column 0; the selection slots and selectedQuotes()
        // find their way by it.
        fullItem->setData(0, Qt::UserRole, id);
        auto *viewer = new DocFragmentViewerFull(m_settings.icons[0], m_settings.icons[1], id);
        // The viewer shares the text filed in the maps, so onDocDataModified() can change it
        // without a rebuild.
        viewer->viewer()->setDocument(text);
        viewer->setTitle(it->title);
        m_fullList->setItemWidget(fullItem, 0, viewer);
        m_fullItems[id] = fullItem;
        // Keyed by the inner viewer because that is the sender when focusCaptured arrives.
        m_viewerItems[viewer->viewer()] = fullItem;
        connect(viewer->viewer(), &DocFragmentViewer::focusCaptured, this,
                &DocFragmentsController::onDocFragmentViewerFocusCaptured);
        connect(viewer, &DocFragmentViewerFull::editProps, this,
                &DocFragmentsController::onEditDocProps);
        connect(viewer, &DocFragmentViewerFull::remove, this,
                &DocFragmentsController::onDelSingleDoc);

        auto *shortItem = new QTreeWidgetItem(m_shortList);
        shortItem->setData(0, Qt::UserRole, id);
        auto *box = new QCheckBox;
        box->setFocusPolicy(Qt::NoFocus);
        m_shortList->setItemWidget(shortItem, 0, box);
        shortItem->setText(1, it->title);
        m_shortItems[id] = shortItem;
        m_checkItems[box] = shortItem;
    }
    m_updating = false;
}

// Gives null for a quote outside the shown category, since only listed quotes have an entry in
// m_shortItems.
QCheckBox *DocFragmentsController::checkBoxOf(qint64 id) const
{
    QTreeWidgetItem *item = m_shortItems.value(id);
    return item ? qobject_cast<QCheckBox *>(m_shortList->itemWidget(item, 0)) : nullptr;
}

// Goes by the check boxes, not the highlighted rows, and so covers the shown category only. The
// ids come in list order, which sets the order of the texts in onSaveAsHtmlDocClicked().
QList<qint64> DocFragmentsController::selectedQuotes() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_shortList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_shortList->topLevelItem(i);
        auto *box = qobject_cast<QCheckBox *>(m_shortList->itemWidget(item, 0));
        if (box && box->isChecked())
            ids.append(item->data(0, Qt::UserRole).toLongLong());
    }
    return ids;
}

// Selects the row with the same id in the short list. m_updating is set meanwhile: otherwise the
// change there would run onShortTreeSelChanged(), which clears the selection the user has just
// made here.
void DocFragmentsController::onFullTreeSelChanged()
{
    if (m_updating)
        return;
    m_updating = true;
    m_shortList->clearSelection();
    const QList<QTreeWidgetItem *> selected = m_fullList->selectedItems();
    if (!selected.isEmpty()) {
        if (QTreeWidgetItem *item =
                m_shortItems.value(selected.first()->data(0, Qt::UserRole).toLongLong())) {
            item->setSelected(true);
            m_shortList->scrollToItem(item);
        }
    }
    m_updating = false;
}

// The mirror of onFullTreeSelChanged(); m_updating breaks the loop in the same way.
void DocFragmentsController::onShortTreeSelChanged()
{
    if (m_updating)
        return;
    m_updating = true;
    m_fullList->clearSelection();
    const QList<QTreeWidgetItem *> selected = m_shortList->selectedItems();
    if (!selected.isEmpty()) {
        if (QTreeWidgetItem *item =
                m_fullItems.value(selected.first()->data(0, Qt::UserRole).toLongLong())) {
            item->setSelected(true);
            m_fullList->scrollToItem(item);
        }
    }
    m_updating = false;
}

void DocFragmentsController::onDocFragmentViewerFocusCaptured()
{
    QTreeWidgetItem *item = m_viewerItems.value(qobject_cast<QTextEdit *>(sender()));
    if (!item)
        return;
    // Only the clearing is silent. setSelected() runs with m_updating false again, so that
    // onFullTreeSelChanged() follows and moves the short list to the same quote.
    m_updating = true;
    m_fullList->clearSelection();
    m_updating = false;
    item->setSelected(true);
}

void DocFragmentsController::onAddNewFragmentClicked()
{
    addFromEditor(m_inlineEditor);
}

void DocFragmentsController::onAddNewFragmentFromDialogClicked()
{
    addFromEditor(m_dialogEditor);
}

// Turns an editor's content into a quote of the shown category. The lists are not touched here;
// onDocCreated() and onDocDataModified() do that when the manager reports the change.
void DocFragmentsController::addFromEditor(EditorSimpleController *editor)
{
    EditorDocument document;
    editor->saveToDocument(document);
    LXmlHtmlDocument parsed;
    if (!parsed.parse(document.html))
        return;
    // Only the inside of the body is kept, so that quotes can be strung together into one story
    // later.
    document.html = parsed.bodyInnerHtml();

    IDocumentsStorageManager *documents = m_settings.storages.documentsManager;
    BaseDocumentDescr descr;
    descr.type = quoteType;
    descr.title = nowTitle();
    descr.categories = {m_currentCategory};
    // On any failure the text stays in the editor, so nothing the user wrote is lost.
    if (!documents->addObject(descr)) {
        warn(tr2("can't add document: ") + documents->lastError());
        return;
    }
    if (!documents->setObjectData(descr, &document)) {
        // Read before deleteObject(), which may replace the manager's last error.
        const QString error = documents->lastError();
        // A quote without its text would only show as an empty entry.
        documents->deleteObject(descr.id);
        warn(tr2("can't set document data: ") + error);
        return;
    }
    editor->resetModified();
    editor->clear();
}

// For callers with ready content: the type is forced to quote and a title filled in when empty,
// while the categories stay as the caller set them. data is not deleted here.
void DocFragmentsController::addDocFragment(BaseDocumentDescr &descr, BaseData *data)
{
    IDocumentsStorageManager *documents = m_settings.storages.documentsManager;
    descr.type = quoteType;
    if (descr.title.isEmpty())
        descr.title = nowTitle();
    if (!documents->addObject(descr)) {
        warn(tr2("can't add document: ") + documents->lastError());
        return;
    }
    if (!documents->setObjectData(descr, data))
        warn(tr2("can't set document data: ") + documents->lastError());
}

// Only writes to the storage; onCatCreated() adds the selector row. An empty title counts as
// cancelling.
void DocFragmentsController::onAddCatClicked()
{
    bool ok = false;
    const QString title = QInputDialog::getText(nullptr, tr2("Category title"), tr2("title"),
                                                QLineEdit::Normal, QString(), &ok);
    if (!ok || title.isEmpty())
        return;
    BaseCategoryDescr descr;
    descr.type = quoteCategoryType;
    descr.title = title;
    m_settings.storages.categoriesManager->addObject(descr);
}

// Unsorted is no stored category and cannot be edited. The descriptor is read again from the
// storage so that only its title changes.
void DocFragmentsController::onEditCatClicked()
{
    if (m_currentCategory == -1)
        return;
    ICategoriesStorageManager *categories = m_settings.storages.categoriesManager;
    BaseCategoryDescr descr;
    descr.id = m_currentCategory;
    if (!categories->getObjectDescr(descr))
        return;
    bool ok = false;
    const QString title = QInputDialog::getText(nullptr, tr2("Category title"), tr2("title"),
                                                QLineEdit::Normal, descr.title, &ok);
    if (!ok || title.isEmpty() || title == descr.title)
        return;
    descr.title = title;
    categories->setObjectDescr(descr);
}

void DocFragmentsController::onDelCatClicked()
{
    if (m_currentCategory == -1)
        return;
    if (QMessageBox::question(nullptr, tr2("Sure?"), tr2("Remove category?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // No quote is deleted here; onCatDeleted() files those of the category under unsorted.
    m_settings.storages.categoriesManager->deleteObject(m_currentCategory);
}

// An id already listed is ignored, or it would get two rows. The entry is appended to list and
// selector alike, which keeps index and row in step.
void DocFragmentsController::onCatCreated(const BaseCategoryDescr &descr)
{
    if (descr.type != quoteCategoryType || categoryIndex(descr.id) != -1)
        return;
    m_categories.append(new BaseCategoryDescr(descr));
    m_categorySelector->addItem(descr.title, descr.id);
    emit categoryAppeared(descr);
}

void DocFragmentsController::onCatModified(const BaseCategoryDescr &descr)
{
    const int i = categoryIndex(descr.id);
    if (i == -1)
        return;
    *m_categories[i] = descr;
    // Index 0 is row 1, after the unsorted entry.
    m_categorySelector->setItemText(i + 1, descr.title);
    emit categoryChanged(descr, i);
}

// The index is found first because it is also sent with categoryDeleted, when the entry is already
// gone. From takeAt() on, quoteCategory() sends quotes whose first category is this id to
// unsorted.
void DocFragmentsController::onCatDeleted(qint64 id)
{
    const int i = categoryIndex(id);
    if (i == -1)
        return;
    delete m_categories.takeAt(i);
    m_categorySelector->removeItem(i + 1);
    // Its quotes are unsorted now, as the next reload would list them; filing them there at
    // once keeps their later changes and deletion finding them.
    const QMap<qint64, BaseDocumentDescr> moved = m_quotesByCategory.take(id);
    const QMap<qint64, QTextDocument *> movedTexts = m_textByCategory.take(id);
    for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
        m_quotesByCategory[-1][it.key()] = it.value();
        m_filedUnder[it.key()] = -1;
    }
    for (auto it = movedTexts.cbegin(); it != movedTexts.cend(); ++it)
        m_textByCategory[-1][it.key()] = it.value();
    // A rebuild is needed when the deleted category was shown, or when unsorted was shown and has
    // just gained quotes; the lists of another category are unaffected.
    if (m_currentCategory == id || (m_currentCategory == -1 && !moved.isEmpty())) {
        m_currentCategory = -1;
        m_categorySelector->setCurrentIndex(0);
        renderList();
    }
    emit categoryDeleted(id, i);
}

// The row's data is the category id, -1 for the unsorted row; a negative index also gives -1.
void DocFragmentsController::onCatActivated(int index)
{
    m_currentCategory = index < 0 ? -1 : m_categorySelector->itemData(index).toLongLong();
    renderList();
}

void DocFragmentsController::onDocCreated(const BaseDocumentDescr &descr)
{
    // A quote already filed is ignored, so its text is not replaced while viewers use it.
    if (descr.type != quoteType || m_quotes.contains(descr.id))
        return;
    QByteArray html;
    if (!readQuoteHtml(descr, html))
        return;
    auto *text = new QTextDocument;
    text->setHtml(QString::fromUtf8(html));
    fileQuote(descr, text);
    const qint64 c = m_filedUnder.value(descr.id);
    if (c == m_currentCategory)
        renderList();
    emit docAppeared(descr, c);
}

// Replaces the content inside the same QTextDocument, so viewers sharing it follow and the lists
// with their check marks stay. If reading fails, the old text remains.
void DocFragmentsController::onDocDataModified(const BaseDocumentDescr &descr)
{
    if (!m_quotes.contains(descr.id))
        return;
    const qint64 c = m_filedUnder.value(descr.id);
    QTextDocument *text = m_textByCategory.value(c).value(descr.id);
    if (!text)
        return;
    QByteArray html;
    if (readQuoteHtml(descr, html))
        text->setHtml(QString::fromUtf8(html));
}

// Refiles the quote when its first category changed. Moving from 7 to 9 takes descriptor and text
// out of 7's maps, puts them under 9 and rebuilds the lists if either is shown.
void DocFragmentsController::onDocDescrModified(const BaseDocumentDescr &descr)
{
    if (descr.type != quoteType || !m_quotes.contains(descr.id))
        return;
    const qint64 old = m_filedUnder.value(descr.id);
    const qint64 c = quoteCategory(descr);
    m_quotes[descr.id] = descr;
    if (old != c) {
        m_quotesByCategory[old].remove(descr.id);
        if (QTextDocument *text = m_textByCategory[old].take(descr.id))
            m_textByCategory[c][descr.id] = text;
        m_filedUnder[descr.id] = c;
    }
    // Done without a move too, so that a new title reaches the lists.
    m_quotesByCategory[c][descr.id] = descr;
    if (m_currentCategory == c || m_currentCategory == old)
        renderList();
    emit docDescrChanged(descr, c, old);
}

void DocFragmentsController::onDocDeleted(qint64 id)
{
    if (!m_quotes.contains(id))
        return;
    // Read before m_filedUnder loses the entry; the maps and docDeleted need it.
    const qint64 c = m_filedUnder.value(id);
    // The row with its viewer goes before the text it shows. Deleting a selected row changes the
    // selection, hence m_updating.
    if (QTreeWidgetItem *item = m_fullItems.take(id)) {
        m_updating = true;
        delete item;
        m_updating = false;
    }
    emit deleteDocItem(id);
    m_quotesByCategory[c].remove(id);
    delete m_textByCategory[c].take(id);
    m_quotes.remove(id);
    m_filedUnder.remove(id);
    if (c == m_currentCategory)
        renderList();
    emit docDeleted(id, c);
}

// Only asks and deletes in the storage; onDocDeleted() clears the maps.
void DocFragmentsController::onDelSingleDoc(qint64 id)
{
    if (QMessageBox::question(nullptr, tr2("Sure?"), tr2("Deleted quote?"),
                              QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        m_settings.storages.documentsManager->deleteObject(id);
}

void DocFragmentsController::onDelDocClicked()
{
    // The ids are copied before the loop: each reported deletion makes onDocDeleted() rebuild the
    // list, and the new boxes are unchecked.
    const QList<qint64> ids = selectedQuotes();
    if (ids.isEmpty())
        return;
    if (QMessageBox::question(nullptr, tr2("Sure?"), tr2("Deleted quotes?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    for (qint64 id : ids)
        m_settings.storages.documentsManager->deleteObject(id);
}

// Works on a descriptor fresh from the storage; the changed properties come back through
// onDocDescrModified().
void DocFragmentsController::onEditDocProps(qint64 id)
{
    IDocumentsStorageManager *documents = m_settings.storages.documentsManager;
    BaseDocumentDescr descr;
    descr.id = id;
    if (!documents->getObjectDescr(descr))
        return;
    DocumentPropertiesDialog dialog(descr, nullptr, nullptr, nullptr, documents, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.saveToDescr(descr);
    documents->setObjectDescr(descr);
}

void DocFragmentsController::onMoveDocClicked()
{
    const QList<qint64> ids = selectedQuotes();
    if (ids.isEmpty())
        return;
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *selector = new QComboBox(&dialog);
    selector->addItem(QStringLiteral("<Unsorted>"), qint64(-1));
    for (const BaseCategoryDescr *category : qAsConst(m_categories))
        selector->addItem(category->title, category->id);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(selector);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const qint64 target = selector->currentData().toLongLong();
    IDocumentsStorageManager *documents = m_settings.storages.documentsManager;
    for (qint64 id : ids) {
        BaseDocumentDescr descr;
        descr.id = id;
        if (!documents->getObjectDescr(descr))
            continue;
        // The whole list is replaced, so a quote in {7, 9} moved to 3 ends as {3}; moving to
        // unsorted stores {-1}, which quoteCategory() reads as unsorted.
        descr.categories = {target};
        documents->setObjectDescr(descr);
    }
}

// Joins the checked quotes into one story and then deletes them. The story itself is made by
// whoever handles createStory.
void DocFragmentsController::onSaveAsHtmlDocClicked()
{
    const QList<qint64> ids = selectedQuotes();
    if (ids.isEmpty())
        return;
    IDocumentsStorageManager *documents = m_settings.storages.documentsManager;
    QByteArray html;
    for (qint64 id : ids) {
        BaseDocumentDescr descr;
        descr.id = id;
        QByteArray quote;
        if (documents->getObjectDescr(descr) && readQuoteHtml(descr, quote))
            html += quote;
    }
    BaseDocumentDescr story;
    story.type = 0;
    // The handler has to set story.id before emit returns, so a queued connection would not do; an
    // id still at -1 means no story was made and the quotes stay.
    emit createStory(story, html);
    if (story.id == -1)
        return;
    // The quotes go only when the story really holds them: a story whose content could not
    // be stored must not cost the user the quotes.
    BaseDocumentDescr stored;
    // Only the id is taken over, so the check rests on what the storage returns and not on what
    // the handler left in story.
    stored.id = story.id;
    EditorDocument content;
    if (!documents->getObjectDescr(stored) || !documents->getObjectData(stored, &content)
        || (!html.isEmpty() && content.html.isEmpty()))
        return;
    for (qint64 id : ids)
        documents->deleteObject(id);
}
