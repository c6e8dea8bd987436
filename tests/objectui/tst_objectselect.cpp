/*
 * Checks which ids ObjectSelect reports for ticked boxes, and that the ticks outlast a rebuild of
 * its tree. Most tests fill a PickersFixture, build the widget over its document and category
 * managers, tick rows found by object id and read the checked lists. Several then change the
 * storage through the fixture while the widget lives, with no refresh call, so the update has to
 * come from the managers. Rows fetched before such a change belong to the old tree and have to be
 * looked up again.
 */
#include "objectselect.h"
#include "objectselectdialog.h"
#include "pickerclicks.h"
#include "pickersfixture.h"
#include "pickertrees.h"
#include "testhome.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Ticking documents and categories in the object tree, and keeping the ticks while the
// managers change the storages.
class TestObjectSelect : public QObject
{
    Q_OBJECT
private slots:
    void emptyTypeListsLimitTheTree();
    void rootBoxComesFirst();
    void documentInTwoCategoriesIsTickedTwiceAndOnceAfterAChange();
    void ticksSurviveChanges();
    void deletedTickedDocumentDropsOut();
    void retitledTickedObjectsStayTicked();
    void dialogReturnsTheTickedDocuments();
};

namespace {

const QList<qint64> documentTypes{1};
const QList<qint64> categoryTypes{0, 2};

} // namespace

// An empty type list means nothing of that sort, not "no filter". Without document types only
// category A is left. Without category types A goes and takes its document d along, so only r at
// the root remains.
void TestObjectSelect::emptyTypeListsLimitTheTree()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    f.addDocument(QStringLiteral("d"), {a.id});
    f.addDocument(QStringLiteral("r"), {-1});
    ObjectSelect noDocuments(&f.documents, &f.categories, {}, categoryTypes, true, false);
    QCOMPARE(TestTrees::outline(&noDocuments), QStringLiteral("A@/"));
    ObjectSelect noCategories(&f.documents, &f.categories, documentTypes, {}, true, false);
    QCOMPARE(TestTrees::outline(&noCategories), QStringLiteral("r@/"));
    QCOMPARE(noCategories.topLevelItem(0)->text(0), QStringLiteral("/"));
}

// A is ticked before the root, yet the root's -1 is reported first: the order follows the tree,
// not the clicks. Tests that tick categories pass true as the last constructor argument.
void TestObjectSelect::rootBoxComesFirst()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    ObjectSelect select(&f.documents, &f.categories, documentTypes, categoryTypes, true, true);
    select.categoryRows(a.id).first()->setCheckState(0, Qt::Checked);
    select.categoryRows(-1).first()->setCheckState(0, Qt::Checked);
    QCOMPARE(select.checkedCategories(), (QList<qint64>{-1, a.id}));
    QVERIFY(select.checkedDocuments().isEmpty());
}

// A document has one row per category, and each ticked row is reported, giving the id twice. A
// rebuild restores ticks by id, once per document, so the duplicate disappears.
void TestObjectSelect::documentInTwoCategoriesIsTickedTwiceAndOnceAfterAChange()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    const auto b = f.addCategory(QStringLiteral("B"));
    const auto d = f.addDocument(QStringLiteral("d"), {a.id, b.id});
    ObjectSelect select(&f.documents, &f.categories, documentTypes, categoryTypes, true, false);
    const QList<QTreeWidgetItem *> rows = select.documentRows(d.id);
    QCOMPARE(rows.size(), 2);
    rows.at(0)->setCheckState(0, Qt::Checked);
    rows.at(1)->setCheckState(0, Qt::Checked);
    QCOMPARE(select.checkedDocuments(), (QList<qint64>{d.id, d.id}));

    // An unrelated category is enough to trigger the rebuild. The rows list above must not be used
    // from here on.
    f.addCategory(QStringLiteral("C"));
    QCOMPARE(select.checkedDocuments(), QList<qint64>{d.id});
    // The first box gets the tick back, whichever one had it.
    QCOMPARE(select.documentRows(d.id).at(0)->checkState(0), Qt::Checked);
}

// Adds a document next to the ticked one and retitles an unticked one. Ticks must neither get lost
// nor spread, not even to a new document inside the ticked category.
void TestObjectSelect::ticksSurviveChanges()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    const auto d = f.addDocument(QStringLiteral("d"), {a.id});
    const auto e = f.addDocument(QStringLiteral("e"), {-1});
    ObjectSelect select(&f.documents, &f.categories, documentTypes, categoryTypes, true, true);
    select.documentRows(d.id).first()->setCheckState(0, Qt::Checked);
    select.categoryRows(a.id).first()->setCheckState(0, Qt::Checked);
    f.addDocument(QStringLiteral("new"), {a.id});
    f.retitleDocument(e.id, QStringLiteral("e2"));
    QCOMPARE(select.checkedDocuments(), QList<qint64>{d.id});
    QCOMPARE(select.checkedCategories(), QList<qint64>{a.id});
}

// The deleted id must leave the result while the other tick stays with its own document, e.
void TestObjectSelect::deletedTickedDocumentDropsOut()
{
    PickersFixture f;
    const auto d = f.addDocument(QStringLiteral("d"), {-1});
    const auto e = f.addDocument(QStringLiteral("e"), {-1});
    ObjectSelect select(&f.documents, &f.categories, documentTypes, categoryTypes, true, false);
    select.documentRows(d.id).first()->setCheckState(0, Qt::Checked);
    select.documentRows(e.id).first()->setCheckState(0, Qt::Checked);
    QVERIFY(f.documents.deleteObject(d.id));
    QCOMPARE(select.checkedDocuments(), QList<qint64>{e.id});
}

// Here the ticked objects themselves change. Ticks remembered by title would be lost, so they have
// to be kept by id.
void TestObjectSelect::retitledTickedObjectsStayTicked()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    const auto d = f.addDocument(QStringLiteral("d"), {a.id});
    ObjectSelect select(&f.documents, &f.categories, documentTypes, categoryTypes, true, true);
    select.documentRows(d.id).first()->setCheckState(0, Qt::Checked);
    select.categoryRows(a.id).first()->setCheckState(0, Qt::Checked);
    QVERIFY(f.retitleDocument(d.id, QStringLiteral("renamed")));
    QVERIFY(f.retitleCategory(a.id, QStringLiteral("A2")));
    QCOMPARE(select.checkedDocuments(), QList<qint64>{d.id});
    QCOMPARE(select.checkedCategories(), QList<qint64>{a.id});
    // Shows that the tree did take over the new title, and did not keep the tick merely by
    // ignoring the change.
    QCOMPARE(select.documentRows(d.id).first()->text(0), QStringLiteral("renamed"));
}

void TestObjectSelect::dialogReturnsTheTickedDocuments()
{
    PickersFixture f;
    const auto d = f.addDocument(QStringLiteral("d"), {-1});
    ObjectSelectDialog dialog(&f.documents, &f.categories, documentTypes, categoryTypes, true,
                              false);
    // exec() blocks until the dialog closes, so the steps are queued beforehand and run inside its
    // event loop.
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(PickerClicks::click(dialog.selector(), dialog.selector()->documentRows(d.id).first()));
        // A storage signal while the dialog is open rebuilds and keeps the tick.
        f.addDocument(QStringLiteral("late"), {-1});
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // The ticks can still be read after the dialog has closed, and "late" is not among them.
    QCOMPARE(dialog.checkedDocuments(), QList<qint64>{d.id});
}

LUMENHALL_TEST_MAIN(TestObjectSelect)
#include "tst_objectselect.moc"
