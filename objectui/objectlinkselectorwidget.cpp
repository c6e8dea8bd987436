/*
 * Turns the row picked in a tree of documents, categories and files into link text, and a given
 * link back into a selected row. The constructor builds the search box and the tree and ties the
 * tree to the storage managers, so changes there reach it while the widget exists. A selection
 * change runs onSelChanged, which writes the link; setLink goes the other way and then runs that
 * same method. The search object is shared with the tree, so a new search text must be followed by
 * a refilter.
 */
#include "objectlinkselectorwidget.h"

#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "localobjectlinks.h"
#include "objectlinkselector.h"
#include "objectssearch.h"
#include "objectssort.h"
#include "objectstree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

ObjectLinkSelectorWidget::ObjectLinkSelectorWidget(ObjectLinkSelector *selector,
                                                   const ObjectsTreeSettings &settings,
                                                   QWidget *parent)
    : SimpleLinkSelectorWidget(selector, false, QStringLiteral("Link to user's object"), parent)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Search: "), content));
    m_searchEdit = new QLineEdit(content);
    m_searchEdit->setProperty("styleExLineEdit", true);
    row->addWidget(m_searchEdit, 1);
    layout->addLayout(row);
    m_treeWidget = new QTreeWidget(content);
    m_treeWidget->setHeaderHidden(true);
    layout->addWidget(m_treeWidget, 1);
    setContentWidget(content);

    // The sorter and the search come first because the tree is constructed on both and keeps
    // working with the search object that onSearchTextChanged updates.
    m_sort = new ObjectsSort(this);
    m_search = new ObjectsSearch(settings.storages.typesConfig, this);
    m_tree = new ObjectsTree(m_search, m_sort, settings, this);
    m_tree->setViewMode(ObjectsSimpleTreeView);
    m_tree->setTreeWidgets(nullptr, m_treeWidget);
    connect(m_tree, &ObjectsTree::selectionChanged, this, &ObjectLinkSelectorWidget::onSelChanged);

    // A manager may be null when the storage set lacks that kind of object; its signals are then
    // left unconnected. The connections have m_tree as receiver, so Qt drops them when the tree is
    // deleted, even if the managers live on.
    const StoragesSet &storages = settings.storages;
    if (IDocumentsStorageManager *documents = storages.documentsManager) {
        connect(documents, &IDocumentsStorageManager::objectCreated, m_tree, &ObjectsTree::addDocument);
        connect(documents, &IDocumentsStorageManager::objectDescrChanged, m_tree,
                &ObjectsTree::documentChanged);
        connect(documents, &IDocumentsStorageManager::objectDeleted, m_tree, &ObjectsTree::delDocument);
    }
    if (ICategoriesStorageManager *categories = storages.categoriesManager) {
        connect(categories, &ICategoriesStorageManager::objectCreated, m_tree, &ObjectsTree::addCategory);
        connect(categories, &ICategoriesStorageManager::objectDescrChanged, m_tree,
                &ObjectsTree::categoryChanged);
        connect(categories, &ICategoriesStorageManager::objectDeleted, m_tree, &ObjectsTree::delCategory);
    }
    if (IFilesStorageManager *files = storages.filesManager) {
        connect(files, &IFilesStorageManager::objectCreated, m_tree, &ObjectsTree::addFile);
        connect(files, &IFilesStorageManager::objectDescrChanged, m_tree, &ObjectsTree::fileChanged);
        connect(files, &IFilesStorageManager::objectDeleted, m_tree, &ObjectsTree::delFile);
    }
    m_tree->rebuild();

    connect(m_searchEdit, &QLineEdit::textChanged, this, &ObjectLinkSelectorWidget::onSearchTextChanged);
}

// The tree goes before the widgets it fills, so that it never touches them half destroyed.
ObjectLinkSelectorWidget::~ObjectLinkSelectorWidget()
{
    delete m_tree;
    m_tree = nullptr;
}

void ObjectLinkSelectorWidget::onSearchTextChanged(const QString &text)
{
    // Cleared before the filter runs, so that a selection change raised by refilter can still put
    // a link in; clearing afterwards would wipe it.
    setLinkText(QString());
    m_search->setSearchText(text);
    m_tree->refilter(true);
}

void ObjectLinkSelectorWidget::setLink(const QString &link)
{
    if (!selector() || !selector()->acceptsLink(link))
        return;
    LocalObjectLinks::Kind kind;
    qint64 id = -1;
    // A link that does not parse or carries a negative id leaves both the selection and the
    // current text as they were.
    if (!LocalObjectLinks::parse(link, kind, id) || id < 0)
        return;
    switch (kind) {
    case LocalObjectLinks::Document:
        m_tree->showDocumentInPlace(id);
        break;
    case LocalObjectLinks::Category:
        m_tree->setCurrentCategory(id);
        break;
    case LocalObjectLinks::File:
        m_tree->showFileInPlace(id);
        break;
    }
    // Rewrites the text from what the tree really selected, so the comparison below shows whether
    // the object was reached. If document 12 is filtered out, the text is now empty or names
    // another row, and the given link is put back.
    onSelChanged();
    // An object the tree does not show (filtered out, or of a type it leaves out) is still
    // the user's object: the link stands as given.
    if (this->link() != link)
        setLinkText(link);
}

void ObjectLinkSelectorWidget::onSelChanged()
{
    if (!m_tree)
        return;
    // The first kind with a selected id wins, in the order document, category, file. Documents and
    // files use -1 for no selection; with none of the three, the link text is emptied.
    const qint64 document = m_tree->selectedDocumentId();
    if (document != -1) {
        setLinkText(LocalObjectLinks::link(LocalObjectLinks::Document, document));
        return;
    }
    const qint64 category = m_tree->selectedCategoryId();
    // Virtual categories (root, back, files, last opened) have negative ids.
    if (category >= 0) {
        setLinkText(LocalObjectLinks::link(LocalObjectLinks::Category, category));
        return;
    }
    const qint64 file = m_tree->selectedFileId();
    if (file != -1) {
        setLinkText(LocalObjectLinks::link(LocalObjectLinks::File, file));
        return;
    }
    setLinkText(QString());
}
