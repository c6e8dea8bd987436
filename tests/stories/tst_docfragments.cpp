/*
 * Runs the quotes page and the pasters attached to it against a full set of storages, and checks
 * what the widgets show, what ends up stored and which signals go out. Each test builds its own
 * QuotesFixture, stores its categories and quotes, and then creates the controller, which loads
 * them. A quote is a document of type 14 and a quote category is a category of type 3; -1 stands
 * for unsorted, both as a key in the controller's maps and as the selector's data. Storage
 * failures are injected through a FaultPlan. Modal dialogs are answered by a DialogAnswerer, which
 * has to be primed before the click that opens them.
 */
#include "dialoganswerer.h"
#include "docfragmentscontroller.h"
#include "docfragmentspaster.h"
#include "docfragmentviewer.h"
#include "docfragmentviewerfull.h"
#include "docfragmentviewerreadonly.h"
#include "documentpropertiesdialog.h"
#include "editordocument.h"
#include "editorsimplecontroller.h"
#include "editorsimplewidget.h"
#include "iconchangingbutton.h"
#include "managersfixture.h"
#include "storiestranslator.h"
#include "testhome.h"
#include "widthadjustingtreewidget.h"
#include "zadetypesconfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using LocalOp = FaultyLocalStorage<IDocumentsStorage>::Operation;

// The user's storages over the program's own types table, as the main window hands them on.
struct QuotesFixture
{
    // Closes a circle: managers is built with the address of table, and table then receives the
    // storages that managers provides. This can happen only in the body, when both members exist.
    QuotesFixture() { table.setStorages(managers.storages()); }

    // Has to stay above managers, whose initializer takes its address. Members are built in
    // declaration order and destroyed in reverse, so the table also outlives the managers that
    // point to it.
    ZADETypesConfig table;
    ManagersFixture managers{&table};

    DocFragmentsControllerSettings settings()
    {
        DocFragmentsControllerSettings s;
        s.storages = managers.storages();
        return s;
    }
    // Returns the id that addObject wrote into the descriptor, or -1 when the storage refuses.
    // With the default type the page offers the category in its selector; the filing test passes 0
    // to get one that the selector leaves out.
    qint64 addCategory(const QString &title, qint64 type = 3)
    {
        BaseCategoryDescr descr;
        descr.type = type;
        descr.title = title;
        return managers.categories.addObject(descr) ? descr.id : -1;
    }
    // Stores the descriptor first and the content second, and returns -1 if either step fails.
    // Without a title the HTML source itself becomes the title, tags included, which the edit
    // button test counts on.
    qint64 addQuote(const QByteArray &html, const QList<qint64> &categories = {},
                    const QString &title = QString())
    {
        BaseDocumentDescr descr;
        descr.type = 14;
        descr.title = title.isEmpty() ? QString::fromUtf8(html) : title;
        descr.categories = categories;
        EditorDocument data(html);
        if (!managers.documents.addObject(descr) || !managers.documents.setObjectData(descr, &data))
            return -1;
        return descr.id;
    }
    // Asks the storage and not the page, so that a test can tell what was really stored from what
    // the controller holds in memory. The outcome of the read is not reported, so clear injected
    // read faults before calling it.
    QList<BaseDocumentDescr> quotes()
    {
        QList<BaseDocumentDescr> list;
        managers.documents.getObjectsByType(list, 14);
        return list;
    }
    // Gives a marker text instead of an empty array on failure, so that an unreadable quote can't
    // be mistaken for an empty one.
    QByteArray content(qint64 id)
    {
        BaseDocumentDescr descr;
        descr.id = id;
        EditorDocument data;
        // The descriptor is read first because only its id is known here, and the data read is
        // handed the completed descriptor.
        if (!managers.documents.getObjectDescr(descr) || !managers.documents.getObjectData(descr, &data))
            return QByteArray("<unreadable>");
        return data.html;
    }
    // Faults are set on the local documents storage; they surface through managers.documents and
    // so reach the page as ordinary storage errors.
    FaultPlan &documentFaults() { return managers.documentsLocal.faults(); }
};

namespace {

// Reads the ids in the order of the rows, so a comparison with a list checks both which quotes are
// shown and how they are sorted.
QList<qint64> shortIds(DocFragmentsController &c)
{
    QList<qint64> ids;
    for (int i = 0; i < c.shortList()->topLevelItemCount(); ++i)
        ids << c.shortList()->topLevelItem(i)->data(0, Qt::UserRole).toLongLong();
    return ids;
}

// Adds ticks without clearing earlier ones. QVERIFY leaves just this helper: if an id has no check
// box, the remaining ids stay unticked and the calling test runs on, already marked as failed.
void tick(DocFragmentsController &c, const QList<qint64> &ids)
{
    for (qint64 id : ids) {
        QCheckBox *box = c.checkBoxOf(id);
        QVERIFY(box);
        box->setChecked(true);
    }
}

void selectCategory(QComboBox *selector, qint64 id)
{
    // findData gives -1 for an unknown id, and the check then returns before the selector is
    // touched.
    const int index = selector->findData(id);
    QVERIFY(index >= 0);
    selector->setCurrentIndex(index);
    // QComboBox sends activated for a user's choice but not for setCurrentIndex, so it is emitted
    // by hand to make the page react as it would to a click.
    emit selector->activated(index);
}

QStringList selectorTexts(QComboBox *selector)
{
    QStringList texts;
    for (int i = 0; i < selector->count(); ++i)
        texts << selector->itemText(i);
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// the slot named without that ending, which then runs once per row.
class TestDocFragments : public QObject
{
    Q_OBJECT

private slots:
    void pageLooksAsDescribed()
    {
        QuotesFixture f;
        QVERIFY(f.managers.isReady());
        DocFragmentsController c(f.settings());
        // With nothing stored the selector still has its Unsorted row, and that row carries -1 as
        // its category id.
        QCOMPARE(c.categorySelector()->count(), 1);
        QCOMPARE(c.categorySelector()->itemText(0), QStringLiteral("<Unsorted>"));
        QCOMPARE(c.categorySelector()->itemData(0).toLongLong(), qint64(-1));
        QCOMPARE(c.saveToDocumentButton()->text(), QStringLiteral("Save to document"));
        QCOMPARE(c.separateEditorButton()->text(), QStringLiteral("Separate editor"));
        QCOMPARE(c.shortList()->columnCount(), 2);
        QVERIFY(c.shortList()->header()->isHidden());
        // The fixture's settings set nothing but the storages, so the four pictures must come from
        // defaults.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!c.settings().icons.at(i).normal.isNull());
        QVERIFY(c.editorDialog()->windowFlags() & Qt::WindowStaysOnTopHint);
        c.separateEditorButton()->click();
        QVERIFY(c.editorDialog()->isVisible());
        // Being on top and non-modal together lets the dialog float over the main window while the
        // user keeps working there.
        QVERIFY(!c.editorDialog()->isModal());
    }

    // The kind column is an index into the list of category lists in the test, so rows and list
    // must keep the same order.
    void quotesAreFiledByFirstCategory_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sorted");
        QTest::newRow("no category") << 0 << false;
        QTest::newRow("-1") << 1 << false;
        QTest::newRow("plain category") << 2 << false;
        QTest::newRow("deleted category") << 3 << false;
        QTest::newRow("quote category") << 4 << true;
        QTest::newRow("quote category second") << 5 << false;
    }
    // Checks that the first category alone decides, and that it counts only if it exists and has
    // the quote type. In the last row the list is a plain category followed by a quote category,
    // and the quote is still filed under -1.
    void quotesAreFiledByFirstCategory()
    {
        QFETCH(int, kind);
        QFETCH(bool, sorted);
        QuotesFixture f;
        const qint64 quoteCat = f.addCategory(QStringLiteral("Q"));
        const qint64 plainCat = f.addCategory(QStringLiteral("P"), 0);
        const qint64 gone = f.addCategory(QStringLiteral("G"));
        // Deleting a category that was really stored gives an id of the right form that no longer
        // leads anywhere.
        QVERIFY(f.managers.categories.deleteObject(gone));
        const QList<QList<qint64>> firsts{{}, {-1}, {plainCat}, {gone}, {quoteCat},
                                          {plainCat, quoteCat}};
        const qint64 id = f.addQuote("<p>q</p>", firsts.at(kind));
        QVERIFY(id != -1);
        DocFragmentsController c(f.settings());
        const qint64 expected = sorted ? quoteCat : -1;
        // quoteCategory, the descriptor map and the text map have to agree on one key; otherwise a
        // quote could be listed under one category while its text sits under another.
        QCOMPARE(c.quoteCategory(f.quotes().first()), expected);
        QVERIFY(c.quotesByCategory().value(expected).contains(id));
        QVERIFY(c.textByCategory().value(expected).contains(id));
        QCOMPARE(c.textByCategory().value(expected).value(id)->toPlainText(), QStringLiteral("q"));
        // The page opens on Unsorted, so a quote filed under a real category is missing from the
        // short list at first: the "quote category" row expects an empty list, the others expect
        // the one id.
        QCOMPARE(shortIds(c), sorted ? QList<qint64>() : QList<qint64>{id});
        // Neither the plain category nor the deleted one gets a row in the selector.
        QCOMPARE(selectorTexts(c.categorySelector()), (QStringList{"<Unsorted>", "Q"}));
    }

    void unreadableQuoteIsLeftOut()
    {
        QuotesFixture f;
        const qint64 a = f.addQuote("<p>a</p>");
        const qint64 b = f.addQuote("<p>b</p>");
        // The last argument is the number of reads that still succeed: with 1, the text of a loads
        // and the text of b fails.
        f.documentFaults().failOn(LocalOp::GetObjectData, QStringLiteral("broken"), 1);
        DocFragmentsController c(f.settings());
        QCOMPARE(shortIds(c), QList<qint64>{a});
        // The failed quote is dropped from the page's own map as well, so no row is left with a
        // title but no text.
        QVERIFY(!c.quotes().contains(b));
    }

    // Equal titles leave the title sort undecided, so the id has to break the tie or the order
    // could change between loads.
    void sameTitlesListedInIdOrder()
    {
        QuotesFixture f;
        const qint64 a = f.addQuote("<p>a</p>", {}, QStringLiteral("same"));
        const qint64 b = f.addQuote("<p>b</p>", {}, QStringLiteral("same"));
        DocFragmentsController c(f.settings());
        QCOMPARE(shortIds(c), (QList<qint64>{a, b}));
        QCOMPARE(c.fullList()->topLevelItemCount(), 2);
        // The full list shows each quote through a viewer widget set on column 0 of its row. The
        // second row must be b, told apart by its text since both titles are the same.
        auto *full = qobject_cast<DocFragmentViewerFull *>(
            c.fullList()->itemWidget(c.fullList()->topLevelItem(1), 0));
        QVERIFY(full);
        QCOMPARE(full->title(), QStringLiteral("same"));
        QCOMPARE(full->viewer()->toPlainText(), QStringLiteral("b"));
        QVERIFY(full->viewer()->isReadOnly());
    }

    // Two pasters share one controller, and a quote added on the page must appear in both without
    // a reload.
    void inlineAddShowsEverywhereAtOnce()
    {
        QuotesFixture f;
        DocFragmentsController c(f.settings());
        DocFragmentsPaster first(&c);
        DocFragmentsPaster second(&c);
        c.inlineEditor()->insertHtml(QStringLiteral("<p>new <b>quote</b></p>"));
        c.addQuoteButton()->click();
        const QList<BaseDocumentDescr> stored = f.quotes();
        QCOMPARE(stored.size(), 1);
        // An unsorted quote is stored with the list holding -1, not with an empty list; on
        // loading, both forms are filed as unsorted.
        QCOMPARE(stored.first().categories, QList<qint64>{-1});
        const QByteArray html = f.content(stored.first().id);
        QVERIFY(html.contains("quote"));
        // The stored text has to be a bare fragment, since ticked quotes are later joined end to
        // end and a body tag in the middle would spoil the result.
        QVERIFY(!html.contains("<body"));
        // The editor is emptied after a successful add; after a failed one the text must stay, as
        // failedInlineAddKeepsTheText checks.
        QVERIFY(c.inlineEditor()->textEdit()->toPlainText().isEmpty());
        QCOMPARE(shortIds(c), QList<qint64>{stored.first().id});
        QCOMPARE(first.shownQuotes(), QList<qint64>{stored.first().id});
        QCOMPARE(second.shownQuotes(), QList<qint64>{stored.first().id});
    }

    // The text comes from the separate dialog, but the category comes from the selector on the
    // page. Choosing it beforehand files the new quote there, and the short list shows it at once.
    void quoteFromSeparateEditorGoesToShownCategory()
    {
        QuotesFixture f;
        const qint64 cat = f.addCategory(QStringLiteral("Q"));
        DocFragmentsController c(f.settings());
        selectCategory(c.categorySelector(), cat);
        c.dialogEditor()->insertHtml(QStringLiteral("<p>in dialog</p>"));
        c.dialogAddQuoteButton()->click();
        QCOMPARE(f.quotes().size(), 1);
        QCOMPARE(f.quotes().first().categories, QList<qint64>{cat});
        QCOMPARE(shortIds(c), QList<qint64>{f.quotes().first().id});
    }

    // The operation is passed as int because an int column needs no metatype declaration, unlike
    // the enum. The prefix tells the user which of the two storage steps failed.
    void failedInlineAddKeepsTheText_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("add") << int(LocalOp::AddObject) << "can't add document: ";
        QTest::newRow("data") << int(LocalOp::SetObjectData) << "can't set document data: ";
    }
    // Breaks the add at each of its two steps. In the "data" row the descriptor is already stored
    // when the content write fails, so the empty storage at the end shows that the page took the
    // descriptor out again.
    void failedInlineAddKeepsTheText()
    {
        QFETCH(int, operation);
        QFETCH(QString, prefix);
        QuotesFixture f;
        DocFragmentsController c(f.settings());
        c.inlineEditor()->insertHtml(QStringLiteral("<p>precious</p>"));
        f.documentFaults().failOn(operation, QStringLiteral("disk full"));
        DialogAnswerer answers;
        // Queued before the click, because the click does not return until the message box it
        // opens has been closed.
        answers.pressButton(QMessageBox::Ok);
        c.addQuoteButton()->click();
        // Zero unexpected dialogs means the one queued answer was enough: the failure is reported
        // once and not once per step.
        QCOMPARE(answers.unexpectedCount(), 0);
        QCOMPARE(answers.lastSeen().title, QStringLiteral("warning!"));
        QVERIFY(answers.lastSeen().text.startsWith(prefix));
        QVERIFY(answers.lastSeen().text.contains(QLatin1String("disk full")));
        f.documentFaults().clear();
        QCOMPARE(c.inlineEditor()->textEdit()->toPlainText(), QStringLiteral("precious"));
        // No quote stays without its text.
        QVERIFY(f.quotes().isEmpty());
        QVERIFY(c.quotes().isEmpty());
    }

    // Covers a quote handed over from outside the page. The caller's descriptor arrives with type
    // 1 and no title and comes back as type 14 with a title and the new id.
    void addDocFragmentStoresAQuote()
    {
        QuotesFixture f;
        DocFragmentsController c(f.settings());
        QSignalSpy appeared(&c, &DocFragmentsController::docAppeared);
        BaseDocumentDescr descr;
        descr.type = 1;
        EditorDocument data(QByteArray("<p>from a story</p>"));
        c.addDocFragment(descr, &data);
        QCOMPARE(descr.type, qint64(14));
        QVERIFY(!descr.title.isEmpty());
        // One call announces one quote; listeners that add a row per signal would otherwise show
        // it twice.
        QCOMPARE(appeared.count(), 1);
        QCOMPARE(shortIds(c), QList<qint64>{descr.id});

        f.documentFaults().failOn(LocalOp::AddObject, QStringLiteral("no room"));
        DialogAnswerer answers;
        answers.pressButton(QMessageBox::Ok);
        BaseDocumentDescr other;
        c.addDocFragment(other, &data);
        // The message is the step's prefix followed by the storage's own text, here "can't add
        // document: " at the start and "no room" at the end.
        QVERIFY(answers.lastSeen().text.startsWith(QLatin1String("can't add document: ")));
        QVERIFY(answers.lastSeen().text.endsWith(QLatin1String("no room")));
    }

    // Takes one category through adding, renaming and removing, and checks after the changes that
    // the page's selector and the paster's selector agree.
    void categoriesFollowInEveryPaster()
    {
        QuotesFixture f;
        DocFragmentsController c(f.settings());
        DocFragmentsPaster paster(&c);
        DialogAnswerer answers;
        // The title is asked for in a modal input dialog, so its answer is queued first, as for
        // message boxes.
        answers.enterText(QStringLiteral("Ideas"));
        c.addCategoryButton()->click();
        QCOMPARE(answers.lastSeen().title, QStringLiteral("Category title"));
        QCOMPARE(selectorTexts(c.categorySelector()), (QStringList{"<Unsorted>", "Ideas"}));
        QCOMPARE(selectorTexts(paster.categorySelector()), (QStringList{"<Unsorted>", "Ideas"}));
        const qint64 cat = c.categories().first()->id;
        QCOMPARE(c.categories().first()->type, qint64(3));

        // Empty and cancelled titles add nothing.
        answers.enterText(QString()).enterText(QStringLiteral("x"), false);
        // The two clicks use up the two queued answers in order: the first accepts an empty title,
        // the second cancels although "x" was typed.
        c.addCategoryButton()->click();
        c.addCategoryButton()->click();
        QCOMPARE(answers.unexpectedCount(), 0);
        QCOMPARE(c.categories().size(), 1);

        // The page and the paster keep separate selections. Both are set to the category, so that
        // the later fall back to Unsorted is a real change in each.
        selectCategory(c.categorySelector(), cat);
        selectCategory(paster.categorySelector(), cat);
        answers.enterText(QStringLiteral("Thoughts"));
        c.editCategoryButton()->click();
        QCOMPARE(selectorTexts(paster.categorySelector()), (QStringList{"<Unsorted>", "Thoughts"}));
        QCOMPARE(c.categorySelector()->itemText(1), QStringLiteral("Thoughts"));

        // Answering No must leave the category in place, and the same button then works with Yes.
        answers.pressButton(QMessageBox::No);
        c.removeCategoryButton()->click();
        QCOMPARE(c.categories().size(), 1);
        answers.pressButton(QMessageBox::Yes);
        c.removeCategoryButton()->click();
        QCOMPARE(answers.lastSeen().text, QStringLiteral("Remove category?"));
        QVERIFY(c.categories().isEmpty());
        // A selector left on a removed id would point at nothing, so both go back to row 0, whose
        // data is -1.
        QCOMPARE(c.currentCategory(), qint64(-1));
        QCOMPARE(c.categorySelector()->currentIndex(), 0);
        QCOMPARE(paster.currentCategory(), qint64(-1));
        QCOMPARE(paster.categorySelector()->currentIndex(), 0);
        QCOMPARE(selectorTexts(paster.categorySelector()), QStringList{"<Unsorted>"});
    }

    // The category is deleted through the storage, not with the page's button, so the controller
    // has to follow the storage's notice. Its quotes must turn up under -1 and stay open to
    // changes.
    void quotesOfDeletedCategoryStayReachable()
    {
        QuotesFixture f;
        const qint64 cat = f.addCategory(QStringLiteral("Q"));
        const qint64 a = f.addQuote("<p>a</p>", {cat});
        const qint64 b = f.addQuote("<p>b</p>", {cat});
        DocFragmentsController c(f.settings());
        DocFragmentsPaster paster(&c);
        selectCategory(paster.categorySelector(), cat);
        QCOMPARE(paster.shownQuotes(), (QList<qint64>{a, b}));
        QVERIFY(f.managers.categories.deleteObject(cat));
        // Unsorted at once, as after a reload.
        QCOMPARE(shortIds(c), (QList<qint64>{a, b}));
        QCOMPARE(paster.shownQuotes(), (QList<qint64>{a, b}));
        // The quotes are moved and not copied: one left under the dead category would be counted
        // twice.
        QVERIFY(!c.quotesByCategory().value(cat).contains(a));

        // Later changes and the deletion still find them.
        BaseDocumentDescr descr;
        // The descriptor is read in full first, so that writing it back changes nothing but the
        // title.
        descr.id = a;
        QVERIFY(f.managers.documents.getObjectDescr(descr));
        descr.title = QStringLiteral("renamed");
        QVERIFY(f.managers.documents.setObjectDescr(descr));
        // The update has to land under -1, where the quote was moved; looking it up by the old
        // category would miss it.
        QCOMPARE(c.quotesByCategory().value(-1).value(a).title, QStringLiteral("renamed"));
        EditorDocument data(QByteArray("<p>changed</p>"));
        QVERIFY(f.managers.documents.setObjectData(descr, &data));
        // The text map is kept apart from the descriptor map and needs the same move, or the new
        // content would not reach the shown document.
        QCOMPARE(c.textByCategory().value(-1).value(a)->toPlainText(), QStringLiteral("changed"));
        QVERIFY(f.managers.documents.deleteObject(a));
        QVERIFY(!c.quotes().contains(a));
        QVERIFY(!c.textByCategory().value(-1).contains(a));
        QCOMPARE(shortIds(c), QList<qint64>{b});
        QCOMPARE(paster.shownQuotes(), QList<qint64>{b});

        // Loading everything anew must give the same list as the step by step updates above.
        c.reload();
        QCOMPARE(shortIds(c), QList<qint64>{b});
    }

    // Goes through the move dialog twice, first cancelled and then accepted, with the same quote
    // ticked.
    void moveDialogFilesTheTickedQuotes()
    {
        QuotesFixture f;
        const qint64 cat = f.addCategory(QStringLiteral("Q"));
        const qint64 a = f.addQuote("<p>a</p>");
        const qint64 b = f.addQuote("<p>b</p>");
        DocFragmentsController c(f.settings());
        DocFragmentsPaster paster(&c);
        tick(c, {b});
        DialogAnswerer answers;
        answers.handle([](QDialog *dialog) { dialog->reject(); });
        c.moveQuotesButton()->click();
        QCOMPARE(shortIds(c), (QList<qint64>{a, b}));

        // Ticked again so that the second round does not depend on whether ticks outlive a
        // cancelled dialog.
        tick(c, {b});
        // Runs while the dialog is open. Row 0 is Unsorted, so index 1 is the one stored category,
        // Q.
        answers.handle([](QDialog *dialog) {
            auto *selector = dialog->findChild<QComboBox *>();
            QCOMPARE(selector->itemText(0), QStringLiteral("<Unsorted>"));
            selector->setCurrentIndex(1);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        c.moveQuotesButton()->click();
        QCOMPARE(answers.unexpectedCount(), 0);
        QCOMPARE(shortIds(c), QList<qint64>{a});
        // The paster still stands on Unsorted, so the moved quote has to leave its list too.
        QCOMPARE(paster.shownQuotes(), QList<qint64>{a});
        QVERIFY(c.quotesByCategory().value(cat).contains(b));
        // The page does not follow the quote to its new category; it shows b once that category is
        // chosen.
        selectCategory(c.categorySelector(), cat);
        QCOMPARE(shortIds(c), QList<qint64>{b});
    }

    // Covers both ways to delete, the button on a single viewer and the button for ticked quotes.
    // Each asks first, with its own wording.
    void removeButtonsAskFirst()
    {
        QuotesFixture f;
        const qint64 a = f.addQuote("<p>a</p>");
        const qint64 b = f.addQuote("<p>b</p>");
        const qint64 d = f.addQuote("<p>d</p>");
        DocFragmentsController c(f.settings());
        DialogAnswerer answers;
        // Row 0 belongs to a. After the confirmed removal its row is gone, so the pointer is not
        // used again.
        auto *full = qobject_cast<DocFragmentViewerFull *>(
            c.fullList()->itemWidget(c.fullList()->topLevelItem(0), 0));
        answers.pressButton(QMessageBox::No);
        full->removeButton()->click();
        QCOMPARE(shortIds(c), (QList<qint64>{a, b, d}));
        answers.pressButton(QMessageBox::Yes);
        full->removeButton()->click();
        QCOMPARE(answers.lastSeen().text, QStringLiteral("Deleted quote?"));
        QCOMPARE(shortIds(c), (QList<qint64>{b, d}));

        // Both remaining quotes go after one answer: the question is asked once for the whole set.
        tick(c, {b, d});
        answers.pressButton(QMessageBox::Yes);
        c.removeQuotesButton()->click();
        QCOMPARE(answers.lastSeen().text, QStringLiteral("Deleted quotes?"));
        QVERIFY(f.quotes().isEmpty());
        QVERIFY(shortIds(c).isEmpty());
    }

    // The edit button has to open the properties dialog with the quote's data in it, and a
    // rejected dialog must leave the stored title alone.
    void editButtonStoresTheProperties()
    {
        QuotesFixture f;
        const qint64 a = f.addQuote("<p>a</p>");
        DocFragmentsController c(f.settings());
        auto *full = qobject_cast<DocFragmentViewerFull *>(
            c.fullList()->itemWidget(c.fullList()->topLevelItem(0), 0));
        DialogAnswerer answers;
        answers.handle([](QDialog *dialog) {
            auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
            QVERIFY(properties);
            BaseDocumentDescr edited;
            // The target descriptor starts without a title, so a title found afterwards can come
            // only from the form.
            properties->saveToDescr(edited);
            QVERIFY(!edited.title.isEmpty());
            dialog->reject();
        });
        full->editButton()->click();
        QCOMPARE(answers.unexpectedCount(), 0);
        // The expected title is the HTML source, since addQuote was given no title of its own.
        QCOMPARE(c.quotes().value(a).title, QStringLiteral("<p>a</p>"));
    }

    // quotesGo is true in the one row where the content was stored. In both "data refused" rows a
    // document exists without its text, so the quotes are still the only copy and have to stay.
    void saveToDocument_data()
    {
        QTest::addColumn<int>("receiver");   // 0 cancels, 1 stores, 2 fails the data and says so,
                                            // 3 fails the data but keeps the id
        QTest::addColumn<bool>("quotesGo");
        QTest::newRow("cancelled") << 0 << false;
        QTest::newRow("stored") << 1 << true;
        QTest::newRow("data refused") << 2 << false;
        QTest::newRow("data refused, id kept") << 3 << false;
    }
    // The page does not create the story itself: it emits createStory, lets the connected receiver
    // fill in the descriptor, and then decides whether the ticked quotes may be deleted.
    void saveToDocument()
    {
        QFETCH(int, receiver);
        QFETCH(bool, quotesGo);
        QuotesFixture f;
        const qint64 a = f.addQuote("<p>first</p>");
        const qint64 b = f.addQuote("<p>second</p>");
        const qint64 d = f.addQuote("<p>third</p>");
        DocFragmentsController c(f.settings());
        qint64 storyId = -1;
        QByteArray given;
        // The receiver runs directly inside the emit and gets the descriptor by reference, so what
        // it writes there is visible to the page as soon as the signal returns.
        connect(&c, &DocFragmentsController::createStory, this,
                [&](BaseDocumentDescr &descr, const QByteArray &html) {
                    given = html;
                    QCOMPARE(descr.type, qint64(0));
                    if (receiver == 0)
                        return;
                    descr.title = QStringLiteral("story");
                    QVERIFY(f.managers.documents.addObject(descr));
                    // Set after addObject, so that the story's descriptor is stored and just its
                    // content write fails.
                    if (receiver >= 2)
                        f.documentFaults().failOn(LocalOp::SetObjectData);
                    EditorDocument data(html);
                    const bool stored = f.managers.documents.setObjectData(descr, &data);
                    f.documentFaults().clear();
                    storyId = descr.id;
                    // Resetting the id is one way to report failure. Receiver 3 leaves the id in
                    // place, so a valid id alone does not prove that the text was saved.
                    if (!stored && receiver == 2)
                        descr.id = -1;
                });
        tick(c, {d, a});
        c.saveToDocumentButton()->click();
        // d was ticked before a, yet the text reads first, third: the quotes are joined in list
        // order and not in the order of ticking.
        QCOMPARE(given, QByteArray("<p>first</p><p>third</p>"));
        // Of the three quotes two are ticked, so one remains after success and all three after a
        // refusal.
        QCOMPARE(f.quotes().size(), quotesGo ? 1 : 3);
        QCOMPARE(c.quotes().contains(a), !quotesGo);
        QVERIFY(c.quotes().contains(b));
        QCOMPARE(c.quotes().contains(d), !quotesGo);
        if (receiver == 1)
            QCOMPARE(f.content(storyId), given);
    }

    // Covers both insert buttons, first with nothing ticked and then with two of three quotes
    // ticked.
    void pasterInsertsTheTickedQuotes()
    {
        QuotesFixture f;
        const qint64 a = f.addQuote("<p>a</p>");
        const qint64 b = f.addQuote("<p>b</p>");
        const qint64 d = f.addQuote("<p>d</p>");
        DocFragmentsController c(f.settings());
        DocFragmentsPaster paster(&c);
        DocFragmentsPaster other(&c);
        QCOMPARE(paster.insertKeepButton()->text(), QStringLiteral("Insert and keep"));
        QCOMPARE(paster.insertRemoveButton()->text(), QStringLiteral("Insert and remove"));
        QSignalSpy inserted(&paster, &DocFragmentsPaster::insertIntoDocument);

        // With no ticks each button still emits its signal, carrying an empty array, and the
        // removing button must not delete a quote.
        paster.insertKeepButton()->click();
        paster.insertRemoveButton()->click();
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.at(0).at(0).toByteArray(), QByteArray());
        QCOMPARE(inserted.at(1).at(0).toByteArray(), QByteArray());
        QCOMPARE(f.quotes().size(), 3);

        // Ticked in reverse on purpose: the inserted text follows the list, a before d.
        QVERIFY(paster.setChecked(d, true));
        QVERIFY(paster.setChecked(a, true));
        paster.insertKeepButton()->click();
        QCOMPARE(inserted.last().at(0).toByteArray(), QByteArray("<p>a</p><p>d</p>"));
        QCOMPARE(f.quotes().size(), 3);

        // No ticks are set again here, so the equal text also shows that they survive "Insert and
        // keep".
        paster.insertRemoveButton()->click();
        QCOMPARE(inserted.last().at(0).toByteArray(), QByteArray("<p>a</p><p>d</p>"));
        QCOMPARE(f.quotes().size(), 1);
        QCOMPARE(paster.shownQuotes(), QList<qint64>{b});
        // The removal goes through the shared controller, so the second paster and the page lose
        // the same rows.
        QCOMPARE(other.shownQuotes(), QList<qint64>{b});
        QCOMPARE(shortIds(c), QList<qint64>{b});
    }

    // A quote whose text can't be read at the moment of insertion must be neither inserted nor
    // deleted; removing it would destroy text that never reached the document.
    void pasterSkipsUnreadableQuotes()
    {
        QuotesFixture f;
        const qint64 a = f.addQuote("<p>a</p>");
        const qint64 b = f.addQuote("<p>b</p>");
        DocFragmentsController c(f.settings());
        DocFragmentsPaster paster(&c);
        QSignalSpy inserted(&paster, &DocFragmentsPaster::insertIntoDocument);
        paster.setChecked(a, true);
        paster.setChecked(b, true);
        // The first read works, the second fails.
        f.documentFaults().failOn(LocalOp::GetObjectData, QStringLiteral("broken"), 1);
        paster.insertRemoveButton()->click();
        f.documentFaults().clear();
        QCOMPARE(inserted.last().at(0).toByteArray(), QByteArray("<p>a</p>"));
        QCOMPARE(f.quotes().size(), 1);
        QCOMPARE(f.quotes().first().id, b);
    }

    // Clearing the page empties its pasters but not the storage, which is why reload can bring the
    // same quote back.
    void clearAndReloadFollowThePasters()
    {
        QuotesFixture f;
        const qint64 cat = f.addCategory(QStringLiteral("Q"));
        const qint64 a = f.addQuote("<p>a</p>");
        DocFragmentsController c(f.settings());
        DocFragmentsPaster paster(&c);
        QCOMPARE(paster.shownQuotes(), QList<qint64>{a});
        c.clear();
        QVERIFY(paster.shownQuotes().isEmpty());
        QCOMPARE(paster.categorySelector()->count(), 1);
        c.reload();
        QCOMPARE(paster.shownQuotes(), QList<qint64>{a});
        // Row 0 is Unsorted again after the reload, so the stored category is found in row 1.
        QCOMPARE(paster.categorySelector()->itemData(1).toLongLong(), cat);
        // Data changes show in every view of the shared text.
        BaseDocumentDescr descr = f.quotes().first();
        EditorDocument data(QByteArray("<p>new text</p>"));
        QVERIFY(f.managers.documents.setObjectData(descr, &data));
        auto *viewer = qobject_cast<DocFragmentViewerReadOnly *>(
            paster.quotesList()->itemWidget(paster.quotesList()->topLevelItem(0), 0));
        QCOMPARE(viewer->viewer()->toPlainText(), QStringLiteral("new text"));
    }

    // Switches the translator to Russian and checks which texts follow.
    void textsFollowTheLanguage()
    {
        QuotesFixture f;
        DocFragmentsController c(f.settings());
        DocFragmentsPaster paster(&c);
        StoriesTranslator::instance()->setLocale(QLocale(QLocale::Russian));
        // The event is sent by hand to both widgets. sendEvent delivers it before it returns, so
        // the texts can be read right away.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&paster, &change);
        QApplication::sendEvent(&c, &change);
        // The texts are copied now and compared after the locale is English again. A failing
        // QCOMPARE returns at once and would otherwise leave the shared translator in Russian for
        // the tests that follow.
        const QString keep = paster.insertKeepButton()->text();
        const QString save = c.saveToDocumentButton()->text();
        const QString inlineAdd = c.addQuoteButton()->text();
        StoriesTranslator::instance()->setLocale(QLocale(QLocale::English));
        QCOMPARE(keep, QString::fromUtf8("Вставить и оставить"));
        QCOMPARE(save, QString::fromUtf8("Сохранить в документ"));
        // The inline button keeps its English text.
        QCOMPARE(inlineAdd, QStringLiteral("Add new quote"));
    }

    // The paster keeps working with a controller it does not own, so it must cope when that
    // controller is destroyed first.
    void pasterOutlivesThePage()
    {
        QuotesFixture f;
        const qint64 a = f.addQuote("<p>a</p>");
        // Held by a pointer so that the test can destroy the page while the paster on the stack
        // lives on.
        auto c = std::make_unique<DocFragmentsController>(f.settings());
        DocFragmentsPaster paster(c.get());
        paster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&paster));
        QCOMPARE(paster.shownQuotes(), QList<qint64>{a});
        c.reset();
        QVERIFY(paster.shownQuotes().isEmpty());
        QSignalSpy inserted(&paster, &DocFragmentsPaster::insertIntoDocument);
        // Without a page the click emits nothing, unlike a click with a live page and no ticks,
        // which sends an empty array.
        paster.insertRemoveButton()->click();
        QCOMPARE(inserted.count(), 0);
        // Lets the event loop run for a moment, so that events left over from the destroyed page
        // are handled while the paster still exists.
        QTest::qWait(20);
        QCOMPARE(f.quotes().size(), 1);
    }

    // Checks the mirroring in both directions, from the short list to the full one and back.
    void selectionIsMirrored()
    {
        QuotesFixture f;
        f.addQuote("<p>a</p>");
        const qint64 b = f.addQuote("<p>b</p>");
        DocFragmentsController c(f.settings());
        // Row 1 is the second quote in both lists, so the full list must report the id of b.
        c.shortList()->topLevelItem(1)->setSelected(true);
        QCOMPARE(c.fullList()->selectedItems().size(), 1);
        QCOMPARE(c.fullList()->selectedItems().first()->data(0, Qt::UserRole).toLongLong(), b);
        // Cleared first, so that the selection made next in the full list is the single one to be
        // mirrored back.
        c.fullList()->clearSelection();
        c.fullList()->topLevelItem(0)->setSelected(true);
        QCOMPARE(c.shortList()->selectedItems().size(), 1);
        QCOMPARE(c.shortList()->selectedItems().first(), c.shortList()->topLevelItem(0));
    }
};

LUMENHALL_TEST_MAIN(TestDocFragments)

#include "tst_docfragments.moc"
