/*
 * Checks what CategoryPropertiesDialog shows for a descriptor and what it writes back. The usual
 * path is to build a descriptor, open the dialog on it, change widgets of its form and call
 * saveToDescr on another descriptor, which is then compared. Starting values in that second
 * descriptor matter, since they reveal which fields the dialog overwrites and which it leaves
 * alone. The last two tests use CategoryDescriptionEditor by itself.
 */
#include "categorydescriptioneditor.h"
#include "categorypropertiesdialog.h"
#include "dialoganswerer.h"
#include "hashtagsedit.h"
#include "iconchangingbutton.h"
#include "overridingeditor.h"
#include "pickerclicks.h"
#include "pickersfixture.h"
#include "singlecategoryselect.h"
#include "testhome.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

// Catches the links the editor opens instead of the system browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by its name, so a new name here must also go into the
    // setUrlHandler call.
    void open(const QUrl &url) { urls.append(url); }
};

// Creating and editing a category over real storages: field rules, the parent, the
// nested "Create category" and the description editor.
class TestCategoryPropertiesDialog : public QObject
{
    Q_OBJECT
private slots:
    void fieldRules_data();
    void fieldRules();
    void newCategoryDefaults();
    void untouchedParentIsKept_data();
    void untouchedParentIsKept();
    void chosenParentIsSaved();
    void withoutManagerParentIsLeftAlone();
    void knownHashtagsComeFromTheStorage();
    void createCategory_data();
    void createCategory();
    void editorMayChangeParentButNotAccessPriorityHashtags();
    void descriptionUndoRedoFollowHistory();
    void helpLinkOpensOrIsHidden();
};

void TestCategoryPropertiesDialog::fieldRules_data()
{
    // Each row streams its values in the order of these columns and with matching types, so a
    // column added in the middle shifts every row.
    QTest::addColumn<QString>("storedTitle");
    QTest::addColumn<QString>("typedKeywords");
    QTest::addColumn<QString>("typedHashtags");
    QTest::addColumn<int>("storedAccess");
    QTest::addColumn<int>("storedPriority");
    QTest::addColumn<int>("typedPriority");   // -1: box left alone
    QTest::addColumn<QString>("savedTitle");
    QTest::addColumn<QStringList>("savedKeywords");
    QTest::addColumn<QStringList>("savedHashtags");
    // What the box holds after loading; it differs from the stored priority when that lies outside
    // 0 to 99.
    QTest::addColumn<int>("shownPriority");
    QTest::addColumn<bool>("shownPublic");
    QTest::addColumn<int>("savedAccess");
    QTest::addColumn<int>("savedPriority");

    // Keywords " b , a,,b , " lose their blanks, empty parts and repeats, and keep the order of
    // first appearance: b, a. Hashtags follow the same rules and also gain a missing "#", so "y"
    // is saved as "#y".
    QTest::newRow("trimmed and unique")
        << "  Trips  " << " b , a,,b , " << "#x, y ,#x" << 0 << 5 << -1 << "Trips"
        << QStringList{"b", "a"} << QStringList{"#x", "#y"} << 5 << false << 0 << 5;
    // The box can show only 99 for a stored 150, but as long as nobody touches it the stored 150
    // is saved, not the 99 on display.
    QTest::newRow("priority above the box kept") << "t" << "" << "" << 1 << 150 << -1 << "t"
                                                 << QStringList() << QStringList() << 99 << true
                                                 << 1 << 150;
    // Once the box is changed its value counts, so 12 replaces 150.
    QTest::newRow("priority above the box changed")
        << "t" << "" << "" << 1 << 150 << 12 << "t" << QStringList() << QStringList() << 99
        << true << 1 << 12;
    // The same rule at the lower end: -3 is shown as 0 and saved as -3.
    QTest::newRow("negative priority kept") << "t" << "" << "" << 0 << -3 << -1 << "t"
                                            << QStringList() << QStringList() << 0 << false << 0
                                            << -3;
    // Unlike priority, an unusual access value is not kept. 5 checks the public button, and saving
    // writes 1 even when nothing was touched.
    QTest::newRow("odd access shown public, saved 1")
        << "t" << "" << "" << 5 << 0 << -1 << "t" << QStringList() << QStringList() << 0 << true
        << 1 << 0;
}

void TestCategoryPropertiesDialog::fieldRules()
{
    QFETCH(QString, storedTitle);
    QFETCH(QString, typedKeywords);
    QFETCH(QString, typedHashtags);
    QFETCH(int, storedAccess);
    QFETCH(int, storedPriority);
    QFETCH(int, typedPriority);
    QFETCH(QString, savedTitle);
    QFETCH(QStringList, savedKeywords);
    QFETCH(QStringList, savedHashtags);
    QFETCH(int, shownPriority);
    QFETCH(bool, shownPublic);
    QFETCH(int, savedAccess);
    QFETCH(int, savedPriority);

    PickersFixture f;
    QVERIFY(f.isReady());
    BaseCategoryDescr descr;
    descr.title = storedTitle;
    descr.keywords = QStringList{"k1", "k2"};
    descr.access = storedAccess;
    descr.priority = storedPriority;
    // A plain text edit gives back bare newlines for CR LF, so the last comparison of this test
    // shows that an untouched description is saved exactly as it was stored. The tab also ends the
    // hex escape: without it, \x01 would take in the "e" of "end".
    descr.description = QStringLiteral("line\x01\tend\r\n");
    CategoryPropertiesDialog dialog(descr, nullptr, &f.categories);
    CategoryPropertiesWidget *form = dialog.form();
    QCOMPARE(form->titleEdit()->text(), storedTitle.trimmed());
    QCOMPARE(form->keywordsEdit()->text(), QStringLiteral("k1,k2"));
    QCOMPARE(form->priorityBox()->value(), shownPriority);
    QCOMPARE(form->publicButton()->isChecked(), shownPublic);

    form->keywordsEdit()->setText(typedKeywords);
    form->hashtagsEdit()->setText(typedHashtags);
    // Setting the box at all would count as a change, so -1 skips the call.
    if (typedPriority >= 0)
        form->priorityBox()->setValue(typedPriority);
    BaseCategoryDescr saved = descr;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.title, savedTitle);
    QCOMPARE(saved.keywords, savedKeywords);
    QCOMPARE(saved.hashtags, savedHashtags);
    QCOMPARE(saved.access, savedAccess);
    QCOMPARE(saved.priority, savedPriority);
    QCOMPARE(saved.description, descr.description);
}

void TestCategoryPropertiesDialog::newCategoryDefaults()
{
    PickersFixture f;
    f.addCategory("Top");
    CategoryPropertiesDialog dialog(nullptr, &f.categories);
    QVERIFY(dialog.form()->privateButton()->isChecked());
    // Filled with values a new category would not have, so the checks below prove that the dialog
    // writes root, private and priority 0 itself.
    BaseCategoryDescr saved;
    saved.parentId = 9;
    saved.access = 1;
    saved.priority = 4;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.parentId, qint64(-1));
    QCOMPARE(saved.access, 0);
    QCOMPARE(saved.priority, 0);
    QVERIFY(saved.keywords.isEmpty());
    QVERIFY(!dialog.isSaveAndSync());
}

void TestCategoryPropertiesDialog::untouchedParentIsKept_data()
{
    QTest::addColumn<QString>("parent");   // which stored parent the edited category has
    QTest::addColumn<bool>("excludeSelf");
    QTest::addColumn<QString>("savedParent");

    QTest::newRow("shown parent") << "top" << true << "top";
    // The picker has no row for this parent, yet the id must survive a save in which the user
    // chose nothing.
    QTest::newRow("parent the picker cannot show") << "orphan" << true << "orphan";
    QTest::newRow("root") << "root" << true << "root";
    // Saving this parent, or the child in the next row, would close a loop in the tree. With the
    // category excluded, such a parent falls back to the root instead of being kept like the
    // orphan.
    QTest::newRow("itself") << "self" << true << "root";
    QTest::newRow("its own child") << "child" << true << "root";
    // The fallback depends on excludeCategory: without that call the child is an ordinary row of
    // the picker and its id is kept.
    QTest::newRow("own child, nothing excluded") << "child" << false << "child";
}

void TestCategoryPropertiesDialog::untouchedParentIsKept()
{
    QFETCH(QString, parent);
    QFETCH(bool, excludeSelf);
    QFETCH(QString, savedParent);

    PickersFixture f;
    QVERIFY(f.isReady());
    const BaseCategoryDescr top = f.addCategory("Top");
    // Its parent is not in the storage, so the picker has no place for it.
    const BaseCategoryDescr orphan = f.addCategory("Orphan", 987654);
    QVERIFY(orphan.id > 0);
    BaseCategoryDescr edited = f.addCategory("Edited", top.id);
    const BaseCategoryDescr child = f.addCategory("Child", edited.id);
    const QMap<QString, qint64> ids{{"top", top.id}, {"orphan", orphan.id}, {"root", -1},
                                    {"self", edited.id}, {"child", child.id}};
    // Only the descriptor changes. In the storage Edited stays below Top with Child below it, so
    // the picker loads the same tree for each row of the table.
    edited.parentId = ids.value(parent);

    CategoryPropertiesDialog dialog(edited, nullptr, &f.categories);
    if (excludeSelf)
        dialog.excludeCategory(edited.id);
    SingleCategorySelect *picker = dialog.form()->parentSelect();
    QVERIFY(picker);
    QVERIFY(!picker->categoryItem(orphan.id));
    if (excludeSelf) {
        QVERIFY(!picker->categoryItem(edited.id));
        // Excluding a category removes its whole branch, not just its own row.
        QVERIFY(!picker->categoryItem(child.id));
    }
    BaseCategoryDescr saved = edited;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.parentId, ids.value(savedParent));
}

void TestCategoryPropertiesDialog::chosenParentIsSaved()
{
    PickersFixture f;
    const BaseCategoryDescr top = f.addCategory("Top");
    const BaseCategoryDescr other = f.addCategory("Other");
    // Starts from a parent the picker cannot show, so the saved id can come only from the click
    // and not from a row selected beforehand.
    BaseCategoryDescr edited = f.addCategory("Edited", 987654);
    CategoryPropertiesDialog dialog(edited, nullptr, &f.categories);
    dialog.excludeCategory(edited.id);
    SingleCategorySelect *parents = dialog.form()->parentSelect();
    QVERIFY(PickerClicks::click(parents->tree(), parents->categoryItem(other.id)));
    BaseCategoryDescr saved = edited;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.parentId, other.id);
    // Clicking the root is a choice too: it must save -1 and not bring back the unknown parent the
    // dialog was opened with.
    QVERIFY(PickerClicks::click(parents->tree(), parents->rootItem()));
    dialog.saveToDescr(saved);
    QCOMPARE(saved.parentId, qint64(-1));
    Q_UNUSED(top);
}

void TestCategoryPropertiesDialog::withoutManagerParentIsLeftAlone()
{
    BaseCategoryDescr descr;
    descr.parentId = 77;
    CategoryPropertiesDialog dialog(descr, nullptr, nullptr);
    QVERIFY(!dialog.form()->parentSelect());
    QVERIFY(!dialog.form()->createCategoryButton());
    QVERIFY(dialog.form()->hashtagsEdit()->knownHashtags().isEmpty());
    BaseCategoryDescr saved;
    // Differs from the 77 the dialog was opened with. Getting 55 back shows that without a picker
    // the field is not written at all.
    saved.parentId = 55;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.parentId, qint64(55));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Category properties"));
    QCOMPARE(dialog.form()->objectName(), QStringLiteral("YTAPropsDlg"));
    QCOMPARE(dialog.form()->tabs()->tabText(1), QStringLiteral("Description"));
}

void TestCategoryPropertiesDialog::knownHashtagsComeFromTheStorage()
{
    PickersFixture f;
    BaseCategoryDescr tagged = f.addCategory("Tagged");
    tagged.hashtags = QStringList{"#travel", "#food"};
    // Stored through the manager before the dialog is made, so that the tags are there when it
    // collects the known ones.
    QVERIFY(f.categories.setObjectDescr(tagged));
    CategoryPropertiesDialog dialog(nullptr, &f.categories);
    QStringList known = dialog.form()->hashtagsEdit()->knownHashtags();
    // Sorted because the test does not depend on the order in which the tags are collected.
    known.sort();
    QCOMPARE(known, (QStringList{"#food", "#travel"}));
}

void TestCategoryPropertiesDialog::createCategory_data()
{
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("created");

    QTest::newRow("created and chosen") << " New one " << true << false << true;
    // The title is trimmed before it is judged, so blanks alone count as empty and nothing is
    // created, although the nested dialog is accepted.
    QTest::newRow("empty title") << "   " << true << false << false;
    QTest::newRow("manager refuses") << "New" << true << true << false;
    QTest::newRow("cancelled") << "New" << false << false << false;
}

void TestCategoryPropertiesDialog::createCategory()
{
    QFETCH(QString, typedTitle);
    QFETCH(bool, accept);
    QFETCH(bool, refuse);
    QFETCH(bool, created);

    PickersFixture f;
    const BaseCategoryDescr top = f.addCategory("Top");
    BaseCategoryDescr edited = f.addCategory("Edited", top.id);
    if (refuse)
        f.categoriesLocal.faults().failOn(FaultyLocalStorage<ICategoriesStorage>::AddObject);
    CategoryPropertiesDialog dialog(edited, nullptr, &f.categories);

    DialogAnswerer answerer;
    // The handler is in place before the click that opens the nested dialog. A failed check inside
    // it leaves only the lambda, and the test function goes on.
    answerer.handle([&](QDialog *d) {
        auto *nested = qobject_cast<CategoryPropertiesDialog *>(d);
        QVERIFY(nested);
        QCOMPARE(nested->parentWidget(), dialog.form());
        nested->form()->titleEdit()->setText(typedTitle);
        if (accept)
            nested->accept();
        else
            nested->reject();
    });
    dialog.form()->createCategoryButton()->click();
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.unexpectedCount(), 0);

    QList<BaseCategoryDescr> all;
    // Read from the storage beneath the manager, so the count shows what was really stored: Top,
    // Edited and, on success, the new category.
    QVERIFY(f.categoriesSql.getObjects(all));
    QCOMPARE(all.size(), created ? 3 : 2);
    BaseCategoryDescr saved = edited;
    dialog.saveToDescr(saved);
    if (created) {
        // Relies on the newest category being listed last. Its title has lost the blanks typed
        // around it.
        QCOMPARE(all.last().title, QStringLiteral("New one"));
        // The new category becomes the chosen parent without another click; in the failing rows
        // the old parent stays selected.
        QCOMPARE(saved.parentId, all.last().id);
    } else {
        QCOMPARE(saved.parentId, top.id);
    }
}

void TestCategoryPropertiesDialog::editorMayChangeParentButNotAccessPriorityHashtags()
{
    PickersFixture f;
    BaseCategoryDescr descr = f.addCategory("Cat");
    descr.priority = 3;
    descr.hashtags = QStringList{"#mine"};
    auto *editor = new OverridingEditor;
    CategoryPropertiesDialog dialog(descr, editor, &f.categories);
    QCOMPARE(editor->setCalls, 1);
    // The form has taken the editor into its widget tree, so Qt deletes it with the dialog and the
    // test must not.
    QVERIFY(dialog.form()->isAncestorOf(editor));
    BaseCategoryDescr saved = descr;
    dialog.saveToDescr(saved);
    QCOMPARE(editor->saveCalls, 1);
    QCOMPARE(saved.title, QStringLiteral("editor title"));
    QCOMPARE(saved.parentId, qint64(4242));
    QCOMPARE(saved.moreAttribs.value("page").toInt(), 1);
    // The editor wrote 7, 777 and "#editor" into these three fields, and the form's values replace
    // them. The title, parent and extra attribute above keep what the editor wrote.
    QCOMPARE(saved.access, 0);
    QCOMPARE(saved.priority, 3);
    QCOMPARE(saved.hashtags, QStringList{"#mine"});
}

void TestCategoryPropertiesDialog::descriptionUndoRedoFollowHistory()
{
    CategoryDescriptionEditor editor;
    QVERIFY(!editor.undoButton()->isEnabled());
    QVERIFY(!editor.redoButton()->isEnabled());
    QTest::keyClicks(editor.textEdit(), "abc");
    QVERIFY(editor.undoButton()->isEnabled());
    QVERIFY(!editor.redoButton()->isEnabled());
    // Characters typed in a row merge into one undo step, so a single click empties the text and a
    // single redo brings back all of "abc".
    editor.undoButton()->click();
    QCOMPARE(editor.toPlainText(), QString());
    QVERIFY(editor.redoButton()->isEnabled());
    editor.redoButton()->click();
    QCOMPARE(editor.toPlainText(), QStringLiteral("abc"));
    QVERIFY(!editor.redoButton()->isEnabled());
}

void TestCategoryPropertiesDialog::helpLinkOpensOrIsHidden()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    CategoryDescriptionEditor editor(QStringLiteral("https://help.invalid/markup"), nullptr);
    // isHidden is used because the editor itself is not shown: isVisible would be false for its
    // labels in any case.
    QVERIFY(!editor.helpLabel()->isHidden());
    QVERIFY(editor.helpLabel()->text().contains(QStringLiteral("Help")));
    // Emitting the label's signal takes the place of a mouse click on the link.
    emit editor.helpLabel()->linkActivated(QStringLiteral("https://help.invalid/markup"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl("https://help.invalid/markup")});
    // URL handlers are global to the process, so this one is removed before catcher goes out of
    // scope.
    QDesktopServices::unsetUrlHandler("https");

    CategoryDescriptionEditor bare(QString(), nullptr);
    QVERIFY(bare.helpLabel()->isHidden());
}

LUMENHALL_TEST_MAIN(TestCategoryPropertiesDialog)
#include "tst_categorypropertiesdialog.moc"
