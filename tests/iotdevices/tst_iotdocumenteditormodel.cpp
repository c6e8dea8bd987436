// The dashboard editor's tree model under QAbstractItemModelTester: its index scheme, renames,
// adds, removes and resets, and drops of drag data the test builds itself (this model's, a
// second editor's, stale, empty, truncated, random) onto every kind of target.

#include "iotdocumentdata.h"
#include "iotdocumenteditormodel.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// What the model announced, without the signals' types in the meta-type system.
struct MoveRecorder
{
    // Ties the connection to the model, not to the recorder, and the slot writes through `this`,
    // so the model must emit no move once the recorder has gone out of scope.
    explicit MoveRecorder(IotDocumentEditorModel *model)
    {
        QObject::connect(model, &IotDocumentEditorModel::moveDataItems, model,
                         [this](IotDocumentDataItemGroup *to, QList<IotDocumentDataItemBase *> items,
                                int index) { moves.append({to, items, index}); });
    }
    struct Move
    {
        // Borrowed pointers into the test's document: they are good for comparing while the tree
        // is unchanged, and nothing here frees them.
        IotDocumentDataItemGroup *to;
        QList<IotDocumentDataItemBase *> items;
        int index;
    };
    QList<Move> moves;
};

// Returns a heap item that has no group yet. The caller holds it until a group or the model takes
// it in; where an add is refused, the test deletes it itself.
template<typename T>
T *titled(const QString &title)
{
    auto *item = new T;
    item->title = title;
    return item;
}

// root: A (a1, a2), B, C (c1 (c11)), D
void fill(IotDocumentData &doc)
{
    // The root is a member of the document, while everything below it comes from the heap. Tests
    // rely on the row order fixed here: A is 0, B is 1, C is 2 and D is 3, so itemAt(2) on the
    // root means C.
    doc.root.title = QStringLiteral("root");
    auto *a = titled<IotDocumentDataItemGroup>("A");
    a->addItem(titled<IotDocumentDataItemLabel>("a1"));
    a->addItem(titled<IotDocumentDataItemText>("a2"));
    doc.root.addItem(a);
    doc.root.addItem(titled<IotDocumentDataItemLabel>("B"));
    auto *c = titled<IotDocumentDataItemGroup>("C");
    auto *c1 = titled<IotDocumentDataItemGroup>("c1");
    c1->addItem(titled<IotDocumentDataItemLabel>("c11"));
    c->addItem(c1);
    doc.root.addItem(c);
    doc.root.addItem(titled<IotDocumentDataItemText>("D"));
}

// Looks at direct children only, so a change deeper down goes unnoticed here; shape() covers the
// whole tree.
QStringList titles(const IotDocumentDataItemGroup *group)
{
    QStringList out;
    for (const IotDocumentDataItemBase *child : group->children())
        out << child->title;
    return out;
}

// The whole tree as text, "root(A(a1 a2) B ...)", to see that nothing was lost or doubled.
QString shape(const IotDocumentDataItemBase *item)
{
    // A leaf gives its bare title and a group adds parentheses even when it has no children, so a
    // group emptied by a move reads "c1()" and can't be mistaken for a label.
    const IotDocumentDataItemGroup *group = item->asGroup();
    if (!group)
        return item->title;
    QStringList parts;
    for (const IotDocumentDataItemBase *child : group->children())
        parts << shape(child);
    return item->title + '(' + parts.join(' ') + ')';
}

// Builds the drag payload by hand: 8 bytes of source token, 4 bytes of count, then 8 bytes for
// each item, so one item makes 20 bytes. The count is a separate argument so that a test can
// announce a number the items don't match.
QByteArray dragBytes(qint64 source, qint32 count, const QList<qint64> &items)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << source << count;
    // Items are streamed one at a time because streaming the list as a whole would put its own
    // length in front of them and shift the layout.
    for (qint64 item : items)
        out << item;
    return bytes;
}

// Puts the bytes under the model's own MIME type; the test for a foreign type has to build its
// data itself.
std::unique_ptr<QMimeData> mime(const QByteArray &bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(IotDocumentEditorModel::mimeType, bytes);
    return data;
}

} // namespace

// Each test function, and each data row of one, runs between init() and cleanup(), so it starts
// with a fresh document, model and tester and may change the tree freely.
class TestIotDocumentEditorModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void indexSchemeStoresIndexesAndResetClearsThem();
    void renameOnlyAnnounces();
    void addAndRemoveNotifyRows();
    void addRefusesItemsThatBreakTheTree();
    void removeOfNoChildChangesNothing();
    void draggingLikeTheEditorReorders_data();
    void draggingLikeTheEditorReorders();
    void refusedDrops_data();
    void refusedDrops();
    void skippedItems_data();
    void skippedItems();

private:
    // Path of titles below the root, separated by slashes; the empty path is the root itself.
    QModelIndex indexOf(const QString &path) const;   // "A/a1"
    IotDocumentDataItemBase *item(const QString &path) const
    {
        return IotDocumentEditorModel::itemOf(indexOf(path));
    }
    // The token stands for the item in drag data. It is cast to the signed type that dragBytes()
    // streams.
    qint64 tokenOf(const QString &path) const
    {
        return static_cast<qint64>(m_model->dragToken(item(path)));
    }
    qint64 modelToken() const { return static_cast<qint64>(m_model->token()); }
    // Moves items as the editor does, then resets the model.
    void moveLikeTheEditor(IotDocumentDataItemGroup *to, const QList<IotDocumentDataItemBase *> &items,
                           int index);

    // The model works on this document and the tester on the model, so the declaration order
    // matters: members are destroyed in reverse, the tester first and the document last.
    std::unique_ptr<IotDocumentData> m_doc;
    std::unique_ptr<IotDocumentEditorModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestIotDocumentEditorModel::init()
{
    m_doc = std::make_unique<IotDocumentData>();
    fill(*m_doc);
    m_model = std::make_unique<IotDocumentEditorModel>(m_doc.get());
    // From here on the tester checks the model's consistency whenever it announces a change, and
    // reports a violation as a failure of the running test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestIotDocumentEditorModel::cleanup()
{
    // Users go before what they use: the tester holds the model, and the model holds a pointer to
    // the document.
    m_tester.reset();
    m_model.reset();
    m_doc.reset();
}

QModelIndex TestIotDocumentEditorModel::indexOf(const QString &path) const
{
    // The document's root is a visible row of its own, the single one at the top level, so paths
    // are resolved from there and not from the invalid index.
    QModelIndex index = m_model->index(0, 0);
    if (path.isEmpty())
        return index;
    for (const QString &part : path.split('/')) {
        // Starts invalid for every part, so a path whose last title doesn't exist gives an invalid
        // index. With two siblings of the same title the later one wins, as the loop doesn't stop
        // at a match.
        QModelIndex found;
        for (int r = 0; r < m_model->rowCount(index); ++r) {
            const QModelIndex child = m_model->index(r, 0, index);
            if (child.data().toString() == part)
                found = child;
        }
        index = found;
    }
    return index;
}

void TestIotDocumentEditorModel::moveLikeTheEditor(IotDocumentDataItemGroup *to,
                                                   const QList<IotDocumentDataItemBase *> &items,
                                                   int index)
{
    // An index equal to the child count is allowed and means append; anything beyond it leaves
    // both the tree and the model alone.
    if (index < 0 || index > to->childCount())
        return;
    for (IotDocumentDataItemBase *item : items) {
        IotDocumentDataItemGroup *from = item->parentGroup();
        // An item without a group, such as the root, can't be taken out of anything and is passed
        // over.
        if (!from)
            continue;
        // Taking an item out from before the insertion point of the same group shifts that point
        // down by one. Moving A (row 0) to index 4 of the root: 0 < 4 makes it 3, the removal
        // leaves three children, and inserting at 3 puts A last.
        if (from == to && from->indexOf(item) < index)
            --index;
        // The index advances only when the item really landed, so the next one goes right behind
        // it. B and D dropped at index 2 of A end up at 2 and 3, in the order they were dragged.
        if (from->removeItem(item) && to->insertItem(index, item))
            ++index;
    }
    // The groups were changed directly, without any row signals, so the model has to be reset
    // before its indexes are used again.
    m_model->resetModel();
}

void TestIotDocumentEditorModel::indexSchemeStoresIndexesAndResetClearsThem()
{
    // One row and one column at the top: the root. The invalid index is its parent, which is why
    // index(1, 0) and index(0, 1) must both be invalid.
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->columnCount(), 1);
    const QModelIndex root = m_model->index(0, 0);
    QCOMPARE(IotDocumentEditorModel::itemOf(root), &m_doc->root);
    QVERIFY(!m_model->index(1, 0).isValid());
    QVERIFY(!m_model->index(0, 1).isValid());
    QCOMPARE(m_model->rowCount(root), 4);
    QCOMPARE(m_model->rowCount(indexOf("B")), 0);
    QCOMPARE(indexOf("C/c1/c11").data(Qt::EditRole).toString(), QStringLiteral("c11"));
    QVERIFY(!indexOf("A").data(Qt::ToolTipRole).isValid());

    // Every index made is kept in its item; parent() gives the group's own row.
    const QModelIndex c11 = indexOf("C/c1/c11");
    QCOMPARE(item("C/c1/c11")->modelIndex, c11);
    // Walks up from c11: c1 is row 0 of C, C is row 2 of the root, and the root has no parent. A
    // parent() that returned the child's row would show up at C.
    const QModelIndex c1 = m_model->parent(c11);
    QCOMPARE(c1.row(), 0);
    QCOMPARE(m_model->parent(c1).row(), 2);
    QCOMPARE(m_model->parent(m_model->parent(c1)), root);
    QVERIFY(!m_model->parent(root).isValid());

    // The root takes drops and can be renamed but lacks the drag flag, since there is no group it
    // could be moved to.
    QCOMPARE(m_model->flags(root), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled |
                                       Qt::ItemIsDropEnabled);
    QVERIFY(m_model->flags(indexOf("A")) & Qt::ItemIsDragEnabled);
    QVERIFY(m_model->flags(indexOf("A")) & Qt::ItemIsDropEnabled);
    // A leaf can be dragged but isn't a drop target, and is marked as never having children.
    QCOMPARE(m_model->flags(indexOf("B")), Qt::ItemIsSelectable | Qt::ItemIsEditable |
                                               Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
                                               Qt::ItemNeverHasChildren);
    QCOMPARE(m_model->flags(QModelIndex()), Qt::NoItemFlags);
    QCOMPARE(m_model->supportedDropActions(), Qt::MoveAction);
    QCOMPARE(m_model->supportedDragActions(), Qt::MoveAction);
    QCOMPARE(m_model->mimeTypes(), QStringList{IotDocumentEditorModel::mimeType});

    // The expected message must be registered before the call. It also acts as a check, as Qt Test
    // fails the function if the message doesn't come. Moving rows through the generic interface is
    // refused; reordering goes through drops.
    QTest::ignoreMessage(QtDebugMsg, "MOVE ROWS");
    QVERIFY(!m_model->moveRows(root, 0, 1, root, 3));
    QCOMPARE(titles(&m_doc->root), (QStringList{"A", "B", "C", "D"}));

    // The tester asks for indexes again on every reset; without it none stays stored.
    m_tester.reset();
    // Resetting clears the index stored in each item, down to the deepest one.
    m_model->resetModel();
    QVERIFY(!m_doc->root.modelIndex.isValid());
    // Goes down by position, C, c1, c11, because looking the item up with indexOf() would make a
    // new index and store it again, hiding what is being tested.
    QVERIFY(!m_doc->root.itemAt(2)->asGroup()->itemAt(0)->asGroup()->itemAt(0)->modelIndex.isValid());
}

void TestIotDocumentEditorModel::renameOnlyAnnounces()
{
    QList<QPair<IotDocumentDataItemBase *, QString>> renamed;
    // Collects the announcements without acting on them. No one writes the title in this test, so
    // whatever the model did by itself would be visible in the document.
    connect(m_model.get(), &IotDocumentEditorModel::changeItemTitle, this,
            [&](IotDocumentDataItemBase *item, const QString &title) { renamed.append({item, title}); });
    QVERIFY(m_model->setData(indexOf(""), QStringLiteral("new root"), Qt::EditRole));
    // Markup in a title is passed on as typed, neither escaped nor stripped.
    QVERIFY(m_model->setData(indexOf("A/a2"), QStringLiteral("<b>x</b>"), Qt::EditRole));
    // Only an edit counts as a rename; another role is refused and announces nothing, so the count
    // stays at two.
    QVERIFY(!m_model->setData(indexOf("B"), QStringLiteral("x"), Qt::ToolTipRole));
    QCOMPARE(renamed.count(), 2);
    QCOMPARE(renamed.at(0).first, &m_doc->root);
    QCOMPARE(renamed.at(1).first, item("A/a2"));
    QCOMPARE(renamed.at(1).second, QStringLiteral("<b>x</b>"));
    // The model leaves the title untouched after a successful setData(); changing it is up to the
    // receiver of the signal.
    QCOMPARE(m_doc->root.title, QStringLiteral("root"));
}

void TestIotDocumentEditorModel::addAndRemoveNotifyRows()
{
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
    const QModelIndex c = indexOf("C");
    auto *label = titled<IotDocumentDataItemLabel>("new");
    // New items go to the end: C holds only c1 at row 0, so the label arrives at row 1. From here
    // on the tree owns it.
    const QModelIndex added = m_model->addItem(c, label);
    QVERIFY(added.isValid());
    QCOMPARE(added.row(), 1);
    QCOMPARE(IotDocumentEditorModel::itemOf(added), label);
    QCOMPARE(label->modelIndex, added);
    QCOMPARE(label->parentGroup(), m_doc->root.itemAt(2)->asGroup());
    QCOMPARE(inserted.count(), 1);

    // Removing the first child of the root deletes its subtree; the rows after it follow.
    IotDocumentDataItemBase *b = item("B");
    QVERIFY(m_model->removeItem(indexOf(""), item("A")));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(titles(&m_doc->root), (QStringList{"B", "C", "D"}));
    QCOMPARE(b->modelIndex.row(), 0);
    QCOMPARE(shape(&m_doc->root), QStringLiteral("root(B C(c1(c11) new) D)"));
    // The reset must leave the document as it is: C still has c1 and the new label.
    m_model->resetModel();
    QCOMPARE(m_model->rowCount(indexOf("C")), 2);
}

void TestIotDocumentEditorModel::addRefusesItemsThatBreakTheTree()
{
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    // Under a non-group, into its own group again, a group into its own descendant, the root
    // anywhere: nothing changes and no rows are announced.
    auto *label = titled<IotDocumentDataItemLabel>("x");
    // The same label is tried twice, which works because a refused add leaves it without a group.
    QVERIFY(!m_model->addItem(indexOf("B"), label).isValid());
    QVERIFY(!m_model->addItem(QModelIndex(), label).isValid());
    // A refused item isn't taken over, so it still belongs to the test.
    delete label;
    QVERIFY(!m_model->addItem(indexOf("A"), item("A/a1")).isValid());
    // Adding doesn't move: an item that already sits in one group is refused by another as well,
    // and has to be removed from the first beforehand.
    QVERIFY(!m_model->addItem(indexOf("C"), item("A/a1")).isValid());
    QVERIFY(!m_model->addItem(indexOf("C/c1"), item("C")).isValid());
    QVERIFY(!m_model->addItem(indexOf("A"), &m_doc->root).isValid());
    QVERIFY(!m_model->addItem(indexOf("A"), nullptr).isValid());
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(shape(&m_doc->root), QStringLiteral("root(A(a1 a2) B C(c1(c11)) D)"));
}

void TestIotDocumentEditorModel::removeOfNoChildChangesNothing()
{
    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
    // Removal needs both a group and one of its direct children. Here the item exists but belongs
    // to A, not to C; below come a leaf as the group, the root without a group above it, and a
    // null item.
    QVERIFY(!m_model->removeItem(indexOf("C"), item("A/a1")));
    QVERIFY(!m_model->removeItem(indexOf("B"), item("A/a1")));
    QVERIFY(!m_model->removeItem(QModelIndex(), &m_doc->root));
    QVERIFY(!m_model->removeItem(indexOf(""), nullptr));
    // The count proves that a refusal happens before any rows are announced, so views never hear
    // of a removal that doesn't take place.
    QCOMPARE(removed.count(), 0);
    QCOMPARE(shape(&m_doc->root), QStringLiteral("root(A(a1 a2) B C(c1(c11)) D)"));
}

void TestIotDocumentEditorModel::draggingLikeTheEditorReorders_data()
{
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<QString>("target");
    // The row has the meaning a view gives it: the position before which to insert, counted with
    // the dragged items still in place, or -1 for a drop onto the target itself.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shape");
    QTest::newRow("first to the end") << QStringList{"A"} << "" << 4
                                      << "root(B C(c1(c11)) D A(a1 a2))";
    // Row 1 is the gap right behind A. Without the correction for A's own removal, A would land
    // behind B.
    QTest::newRow("first between first and second") << QStringList{"A"} << "" << 1
                                                     << "root(A(a1 a2) B C(c1(c11)) D)";
    QTest::newRow("onto a group appends") << QStringList{"B", "D"} << "A" << -1
                                          << "root(A(a1 a2 B D) C(c1(c11)))";
    QTest::newRow("a group into another") << QStringList{"A"} << "C/c1" << 0
                                          << "root(B C(c1(A(a1 a2) c11)) D)";
    // Leaves c1 in place as an empty group, seen as "c1()" in the expected text.
    QTest::newRow("out of a nested group") << QStringList{"C/c1/c11"} << "" << 0
                                           << "root(c11 A(a1 a2) B C(c1()) D)";
    // The group goes first and takes a2 along; then a2 is taken out of the moved group and placed
    // behind it. Hence A keeps only a1, and a2 becomes its sibling in C.
    QTest::newRow("a group with its own child") << QStringList{"A", "A/a2"} << "C" << 1
                                                << "root(B C(c1(c11) A(a1) a2) D)";
}

void TestIotDocumentEditorModel::draggingLikeTheEditorReorders()
{
    QFETCH(QStringList, dragged);
    QFETCH(QString, target);
    QFETCH(int, row);
    QFETCH(QString, shape);
    // The slot runs inside dropMimeData(), as both objects live in one thread, so the tree is
    // already reordered when the call returns.
    connect(m_model.get(), &IotDocumentEditorModel::moveDataItems, this,
            &TestIotDocumentEditorModel::moveLikeTheEditor);
    QModelIndexList indexes;
    for (const QString &path : dragged)
        indexes << indexOf(path);
    // The caller owns the data that mimeData() returns.
    std::unique_ptr<QMimeData> data(m_model->mimeData(indexes));
    QVERIFY(data->hasFormat(IotDocumentEditorModel::mimeType));
    const QModelIndex parent = indexOf(target);
    QVERIFY(m_model->canDropMimeData(data.get(), Qt::MoveAction, row, 0, parent));
    QVERIFY(m_model->dropMimeData(data.get(), Qt::MoveAction, row, 0, parent));
    // The fetched column `shape` hides the function of that name, hence the global qualifier.
    QCOMPARE(::shape(&m_doc->root), shape);
    // A second drop of the same data after the reset names nothing any more.
    MoveRecorder moved(m_model.get());
    // The target is looked up anew, since the reset made the earlier index stale. The drop is
    // still accepted, so the model's own token outlives a reset while the item tokens don't. The
    // first slot is still connected and, given no items, merely resets the model again.
    QVERIFY(m_model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, indexOf("")));
    QCOMPARE(moved.moves.size(), 1);
    QVERIFY(moved.moves.first().items.isEmpty());
    QCOMPARE(::shape(&m_doc->root), shape);
}

void TestIotDocumentEditorModel::refusedDrops_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");   // "-" for the empty area
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("row");
    // "own" is a payload that would be accepted on C, so in the rows using it the target, the
    // action or the row is the sole reason for the refusal.
    QTest::newRow("empty area") << "own" << "-" << int(Qt::MoveAction) << -1;
    QTest::newRow("onto a label") << "own" << "B" << int(Qt::MoveAction) << -1;
    QTest::newRow("onto a text") << "own" << "D" << int(Qt::MoveAction) << -1;
    QTest::newRow("copy action") << "own" << "C" << int(Qt::CopyAction) << -1;
    QTest::newRow("link action") << "own" << "C" << int(Qt::LinkAction) << 0;
    // C has one child, so -1, 0 and 1 are usable rows; 2 and -2 are the nearest values outside.
    QTest::newRow("row beyond the child count") << "own" << "C" << int(Qt::MoveAction) << 2;
    QTest::newRow("row below -1") << "own" << "C" << int(Qt::MoveAction) << -2;
    QTest::newRow("another editor's model") << "other" << "C" << int(Qt::MoveAction) << 0;
    QTest::newRow("truncated source") << "truncated source" << "C" << int(Qt::MoveAction) << 0;
    QTest::newRow("truncated count") << "truncated count" << "C" << int(Qt::MoveAction) << 0;
    QTest::newRow("truncated item") << "truncated item" << "C" << int(Qt::MoveAction) << 0;
    QTest::newRow("count beyond the data") << "huge count" << "C" << int(Qt::MoveAction) << 0;
    QTest::newRow("negative count") << "negative count" << "C" << int(Qt::MoveAction) << 0;
    QTest::newRow("random bytes") << "random" << "C" << int(Qt::MoveAction) << 0;
    QTest::newRow("empty bytes") << "empty" << "C" << int(Qt::MoveAction) << 0;
    QTest::newRow("other MIME type") << "other type" << "C" << int(Qt::MoveAction) << 0;
}

void TestIotDocumentEditorModel::refusedDrops()
{
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(int, action);
    QFETCH(int, row);
    const qint64 a = tokenOf("A");
    // The base case: a complete payload of 20 bytes naming A, which the branches below spoil in
    // one respect each.
    QByteArray bytes = dragBytes(modelToken(), 1, {a});
    IotDocumentData otherDoc;
    fill(otherDoc);
    IotDocumentEditorModel other(&otherDoc);
    if (kind == QLatin1String("other")) {
        // Drags A of a second document filled just like the first. Titles and positions agree, so
        // the source token is what tells the two models apart.
        std::unique_ptr<QMimeData> data(other.mimeData({other.index(0, 0, other.index(0, 0))}));
        bytes = data->data(IotDocumentEditorModel::mimeType);
        QTest::ignoreMessage(QtDebugMsg, "not an internal move");
    } else if (kind == QLatin1String("truncated source")) {
        // Five bytes end inside the 8-byte source token.
        bytes = bytes.left(5);
    } else if (kind == QLatin1String("truncated count")) {
        // Ten bytes hold the whole source token but only two of the four count bytes.
        bytes = bytes.left(10);
    } else if (kind == QLatin1String("truncated item")) {
        // 17 of 20 bytes remain: source and count are complete, and the single item has five of
        // its eight bytes.
        bytes.chop(3);
    } else if (kind == QLatin1String("huge count")) {
        // Announces a million items with one present; a reader that trusted the count would run
        // far past the end of the data.
        bytes = dragBytes(modelToken(), 1000000, {a});
    } else if (kind == QLatin1String("negative count")) {
        bytes = dragBytes(modelToken(), -1, {a});
    } else if (kind == QLatin1String("random")) {
        // The fixed seed gives the same 64 bytes on each run. They are long enough for a source
        // token to be read, and as that token isn't this model's, the message about a foreign
        // source is expected here too.
        QRandomGenerator random(78);
        bytes.resize(64);
        for (char &c : bytes)
            c = char(random.bounded(256));
        QTest::ignoreMessage(QtDebugMsg, "not an internal move");
    } else if (kind == QLatin1String("empty")) {
        bytes.clear();
    }
    std::unique_ptr<QMimeData> data = mime(bytes);
    // Keeps the valid bytes and changes only the type they are offered under.
    if (kind == QLatin1String("other type")) {
        data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("text/plain"), bytes);
    }
    const QModelIndex parent = target == QLatin1String("-") ? QModelIndex() : indexOf(target);
    MoveRecorder moved(m_model.get());
    QVERIFY(!m_model->dropMimeData(data.get(), Qt::DropAction(action), row, 0, parent));
    QCOMPARE(moved.moves.size(), 0);
    // canDropMimeData() is held to a refusal for the empty area, a wrong action and a wrong type.
    // For the other rows the test makes no demand on it and relies on dropMimeData().
    if (target == QLatin1String("-") || action != Qt::MoveAction || kind == QLatin1String("other type"))
        QVERIFY(!m_model->canDropMimeData(data.get(), Qt::DropAction(action), row, 0, parent));
    QCOMPARE(shape(&m_doc->root), QStringLiteral("root(A(a1 a2) B C(c1(c11)) D)"));
}

void TestIotDocumentEditorModel::skippedItems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    // Titles that must be left in the announced move, in order. Unlike refusedDrops(), these drops
    // succeed; items that can't be moved are dropped from the list one by one.
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("count 0") << "none" << "C" << QStringList();
    QTest::newRow("a removed item") << "removed" << "C" << QStringList{"B"};
    QTest::newRow("tokens from before a reset") << "reset" << "C" << QStringList();
    QTest::newRow("addresses instead of tokens") << "addresses" << "C" << QStringList();
    QTest::newRow("tokens never handed out") << "unknown" << "C" << QStringList{"B"};
    QTest::newRow("a group into itself") << "self" << "C" << QStringList{"B"};
    QTest::newRow("a group into its descendant") << "descendant" << "C/c1" << QStringList{"B"};
    // Both C and c1 are dragged onto c1: one is the target's ancestor, the other the target
    // itself, so just B stays.
    QTest::newRow("a group into its grandchild's group") << "ancestor" << "C/c1" << QStringList{"B"};
    QTest::newRow("the root") << "root" << "C" << QStringList{"B"};
    QTest::newRow("the same item twice") << "twice" << "C" << QStringList{"B"};
}

void TestIotDocumentEditorModel::skippedItems()
{
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(QStringList, kept);
    // Taken before the branches alter anything, so "reset" below turns this very token stale.
    const qint64 b = tokenOf("B");
    QList<qint64> tokens{b};
    QString expectedShape = QStringLiteral("root(A(a1 a2) B C(c1(c11)) D)");
    if (kind == QLatin1String("none")) {
        tokens.clear();
    } else if (kind == QLatin1String("removed")) {
        // Both tokens are needed before the removal, because afterwards there is no item to ask
        // for them.
        const qint64 a1 = tokenOf("A/a1");
        const qint64 a = tokenOf("A");
        QVERIFY(m_model->removeItem(indexOf(""), item("A")));
        // Made at the freed addresses, the new items still do not answer the old tokens.
        auto *reused = titled<IotDocumentDataItemGroup>("A");
        reused->addItem(titled<IotDocumentDataItemLabel>("a1"));
        // The replacement is appended, so A now comes last in the expected shape, and with a1
        // alone.
        QVERIFY(m_model->addItem(indexOf(""), reused).isValid());
        tokens = {a, a1, b};
        expectedShape = QStringLiteral("root(B C(c1(c11)) D A(a1))");
    } else if (kind == QLatin1String("reset")) {
        m_model->resetModel();
    } else if (kind == QLatin1String("addresses")) {
        tokens.clear();
        for (const char *path : {"A", "B", "A/a1"})
            tokens << qint64(reinterpret_cast<quintptr>(item(path)));
    } else if (kind == QLatin1String("unknown")) {
        // B's valid token stays in front, showing that unknown, negative and zero values are
        // skipped without spoiling the rest.
        tokens << b + 1000 << -1 << 0;
    } else if (kind == QLatin1String("self")) {
        tokens.prepend(tokenOf("C"));
    } else if (kind == QLatin1String("descendant")) {
        tokens.prepend(tokenOf("C"));
    } else if (kind == QLatin1String("ancestor")) {
        tokens.prepend(tokenOf("C/c1"));
        // Prepending twice gives the order C, c1, B, with the ancestor ahead of the target.
        tokens.prepend(tokenOf("C"));
    } else if (kind == QLatin1String("root")) {
        tokens.prepend(tokenOf(""));
    } else if (kind == QLatin1String("twice")) {
        tokens << b;
    }
    // The model's token is read here, after a possible reset, and the count matches the list, so
    // the payload itself is sound and only the item tokens are in question.
    std::unique_ptr<QMimeData> data = mime(dragBytes(modelToken(), tokens.size(), tokens));
    MoveRecorder moved(m_model.get());
    QVERIFY(m_model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, indexOf(target)));
    // One move is announced even when no item is left, as with count 0; receivers must cope with
    // an empty list.
    QCOMPARE(moved.moves.size(), 1);
    QCOMPARE(moved.moves.first().to, IotDocumentEditorModel::itemOf(indexOf(target))->asGroup());
    QStringList keptTitles;
    for (IotDocumentDataItemBase *i : qAsConst(moved.moves.first().items))
        keptTitles << i->title;
    QCOMPARE(keptTitles, kept);
    // Row -1 becomes the target's child count, 1 for both C and c1. The recorder moves nothing, so
    // that count is still the one from before the drop.
    QCOMPARE(moved.moves.first().index, m_model->rowCount(indexOf(target)));
    QCOMPARE(shape(&m_doc->root), expectedShape);
}

// Runs with a core application only: models and MIME data need no display.
QTEST_GUILESS_MAIN(TestIotDocumentEditorModel)
#include "tst_iotdocumenteditormodel.moc"
