// The dashboard editor over the storage-set fixture with the program's own types table: made,
// edited through the tree's context menu and its dialogs, saved, reopened and reloaded; reads
// and writes that fail; drops in the tree; a read-only editor.

#include "dialoganswerer.h"
#include "fsstoragesdatabase.h"
#include "grouppropertiesdialog.h"
#include "idocumentsstoragemanager.h"
#include "iotdevicescontroller.h"
#include "iotdocumentdata.h"
#include "iotdocumenteditor.h"
#include "iotdocumenteditoritem.h"
#include "iotdocumenteditoritemtoolbar.h"
#include "iotdocumenteditormodel.h"
#include "localdevicessource.h"
#include "managersfixture.h"
#include "ptyfirmware.h"
#include "moduledocuments.h"
#include "formsdatakind.h"
#include "sensorselectdialog.h"
#include "sensorviewconfigdialog.h"
#include "zadetypesconfig.h"

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace SensorStorageTypes;

namespace {

// Goes into every dashboard descriptor here: storeDashboard() stores under it and open() hands it
// to createEditor(), so both must use the same value. A descriptor with type 3 gets no editor at
// all.
const qint64 dashboardType = 16;
// One fixed device id for the sensor storages and for the firmware's configuration, so that the
// deviceId of an added item can be compared with a constant.
const QUuid lamp(QStringLiteral("{6a1f2c3d-0000-4000-8000-000000000001}"));

// Serves as the equality check for whole documents: two of them count as the same when toXml()
// gives the same bytes. This catches a change in any stored property without comparing field by
// field.
QByteArray xmlOf(const IotDocumentData &document)
{
    QByteArray out;
    document.toXml(out);
    return out;
}

// A file that can't be opened and an empty file both give an empty array, so a comparison proves
// something only when the expected bytes are not empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as a failure, because the number of bytes written is compared with the
// size. The file is closed when the function returns, so the content is on disk before the caller
// goes on.
bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Finds a stored document by its content, so the tests need not know how the storage names its
// files. The first match wins, so the bytes should be unique below the folder. Without a match the
// result is a null string.
QString fileHolding(const QString &folder, const QByteArray &bytes)
{
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (fileBytes(path) == bytes)
            return path;
    }
    return QString();
}

// root: A, B, C (labels) and G (a fixed group holding the label g1)
void fillDashboard(IotDocumentData &document)
{
    document.root.title = QStringLiteral("Board");
    for (const char *title : {"A", "B", "C"}) {
        // The items are created on the heap and handed over to the group by addItem(); nothing
        // here deletes them.
        auto *label = new IotDocumentDataItemLabel;
        label->title = QString::fromLatin1(title);
        document.root.addItem(label);
    }
    auto *fixed = new IotDocumentDataItemGroup;
    fixed->title = QStringLiteral("G");
    // Only in a fixed group can a child be dragged to a position, so G is the place for the tests
    // of moving and of numeric positions.
    fixed->layout = IotDocumentDataItemGroup::FIXED;
    auto *g1 = new IotDocumentDataItemLabel;
    g1->title = QStringLiteral("g1");
    // The tests on positions start from this rectangle, and readOnlyChangesNothing() compares with
    // it literally, so a change here must be made there too.
    g1->pos = QRect(10, 10, 60, 40);
    fixed->addItem(g1);
    document.root.addItem(fixed);
}

// Takes the direct children only: for the document of fillDashboard() it gives A, B, C, G and
// leaves out g1.
QStringList titles(const IotDocumentDataItemGroup &group)
{
    QStringList out;
    for (const IotDocumentDataItemBase *child : group.children())
        out << child->title;
    return out;
}

// The counterpart of titles() for the frames on the board. The titles are read through each
// frame's item, so equal lists show that frames and items exist in the same number and order.
QStringList frameTitles(const IotDocumentEditorItem *frame)
{
    QStringList out;
    for (const IotDocumentEditorItem *child : frame->children())
        out << child->item()->title;
    return out;
}

QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *a : actions)
        out << a->text();
    return out;
}

// The text must match exactly, including case. The first match is returned, or null when there is
// none, which trigger() turns into false.
QAction *entry(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *a : actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots: initTestCase() once at the start, init() and cleanup() around
// every test function and every data row. Each test therefore works on a new set of managers with
// nothing stored by the test before it.
class TestIotDocumentEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newDashboardOpensWithTheRootSelected();
    void addSaveAndReopen();
    void menuEntriesFollowTheItem();
    void removeAsksAndTakesTheFrameFirst();
    void dropsMoveItemsAndFrames();
    void failedReadsKeepWhatIsShown();
    void refusedWriteKeepsTheChanges();
    void viewsAskForAConfigurationOnlyWhereOneApplies();
    void backgroundImagesFromTheChooser_data();
    void backgroundImagesFromTheChooser();
    void positionsStayInsideTheGroup();
    void readOnlyChangesNothing();
    void deviceItemsFromTheFirmware();
    void groupSwitchedToFixedLetsFramesMove();

private:
    // Gives the id of the new document, or -1 when a step of storing it fails.
    qint64 storeDashboard(const IotDocumentData &document);
    // Gives null when no editor is made or the document does not open. The editor belongs to the
    // test object through m_editors, but a test may delete it earlier.
    IotDocumentEditor *open(qint64 id);
    // The item must come from this editor's own document(), because the rows are counted in the
    // tree that shows it.
    void select(IotDocumentEditor *editor, IotDocumentDataItemBase *item);
    // Runs the context menu entry at `path` ("add/label") for the selected item.
    bool trigger(IotDocumentEditor *editor, const QString &path);

    // The order of the members follows their dependencies: the managers use the table and the
    // controller uses the managers' storages. Destruction in reverse order, here and in cleanup(),
    // keeps each one alive as long as its user.
    std::unique_ptr<ZADETypesConfig> m_table;
    std::unique_ptr<ManagersFixture> m_managers;
    std::unique_ptr<IotDevicesController> m_iot;
    std::unique_ptr<DialogAnswerer> m_answers;
    // Guarded pointers, because some tests delete an editor themselves to check what closing it
    // stores. Such an entry turns null and the delete in cleanup() then does nothing.
    QList<QPointer<IotDocumentEditor>> m_editors;
    // Lives as long as the test object, not just for one test function, unlike the objects made in
    // init().
    QTemporaryDir m_storagesFolder;
};

void TestIotDocumentEditor::initTestCase()
{
    // Unregistering first makes the checked registration independent of anything registered
    // earlier in the process.
    unregisterModuleDocuments();
    QVERIFY(registerModuleDocuments());
}

void TestIotDocumentEditor::init()
{
    m_table = std::make_unique<ZADETypesConfig>();
    // The fixture keeps working with the table through a plain pointer, so the table has to be
    // made before it and released after it.
    m_managers = std::make_unique<ManagersFixture>(m_table.get());
    QVERIFY(m_managers->isReady());
    m_iot = std::make_unique<IotDevicesController>(m_managers->storages(), nullptr,
                                                   QList<ILinkSelector *>(), nullptr, nullptr);
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestIotDocumentEditor::cleanup()
{
    // The editors go first, while the controller and the storages still exist: an editor closed
    // with changes writes them to the storage.
    for (const QPointer<IotDocumentEditor> &editor : qAsConst(m_editors))
        delete editor.data();
    m_editors.clear();
    // Counted after the editors are gone, so that a dialog raised while one closes is noticed as
    // well. This is also what catches a dialog for which a test has queued no answer.
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    m_iot.reset();
    m_managers.reset();
    m_table.reset();
}

qint64 TestIotDocumentEditor::storeDashboard(const IotDocumentData &document)
{
    BaseDocumentDescr descr;
    descr.type = dashboardType;
    descr.title = QStringLiteral("Board");
    // The descriptor gets its id here, which is why the same object is used for writing the data
    // and for the returned id.
    if (!m_managers->documents.addObject(descr))
        return -1;
    // What is stored is a copy made by writing the document to XML and parsing it again. A
    // document its own parser refuses gives -1 instead of reaching the storage, and the caller's
    // document stays untouched.
    IotDocumentData copy;
    QByteArray xml;
    document.toXml(xml);
    if (!copy.parseXml(xml) || !m_managers->documents.setObjectData(descr, &copy))
        return -1;
    return descr.id;
}

IotDocumentEditor *TestIotDocumentEditor::open(qint64 id)
{
    BaseDocumentDescr descr;
    descr.id = id;
    descr.type = dashboardType;
    auto *editor = qobject_cast<IotDocumentEditor *>(m_iot->createEditor(descr, nullptr));
    if (!editor)
        return nullptr;
    // Noted before the document is opened, so that cleanup() also deletes an editor whose
    // openDocument() fails.
    m_editors << editor;
    // A fixed size and a visible window give the frames a definite geometry, which the tests that
    // send mouse events need.
    editor->resize(900, 600);
    editor->show();
    if (!editor->openDocument(id))
        return nullptr;
    return editor;
}

void TestIotDocumentEditor::select(IotDocumentEditor *editor, IotDocumentDataItemBase *item)
{
    QModelIndex index = editor->treeModel()->index(0, 0);
    QList<int> rows;
    // Climbs from the item to the root and puts each row in front, which leaves the path from the
    // top down. For g1 in G the rows are 3 and 0. The root has no parent group, so its list stays
    // empty and the index remains the top one.
    for (IotDocumentDataItemBase *i = item; i->parentGroup(); i = i->parentGroup())
        rows.prepend(i->parentGroup()->indexOf(i));
    for (int row : rows)
        index = editor->treeModel()->index(row, 0, index);
    editor->tree()->setCurrentIndex(index);
    // Current and selected are separate states in Qt, so the item is also selected explicitly, and
    // any earlier selection is dropped.
    editor->tree()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

bool TestIotDocumentEditor::trigger(IotDocumentEditor *editor, const QString &path)
{
    // "add/label" gives the two parts "add" and "label", while "remove" gives one part and is
    // looked up in the top menu only.
    const QStringList parts = path.split('/');
    QList<QAction *> actions = editor->contextMenuActions();
    QAction *action = entry(actions, parts.first());
    // Checked before going into the submenu, because the entries below a disabled one may still be
    // enabled themselves.
    if (action && !action->isEnabled())
        return false;
    // An entry without a submenu gives null here, so a wrong path ends in false and not in a
    // crash.
    if (action && parts.size() == 2)
        action = action->menu() ? entry(action->menu()->actions(), parts.last()) : nullptr;
    if (!action || !action->isEnabled())
        return false;
    // A handler may open a dialog and wait for it inside this call, so the answers have to be
    // queued beforehand. The true below only says that the entry ran: adding a group and
    // cancelling its dialog gives true as well.
    action->trigger();
    return true;
}

void TestIotDocumentEditor::newDashboardOpensWithTheRootSelected()
{
    BaseDocumentDescr other;
    other.type = 3;
    QVERIFY(!m_iot->createEditor(other, nullptr));

    const qint64 id = storeDashboard(IotDocumentData());
    QVERIFY(id >= 0);
    IotDocumentEditor *editor = open(id);
    QVERIFY(editor);
    QVERIFY(!editor->isModified());
    QTreeView *tree = editor->tree();
    QCOMPARE(editor->treeModel()->rowCount(), 1);
    const QModelIndex root = editor->treeModel()->index(0, 0);
    // The root is current and selected right after opening, so the menu has a target without a
    // click. Other tests rely on this when they trigger "add" without calling select() first.
    QCOMPARE(tree->currentIndex(), root);
    QVERIFY(tree->selectionModel()->isSelected(root));
    QVERIFY(tree->isExpanded(root));
    QVERIFY(editor->rootFrame());
    // Compared by address: the frame refers to the root inside the editor's document, not to a
    // copy of it.
    QCOMPARE(editor->rootFrame()->item(), &editor->document().root);
    QVERIFY(editor->rootFrame()->children().isEmpty());
    QVERIFY(editor->rootFrame()->isSelected());
}

void TestIotDocumentEditor::addSaveAndReopen()
{
    const qint64 id = storeDashboard(IotDocumentData());
    IotDocumentEditor *editor = open(id);
    QVERIFY(editor);
    // Nothing is selected by hand: the root is selected on opening and has to remain the target,
    // since the label, the text field and the group are all expected in it.
    QVERIFY(trigger(editor, "add/label"));
    QVERIFY(trigger(editor, "add/text field"));
    // Queued before the menu entry runs, because the dialog opens while the entry is being
    // handled.
    m_answers->handle([](QDialog *dialog) {
        auto *group = qobject_cast<GroupPropertiesDialog *>(dialog);
        QVERIFY(group);
        group->setLayoutCode(IotDocumentDataItemGroup::FIXED);
        dialog->accept();
    });
    QVERIFY(trigger(editor, "add/group"));
    QVERIFY(m_answers->waitUntilAnswered());
    // A cancelled group adds nothing.
    m_answers->handle([](QDialog *dialog) { dialog->reject(); });
    QVERIFY(trigger(editor, "add/group"));
    IotDocumentData &document = editor->document();
    // Two groups were asked for and one was cancelled, so a single "group" in the list shows that
    // cancelling leaves nothing behind.
    QCOMPARE(titles(document.root), (QStringList{"label", "text", "group"}));
    QCOMPARE(document.root.itemAt(2)->asGroup()->layout, IotDocumentDataItemGroup::FIXED);
    QCOMPARE(frameTitles(editor->rootFrame()), (QStringList{"label", "text", "group"}));
    QVERIFY(editor->isModified());

    // A title edited in the tree.
    const QModelIndex text = editor->treeModel()->index(1, 0, editor->treeModel()->index(0, 0));
    // Row 1 below the root is the text field. The edit goes through the model, as the tree's own
    // editor would do it, and has to reach both the item and the title bar of its frame.
    QVERIFY(editor->treeModel()->setData(text, QStringLiteral("notes"), Qt::EditRole));
    QCOMPARE(document.root.itemAt(1)->title, QStringLiteral("notes"));
    QCOMPARE(editor->rootFrame()->children().at(1)->titleBar()->text(), QStringLiteral("notes"));

    QVERIFY(editor->save());
    QVERIFY(!editor->isModified());
    const QByteArray saved = xmlOf(document);

    // Closing a changed editor stores its changes.
    select(editor, document.root.itemAt(0));
    QVERIFY(trigger(editor, "hide title"));
    QVERIFY(editor->isModified());
    const QByteArray changed = xmlOf(document);
    QVERIFY(changed != saved);
    // Deleted without save(), so a match with `changed` after reopening, and not with `saved`,
    // proves that closing wrote the document.
    delete editor;
    IotDocumentEditor *again = open(id);
    QVERIFY(again);
    QCOMPARE(xmlOf(again->document()), changed);
    QVERIFY(!again->document().root.itemAt(0)->showTitle);

    // A change stored elsewhere reaches the open editor.
    IotDocumentData elsewhere;
    fillDashboard(elsewhere);
    // The descriptor of the open editor is reused, so the write replaces the very document it is
    // showing.
    BaseDocumentDescr descr = again->descr();
    QVERIFY(m_managers->documents.setObjectData(descr, &elsewhere));
    // Called directly in place of a notification. True means the reload succeeded, and the editor
    // counts as unmodified afterwards because it shows what is stored.
    QVERIFY(again->onDocDataChanged());
    QCOMPARE(titles(again->document().root), (QStringList{"A", "B", "C", "G"}));
    QCOMPARE(frameTitles(again->rootFrame()), (QStringList{"A", "B", "C", "G"}));
    QVERIFY(!again->isModified());
}

void TestIotDocumentEditor::menuEntriesFollowTheItem()
{
    IotDocumentData document;
    fillDashboard(document);
    // A grid group is added next to the fixed one, because the position entries offered for a
    // child depend on the layout of its parent.
    auto *grid = new IotDocumentDataItemGroup;
    grid->title = QStringLiteral("grid");
    grid->layout = IotDocumentDataItemGroup::GRID;
    auto *cell = new IotDocumentDataItemText;
    cell->title = QStringLiteral("cell");
    grid->addItem(cell);
    document.root.addItem(grid);
    IotDocumentEditor *editor = open(storeDashboard(document));
    QVERIFY(editor);
    IotDocumentData &shown = editor->document();

    // The root: no removal, no positions.
    QCOMPARE(texts(editor->contextMenuActions()), (QStringList{"hide title", "add", "edit group layout"}));
    select(editor, shown.root.itemAt(3));
    QCOMPARE(texts(editor->contextMenuActions()),
             (QStringList{"hide title", "remove", "add", "edit group layout", "set background image",
                          "remove background image", "set group fixed size"}));
    // A fixed group with a background image has the image's size.
    shown.root.itemAt(3)->asGroup()->bgImage = QImage(40, 30, QImage::Format_RGB32);
    QVERIFY(!texts(editor->contextMenuActions()).contains("set group fixed size"));
    select(editor, shown.root.itemAt(3)->asGroup()->itemAt(0));
    QCOMPARE(texts(editor->contextMenuActions()),
             (QStringList{"hide title", "remove", "edit position", "edit position manually"}));
    // A cell in a grid has a position that can be typed in but not dragged, so "edit position" is
    // missing here while g1 in the fixed group has it.
    select(editor, shown.root.itemAt(4)->asGroup()->itemAt(0));
    QCOMPARE(texts(editor->contextMenuActions()),
             (QStringList{"hide title", "remove", "edit position manually"}));

    // Nothing selected: no menu and the handlers do nothing.
    editor->tree()->selectionModel()->clearSelection();
    QVERIFY(editor->contextMenuActions().isEmpty());
    editor->onTreeContextMenuRequested(QPoint(5, 5));
    // The handler is called directly because an empty menu offers no entry to trigger.
    editor->onRemoveItemTriggered();
    QVERIFY(!editor->isModified());
}

void TestIotDocumentEditor::removeAsksAndTakesTheFrameFirst()
{
    IotDocumentData document;
    fillDashboard(document);
    IotDocumentEditor *editor = open(storeDashboard(document));
    QVERIFY(editor);
    IotDocumentData &shown = editor->document();
    IotDocumentDataItemGroup *fixed = shown.root.itemAt(3)->asGroup();
    // Guarded pointers turn null when the frames are destroyed. That is the only way to check for
    // their deletion later, when the items that pointed to them are gone as well.
    QPointer<IotDocumentEditorItem> frame = fixed->editorItem;
    QPointer<IotDocumentEditorItem> childFrame = fixed->itemAt(0)->editorItem;
    QVERIFY(frame && childFrame);

    select(editor, fixed);
    // The refusal comes first and must leave the item, its frame and the modified state as they
    // were, so that the removal below starts from the same document.
    m_answers->pressButton(QMessageBox::No);
    QVERIFY(trigger(editor, "remove"));
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("sure?"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("remove item?"));
    QCOMPARE(shown.root.childCount(), 4);
    QVERIFY(frame);
    QVERIFY(!editor->isModified());

    // The frame and its children's frames are gone, with the item and its children.
    m_answers->pressButton(QMessageBox::Yes);
    QVERIFY(trigger(editor, "remove"));
    // `fixed` must not be used from here on, as its item has been removed; the remaining checks go
    // through the root.
    QVERIFY(!frame && !childFrame);
    QCOMPARE(titles(shown.root), (QStringList{"A", "B", "C"}));
    QCOMPARE(frameTitles(editor->rootFrame()), (QStringList{"A", "B", "C"}));
    QCOMPARE(editor->treeModel()->rowCount(editor->treeModel()->index(0, 0)), 3);
    QVERIFY(editor->isModified());
}

void TestIotDocumentEditor::dropsMoveItemsAndFrames()
{
    IotDocumentData document;
    fillDashboard(document);
    IotDocumentEditor *editor = open(storeDashboard(document));
    QVERIFY(editor);
    IotDocumentData &shown = editor->document();
    IotDocumentEditorModel *model = editor->treeModel();
    const QModelIndex root = model->index(0, 0);

    // The first of A, B, C, G dragged to the end.
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0, root)}));
    // The row counts the places before the dragged item is taken out: with A, B, C, G at 0 to 3,
    // row 4 is the end. Once A has left its place it ends up at row 3.
    QVERIFY(model->dropMimeData(data.get(), Qt::MoveAction, 4, 0, root));
    QCOMPARE(titles(shown.root), (QStringList{"B", "C", "G", "A"}));
    QCOMPARE(frameTitles(editor->rootFrame()), (QStringList{"B", "C", "G", "A"}));
    QVERIFY(editor->isModified());

    // Into the fixed group, onto the group itself.
    const QModelIndex rootNow = model->index(0, 0);
    data.reset(model->mimeData({model->index(0, 0, rootNow)}));
    // Row -1 means a drop onto the parent item itself. The order is B, C, G, A now, so the parent
    // at row 2 is G, and B is appended behind g1.
    QVERIFY(model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, model->index(2, 0, rootNow)));
    // Taking B out of the root moves G from row 2 to row 1.
    IotDocumentDataItemGroup *fixed = shown.root.itemAt(1)->asGroup();
    QVERIFY(fixed);
    QCOMPARE(titles(*fixed), (QStringList{"g1", "B"}));
    QCOMPARE(frameTitles(fixed->editorItem), (QStringList{"g1", "B"}));

    // A group into its own child is refused item by item; another editor's drag is refused.
    IotDocumentData otherDoc;
    fillDashboard(otherDoc);
    IotDocumentEditor *other = open(storeDashboard(otherDoc));
    QVERIFY(other);
    const QByteArray before = xmlOf(shown);
    std::unique_ptr<QMimeData> foreign(
        other->treeModel()->mimeData({other->treeModel()->index(0, 0, other->treeModel()->index(0, 0))}));
    // Has to stand before the drop. It hides the expected message and also makes the test fail if
    // the message does not come.
    QTest::ignoreMessage(QtDebugMsg, "not an internal move");
    QVERIFY(!model->dropMimeData(foreign.get(), Qt::MoveAction, 0, 0, model->index(0, 0)));
    QCOMPARE(xmlOf(shown), before);
    QCOMPARE(titles(otherDoc.root), titles(other->document().root));
}

void TestIotDocumentEditor::failedReadsKeepWhatIsShown()
{
    IotDocumentData document;
    fillDashboard(document);
    const qint64 id = storeDashboard(document);
    IotDocumentEditor *editor = open(id);
    QVERIFY(editor);
    const QByteArray shownBefore = xmlOf(editor->document());
    // The file is found by comparing it with the editor's XML, so this depends on the storage
    // keeping exactly those bytes.
    const QString path = fileHolding(m_managers->localPath(QStringLiteral("Documents")), shownBefore);
    QVERIFY(!path.isEmpty());

    // A stored dashboard that no longer reads: the reload fails, the view and data stay, and
    // nothing of it is stored back.
    const QByteArray broken = "<iot_document><group layout=\"vert\" pos=\"0|0|1|1\"><label pos=\"x\"/>"
                              "</group></iot_document>";
    QVERIFY(writeFileBytes(path, broken));
    QVERIFY(!editor->onDocDataChanged());
    QCOMPARE(xmlOf(editor->document()), shownBefore);
    QCOMPARE(frameTitles(editor->rootFrame()), (QStringList{"A", "B", "C", "G"}));
    // With no changes save() succeeds without writing. A write here would replace the broken file
    // with the document still on show, which the next check would reveal.
    QVERIFY(editor->save());
    QCOMPARE(fileBytes(path), broken);

    // Such a dashboard does not open, and its file is untouched.
    BaseDocumentDescr descr;
    descr.id = id;
    descr.type = dashboardType;
    // Made without open(), which would return null on the failure and leave nothing to examine.
    // The unique_ptr is the sole owner, as this editor is not in m_editors.
    std::unique_ptr<IDocEditor> second(m_iot->createEditor(descr, nullptr));
    QVERIFY(!second->openDocument(id));
    // Destroyed before the file is compared, because closing an editor can write and must not do
    // so after a failed opening.
    second.reset();
    QCOMPARE(fileBytes(path), broken);

    // A read the storage refuses keeps the view likewise.
    QVERIFY(writeFileBytes(path, shownBefore));
    m_managers->documentsLocal.faults().failOn(FaultyDocumentsStorage::GetObjectData);
    QVERIFY(!editor->onDocDataChanged());
    QCOMPARE(xmlOf(editor->document()), shownBefore);
}

void TestIotDocumentEditor::refusedWriteKeepsTheChanges()
{
    const qint64 id = storeDashboard(IotDocumentData());
    IotDocumentEditor *editor = open(id);
    QVERIFY(editor);
    QVERIFY(trigger(editor, "add/label"));
    // Set only after the dashboard has been stored, which needs the same call to work. The fault
    // stays in force until clear().
    m_managers->documentsLocal.faults().failOn(FaultyDocumentsStorage::SetObjectData);
    QVERIFY(!editor->save());
    // The modified state must survive the refusal: save() writes nothing for an unmodified
    // document, so the repeated attempt would otherwise lose the label.
    QVERIFY(editor->isModified());
    m_managers->documentsLocal.faults().clear();
    QVERIFY(editor->save());
    QVERIFY(!editor->isModified());
    IotDocumentData read;
    // Read through the documents manager and not from the editor, so the check is on what has
    // really been stored.
    QVERIFY(m_managers->documents.getObjectData(editor->descr(), &read));
    QCOMPARE(titles(read.root), QStringList{"label"});
}

void TestIotDocumentEditor::viewsAskForAConfigurationOnlyWhereOneApplies()
{
    // Has to come before localStorages() is used, as the sensors offered by the dialog are taken
    // from the storages created below.
    m_iot->openUserStorages(m_storagesFolder.path());
    FSStoragesDatabase *db = m_iot->localStorages();
    auto sensor = [](const QByteArray &name, const QByteArray &type) {
        SensorDef def;
        def.name = name;
        def.type.fromString(type);
        return def;
    };
    QVERIFY(db->createStorage(lamp, "lamp", CONTINUOUS, sensor("temp", "f32_sv"), DONT_TOUCH, 1, false));
    // Each of the next two sensors differs from "temp" in one respect: "runs" in the kind of
    // storage, "burst" in the value type. This shows that either one alone is enough to leave out
    // the configuration.
    QVERIFY(db->createStorage(lamp, "lamp", MANUAL_SESSIONS, sensor("runs", "f32_sv"), DONT_TOUCH, 1, false));
    QVERIFY(db->createStorage(lamp, "lamp", CONTINUOUS, sensor("burst", "f32_pv"), DONT_TOUCH, 1, false));
    IotDocumentEditor *editor = open(storeDashboard(IotDocumentData()));
    QVERIFY(editor);

    auto chooseSensor = [](const QByteArray &name) {
        // The name is captured by value, because the handler runs after this function has
        // returned. The handler picks the sensor under the first device, and only the lamp has
        // storages.
        return [name](QDialog *dialog) {
            auto *sensors = qobject_cast<SensorSelectDialog *>(dialog);
            QVERIFY(sensors);
            QTreeWidget *tree = sensors->sensorsTreeWidget();
            QTreeWidgetItem *device = tree->topLevelItem(0);
            for (int i = 0; i < device->childCount(); ++i) {
                if (device->child(i)->text(0) == QString::fromLatin1(name))
                    tree->setCurrentItem(device->child(i));
            }
            // Goes through the dialog's own OK handling instead of a bare accept(), so that the
            // chosen sensor is taken over.
            QMetaObject::invokeMethod(sensors, "onOkClicked");
        };
    };
    // A continuous sensor: the configuration is asked and kept.
    m_answers->handle(chooseSensor("temp"));
    m_answers->handle([](QDialog *dialog) {
        auto *config = qobject_cast<SensorViewConfigDialog *>(dialog);
        QVERIFY(config);
        config->setConfig({{"cm_viewmode", "dial"}, {"cm_dial_min", "0"}, {"cm_dial_max", "100"}});
        dialog->accept();
    });
    QVERIFY(trigger(editor, "add/view"));
    QVERIFY(m_answers->waitUntilAnswered());
    // Sessions and packets: no configuration is asked.
    m_answers->handle(chooseSensor("runs"));
    QVERIFY(trigger(editor, "add/view"));
    m_answers->handle(chooseSensor("burst"));
    QVERIFY(trigger(editor, "add/view"));
    // A configuration cancelled: nothing is added.
    m_answers->handle(chooseSensor("temp"));
    m_answers->handle([](QDialog *dialog) { dialog->reject(); });
    QVERIFY(trigger(editor, "add/view"));
    QVERIFY(m_answers->waitUntilAnswered());

    const IotDocumentDataItemGroup &root = editor->document().root;
    QCOMPARE(titles(root), (QStringList{"Sensor view: lamp: temp", "Sensor view: lamp: runs",
                                        "Sensor view: lamp: burst"}));
    const IotDocumentDataItemView *temp = root.itemAt(0)->asView();
    QCOMPARE(temp->deviceId, lamp);
    QVERIFY(temp->serverId.isNull());
    QCOMPARE(temp->config.value("cm_viewmode"), QByteArray("dial"));
    QCOMPARE(temp->config.value("cm_dial_max"), QByteArray("100"));
    QVERIFY(root.itemAt(1)->asView()->config.isEmpty());
    QVERIFY(root.itemAt(2)->asView()->config.isEmpty());
    // Four views were asked for, and the cancelled one must have left no frame either.
    QCOMPARE(editor->rootFrame()->children().size(), 3);
}

void TestIotDocumentEditor::backgroundImagesFromTheChooser_data()
{
    QTest::addColumn<QString>("file");
    // Tells whether the chosen file should become the background. In the other rows the entry
    // still runs but the group and the modified state stay as they were.
    QTest::addColumn<bool>("taken");
    QTest::newRow("a picture") << "picture.png" << true;
    // The name ends in .png but the content is text, so the decision has to come from reading the
    // file and not from its name.
    QTest::newRow("no picture") << "text.png" << false;
    QTest::newRow("huge picture") << "huge.png" << false;
    QTest::newRow("nothing chosen") << "" << false;
    QTest::newRow("missing file") << "missing.png" << false;
}

void TestIotDocumentEditor::backgroundImagesFromTheChooser()
{
    QFETCH(QString, file);
    QFETCH(bool, taken);
    QTemporaryDir folder;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(folder.filePath("picture.png")));
    QVERIFY(writeFileBytes(folder.filePath("text.png"), "not a picture at all"));
    // One pixel above the limit in width alone, and only two rows of one bit per pixel, so the
    // file stays small while the limit is still crossed.
    QImage huge(IotDocumentData::maxImageDimension + 1, 2, QImage::Format_Mono);
    // A new QImage has uninitialised pixels, so they are set before saving.
    huge.fill(0);
    QVERIFY(huge.save(folder.filePath("huge.png")));
    // An empty name must stay an empty path, as from a cancelled chooser; filePath("") would give
    // the folder itself.
    const QString path = file.isEmpty() ? QString() : folder.filePath(file);
    // The chooser is static and shared by all editors. It takes the place of the file dialog, and
    // the lambda holds its own copy of the path.
    IotDocumentEditor::setImageFileChooser([path](QWidget *) { return path; });

    IotDocumentData document;
    fillDashboard(document);
    IotDocumentEditor *editor = open(storeDashboard(document));
    QVERIFY(editor);
    IotDocumentDataItemGroup *fixed = editor->document().root.itemAt(3)->asGroup();
    select(editor, fixed);
    QVERIFY(trigger(editor, "set background image"));
    QCOMPARE(!fixed->bgImage.isNull(), taken);
    QCOMPARE(editor->isModified(), taken);
    if (taken) {
        QCOMPARE(fixed->bgImage.size(), QSize(64, 48));
        // The group's area takes over the size of the image, which is why the menu offers no fixed
        // size for a group that has one.
        QCOMPARE(fixed->editorItem->groupAreaSize(), QSize(64, 48));
        QVERIFY(trigger(editor, "remove background image"));
        QVERIFY(fixed->bgImage.isNull());
    }
    // A static chooser outlives this test, so it is replaced by one that chooses nothing.
    IotDocumentEditor::setImageFileChooser([](QWidget *) { return QString(); });
}

void TestIotDocumentEditor::positionsStayInsideTheGroup()
{
    IotDocumentData document;
    fillDashboard(document);
    IotDocumentEditor *editor = open(storeDashboard(document));
    QVERIFY(editor);
    IotDocumentDataItemBase *g1 = editor->document().root.itemAt(3)->asGroup()->itemAt(0);
    select(editor, g1);
    // Numbers at the spin boxes' limits: the rectangle keeps its size and stays in the area.
    m_answers->handle([](QDialog *dialog) {
        // The boxes are filled by their order in the dialog: x, y, width, height. The count is
        // checked first, since another box would shift that meaning.
        const QList<QSpinBox *> boxes = dialog->findChildren<QSpinBox *>();
        QCOMPARE(boxes.size(), 4);
        boxes.at(0)->setValue(16777215);
        boxes.at(1)->setValue(16777215);
        boxes.at(2)->setValue(50);
        boxes.at(3)->setValue(30);
        dialog->accept();
    });
    QVERIFY(trigger(editor, "edit position manually"));
    QVERIFY(m_answers->waitUntilAnswered());
    // The size is kept and the corner is pulled back: 250 + 50 = 300 and 170 + 30 = 200, so the
    // rectangle ends exactly at the edges of a 300 by 200 area.
    QCOMPARE(g1->pos, QRect(250, 170, 50, 30));
    QVERIFY(editor->isModified());
}

void TestIotDocumentEditor::readOnlyChangesNothing()
{
    IotDocumentData document;
    fillDashboard(document);
    const qint64 id = storeDashboard(document);
    IotDocumentEditor *editor = open(id);
    QVERIFY(editor);
    editor->setReadOnly(true);
    IotDocumentData &shown = editor->document();
    const QByteArray before = xmlOf(shown);

    // Every menu entry is disabled, and the slots themselves change nothing.
    for (QAction *a : editor->contextMenuActions())
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    QVERIFY(!trigger(editor, "add/label"));
    // A disabled action would never reach these slots, so they are called directly to show that
    // they check the read-only state themselves.
    editor->onToggleShowTitleTriggered();
    editor->onRemoveItemTriggered();
    QCOMPARE(editor->tree()->dragDropMode(), QAbstractItemView::NoDragDrop);
    QCOMPARE(editor->tree()->editTriggers(), QAbstractItemView::NoEditTriggers);

    // A rename or a drop in the tree changes nothing.
    IotDocumentEditorModel *model = editor->treeModel();
    const QModelIndex root = model->index(0, 0);
    // The model answers true even though the title stays as it was. Whether anything changed is
    // decided by the XML comparison further down, for the rename and for the drop alike.
    QVERIFY(model->setData(model->index(0, 0, root), QStringLiteral("renamed"), Qt::EditRole));
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0, root)}));
    model->dropMimeData(data.get(), Qt::MoveAction, 4, 0, root);

    // A drag of a title bar inside the fixed group does not move the item.
    IotDocumentDataItemBase *g1 = shown.root.itemAt(3)->asGroup()->itemAt(0);
    QLabel *label = g1->editorItem->titleBar()->label();
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Built by hand so that the left button counts as held during the move: a move event has no
    // button of its own, and the held one is passed as the state of the buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 40), label->mapToGlobal(QPoint(60, 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    // The click still selects it.
    QCOMPARE(IotDocumentEditorModel::itemOf(editor->tree()->selectionModel()->selectedIndexes().value(0)), g1);

    QCOMPARE(xmlOf(shown), before);
    QVERIFY(!editor->isModified());
    QVERIFY(editor->save());

    // Writable again, the same drag moves it.
    editor->setReadOnly(false);
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    // Only a difference is checked here; the exact distance of a drag is worked out in
    // groupSwitchedToFixedLetsFramesMove().
    QVERIFY(g1->pos != QRect(10, 10, 60, 40));
    QVERIFY(editor->isModified());
}

void TestIotDocumentEditor::deviceItemsFromTheFirmware()
{
    const QByteArray lampText = lamp.toByteArray();
    const QByteArray mute = "{6a1f2c3d-0000-4000-8000-000000000002}";
    // Two controls in one group: "dim", which has a parameter and no title, and "power", which has
    // a title. The command dialog below lists both, with "power" in row 1.
    const QByteArray controlsXml = "<controls><group title=\"Lamp\"><control command=\"dim\">"
                                   "<param type=\"slider\" title=\"level\"/></control>"
                                   "<control command=\"power\" title=\"Power\"/></group></controls>";
    // Declared before the firmware that works in it, so the folder is removed only after the
    // firmware is gone. The same holds for the second pair.
    QTemporaryDir lampFolder;
    PtyFirmware lampFirmware(lampFolder.path());
    QJsonObject config = PtyFirmware::deviceConfig(lampText, "lamp");
    config.insert("controls", QString::fromLatin1(controlsXml));
    QVERIFY2(lampFirmware.start(config), qPrintable(lampFirmware.errorString()));
    // A device without a controls description.
    QTemporaryDir muteFolder;
    PtyFirmware muteFirmware(muteFolder.path());
    QVERIFY2(muteFirmware.start(PtyFirmware::deviceConfig(mute, "mute")),
             qPrintable(muteFirmware.errorString()));
    // Both devices have to be identified before an item is added, because the dialogs offer the
    // devices known by then.
    QVERIFY(m_iot->localSource()->identifyTty(lampFirmware.portName().toUtf8()));
    QVERIFY(m_iot->localSource()->identifyTty(muteFirmware.portName().toUtf8()));

    const qint64 id = storeDashboard(IotDocumentData());
    IotDocumentEditor *editor = open(id);
    QVERIFY(editor);
    auto chooseDevice = [](const QString &name) {
        return [name](QDialog *dialog) {
            QListWidget *list = dialog->findChild<QListWidget *>();
            QVERIFY(list);
            const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
            // The name must be listed exactly once, otherwise the choice would be ambiguous.
            QCOMPARE(found.size(), 1);
            list->setCurrentItem(found.first());
            QMetaObject::invokeMethod(dialog, "onOkClicked");
        };
    };
    m_answers->handle(chooseDevice("lamp"));
    QVERIFY(trigger(editor, "add/control"));
    // Adding a command takes two dialogs, the device and then one of its controls, so two answers
    // are queued in that order.
    m_answers->handle(chooseDevice("lamp"));
    m_answers->handle([](QDialog *dialog) {
        QListWidget *list = dialog->findChild<QListWidget *>();
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        list->setCurrentRow(1);
        QMetaObject::invokeMethod(dialog, "onOkClicked");
    });
    QVERIFY(trigger(editor, "add/command"));
    m_answers->handle(chooseDevice("lamp"));
    m_answers->handle([](QDialog *dialog) {
        // The three fields are told apart by their order only: the command, its arguments and the
        // text of the button.
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        QCOMPARE(edits.size(), 3);
        edits.at(0)->setText(QStringLiteral("dim"));
        edits.at(1)->setText(QStringLiteral("a||b"));
        edits.at(2)->setText(QStringLiteral("Dim"));
        QMetaObject::invokeMethod(dialog, "onOkClicked");
    });
    QVERIFY(trigger(editor, "add/user defined command"));
    // The device that does not describe its controls: nothing is added, nothing is said.
    m_answers->handle(chooseDevice("mute"));
    QVERIFY(trigger(editor, "add/control"));
    // Cancelled: nothing either.
    m_answers->handle([](QDialog *dialog) { dialog->reject(); });
    QVERIFY(trigger(editor, "add/command"));
    QVERIFY(m_answers->waitUntilAnswered());

    const IotDocumentDataItemGroup &root = editor->document().root;
    QCOMPARE(titles(root), (QStringList{"Device control: lamp", "Device command: Power",
                                        "User defined command: dim (a||b)"}));
    const IotDocumentDataItemControl *control = root.itemAt(0)->asControl();
    QCOMPARE(control->deviceId, lamp);
    QCOMPARE(control->deviceName, QByteArray("lamp"));
    QVERIFY(!control->controls.elements.isEmpty());
    QCOMPARE(root.itemAt(1)->asCommand()->control.command, QByteArray("power"));
    const IotDocumentDataItemUserCommand *user = root.itemAt(2)->asUserCommand();
    // The arguments are split at each "|", and the empty one between the two bars is kept: "a||b"
    // gives three arguments, not two.
    QCOMPARE(user->args, (QByteArrayList{"a", "", "b"}));
    QCOMPARE(user->buttonText, QByteArray("Dim"));
    QCOMPARE(editor->rootFrame()->children().size(), 3);

    // Saved and opened again, the items are the same.
    QVERIFY(editor->save());
    const QByteArray saved = xmlOf(editor->document());
    delete editor;
    IotDocumentEditor *again = open(id);
    QVERIFY(again);
    // The comparison also covers the controls kept in the first item, so a description taken from
    // the device has to survive the way through the XML.
    QCOMPARE(xmlOf(again->document()), saved);
}

void TestIotDocumentEditor::groupSwitchedToFixedLetsFramesMove()
{
    const qint64 id = storeDashboard(IotDocumentData());
    IotDocumentEditor *editor = open(id);
    QVERIFY(editor);
    QVERIFY(trigger(editor, "add/label"));
    // Saved first, so that the modified state checked after the dialog can come only from the new
    // layout.
    QVERIFY(editor->save());

    // "edit group layout" to "fixed" on the root group.
    m_answers->handle([](QDialog *dialog) {
        auto *group = qobject_cast<GroupPropertiesDialog *>(dialog);
        QVERIFY(group);
        // A new dashboard's root starts with the vertical layout, so choosing FIXED is a real
        // change.
        QCOMPARE(group->layoutCode(), int(IotDocumentDataItemGroup::VERT));
        group->setLayoutCode(IotDocumentDataItemGroup::FIXED);
        dialog->accept();
    });
    QVERIFY(trigger(editor, "edit group layout"));
    QVERIFY(m_answers->waitUntilAnswered());
    IotDocumentDataItemGroup &root = editor->document().root;
    QCOMPARE(root.layout, IotDocumentDataItemGroup::FIXED);
    QVERIFY(editor->isModified());
    QVERIFY(editor->save());

    // The label's frame moves by its title bar, and the move is stored.
    IotDocumentDataItemBase *label = root.itemAt(0);
    QVERIFY(label->editorItem && label->editorItem->titleBar());
    QVERIFY(label->editorItem->titleBar()->isMovable());
    QLabel *handle = label->editorItem->titleBar()->label();
    // The mouse's screen positions, taken before the frame follows it.
    const QPoint target = handle->mapToGlobal(QPoint(45, 35));
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 35), target, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    // The same screen point is translated back into the handle's coordinates after the move, so
    // that the local and the global position of the release agree.
    QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(target), target,
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
    // The mouse goes from (5, 5) to (45, 35), which is 40 to the right and 30 down. The label
    // starts at (0, 0) and keeps its size of 100 by 100.
    QCOMPARE(label->pos, QRect(40, 30, 100, 100));
    QVERIFY(editor->isModified());
    // No save() after the drag: closing the editor has to store the move, and the document is then
    // read straight from the storage.
    delete editor;
    IotDocumentData read;
    BaseDocumentDescr descr;
    descr.id = id;
    descr.type = dashboardType;
    QVERIFY(m_managers->documents.getObjectData(descr, &read));
    QCOMPARE(read.root.layout, IotDocumentDataItemGroup::FIXED);
    QCOMPARE(read.root.itemAt(0)->pos, QRect(40, 30, 100, 100));
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included below, after the definition.
QTEST_MAIN(TestIotDocumentEditor)
#include "tst_iotdocumenteditor.moc"
