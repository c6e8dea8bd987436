// The buffer viewer offscreen over the local buffer's real storage stack from the storages
// factory: what it lists, what "Remove" deletes, the documents and files it follows, the open
// signal and the language change.

#include "bufferviewer.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "objectstree.h"
#include "readonlypath.h"
#include "testhome.h"
#include "testtypesconfig.h"
#include "treefixture.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"
#include "zadestoragesfactory.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Tests that need contents add them and then call makeViewer themselves, so a test decides what
// exists before construction and what arrives later as a change. Until that call m_viewer is null,
// and select and shown can't be used.
class TestBufferViewer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsTheBufferAtConstruction();
    void nothingSelectedRemovesNothing();
    void removeDeletesTheSelectedDocumentsOnly();
    void removedFilesLeaveTheTree();
    void refusedDeletionLeavesTheDocument();
    void followsCreatedAndChangedDocuments();
    void doubleClickOpensDocumentsOnly();
    void languageChangeRelabels();

private:
    BufferViewer *makeViewer();
    qint64 addDocument(const QString &title, QList<qint64> categories = {-1});
    qint64 addCategory(const QString &title);
    qint64 addFile(const QString &title, qint64 documentId);
    void select(const QStringList &titles);
    QString shown() const { return dump(*m_viewer->treeWidget()); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ZADEStoragesFactory> m_factory;
    std::unique_ptr<BufferViewer> m_viewer;
    // Borrowed from m_factory, so it dangles once cleanup resets the factory, until the next init
    // fetches it again.
    IDocumentsStorageManager *m_documents = nullptr;
};

void TestBufferViewer::init()
{
    // The translator is a process-wide singleton, so a locale set by languageChangeRelabels would
    // otherwise reach other tests.
    ZADEEditorTranslator::instance()->reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    ZADEAuth::resetInstance();
    ZADEAuth::instance().setUsersRoot(m_dir->filePath("users/"));
    m_factory = std::make_unique<ZADEStoragesFactory>(
        m_dir->filePath("settings/"), [](QObject *parent) { return new TestTypesConfig(parent); });
    m_documents = m_factory->bufferDocumentsManager();
    QVERIFY(m_documents);
}

void TestBufferViewer::cleanup()
{
    // Order matters: the viewer was given raw pointers to the factory and its managers, and the
    // factory's storages work on files under m_dir, so each goes before what it depends on.
    m_viewer.reset();
    m_factory.reset();
    ZADEAuth::resetInstance();
    m_dir.reset();
    ZADEEditorTranslator::instance()->reset();
}

BufferViewer *TestBufferViewer::makeViewer()
{
    ObjectsTreeSettings settings;
    settings.documentTypes = {0, 1, 7};
    settings.categoryTypes = {0, 2};
    // The host's own storages are replaced by the buffer's.
    settings.storages = m_factory->storages();
    m_viewer.reset(new BufferViewer(settings, m_factory.get()));
    m_viewer->resize(400, 600);
    m_viewer->show();
    QApplication::processEvents();
    return m_viewer.get();
}

qint64 TestBufferViewer::addDocument(const QString &title, QList<qint64> categories)
{
    BaseDocumentDescr d;
    d.title = title;
    d.type = 1;
    d.categories = categories;
    // addObject writes the new id into d; a refused insert becomes -1, which a test can tell by
    // checking that the id is at least 0.
    return m_documents->addObject(d) ? d.id : -1;
}

qint64 TestBufferViewer::addCategory(const QString &title)
{
    BaseCategoryDescr d;
    d.title = title;
    return m_factory->bufferCategoriesManager()->addObject(d) ? d.id : -1;
}

qint64 TestBufferViewer::addFile(const QString &title, qint64 documentId)
{
    BaseFileDescr d;
    d.title = title;
    d.documentId = documentId;
    return m_factory->bufferFilesManager()->addObject(d) ? d.id : -1;
}

// Replaces the selection with the items found by title, so titles within a test need to differ. A
// missing title fails the test, but QVERIFY2 returns from this helper alone and the caller's next
// lines still run.
void TestBufferViewer::select(const QStringList &titles)
{
    QTreeWidget *tree = m_viewer->treeWidget();
    tree->clearSelection();
    for (const QString &title : titles) {
        QTreeWidgetItem *item = findItem(*tree, title);
        QVERIFY2(item, qPrintable(title));
        item->setSelected(true);
    }
}

void TestBufferViewer::listsTheBufferAtConstruction()
{
    const qint64 cat = addCategory("Cat");
    // Alpha takes the default category list {-1} and Beta goes into Cat, so a document outside the
    // created category and one inside it must both be listed.
    QVERIFY(addDocument("Alpha") >= 0);
    QVERIFY(addDocument("Beta", {cat}) >= 0);
    // The user's own storage is closed while nobody is signed in; the viewer never looks there.
    makeViewer();
    QVERIFY(findItem(*m_viewer->treeWidget(), "Alpha"));
    QVERIFY(findItem(*m_viewer->treeWidget(), "Beta"));
    QVERIFY(findItem(*m_viewer->treeWidget(), "Cat"));
    QCOMPARE(m_viewer->objectsTree()->settings().storages.documentsManager, m_documents);
    QCOMPARE(m_viewer->objectsTree()->viewMode(), ObjectsSimpleTreeView);
    QCOMPARE(m_viewer->treeWidget()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(m_viewer->treeWidget()->isHeaderHidden());
    QCOMPARE(m_viewer->removeButton()->text(), QString("Remove"));
    // property() gives an invalid QVariant for a name that was never set, so this fails if the
    // property is missing as well as if it is false.
    QCOMPARE(m_viewer->removeButton()->property("styleExButton"), QVariant(true));
}

void TestBufferViewer::nothingSelectedRemovesNothing()
{
    addDocument("Alpha");
    makeViewer();
    const QString before = shown();
    QSignalSpy deleted(m_documents, &IDocumentsStorageManager::objectDeleted);
    m_viewer->treeWidget()->clearSelection();
    m_viewer->removeButton()->click();
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(shown(), before);
}

void TestBufferViewer::removeDeletesTheSelectedDocumentsOnly()
{
    const qint64 cat = addCategory("Cat");
    const qint64 alpha = addDocument("Alpha");
    const qint64 beta = addDocument("Beta");
    const qint64 gamma = addDocument("Gamma");
    makeViewer();
    // Cat is selected along with two documents to show that Remove passes over a category; Beta
    // stays unselected as the one document that must survive.
    select({"Alpha", "Gamma", "Cat"});
    m_viewer->removeButton()->click();
    QApplication::processEvents();
    QList<qint64> left;
    QVERIFY(m_documents->getObjectsIds(left));
    QCOMPARE(left, QList<qint64>{beta});
    // Starts as the opposite of the expected answer, so the check can't pass unless hasObject
    // writes the result.
    bool exists = false;
    QVERIFY(m_factory->bufferCategoriesManager()->hasObject(cat, exists));
    QVERIFY(exists);
    QVERIFY(!findItem(*m_viewer->treeWidget(), "Alpha"));
    QVERIFY(!findItem(*m_viewer->treeWidget(), "Gamma"));
    QVERIFY(findItem(*m_viewer->treeWidget(), "Beta"));
    QVERIFY(findItem(*m_viewer->treeWidget(), "Cat"));
    QVERIFY(!m_viewer->objectsTree()->documentNode(alpha));
    QVERIFY(!m_viewer->objectsTree()->documentNode(gamma));
}

void TestBufferViewer::removedFilesLeaveTheTree()
{
    const qint64 doc = addDocument("Holder");
    const qint64 file = addFile("picture.png", doc);
    QVERIFY(file >= 0);
    makeViewer();
    m_viewer->objectsTree()->expandAll();
    QVERIFY2(findItem(*m_viewer->treeWidget(), "picture.png"), qPrintable(shown()));
    select({"picture.png"});
    QList<qint64> files;
    m_viewer->objectsTree()->selectedFileIds(files);
    QCOMPARE(files, QList<qint64>{file});
    m_viewer->removeButton()->click();
    QApplication::processEvents();
    bool exists = true;
    QVERIFY(m_factory->bufferFilesManager()->hasObject(file, exists));
    QVERIFY(!exists);
    QVERIFY2(!findItem(*m_viewer->treeWidget(), "picture.png"), qPrintable(shown()));
    QVERIFY(!m_viewer->objectsTree()->fileNode(file));
    QVERIFY(findItem(*m_viewer->treeWidget(), "Holder"));
}

void TestBufferViewer::refusedDeletionLeavesTheDocument()
{
    addDocument("Alpha");
    addDocument("Beta");
    makeViewer();
    select({"Alpha"});
    {
        // The block limits the lock's lifetime: it has to end before the storage is read again and
        // before cleanup deletes the directory. If the lock can't take effect, isActive is false
        // and the test is skipped.
        ReadOnlyDatabaseFolder locked(m_dir->filePath("settings/buffer/Documents"));
        if (!locked.isActive())
            QSKIP("the buffer's database can't be made unwritable here");
        m_viewer->removeButton()->click();
        QApplication::processEvents();
    }
    QList<qint64> left;
    QVERIFY(m_documents->getObjectsIds(left));
    QCOMPARE(left.size(), 2);
    // The item must stay: the tree may drop a document once the storage has deleted it, not on the
    // click alone.
    QVERIFY(findItem(*m_viewer->treeWidget(), "Alpha"));
}

void TestBufferViewer::followsCreatedAndChangedDocuments()
{
    addDocument("Beta");
    makeViewer();
    // Added after the viewer exists, so its node can't come from the initial listing and must come
    // from following the storage.
    const qint64 alpha = addDocument("Alpha");
    QApplication::processEvents();
    QVERIFY(m_viewer->objectsTree()->documentNode(alpha));
    QVERIFY(findItem(*m_viewer->treeWidget(), "Alpha"));

    BaseDocumentDescr d;
    d.id = alpha;
    // Reads the full description first, because setObjectDescr takes the whole structure and a
    // fresh one would carry default type and categories.
    QVERIFY(m_documents->getObjectDescr(d));
    d.title = "Alpha renamed";
    QVERIFY(m_documents->setObjectDescr(d));
    QApplication::processEvents();
    QVERIFY(findItem(*m_viewer->treeWidget(), "Alpha renamed"));
    // Relies on findItem matching whole titles, as "Alpha" is also the start of "Alpha renamed".
    QVERIFY(!findItem(*m_viewer->treeWidget(), "Alpha"));
}

void TestBufferViewer::doubleClickOpensDocumentsOnly()
{
    addCategory("Cat");
    const qint64 alpha = addDocument("Alpha");
    makeViewer();
    QSignalSpy opened(m_viewer.get(), &BufferViewer::openDocument);
    QTreeWidget *tree = m_viewer->treeWidget();
    // Emitting the widget's signal by hand exercises the viewer's handler without having to work
    // out a mouse position.
    emit tree->itemDoubleClicked(findItem(*tree, "Cat"), 0);
    QCOMPARE(opened.count(), 0);
    emit tree->itemDoubleClicked(findItem(*tree, "Alpha"), 0);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toLongLong(), alpha);
}

void TestBufferViewer::languageChangeRelabels()
{
    makeViewer();
    ZADEEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers synchronously, so the label can be read at once. The locale is switched
    // beforehand because the text is looked up while the event is handled.
    QApplication::sendEvent(m_viewer.get(), &change);
    QCOMPARE(m_viewer->removeButton()->text(), QString("Удалить"));
}

LUMENHALL_TEST_MAIN(TestBufferViewer)
#include "tst_bufferviewer.moc"
