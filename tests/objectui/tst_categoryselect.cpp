/*
 * Checks the multi-choice and single-choice category trees, and the dialogs around them, against
 * the category manager of a PickersFixture. A test seeds its fixture through fill(), with the
 * chain Top > Middle > Leaf and the separate Other, then drives the widget by its setters or by
 * simulated clicks. Several tests change the storage while the widget is alive, because ticks,
 * exclusions, read-only state and search text have to outlast the rebuild that follows. Signal
 * counts are compared exactly, so a change in how often a widget reports will show up here.
 */
#include "categoryselect.h"
#include "categoryselectdialog.h"
#include "pickerclicks.h"
#include "pickersfixture.h"
#include "pickertrees.h"
#include "searchlineedit.h"
#include "singlecategoryselect.h"
#include "singlecategoryselectdialog.h"
#include "testhome.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Choosing one or several categories in the searchable trees, with the choice kept while the
// manager changes the storage.
class TestCategorySelect : public QObject
{
    Q_OBJECT
private slots:
    void searchShowsMatchesWithTheirAncestors_data();
    void searchShowsMatchesWithTheirAncestors();
    void setCategoryCheckedEmitsOnceForKnownIds();
    void changeReemitsPerTickAndOnceMore();
    void deletedTickedCategoryDropsOut();
    void checkedTitlesFollowRetitles();
    void uncheckAllAndReadOnly();
    void showCategoryExpandsAndSelects();
    void multiDialogHasItsTitleAndReturnsTicks();

    void singleStartsUnchosenAndKeepsChoice();
    void excludingTheChosenCategoryClearsTheChoice();
    void singleChoiceOfADeletedCategoryFallsToTheRoot();
    void singleDialogForwardsTheChoice();
};

namespace {

// Copies taken while fill() runs. A later retitle or delete in the storage does not reach them, so
// the tests use just their ids.
struct Sample
{
    BaseCategoryDescr top, middle, leaf, other;
};

// Parents go in before their children, because a child needs the id its parent got from the
// storage.
Sample fill(PickersFixture &f)
{
    Sample s;
    s.top = f.addCategory(QStringLiteral("Top"));
    s.middle = f.addCategory(QStringLiteral("Middle"), s.top.id);
    s.leaf = f.addCategory(QStringLiteral("Leaf"), s.middle.id);
    // "Second Word" and "described" share no text with any title, so a search that finds them must
    // have looked at keywords or description.
    s.leaf.keywords = QStringList{QStringLiteral("first"), QStringLiteral("Second Word")};
    s.leaf.description = QStringLiteral("a described leaf");
    f.categories.setObjectDescr(s.leaf);
    s.other = f.addCategory(QStringLiteral("Other"));
    return s;
}

// Top-level items are skipped, since the root row stays shown even when nothing matches. Each row
// is judged by its own hidden flag, so the ancestors of a match must be shown themselves to be
// listed. Sorting makes the result independent of the order in the tree.
QString visibleOutline(QTreeWidget *tree)
{
    QStringList rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->parent() && !(*it)->isHidden())
            rows << TestTrees::title(tree, *it);
    }
    std::sort(rows.begin(), rows.end());
    return rows.join(QLatin1Char(' '));
}

} // namespace

void TestCategorySelect::searchShowsMatchesWithTheirAncestors_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("visible");
    // Both widgets run through the same searches and must filter alike; the prefix keeps the row
    // names apart.
    for (bool single : {false, true}) {
        const char *kind = single ? "single" : "multi";
        QTest::addRow("%s: empty shows all", kind) << single << QString()
                                                   << QStringLiteral("Leaf Middle Other Top");
        // "second w" must be found in "Second Word", so matching ignores case, spans the space and
        // goes past the first keyword. The hit on Leaf brings in Middle and Top, while Other
        // disappears.
        QTest::addRow("%s: second keyword", kind) << single << QStringLiteral("second w")
                                                  << QStringLiteral("Leaf Middle Top");
        QTest::addRow("%s: description", kind) << single << QStringLiteral("DESCRIBED")
                                               << QStringLiteral("Leaf Middle Top");
        QTest::addRow("%s: title", kind) << single << QStringLiteral("oth")
                                         << QStringLiteral("Other");
        QTest::addRow("%s: nothing", kind) << single << QStringLiteral("zzz") << QString();
    }
}

void TestCategorySelect::searchShowsMatchesWithTheirAncestors()
{
    QFETCH(bool, single);
    QFETCH(QString, text);
    QFETCH(QString, visible);
    PickersFixture f;
    fill(f);
    // Owns whichever widget is made; tree and line are only borrowed from it. Being declared after
    // the fixture, it is destroyed first, while the manager it was given still exists.
    std::unique_ptr<QWidget> widget;
    QTreeWidget *tree;
    SearchLineEdit *line;
    if (single) {
        auto *w = new SingleCategorySelect(&f.categories);
        widget.reset(w);
        tree = w->tree();
        line = w->searchLine();
    } else {
        auto *w = new CategorySelect(&f.categories);
        widget.reset(w);
        tree = w->tree();
        line = w->searchLine();
    }
    line->setText(text);
    QCOMPARE(visibleOutline(tree), visible);
    QVERIFY(!tree->topLevelItem(0)->isHidden());
    // A rebuild keeps the search applied.
    f.addCategory(QStringLiteral("Zeta"));
    // With an empty search the new Zeta is shown as well, so the expected outline would no longer
    // fit. None of the other search texts occurs in "Zeta".
    if (!text.isEmpty())
        QCOMPARE(visibleOutline(tree), visible);
}

void TestCategorySelect::setCategoryCheckedEmitsOnceForKnownIds()
{
    PickersFixture f;
    const Sample s = fill(f);
    CategorySelect select(&f.categories);
    QSignalSpy spy(&select, &CategorySelect::categoriesSelectionChanged);
    // An id that is not in the tree is ignored without a signal.
    select.setCategoryChecked(123456, true);
    QCOMPARE(spy.count(), 0);
    select.setCategoryChecked(s.leaf.id, true);
    select.setCategoryChecked(s.leaf.id, true);
    // Ticking a category that is already ticked is reported again, so two calls give two signals.
    QCOMPARE(spy.count(), 2);
    select.setCategoryChecked(-1, true);
    // The root was ticked last but comes first, so the list does not follow the order of ticking.
    QCOMPARE(select.checkedCategories(), (QList<qint64>{-1, s.leaf.id}));
    QCOMPARE(select.checkedTitles(), (QStringList{QStringLiteral("/"), QStringLiteral("Leaf")}));
    // A click on a box is reported too.
    spy.clear();
    QVERIFY(PickerClicks::click(select.tree(), select.categoryItem(s.top.id)));
    QCOMPARE(spy.count(), 1);
}

void TestCategorySelect::changeReemitsPerTickAndOnceMore()
{
    PickersFixture f;
    const Sample s = fill(f);
    CategorySelect select(&f.categories);
    select.setCategoryChecked(-1, true);
    select.setCategoryChecked(s.top.id, true);
    select.setCategoryChecked(s.leaf.id, true);
    QSignalSpy spy(&select, &CategorySelect::categoriesSelectionChanged);
    f.addCategory(QStringLiteral("New"));
    // One signal for each of the three restored ticks and one more: 3 + 1 = 4. A listener has to
    // cope with several reports for a single storage change.
    QCOMPARE(spy.count(), 4);
    QCOMPARE(select.checkedCategories(), (QList<qint64>{-1, s.top.id, s.leaf.id}));
}

void TestCategorySelect::deletedTickedCategoryDropsOut()
{
    PickersFixture f;
    const Sample s = fill(f);
    CategorySelect select(&f.categories);
    select.setCategoryChecked(s.other.id, true);
    select.setCategoryChecked(s.leaf.id, true);
    QSignalSpy spy(&select, &CategorySelect::categoriesSelectionChanged);
    QVERIFY(f.categories.deleteObject(s.other.id));
    QCOMPARE(select.checkedCategories(), QList<qint64>{s.leaf.id});
    // Other can no longer be restored, so the count is one for Leaf plus the closing one: 1 + 1 =
    // 2.
    QCOMPARE(spy.count(), 2);
}

void TestCategorySelect::checkedTitlesFollowRetitles()
{
    PickersFixture f;
    const Sample s = fill(f);
    CategorySelect select(&f.categories);
    select.setCategoryChecked(s.middle.id, true);
    QVERIFY(f.retitleCategory(s.middle.id, QStringLiteral("Renamed")));
    // The tick belongs to the id, so a retitle does not lose it, and the title is the current one.
    QCOMPARE(select.checkedTitles(), QStringList{QStringLiteral("Renamed")});
}

void TestCategorySelect::uncheckAllAndReadOnly()
{
    PickersFixture f;
    const Sample s = fill(f);
    CategorySelect select(&f.categories);
    select.setCategoryChecked(-1, true);
    select.setCategoryChecked(s.top.id, true);
    QSignalSpy spy(&select, &CategorySelect::categoriesSelectionChanged);
    select.uncheckAll();
    // Clearing two ticks is reported once, not once per tick.
    QCOMPARE(spy.count(), 1);
    QVERIFY(select.checkedCategories().isEmpty());

    select.setReadOnly(true);
    QVERIFY(!(select.rootItem()->flags() & Qt::ItemIsUserCheckable));
    QVERIFY(!(select.categoryItem(s.leaf.id)->flags() & Qt::ItemIsUserCheckable));
    // Items created while the tree is read-only must not come up checkable.
    const auto later = f.addCategory(QStringLiteral("Later"));
    QVERIFY(!(select.categoryItem(later.id)->flags() & Qt::ItemIsUserCheckable));
    QVERIFY(!(select.rootItem()->flags() & Qt::ItemIsUserCheckable));
    select.setReadOnly(false);
    QVERIFY(select.categoryItem(later.id)->flags() & Qt::ItemIsUserCheckable);
}

void TestCategorySelect::showCategoryExpandsAndSelects()
{
    PickersFixture f;
    const Sample s = fill(f);
    CategorySelect select(&f.categories);
    // An unknown id returns false and leaves the tree collapsed.
    QVERIFY(!select.showCategory(987654));
    QVERIFY(!select.categoryItem(s.top.id)->isExpanded());
    QVERIFY(select.showCategory(s.leaf.id));
    QVERIFY(select.categoryItem(s.top.id)->isExpanded());
    QVERIFY(select.categoryItem(s.middle.id)->isExpanded());
    QCOMPARE(select.tree()->selectedItems(), QList<QTreeWidgetItem *>{select.categoryItem(s.leaf.id)});
}

void TestCategorySelect::multiDialogHasItsTitleAndReturnsTicks()
{
    PickersFixture f;
    const Sample s = fill(f);
    CategorySelectDialog dialog(&f.categories);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select caegories"));
    // exec() blocks in its own event loop, so the clicks are queued beforehand and run once that
    // loop is going.
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(PickerClicks::click(dialog.selector()->tree(), dialog.selector()->categoryItem(s.other.id)));
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.checkedCategories(), QList<qint64>{s.other.id});
}

void TestCategorySelect::singleStartsUnchosenAndKeepsChoice()
{
    PickersFixture f;
    const Sample s = fill(f);
    SingleCategorySelect select(&f.categories);
    // An unticked root means that nothing is chosen yet. currentCategory() is -1 both here and for
    // a chosen root, so only the check state tells them apart.
    QCOMPARE(select.rootItem()->checkState(0), Qt::Unchecked);
    QCOMPARE(select.currentCategory(), qint64(-1));
    select.setCurrentCategory(s.middle.id);
    QCOMPARE(select.currentCategory(), s.middle.id);
    QCOMPARE(select.rootItem()->checkState(0), Qt::Unchecked);
    QVERIFY(f.retitleCategory(s.middle.id, QStringLiteral("Renamed")));
    QCOMPARE(select.currentCategory(), s.middle.id);
    // An unknown id chooses the root and ticks it, unlike the unchosen start.
    select.setCurrentCategory(987654);
    QCOMPARE(select.rootItem()->checkState(0), Qt::Checked);
    QCOMPARE(select.currentCategory(), qint64(-1));
    // The user's click on the root survives a change too.
    QVERIFY(PickerClicks::click(select.tree(), select.categoryItem(s.leaf.id)));
    QCOMPARE(select.currentCategory(), s.leaf.id);
    QVERIFY(PickerClicks::click(select.tree(), select.rootItem()));
    f.addCategory(QStringLiteral("New"));
    QCOMPARE(select.rootItem()->checkState(0), Qt::Checked);
}

void TestCategorySelect::excludingTheChosenCategoryClearsTheChoice()
{
    PickersFixture f;
    const Sample s = fill(f);
    SingleCategorySelect select(&f.categories);
    select.setCurrentCategory(s.leaf.id);
    // Passing -1 does not exclude the root's branch: Leaf stays chosen.
    select.excludeCategory(-1);
    QCOMPARE(select.currentCategory(), s.leaf.id);
    // Excluding Middle removes its whole branch, so Leaf goes with it and the choice falls back to
    // -1. Top lies above the excluded category and stays.
    select.excludeCategory(s.middle.id);
    QCOMPARE(select.currentCategory(), qint64(-1));
    QVERIFY(!select.categoryItem(s.middle.id));
    QVERIFY(!select.categoryItem(s.leaf.id));
    QVERIFY(select.categoryItem(s.top.id));
    // The exclusion holds through later rebuilds.
    f.addCategory(QStringLiteral("New"));
    QVERIFY(!select.categoryItem(s.leaf.id));
}

void TestCategorySelect::singleChoiceOfADeletedCategoryFallsToTheRoot()
{
    PickersFixture f;
    const Sample s = fill(f);
    SingleCategorySelect select(&f.categories);
    select.setCurrentCategory(s.other.id);
    QVERIFY(f.categories.deleteObject(s.other.id));
    QCOMPARE(select.currentCategory(), qint64(-1));
    // The lost choice turns into a ticked root, not into the unchosen state of a new widget.
    QCOMPARE(select.rootItem()->checkState(0), Qt::Checked);
}

void TestCategorySelect::singleDialogForwardsTheChoice()
{
    PickersFixture f;
    const Sample s = fill(f);
    SingleCategorySelectDialog dialog(&f.categories);
    QVERIFY(dialog.windowTitle().isEmpty() || dialog.windowTitle() == qApp->applicationName());
    // Top is preset so that the result Leaf proves the click replaced an earlier choice.
    dialog.setCurrentCategory(s.top.id);
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(PickerClicks::click(dialog.selector()->tree(), dialog.selector()->categoryItem(s.leaf.id)));
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.currentCategory(), s.leaf.id);
}

LUMENHALL_TEST_MAIN(TestCategorySelect)
#include "tst_categoryselect.moc"
