/*
 * Checks which single radio is chosen at the start, after clicks, after calls from code and after
 * storage changes that rebuild the tree. The choice is read through selectedCategory(),
 * selectedDocument() and selectedFile(), where -1 means none of that kind. The root also reads as
 * category -1, so isCategorySelected() is needed to tell it apart, and the tests follow that flag
 * closely. Rows are looked up again by id after a change instead of being kept across it.
 */
#include "pickerclicks.h"
#include "pickersfixture.h"
#include "pickertrees.h"
#include "singleobjectselect.h"
#include "singleobjectselectdialog.h"
#include "testhome.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Choosing exactly one category, document or file, and keeping the choice while the managers
// change the storages.
class TestSingleObjectSelect : public QObject
{
    Q_OBJECT
private slots:
    void startingChoice_data();
    void startingChoice();
    void documentInTwoCategoriesHasTwoRadios();
    void changeKeepsTheChosenCategoryButNotTheRoot();
    void changeKeepsTheChosenDocumentAndFile();
    void selectFilesNeedsShowFiles();
    void deletedFileIsNeverReported();
    void deletedDocumentIsNeverReported();
    void clicksSetTheCategoryFlag();
    void dialogMustBeAskedAboutTheRoot();
};

namespace {

// Passed as the type filters to each selector. What the fixture adds without naming a type passes
// them, so the tests get their rows without further setup.
const QList<qint64> documentTypes{1};
const QList<qint64> categoryTypes{0, 2};

} // namespace

void TestSingleObjectSelect::startingChoice_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("rootChecked");
    QTest::addColumn<QString>("document");   // title of the chosen document, if any
    QTest::addColumn<bool>("categoryFlag");
    QTest::newRow("categories") << int(SingleObjectSelect::SelectCategories) << true << QString() << true;
    QTest::newRow("documents") << int(SingleObjectSelect::SelectDocuments) << false
                               << QStringLiteral("first") << false;
    // When both kinds can be chosen the root wins over the first document. With no flags nothing
    // is chosen at all, not even the root.
    QTest::newRow("both") << int(SingleObjectSelect::SelectCategories | SingleObjectSelect::SelectDocuments)
                          << true << QString() << true;
    QTest::newRow("none") << 0 << false << QString() << false;
}

void TestSingleObjectSelect::startingChoice()
{
    QFETCH(int, flags);
    QFETCH(bool, rootChecked);
    QFETCH(QString, document);
    QFETCH(bool, categoryFlag);
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    const auto b = f.addCategory(QStringLiteral("B"));
    // Filed under A and B, so it has two rows. With documents only, the starting choice is this
    // document and not "second", which shares category A.
    const auto first = f.addDocument(QStringLiteral("first"), {a.id, b.id});
    f.addDocument(QStringLiteral("second"), {a.id});
    SingleObjectSelect select(f.storages(), documentTypes, categoryTypes, flags);
    QVERIFY(select.rootItem());
    QCOMPARE(select.rootItem()->checkState(0) == Qt::Checked, rootChecked);
    QCOMPARE(select.isCategorySelected(), categoryFlag);
    if (document.isEmpty()) {
        QCOMPARE(select.selectedDocument(), qint64(-1));
    } else {
        QCOMPARE(select.selectedDocument(), first.id);
        // The radio of its last-built row.
        QCOMPARE(select.documentRadios(first.id).last()->checkState(0), Qt::Checked);
    }
}

void TestSingleObjectSelect::documentInTwoCategoriesHasTwoRadios()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    const auto b = f.addCategory(QStringLiteral("B"));
    const auto d = f.addDocument(QStringLiteral("d"), {a.id, b.id});
    SingleObjectSelect select(f.storages(), documentTypes, categoryTypes,
                              SingleObjectSelect::SelectDocuments | SingleObjectSelect::SelectCategories);
    // Fetched once for the whole loop, which only clicks and changes no storage.
    const QList<QTreeWidgetItem *> radios = select.documentRadios(d.id);
    QCOMPARE(radios.size(), 2);
    for (QTreeWidgetItem *radio : radios) {
        QVERIFY(PickerClicks::click(&select, radio));
        QCOMPARE(select.selectedDocument(), d.id);
        // A document's row reports no category, although each of the two radios sits under A or B.
        // Which of them was clicked therefore cannot be read from here.
        QCOMPARE(select.selectedCategory(), qint64(-1));
        QVERIFY(!select.isCategorySelected());
    }
}

void TestSingleObjectSelect::changeKeepsTheChosenCategoryButNotTheRoot()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    f.addDocument(QStringLiteral("d"), {a.id});
    SingleObjectSelect select(f.storages(), documentTypes, categoryTypes,
                              SingleObjectSelect::SelectDocuments | SingleObjectSelect::SelectCategories);
    QVERIFY(PickerClicks::click(&select, select.categoryRadio(a.id)));
    // Changing the title alone is enough to make the tree follow the manager; the choice survives
    // because it is kept by id, not by title.
    QVERIFY(f.retitleCategory(a.id, QStringLiteral("A2")));
    QCOMPARE(select.selectedCategory(), a.id);
    QVERIFY(select.isCategorySelected());

    QVERIFY(PickerClicks::click(&select, select.rootItem()));
    f.addCategory(QStringLiteral("B"));
    // Unlike A above, the root loses its tick when B is added, and no other row takes over.
    QCOMPARE(select.rootItem()->checkState(0), Qt::Unchecked);
    QCOMPARE(select.selectedCategory(), qint64(-1));
    QCOMPARE(select.selectedDocument(), qint64(-1));
    // The flag stays true although nothing is ticked any more. True together with category -1
    // therefore means either that the root is chosen or that it was chosen before the last change.
    QVERIFY(select.isCategorySelected());
}

void TestSingleObjectSelect::changeKeepsTheChosenDocumentAndFile()
{
    PickersFixture f;
    const auto d = f.addDocument(QStringLiteral("d"), {-1});
    const auto file = f.addFile(QStringLiteral("file.txt"));
    const int flags = SingleObjectSelect::SelectDocuments | SingleObjectSelect::ShowFiles
                    | SingleObjectSelect::SelectFiles;
    SingleObjectSelect select(f.storages(), documentTypes, categoryTypes, flags);
    QVERIFY(PickerClicks::click(&select, select.documentRadios(d.id).first()));
    // The document is renamed while chosen, so the row that carries its tick afterwards is found
    // by id.
    QVERIFY(f.retitleDocument(d.id, QStringLiteral("renamed")));
    QCOMPARE(select.selectedDocument(), d.id);

    QVERIFY(PickerClicks::click(&select, select.fileRadio(file.id)));
    // Adding a document, not a file, is enough to test the file choice: it has to outlive changes
    // in the other managers too.
    f.addDocument(QStringLiteral("other"), {-1});
    QCOMPARE(select.selectedFile(), file.id);
    // Choosing the file replaced the document chosen earlier; one choice holds for the whole tree,
    // across kinds.
    QCOMPARE(select.selectedDocument(), qint64(-1));
    QCOMPARE(select.filesItem()->parent(), select.rootItem());
    QCOMPARE(select.filesItem()->text(0), QStringLiteral("Files"));
}

void TestSingleObjectSelect::selectFilesNeedsShowFiles()
{
    PickersFixture f;
    const auto file = f.addFile(QStringLiteral("file.txt"));
    SingleObjectSelect select(f.storages(), documentTypes, categoryTypes,
                              SingleObjectSelect::SelectFiles);
    // SelectFiles without ShowFiles is taken out of flags(), so neither the "Files" row nor any
    // file radio exists, and both lookups give null.
    QVERIFY(!(select.flags() & SingleObjectSelect::SelectFiles));
    QVERIFY(!select.filesItem());
    QVERIFY(!select.fileRadio(file.id));
    SingleObjectSelect shown(f.storages(), documentTypes, categoryTypes,
                             SingleObjectSelect::ShowFiles);
    QVERIFY(shown.filesItem());
    // With ShowFiles alone the file has a row, as the outline below shows, but no radio.
    // fileRadio() giving null thus does not mean that the file is not listed.
    QVERIFY(!shown.fileRadio(file.id));
    QCOMPARE(TestTrees::outline(&shown), QStringLiteral("Files@/ file.txt@Files"));
}

void TestSingleObjectSelect::deletedFileIsNeverReported()
{
    PickersFixture f;
    const auto file = f.addFile(QStringLiteral("file.txt"));
    SingleObjectSelect select(f.storages(), documentTypes, categoryTypes,
                              SingleObjectSelect::ShowFiles | SingleObjectSelect::SelectFiles);
    select.selectFile(file.id);
    QCOMPARE(select.selectedFile(), file.id);
    QVERIFY(f.files.deleteObject(file.id));
    // The id must not outlive its file, or a caller would be handed one that no longer leads
    // anywhere.
    QCOMPARE(select.selectedFile(), qint64(-1));
    QVERIFY(!select.fileRadio(file.id));
    // The tick falls back to the root even though the flags do not include SelectCategories.
    QCOMPARE(select.rootItem()->checkState(0), Qt::Checked);
}

void TestSingleObjectSelect::deletedDocumentIsNeverReported()
{
    PickersFixture f;
    const auto d = f.addDocument(QStringLiteral("d"), {-1});
    const auto e = f.addDocument(QStringLiteral("e"), {-1});
    SingleObjectSelect select(f.storages(), documentTypes, categoryTypes,
                              SingleObjectSelect::SelectDocuments);
    QVERIFY(PickerClicks::click(&select, select.documentRadios(e.id).first()));
    QVERIFY(f.documents.deleteObject(e.id));
    QCOMPARE(select.selectedDocument(), qint64(-1));
    // d is still there and could be chosen, but losing e must not move the choice to a document
    // the user never picked.
    QCOMPARE(select.documentRadios(d.id).first()->checkState(0), Qt::Unchecked);
}

void TestSingleObjectSelect::clicksSetTheCategoryFlag()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    const auto d = f.addDocument(QStringLiteral("d"), {a.id});
    SingleObjectSelect select(f.storages(), documentTypes, categoryTypes,
                              SingleObjectSelect::SelectDocuments | SingleObjectSelect::SelectCategories);
    QVERIFY(PickerClicks::click(&select, select.documentRadios(d.id).first()));
    // The flag starts as true when both kinds can be chosen, so false here is the work of the
    // click on the document.
    QVERIFY(!select.isCategorySelected());
    // Choosing from code leaves the flag alone.
    select.selectCategory(a.id);
    QCOMPARE(select.selectedCategory(), a.id);
    // Still false from the click on d, although a category is now chosen. Only the user's click on
    // the root below turns it back to true.
    QVERIFY(!select.isCategorySelected());
    QVERIFY(PickerClicks::click(&select, select.rootItem()));
    QVERIFY(select.isCategorySelected());
}

void TestSingleObjectSelect::dialogMustBeAskedAboutTheRoot()
{
    PickersFixture f;
    const auto d = f.addDocument(QStringLiteral("d"), {-1});
    SingleObjectSelectDialog dialog(f.storages(), documentTypes, categoryTypes,
                                    SingleObjectSelect::SelectDocuments);
    // d is the only document, so it is chosen before any click, and the click on the root has
    // something to replace.
    QCOMPARE(dialog.selectedDocument(), d.id);
    // Queued so that it runs once exec() has started its event loop. The root is clicked first,
    // and OK then closes the dialog with that choice.
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(PickerClicks::click(dialog.selector(), dialog.selector()->rootItem()));
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // The root takes a click even though only documents were asked for. The dialog is accepted
    // with document -1, so a caller has to check this flag before using the id.
    QVERIFY(dialog.isCategorySelected());
    QCOMPARE(dialog.selectedDocument(), qint64(-1));
}

LUMENHALL_TEST_MAIN(TestSingleObjectSelect)
#include "tst_singleobjectselect.moc"
