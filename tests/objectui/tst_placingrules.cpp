/*
 * Fills a fresh fixture with categories and documents, builds one of the four picker trees on it
 * and compares the result with an expected outline, depth or row count. The setup runs before
 * TestTrees::make, so the first build already meets the awkward parent links in the storage. The
 * scenario table is crossed with the tree kinds, one test row per pair, and the test function
 * finds its setup again by name. Separate tests cover chains and loops thousands of categories
 * long and a category list that cannot be read.
 */
#include "pickersfixture.h"
#include "pickertrees.h"
#include "testhome.h"

#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

// The placing rules the four trees share (type filter, parent loops, missing parents, several
// rows per document) as one table, run against each tree with the outcome of that tree.
class TestPlacingRules : public QObject
{
    Q_OBJECT
private slots:
    void placing_data();
    void placing();
    void deepChainIsPlacedWithoutRecursion_data();
    void deepChainIsPlacedWithoutRecursion();
    void deepLoopIsLeftOutOrPutUnderTheRoot_data();
    void deepLoopIsLeftOutOrPutUnderTheRoot();
    void failedListReadIsLoggedAndTheRestShown_data();
    void failedListReadIsLoggedAndTheRestShown();
};

namespace {

using Setup = std::function<void(PickersFixture &)>;

// Outline entries read title@parent, with / for the root, and are sorted as text, not in tree
// order: C@K stands before K@/ although K is the parent row. An empty string means that nothing is
// placed under the root.
struct Scenario
{
    const char *name;
    Setup setup;
    // Expected outline per tree: ObjectSelect, CategorySelect, SingleCategorySelect,
    // SingleObjectSelect.
    QStringList expected;
};

QList<Scenario> scenarios()
{
    return {
        {"type filter",
         [](PickersFixture &f) {
             const auto a = f.addCategory(QStringLiteral("A"));
             // K has type 5 and d9 below has type 9. The two document trees leave both out, and C
             // goes with K because its parent has no row there. The two category trees show K and
             // C all the same.
             const auto k = f.addCategory(QStringLiteral("K"), -1, 5);
             f.addCategory(QStringLiteral("C"), k.id);
             f.addDocument(QStringLiteral("d1"), {a.id});
             f.addDocument(QStringLiteral("d9"), {a.id}, 9);
         },
         {"A@/ d1@A", "A@/ C@K K@/", "A@/ C@K K@/", "A@/ d1@A"}},
        {"parents naming each other",
         [](PickersFixture &f) {
             const auto a = f.addCategory(QStringLiteral("A"));
             const auto b = f.addCategory(QStringLiteral("B"));
             f.addCategory(QStringLiteral("C"), a.id);
             // Ids exist only once the categories are added, so the loop is closed afterwards.
             // CategorySelect breaks it by putting B under the root, with A under B and C under A;
             // the other trees drop the loop together with C and d, which hang on it.
             f.setParent(a.id, b.id);
             f.setParent(b.id, a.id);
             f.addDocument(QStringLiteral("d"), {a.id});
         },
         {"", "A@B B@/ C@A", "", ""}},
        {"own parent",
         [](PickersFixture &f) {
             const auto s = f.addCategory(QStringLiteral("S"));
             f.setParent(s.id, s.id);
             // The second entry, -1, files d under the root as well, so the document trees keep
             // that row even though S is left out.
             f.addDocument(QStringLiteral("d"), {s.id, -1});
         },
         {"d@/", "S@/", "", "d@/"}},
        {"missing parent",
         [](PickersFixture &f) {
             const auto m = f.addCategory(QStringLiteral("M"));
             f.addCategory(QStringLiteral("N"), m.id);
             // Stands for a parent that does not exist. M gets no row in any tree, yet
             // CategorySelect lifts its child N to the root instead of losing it.
             f.setParent(m.id, 987654);
             f.addDocument(QStringLiteral("d"), {m.id});
         },
         {"", "N@/", "", ""}},
        {"child listed before its parent",
         [](PickersFixture &f) {
             const auto c = f.addCategory(QStringLiteral("C"));
             const auto p = f.addCategory(QStringLiteral("P"));
             f.setParent(c.id, p.id);
             f.addDocument(QStringLiteral("d"), {c.id});
         },
         {"C@P P@/ d@C", "C@P P@/", "C@P P@/", "C@P P@/ d@C"}},
        {"several rows per document",
         [](PickersFixture &f) {
             const auto x = f.addCategory(QStringLiteral("X"));
             const auto y = f.addCategory(QStringLiteral("Y"));
             // The repeated x.id must not give a second row under X, and the unknown 424242 gives
             // none, so five entries end as three rows: d@/, d@X and d@Y.
             f.addDocument(QStringLiteral("d"), {x.id, y.id, -1, x.id, 424242});
             f.addDocument(QStringLiteral("e"), {});
         },
         // The storage files a document without categories under the root.
         {"X@/ Y@/ d@/ d@X d@Y e@/", "X@/ Y@/", "X@/ Y@/", "X@/ Y@/ d@/ d@X d@Y e@/"}},
    };
}

// The data rows carry only the scenario's name, so the function is looked up again here. A name
// that matches no scenario gives an empty Setup, which must not be called.
Setup setupByName(const QString &name)
{
    for (const Scenario &s : scenarios()) {
        if (name == QLatin1String(s.name))
            return s.setup;
    }
    return {};
}

void addKindColumn()
{
    QTest::addColumn<QString>("kind");
}

} // namespace

void TestPlacingRules::placing_data()
{
    QTest::addColumn<QString>("scenario");
    addKindColumn();
    QTest::addColumn<QString>("expected");
    const QStringList kinds = TestTrees::kinds();
    for (const Scenario &s : scenarios()) {
        // The index pairs a kind with its outline, so TestTrees::kinds() must keep the order in
        // which Scenario::expected is written.
        for (int i = 0; i < kinds.size(); ++i) {
            QTest::addRow("%s / %s", s.name, qPrintable(kinds.at(i)))
                << QString::fromLatin1(s.name) << kinds.at(i) << s.expected.at(i);
        }
    }
}

void TestPlacingRules::placing()
{
    QFETCH(QString, scenario);
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    PickersFixture f;
    QVERIFY(f.isReady());
    setupByName(scenario)(f);
    TestTrees::Tree t = TestTrees::make(kind, f);
    QCOMPARE(TestTrees::outline(t.tree), expected);

    // A rebuild driven by the manager gives the same tree plus the new category.
    f.addCategory(QStringLiteral("Z"));
    // Read straight after addCategory without running an event loop, so the rebuild has to be
    // complete when that call returns.
    const QString withZ = TestTrees::outline(t.tree);
    QVERIFY2(withZ.contains(QLatin1String("Z@/")), qPrintable(withZ));
}

void TestPlacingRules::deepChainIsPlacedWithoutRecursion_data()
{
    addKindColumn();
    for (const QString &kind : TestTrees::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestPlacingRules::deepChainIsPlacedWithoutRecursion()
{
    QFETCH(QString, kind);
    PickersFixture f;
    const int depth = 3000;
    const QList<qint64> chain = f.addChainBackwards(depth);
    // chain.first() is the deepest category, so the document's row lies one level below it: 3001
    // levels in the document trees, 3000 in the others.
    f.addDocument(QStringLiteral("deep"), {chain.first()});
    TestTrees::Tree t = TestTrees::make(kind, f);
    const bool hasDocuments = kind == QLatin1String("ObjectSelect")
                           || kind == QLatin1String("SingleObjectSelect");
    QCOMPARE(TestTrees::depth(t.tree), depth + (hasDocuments ? 1 : 0));
}

void TestPlacingRules::deepLoopIsLeftOutOrPutUnderTheRoot_data()
{
    addKindColumn();
    QTest::addColumn<int>("placed");
    const int depth = 2000;
    QTest::newRow("ObjectSelect") << QStringLiteral("ObjectSelect") << 0;
    QTest::newRow("CategorySelect") << QStringLiteral("CategorySelect") << depth;
    QTest::newRow("SingleCategorySelect") << QStringLiteral("SingleCategorySelect") << 0;
    QTest::newRow("SingleObjectSelect") << QStringLiteral("SingleObjectSelect") << 0;
}

void TestPlacingRules::deepLoopIsLeftOutOrPutUnderTheRoot()
{
    QFETCH(QString, kind);
    QFETCH(int, placed);
    PickersFixture f;
    const int depth = 2000;
    const QList<qint64> chain = f.addChainBackwards(depth);
    // The top of the chain names the bottom as its parent: one loop thousands long.
    BaseCategoryDescr top;
    top.id = chain.last();
    // The whole description is read first, so that writing it back changes nothing but the parent.
    QVERIFY(f.categoriesSql.getObjectDescr(top));
    top.parentId = chain.first();
    QVERIFY(f.categoriesSql.setObjectDescr(top));
    TestTrees::Tree t = TestTrees::make(kind, f);
    int rows = 0;
    // Only rows with a parent count, which leaves out the root row itself; a tree that drops the
    // loop therefore gives 0.
    for (QTreeWidgetItemIterator it(t.tree); *it; ++it)
        rows += (*it)->parent() ? 1 : 0;
    QCOMPARE(rows, placed);
    // The loop is cut in a single place: all 2000 categories still hang below one another in one
    // line.
    if (placed)
        QCOMPARE(TestTrees::depth(t.tree), depth);
}

void TestPlacingRules::failedListReadIsLoggedAndTheRestShown_data()
{
    addKindColumn();
    QTest::addColumn<QString>("expected");
    QTest::newRow("ObjectSelect") << QStringLiteral("ObjectSelect") << QStringLiteral("d@/");
    QTest::newRow("CategorySelect") << QStringLiteral("CategorySelect") << QString();
    QTest::newRow("SingleCategorySelect") << QStringLiteral("SingleCategorySelect") << QString();
    QTest::newRow("SingleObjectSelect") << QStringLiteral("SingleObjectSelect") << QStringLiteral("d@/");
}

void TestPlacingRules::failedListReadIsLoggedAndTheRestShown()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    f.addDocument(QStringLiteral("d"), {a.id, -1});
    // The fault is set after the fixture is filled and before the tree is built, so it hits the
    // tree's own read. Without categories A has no row, and d remains only through its entry for
    // the root.
    f.categoriesLocal.faults().failOn(FaultyLocalStorage<ICategoriesStorage>::GetObjects,
                                      QStringLiteral("categories unreadable"));
    // Must come before the tree is built. Qt Test also fails the test if the announced message
    // never arrives, so this checks the logging too.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("categories unreadable")));
    TestTrees::Tree t = TestTrees::make(kind, f);
    QCOMPARE(TestTrees::outline(t.tree), expected);
}

LUMENHALL_TEST_MAIN(TestPlacingRules)
#include "tst_placingrules.moc"
