#include "categoryselect.h"
#include "objectselect.h"
#include "pickerclicks.h"
#include "pickersfixture.h"
#include "pickertrees.h"
#include "singlecategoryselect.h"
#include "singleobjectselect.h"
#include "testhome.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTreeWidgetItemIterator>
#include <QtTest>

// The rows of the four picker trees as the user meets them: drawn boxes and radios that take
// the mouse and the keyboard, with no widget of their own.
class TestPickerRows : public QObject
{
    Q_OBJECT
private slots:
    void rowsCarryNoWidgets_data() { perKind(); }
    void rowsCarryNoWidgets();
    void spaceTicksTheCurrentRow_data() { perKind(); }
    void spaceTicksTheCurrentRow();
    void titleClicks_data() { perKind(); }
    void titleClicks();
    void drawnIndicatorFollowsTheState_data() { perKind(); }
    void drawnIndicatorFollowsTheState();
    void userTicksAreReported();
    void readOnlyBoxesIgnoreTheUser();

private:
    static void perKind();
};

namespace {

// A category "A" holding a document "d"; the row each tree ticks is d's where documents are
// shown, else A's.
struct Sample
{
    explicit Sample(const QString &kind) : kind(kind)
    {
        a = f.addCategory(QStringLiteral("A"));
        d = f.addDocument(QStringLiteral("d"), {a.id});
        tree = TestTrees::make(kind, f);
        tree.widget->resize(300, 400);
    }

    bool showsDocuments() const
    {
        return kind == QLatin1String("ObjectSelect") || kind == QLatin1String("SingleObjectSelect");
    }

    QTreeWidgetItem *row() const
    {
        const QString title = showsDocuments() ? QStringLiteral("d") : QStringLiteral("A");
        for (QTreeWidgetItemIterator it(tree.tree); *it; ++it) {
            if ((*it)->text(0) == title)
                return *it;
        }
        return nullptr;
    }

    // What the picker reports as ticked or chosen.
    QList<qint64> chosen() const
    {
        QWidget *w = tree.widget.get();
        if (auto *s = qobject_cast<ObjectSelect *>(w))
            return s->checkedDocuments();
        if (auto *s = qobject_cast<CategorySelect *>(w))
            return s->checkedCategories();
        if (auto *s = qobject_cast<SingleCategorySelect *>(w))
            return s->currentCategory() == -1 ? QList<qint64>{} : QList<qint64>{s->currentCategory()};
        auto *s = qobject_cast<SingleObjectSelect *>(w);
        return s->selectedDocument() == -1 ? QList<qint64>{} : QList<qint64>{s->selectedDocument()};
    }

    qint64 rowId() const { return showsDocuments() ? d.id : a.id; }

    QString kind;
    PickersFixture f;
    BaseCategoryDescr a;
    BaseDocumentDescr d;
    TestTrees::Tree tree;
};

bool isRadioTree(const QString &kind)
{
    return kind.startsWith(QLatin1String("Single"));
}

} // namespace

void TestPickerRows::perKind()
{
    QTest::addColumn<QString>("kind");
    for (const QString &kind : TestTrees::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestPickerRows::rowsCarryNoWidgets()
{
    QFETCH(QString, kind);
    Sample s(kind);
    s.tree.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.tree.widget.get()));
    QVERIFY(s.row());
    QVERIFY(s.row()->data(0, Qt::CheckStateRole).isValid());
    QVERIFY(s.tree.tree->viewport()->findChildren<QWidget *>().isEmpty());
    // A rebuild after a storage change makes none either.
    s.f.addCategory(QStringLiteral("B"));
    QVERIFY(s.tree.tree->viewport()->findChildren<QWidget *>().isEmpty());
}

void TestPickerRows::spaceTicksTheCurrentRow()
{
    QFETCH(QString, kind);
    Sample s(kind);
    QVERIFY(s.chosen().isEmpty() || isRadioTree(kind));
    QVERIFY(PickerClicks::pressSpace(s.tree.tree, s.row()));
    QCOMPARE(s.chosen(), QList<qint64>{s.rowId()});
    // A second Space takes a box's tick away; a radio stays chosen.
    QVERIFY(PickerClicks::pressSpace(s.tree.tree, s.row()));
    QCOMPARE(s.chosen(), isRadioTree(kind) ? QList<qint64>{s.rowId()} : QList<qint64>{});
}

void TestPickerRows::titleClicks()
{
    QFETCH(QString, kind);
    Sample s(kind);
    QTreeWidget *tree = s.tree.tree;
    // The document properties' categories keep their titles apart from their boxes: a click
    // on a title there selects the row and leaves the box alone.
    const bool titleTicks = kind != QLatin1String("CategorySelect");
    const QList<QTreeWidgetItem *> selectedBefore = tree->selectedItems();
    QVERIFY(PickerClicks::click(tree, s.row(), true));
    QCOMPARE(s.chosen(), titleTicks ? QList<qint64>{s.rowId()} : QList<qint64>{});
    if (!titleTicks)
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{s.row()});
    else
        QCOMPARE(tree->selectedItems(), selectedBefore);
    // A click on the box itself never moves the selection.
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    QTreeWidgetItem *other = tree->topLevelItem(0);
    QVERIFY(PickerClicks::click(tree, other));
    QCOMPARE(tree->selectedItems(), selected);
}

void TestPickerRows::drawnIndicatorFollowsTheState()
{
    QFETCH(QString, kind);
    Sample s(kind);
    QTreeWidget *tree = s.tree.tree;
    QVERIFY(PickerClicks::reach(tree, s.row()));
    const QRect rect = tree->visualItemRect(s.row());
    const QImage before = tree->viewport()->grab(rect).toImage();
    s.row()->setCheckState(0, Qt::Checked);
    const QImage after = tree->viewport()->grab(rect).toImage();
    QVERIFY(!before.isNull());
    QVERIFY(before != after);
    // Only the indicator changes: the title is drawn the same either way.
    const QStyleOptionViewItem option = PickerClicks::rowOption(tree, s.row());
    const QRect title = PickerRowDelegate::titleRect(option).translated(-rect.topLeft());
    QCOMPARE(before.copy(title), after.copy(title));
}

void TestPickerRows::userTicksAreReported()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    CategorySelect boxes(&f.categories);
    QSignalSpy changed(&boxes, &CategorySelect::categoriesSelectionChanged);
    QVERIFY(PickerClicks::click(boxes.tree(), boxes.categoryItem(a.id)));
    QVERIFY(PickerClicks::pressSpace(boxes.tree(), boxes.rootItem()));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(boxes.checkedCategories(), (QList<qint64>{-1, a.id}));

    SingleCategorySelect radios(&f.categories);
    QSignalSpy clicked(&radios, &SingleCategorySelect::categoryClicked);
    radios.setCurrentCategory(a.id);
    QCOMPARE(clicked.count(), 0);
    // A click on the chosen radio is the user's too.
    QVERIFY(PickerClicks::click(radios.tree(), radios.categoryItem(a.id)));
    QVERIFY(PickerClicks::pressSpace(radios.tree(), radios.rootItem()));
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).at(0).toLongLong(), a.id);
    QCOMPARE(clicked.at(1).at(0).toLongLong(), qint64(-1));
    QCOMPARE(radios.currentCategory(), qint64(-1));
    QCOMPARE(radios.categoryItem(a.id)->checkState(0), Qt::Unchecked);
}

void TestPickerRows::readOnlyBoxesIgnoreTheUser()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    CategorySelect select(&f.categories);
    select.setReadOnly(true);
    QSignalSpy changed(&select, &CategorySelect::categoriesSelectionChanged);
    QVERIFY(PickerClicks::click(select.tree(), select.categoryItem(a.id)));
    QVERIFY(PickerClicks::pressSpace(select.tree(), select.rootItem()));
    QCOMPARE(changed.count(), 0);
    QVERIFY(select.checkedCategories().isEmpty());
    // Ticking from code still works, as on a disabled box.
    select.setCategoryChecked(a.id, true);
    QCOMPARE(select.checkedCategories(), QList<qint64>{a.id});
}

LUMENHALL_TEST_MAIN(TestPickerRows)
#include "tst_pickerrows.moc"
