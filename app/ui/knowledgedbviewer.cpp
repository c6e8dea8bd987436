/*
 * Switches one widget between a list of databases and the tree of a single one. m_knowDbId says
 * which is current: -1 for the list, otherwise the id of the database whose storages the tree
 * reads. A double click asks the factory for those storages and hands them to the tree; the back
 * button, a change in the list storage or the factory's notice of destruction takes them away
 * again. Requests to open a document or to synchronise leave as signals that carry the database
 * id.
 */
#include "knowledgedbviewer.h"

#include "basecategorydescr.h"
#include "icategoriesstorage.h"
#include "istoragesfactory.h"
#include "objectssearch.h"
#include "objectssort.h"
#include "objectstree.h"
#include "zadeeditortranslator.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidget *newHeaderlessTree(const QString &name, QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    // One label gives one column; the header is hidden next, so its text never shows.
    tree->setHeaderLabels({QStringLiteral("1")});
    tree->header()->setVisible(false);
    return tree;
}

QPushButton *newButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    // The application style sheet styles these buttons by this property.
    button->setProperty("styleExButton", true);
    return button;
}

} // namespace

// A null factory also gives a null list storage: the page is then built with an empty list, and
// the slots that need either of them return early.
KnowledgeDbViewer::KnowledgeDbViewer(IStoragesFactory *factory,
                                     const ObjectsListControllerSettings &settings, QWidget *parent)
    : QWidget(parent), m_factory(factory), m_listStorage(factory ? factory->knowDbListStorage() : nullptr),
      m_settings(settings), m_sort(new ObjectsSort(this)), m_search(new ObjectsSearch(nullptr, this))
{
    // The tree shows no storage until a database is opened.
    m_settings.treeSettings.storages = StoragesSet();
    // The form comes first, because setTreeWidgets and the connections below use the widgets it
    // creates.
    buildForm();

    m_tree = new ObjectsTree(m_search, m_sort, m_settings.treeSettings, this);
    // The page has a categories panel and a documents panel, whatever the objects pane shows.
    m_tree->setViewMode(Objects2PanelView);
    m_tree->setTreeWidgets(m_catsTree, m_docsTree);

    connect(m_backBtn, &QPushButton::clicked, this, &KnowledgeDbViewer::onBackBtnClicked);
    connect(m_syncBtn, &QPushButton::clicked, this, &KnowledgeDbViewer::onSyncClicked);
    connect(m_delBtn, &QPushButton::clicked, this, &KnowledgeDbViewer::onDelClicked);
    connect(m_knowDbList, &QTreeWidget::itemDoubleClicked, this,
            &KnowledgeDbViewer::onKnowDbListDClicked);
    // All three changes lead to the same slot, which reads the whole list again instead of
    // patching single items.
    if (m_listStorage) {
        connect(m_listStorage, &ICategoriesStorage::objectCreated, this,
                &KnowledgeDbViewer::onKnowDbChanged);
        connect(m_listStorage, &ICategoriesStorage::objectDeleted, this,
                &KnowledgeDbViewer::onKnowDbChanged);
        connect(m_listStorage, &ICategoriesStorage::objectDescrChanged, this,
                &KnowledgeDbViewer::onKnowDbChanged);
    }
    if (m_factory) {
        // A change of user destroys every knowledge database's stack before the main window
        // gets to tell this page; the tree must not outlive the managers it reads.
        connect(m_factory, &IStoragesFactory::knowDbStoragesDestroying, this,
                &KnowledgeDbViewer::onKnowDbStoragesDestroying);
    }
    connect(m_tree, &ObjectsTree::documentOpened, this, &KnowledgeDbViewer::onDocumentOpenedFromTree);

    // The buttons were made without text and get their first labels here. No database is open yet,
    // so onKnowDbChanged skips its way back and just fills the list.
    retranslate();
    onKnowDbChanged();
}

KnowledgeDbViewer::~KnowledgeDbViewer()
{
    // The tree goes before its widgets, so it never follows one that is half destroyed.
    m_tree->setTreeWidgets(nullptr, nullptr);
    // The tree is also a child of this widget; deleting it here takes it off the list of children,
    // so the base destructor does not delete it again.
    delete m_tree;
}

QString KnowledgeDbViewer::translated(const char *text)
{
    return ZADEEditorTranslator::text("KnowledgeDbViewer", text);
}

// Builds a stack of two pages: the database list, then the buttons, the title and the two tree
// panels side by side. The widgets are parented within the page, so Qt deletes them with it.
void KnowledgeDbViewer::buildForm()
{
    setObjectName(QStringLiteral("KnowDbViewer"));
    setWindowTitle(QStringLiteral("Form"));
    resize(319, 510);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_contentSwitch = new QStackedWidget(this);
    m_contentSwitch->setObjectName(QStringLiteral("contentSwitch"));
    verticalLayout->addWidget(m_contentSwitch);

    m_knowDbListWidget = new QWidget(m_contentSwitch);
    m_knowDbListWidget->setObjectName(QStringLiteral("knowDbListWidget"));
    auto *verticalLayout2 = new QVBoxLayout(m_knowDbListWidget);
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_knowDbList = newHeaderlessTree(QStringLiteral("knowDbList"), m_knowDbListWidget);
    verticalLayout2->addWidget(m_knowDbList);
    m_contentSwitch->addWidget(m_knowDbListWidget);

    m_treeAndButtonWidget = new QWidget(m_contentSwitch);
    m_treeAndButtonWidget->setObjectName(QStringLiteral("treeAndButtonWidget"));
    auto *verticalLayout3 = new QVBoxLayout(m_treeAndButtonWidget);
    verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *buttons = new QWidget(m_treeAndButtonWidget);
    buttons->setObjectName(QStringLiteral("buttons"));
    auto *horizontalLayout2 = new QHBoxLayout(buttons);
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // The page's own layout already has margins; without this the button row would be inset a
    // second time.
    horizontalLayout2->setContentsMargins(0, 0, 0, 0);
    m_backBtn = newButton(QStringLiteral("backBtn"), buttons);
    m_syncBtn = newButton(QStringLiteral("syncBtn"), buttons);
    m_delBtn = newButton(QStringLiteral("delBtn"), buttons);
    horizontalLayout2->addWidget(m_backBtn);
    horizontalLayout2->addWidget(m_syncBtn);
    horizontalLayout2->addWidget(m_delBtn);
    verticalLayout3->addWidget(buttons);

    m_knowDbTitle = new QLabel(QStringLiteral("knowDbTitle"), m_treeAndButtonWidget);
    m_knowDbTitle->setObjectName(QStringLiteral("knowDbTitle"));
    // Titles are the users' own text: shown as typed, never read as markup.
    m_knowDbTitle->setTextFormat(Qt::PlainText);
    verticalLayout3->addWidget(m_knowDbTitle);

    auto *widget = new QWidget(m_treeAndButtonWidget);
    widget->setObjectName(QStringLiteral("widget"));
    auto *horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_catsTree = newHeaderlessTree(QStringLiteral("catsTree"), widget);
    m_docsTree = newHeaderlessTree(QStringLiteral("docsTree"), widget);
    horizontalLayout->addWidget(m_catsTree);
    horizontalLayout->addWidget(m_docsTree);
    verticalLayout3->addWidget(widget);
    m_contentSwitch->addWidget(m_treeAndButtonWidget);

    m_contentSwitch->setCurrentWidget(m_knowDbListWidget);
}

// Covers just the button labels: the list and the title hold the users' own texts, and the message
// boxes are translated when they are built.
void KnowledgeDbViewer::retranslate()
{
    m_backBtn->setText(translated("Select database"));
    m_syncBtn->setText(translated("Syncronize"));
    m_delBtn->setText(translated("Disconnect"));
}

void KnowledgeDbViewer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void KnowledgeDbViewer::onKnowDbChanged()
{
    // The open database may be the one that changed or went away, so it is closed first. A mere
    // change of description therefore also returns the user to the list.
    if (m_knowDbId != -1)
        onBackBtnClicked();
    // Cleared ahead of the early returns, so a null storage or a failed read leaves an empty list
    // and no stale entries.
    m_knowDbList->clear();
    if (!m_listStorage)
        return;
    QList<BaseCategoryDescr> databases;
    if (!m_listStorage->getObjects(databases)) {
        qDebug() << "KnowledgeDbViewer: can't read the knowledge databases list:"
                 << m_listStorage->lastError();
        return;
    }
    for (const BaseCategoryDescr &descr : qAsConst(databases)) {
        auto *item = new QTreeWidgetItem(m_knowDbList);
        item->setText(0, descr.title);
        // The id stays with the item, so two databases with the same title still open as
        // themselves; onKnowDbListDClicked reads it back.
        item->setData(0, Qt::UserRole, descr.id);
    }
}

// Also the common way to let go of a database, used by the list change, the disconnect and the
// destruction notice. With none open it sets the same empty values again.
void KnowledgeDbViewer::onBackBtnClicked()
{
    m_contentSwitch->setCurrentWidget(m_knowDbListWidget);
    // Reset before the tree is touched: a document signal raised while the tree changes is then
    // dropped by onDocumentOpenedFromTree.
    m_knowDbId = -1;
    m_settings.treeSettings.storages = StoragesSet();
    m_tree->setStorages(m_settings.treeSettings.storages, -1);
}

void KnowledgeDbViewer::onKnowDbListDClicked(QTreeWidgetItem *item)
{
    if (!item || !m_factory)
        return;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong();
    const StoragesSet storages = m_factory->knowDbStorages(id);
    // All three parts are required. If one is missing, the method returns before the page, the id
    // or the tree has changed.
    if (!storages.documentsManager || !storages.categoriesManager || !storages.typesConfig) {
        // An empty tree here would look like an empty database.
        const QString reason = m_factory->knowDbLastError();
        // Both values go into one arg() call, which fills the markers in a single pass, so a title
        // such as "Plan %2" appears as typed. Chained calls would put the reason inside the title
        // too.
        QMessageBox box(QMessageBox::Warning, translated("Knowledge database"),
                        translated("Can't open the knowledge database \"%1\": %2")
                            .arg(item->text(0), reason.isEmpty() ? translated("unknown error") : reason),
                        QMessageBox::Ok, this);
        // Under the default automatic format a title or reason that looks like markup would be
        // rendered instead of shown literally.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    m_contentSwitch->setCurrentWidget(m_treeAndButtonWidget);
    m_knowDbTitle->setText(item->text(0));
    // The id is set before the tree gets its storages, so a document signal raised during the
    // switch already carries the new database.
    m_knowDbId = id;
    m_settings.treeSettings.storages = storages;
    m_tree->setStorages(storages, id);
}

void KnowledgeDbViewer::onDocumentOpenedFromTree(qint64 id)
{
    if (m_knowDbId != -1)
        emit openDocument(id, m_knowDbId);
}

void KnowledgeDbViewer::onSyncClicked()
{
    if (m_knowDbId != -1) {
        // The synchronisation waits for the service in a local event loop, where anything may
        // happen to this page.
        QPointer<KnowledgeDbViewer> self(this);
        emit syncKnowDb(m_knowDbId);
        if (!self)
            return;
    }
    // Uses whatever storages the tree holds by now: if the database was closed during the
    // synchronisation, these are the empty ones.
    m_tree->rebuild();
}

void KnowledgeDbViewer::onDelClicked()
{
    // Copied because onBackBtnClicked resets the member: with database 7 open, id stays 7 for
    // deleteObject while m_knowDbId is already -1.
    const qint64 id = m_knowDbId;
    // Deleting the entry destroys the database's managers; the tree lets go of them first.
    onBackBtnClicked();
    if (id == -1 || !m_listStorage)
        return;
    // The database was closed before this attempt, so after a failure the user is on the list page
    // and has to open it again.
    if (!m_listStorage->deleteObject(id)) {
        QMessageBox box(QMessageBox::Warning, translated("Knowledge database"),
                        translated("Can't disconnect the knowledge database: %1")
                            .arg(m_listStorage->lastError()),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

void KnowledgeDbViewer::onKnowDbStoragesDestroying(qint64 id)
{
    // With database 3 open, a notice for 5 changes nothing and one for 3 empties the tree. This
    // has to run directly inside the signal; a queued call would wait for the event loop, too late
    // for the tree to let go first.
    if (id == m_knowDbId)
        onBackBtnClicked();
}
