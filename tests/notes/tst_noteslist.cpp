// The notes list on its own: the rendering of a note's text with its bold first part, the box
// editing in place (reported on leaving, on sync and expand, on destruction, never for an
// unchanged text), the search, the order of the boxes, the paste keys and the mouse wheel.

#include "basedata.h"
#include "basedocumentdescr.h"
#include "fixturestoragesfactory.h"
#include "iconchangingbutton.h"
#include "managersfixture.h"
#include "menuaction.h"
#include "noteslistcontroller.h"
#include "noteslistwidgetitem.h"
#include "searchlineedit.h"
#include "testhome.h"
#include "textbrowserwithhideeventredirections.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {

// The text of the document from its start up to the first character that is not bold.
QString boldPrefix(const QTextDocument *document)
{
    // Fragments are joined as they come; a block that is bold to its end also adds a newline when
    // another block follows. A bold block "a" before a plain block "b" therefore gives "a\n",
    // while a plain fragment inside the first block ends the result with no newline.
    QString bold;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A fragment has one character format throughout, so testing its weight once covers
            // all its characters. Weights above QFont::Bold count as bold too.
            if (fragment.charFormat().fontWeight() < QFont::Bold)
                return bold;
            bold += fragment.text();
        }
        if (block.next().isValid())
            bold += QLatin1Char('\n');
    }
    return bold;
}

// QTextFragment::text() keeps a line break inside a block as U+2028, whereas toPlainText() turns
// it into a newline. This makes fragment text comparable with the strings the tests are written
// in.
QString plain(const QString &text)
{
    QString result = text;
    result.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return result;
}

} // namespace

// Most tests build their list with makeList(), act on boxes through boxAt() or box(id), and count
// the controller's signals. The list works on NoteData objects owned by the test, so the
// controller has to go before the data does.
class TestNotesList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstPartIsBold_data();
    void firstPartIsBold();
    void longFirstLineIsBoldUpToTheLastFittingBlank();
    void textIsShownAsTypedAndLeavingReportsNothing_data();
    void textIsShownAsTypedAndLeavingReportsNothing();
    void editIsReportedOnLeaving();
    void syncAndExpandReportTheEditFirst();
    void deletingReportsNoEdit();
    void destroyedBoxReportsItsEdit();
    void listWidgetDeletedFromOutsideStillReportsEdits();
    void searchIsCaseSensitiveAndClearingShowsAll();
    void addedNoteStandsOnTop();
    void removeAndRefreshFollowTheNote();
    void pasteKeysPasteAndRender_data();
    void pasteKeysPasteAndRender();
    void wheelOverABoxScrollsTheList();
    void syncStateFollowsTheRecord();
    void actionButtonsReportTheirAction();

private:
    // A list over the given notes, its widget shown at a fixed size.
    NotesListController *makeList(const QStringList &texts, int width = 600, int height = 500);
    // QList::at() needs a valid index, so makeList() must have been given more than index texts
    // before this is called.
    NotesListWidgetItem *boxAt(int index) const { return m_list->boxes().at(index); }
    void focusText(NotesListWidgetItem *box);
    void leaveText();

    std::unique_ptr<NotesListController> m_list;
    QList<BaseDocumentDescr> m_descrs;
    // Owned here and freed in cleanup(). The list is handed these pointers and reads the text
    // through them again on refreshNote(), so they must outlive it.
    QList<NoteData *> m_data;
    // The list's widget owns it as a child, so it can vanish along with that widget. The QPointer
    // then turns null instead of dangling.
    QPointer<QLineEdit> m_elsewhere;   // a child of the list's widget
    // Passed to the controller when makeList() constructs it; a test that wants other settings
    // must change them before that call.
    NotesListControllerSettings m_settings;
};

void TestNotesList::init()
{
    // QSignalSpy stores signal arguments as QVariant and needs the pointer type registered to
    // record the action sent by noteActionTriggered.
    qRegisterMetaType<MenuAction *>();
    // Drops what an earlier test put in, above all the pointer to a MenuAction that lived on that
    // test's stack.
    m_settings = NotesListControllerSettings();
}

void TestNotesList::cleanup()
{
    // Null when the list's widget has already been destroyed, in which case the delete does
    // nothing.
    delete m_elsewhere.data();
    // Must come before the data is freed: destroying the list can still report an unreported edit,
    // and its handlers may go back to the notes.
    m_list.reset();
    qDeleteAll(m_data);
    m_data.clear();
    m_descrs.clear();
}

// Note i gets the id 100 + i, and the tests rely on these numbers: two texts give 100 and 101,
// twelve end at 111. The returned pointer stays owned by m_list.
NotesListController *TestNotesList::makeList(const QStringList &texts, int width, int height)
{
    // No document storage is given here; syncStateFollowsTheRecord() builds its own list because
    // it needs one.
    m_list.reset(new NotesListController(m_settings, nullptr));
    for (int i = 0; i < texts.size(); ++i) {
        BaseDocumentDescr descr;
        descr.id = 100 + i;
        descr.type = 4;
        // A fixed time, so that editIsReportedOnLeaving() can compare the date label with an exact
        // string.
        descr.createdAt = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
        m_descrs << descr;
        m_data << new NoteData(texts.at(i));
        m_list->addNote(descr, m_data.last());
    }
    QWidget *widget = m_list->widget();
    widget->resize(width, height);
    widget->show();
    // Somewhere in the same window for the focus to go when the user leaves a box.
    m_elsewhere = new QLineEdit(widget);
    m_elsewhere->setGeometry(0, 0, 20, 10);
    // A child created after its parent was shown stays hidden until it is shown itself, and a
    // hidden widget cannot take the focus.
    m_elsewhere->show();
    widget->activateWindow();
    // Focus only moves in an active window. A failure merely warns, since many tests need no
    // focus; those that do will fail at their own checks.
    if (!QTest::qWaitForWindowActive(widget))
        qWarning("list not active");
    return m_list.get();
}

// Needs the window that makeList() activated. Pending events are run before returning, so the
// caller sees the box after it has dealt with the focus.
void TestNotesList::focusText(NotesListWidgetItem *box)
{
    box->textView()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// Moving the focus to the line edit gives the text view the focus-out event that counts as leaving
// the box. It needs the line edit created by makeList().
void TestNotesList::leaveText()
{
    m_elsewhere->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

void TestNotesList::firstPartIsBold_data()
{
    // The bold part stops before the first full stop or newline, whichever comes first, and leaves
    // that character out. A text that starts with one has no bold part, and a short text with
    // neither is bold throughout.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bold");
    QTest::newRow("sentence") << "First sentence. The rest" << "First sentence";
    QTest::newRow("first line") << "line one\nline two" << "line one";
    QTest::newRow("short line all bold") << "short note" << "short note";
    QTest::newRow("full stop first") << ".start here" << "";
    QTest::newRow("newline first") << "\nsecond" << "";
}

void TestNotesList::firstPartIsBold()
{
    QFETCH(QString, text);
    QFETCH(QString, bold);
    makeList({text});
    TextBrowserWithHideEventRedirections *view = boxAt(0)->textView();
    QCOMPARE(view->toPlainText(), text);
    // The expected strings use \n, so line separators in the fragments are converted before
    // comparing.
    QCOMPARE(plain(boldPrefix(view->document())), bold);
}

void TestNotesList::longFirstLineIsBoldUpToTheLastFittingBlank()
{
    makeList({QStringLiteral("x")});
    TextBrowserWithHideEventRedirections *view = boxAt(0)->textView();
    const QFontMetrics metrics(view->font());
    const int width = view->viewport()->width();

    // A first word wider than the view: nothing bold.
    QString word;
    // Twice the view's width leaves a clear margin, so small differences in measuring cannot make
    // the word fit.
    while (metrics.horizontalAdvance(word) <= 2 * width)
        word += QLatin1Char('W');
    view->setPlainText(word + QStringLiteral(" tail"));
    QCOMPARE(boldPrefix(view->document()), QString());

    // Words that run past the view: the bold part ends at a blank, still fits, and the next
    // word would not.
    QString line;
    // The line holds neither a full stop nor a newline, so only the width can end the bold part.
    // It also ends in a blank, so the search for the next blank below finds one.
    for (int i = 0; metrics.horizontalAdvance(line) < 3 * width; ++i)
        line += QStringLiteral("word%1 ").arg(i);
    view->setPlainText(line);
    QCOMPARE(view->toPlainText(), line);
    const QString bold = boldPrefix(view->document());
    QVERIFY(!bold.isEmpty());
    QVERIFY(line.startsWith(bold));
    // The character just after the bold part is the blank, so the break falls between words and
    // the blank itself is not bold.
    QCOMPARE(line.at(bold.size()), QLatin1Char(' '));
    QVERIFY(metrics.horizontalAdvance(bold) < width);
    // The search starts behind that blank to take in one more word. If the bold part is "word0
    // word1", 11 characters long, the blank is at 11, the search starts at 12 and finds 17, and
    // left(17) is "word0 word1 word2", which must no longer fit.
    const int nextBlank = line.indexOf(QLatin1Char(' '), bold.size() + 1);
    QVERIFY(metrics.horizontalAdvance(line.left(nextBlank)) >= width);
}

void TestNotesList::textIsShownAsTypedAndLeavingReportsNothing_data()
{
    QTest::addColumn<QString>("text");
    // The rows hold text that would change if it were read as HTML or had its blanks collapsed:
    // angle brackets, a literal &amp;, runs of blanks, a tab and bare newlines.
    QTest::newRow("comparison") << "a < b > c";
    QTest::newRow("ampersand") << "fish & chips &amp; more";
    QTest::newRow("quotes") << "say \"hi\" and 'bye'";
    QTest::newRow("markup") << "<b>not bold</b><script>x</script>";
    QTest::newRow("only blanks") << "    ";
    QTest::newRow("blank runs") << "  two  spaces\tand a tab ";
    QTest::newRow("only newlines") << "\n\n\n";
    QTest::newRow("full stop first") << ". dot";
    QTest::newRow("100 KB") << QString(100 * 1024, QLatin1Char('y'));
}

void TestNotesList::textIsShownAsTypedAndLeavingReportsNothing()
{
    QFETCH(QString, text);
    makeList({text});
    QSignalSpy changed(m_list.get(), &NotesListController::noteChanged);
    NotesListWidgetItem *box = boxAt(0);
    QCOMPARE(box->textView()->toPlainText(), text);
    focusText(box);
    // Without this check, a focus that never arrived would let the rest pass without the box ever
    // having been left.
    QVERIFY(box->textView()->hasFocus());
    leaveText();
    QVERIFY(!box->textView()->hasFocus());
    QCOMPARE(box->textView()->toPlainText(), text);
    // Destroying the list is the second occasion for a report, so it has to happen before the
    // count is taken. The spy keeps its records after the sender is gone.
    m_list.reset();
    QCOMPARE(changed.count(), 0);
}

void TestNotesList::editIsReportedOnLeaving()
{
    makeList({QStringLiteral("old text")});
    QSignalSpy changed(m_list.get(), &NotesListController::noteChanged);
    NotesListWidgetItem *box = boxAt(0);
    QCOMPARE(box->dateLabel()->text(), QStringLiteral("2024.03.05 09:07"));
    focusText(box);
    // Moves the cursor to the end of the text, so that the typed characters follow "old text".
    QTest::keyClick(box->textView(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box->textView(), QStringLiteral(" added"));
    // Typing alone reports nothing; the report waits until the box is left.
    QCOMPARE(changed.count(), 0);
    leaveText();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toLongLong(), qint64(100));
    QCOMPARE(changed.first().at(1).toString(), QStringLiteral("old text added"));
    // Reported once: leaving again or destroying the box says nothing more.
    focusText(box);
    leaveText();
    m_list.reset();
    QCOMPARE(changed.count(), 1);
}

void TestNotesList::syncAndExpandReportTheEditFirst()
{
    makeList({QStringLiteral("note")});
    NotesListWidgetItem *box = boxAt(0);
    // One list collects all three signals, because separate spies would not show which came first.
    // The handlers write to this local, so every edit must have been reported before the test
    // returns: cleanup() destroys the list only afterwards.
    QStringList order;
    connect(m_list.get(), &NotesListController::noteChanged, this,
            [&](qint64, const QString &text) { order << QStringLiteral("changed ") + text; });
    connect(m_list.get(), &NotesListController::syncNote, this,
            [&](qint64 id) { order << QStringLiteral("sync %1").arg(id); });
    connect(m_list.get(), &NotesListController::expandNoteRequest, this,
            [&](qint64 id) { order << QStringLiteral("expand %1").arg(id); });
    box->textView()->setPlainText(QStringLiteral("one"));
    QTest::mouseClick(box->syncButton(), Qt::LeftButton);
    box->textView()->setPlainText(QStringLiteral("two"));
    QTest::mouseClick(box->expandButton(), Qt::LeftButton);
    // Nothing was edited since the last click, so this one adds only "expand 100" and no second
    // "changed two".
    QTest::mouseClick(box->expandButton(), Qt::LeftButton);
    QCOMPARE(order, QStringList({"changed one", "sync 100", "changed two", "expand 100",
                                 "expand 100"}));
}

void TestNotesList::deletingReportsNoEdit()
{
    makeList({QStringLiteral("note")});
    QSignalSpy changed(m_list.get(), &NotesListController::noteChanged);
    QSignalSpy deleted(m_list.get(), &NotesListController::delNoteRequest);
    // The edit is still unreported when the delete button is clicked. Destroying the list would
    // normally report it, as destroyedBoxReportsItsEdit() shows, but a box whose deletion was
    // requested must stay silent.
    boxAt(0)->textView()->setPlainText(QStringLiteral("edited, then deleted"));
    QTest::mouseClick(boxAt(0)->deleteButton(), Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first().first().toLongLong(), qint64(100));
    m_list.reset();
    QCOMPARE(changed.count(), 0);
}

void TestNotesList::destroyedBoxReportsItsEdit()
{
    makeList({QStringLiteral("a"), QStringLiteral("b")});
    QSignalSpy changed(m_list.get(), &NotesListController::noteChanged);
    boxAt(1)->textView()->setPlainText(QStringLiteral("b edited"));
    // Whatever is reached from the report finds the list emptied of its boxes.
    int boxesSeen = -1;
    // Ownership is taken out of m_list so that the handler can reach the controller through its
    // own pointer while the destructor runs. The reset in cleanup() then finds nothing to delete.
    NotesListController *list = m_list.release();
    connect(list, &NotesListController::noteChanged, this, [&, list](qint64 id) {
        // A failing QVERIFY leaves only the lambda. boxesSeen then stays at -1, so the comparison
        // at the end also tells a handler that stopped early or never ran from one that saw an
        // empty list.
        QVERIFY(list->isTearingDown());
        QVERIFY(!list->hasWidget());
        QCOMPARE(list->box(id), static_cast<NotesListWidgetItem *>(nullptr));
        // Both calls must cope with an id that no longer has a box, since a receiver of the report
        // may well make them.
        list->refreshNote(id);
        list->showNote(id);
        boxesSeen = list->boxes().size();
    });
    delete list;
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(1).toString(), QStringLiteral("b edited"));
    QCOMPARE(boxesSeen, 0);
}

void TestNotesList::listWidgetDeletedFromOutsideStillReportsEdits()
{
    makeList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QSignalSpy changed(m_list.get(), &NotesListController::noteChanged);
    boxAt(0)->textView()->setPlainText(QStringLiteral("a edited"));
    boxAt(2)->textView()->setPlainText(QStringLiteral("c edited"));
    // Calls back into the list while its widget is being destroyed, as a real receiver of the
    // signal might.
    connect(m_list.get(), &NotesListController::noteChanged, this,
            [this](qint64 id) { m_list->refreshNote(id); });
    // The controller lives on and only its widget goes, taking the boxes and m_elsewhere with it.
    // The boxes for "a" and "c" report their edits; "b" was not changed and adds nothing to the
    // count.
    delete m_list->widget();
    QCOMPARE(changed.count(), 2);
    QVERIFY(!m_list->isTearingDown());
    // A new widget shows the notes again.
    m_list->widget();
    QCOMPARE(m_list->boxes().size(), 3);
}

void TestNotesList::searchIsCaseSensitiveAndClearingShowsAll()
{
    makeList({QStringLiteral("Apple pie"), QStringLiteral("banana bread")});
    SearchLineEdit *search = m_list->searchField();
    // Differs from "Apple pie" only in the case of its first letter, so a search that ignored case
    // would show note 100 here.
    search->setText(QStringLiteral("apple"));
    QVERIFY(!m_list->isBoxShown(100));
    QVERIFY(!m_list->isBoxShown(101));
    search->setText(QStringLiteral("Apple"));
    QVERIFY(m_list->isBoxShown(100));
    QVERIFY(!m_list->isBoxShown(101));
    search->onClearClicked();
    QVERIFY(m_list->isBoxShown(100));
    QVERIFY(m_list->isBoxShown(101));
    QVERIFY(boxAt(0)->matches(QString()));
}

void TestNotesList::addedNoteStandsOnTop()
{
    makeList({QStringLiteral("first"), QStringLiteral("second")});
    // Set before the note is added, to check that a new box is filtered by the search already in
    // the field.
    m_list->searchField()->setText(QStringLiteral("new"));
    BaseDocumentDescr descr;
    descr.id = 7;
    m_data << new NoteData(QStringLiteral("new one"));
    m_list->addNote(descr, m_data.last());
    QLayout *layout = m_list->container()->layout();
    // The layout runs from the newest note to the oldest, here 7, 101, 100, while noteIds() keeps
    // the order of adding: 100, 101, 7.
    QCOMPARE(layout->itemAt(0)->widget(), m_list->box(7));
    QCOMPARE(layout->itemAt(1)->widget(), m_list->box(101));
    QCOMPARE(layout->itemAt(2)->widget(), m_list->box(100));
    QVERIFY(m_list->isBoxShown(7));
    QVERIFY(!m_list->isBoxShown(100));
    QCOMPARE(m_list->noteIds(), QList<qint64>({100, 101, 7}));
}

void TestNotesList::removeAndRefreshFollowTheNote()
{
    makeList({QStringLiteral("first"), QStringLiteral("second")});
    m_list->removeNote(100);
    // An id the list does not know must be ignored without disturbing the other notes.
    m_list->removeNote(12345);
    QCOMPARE(m_list->noteIds(), QList<qint64>{101});
    QCOMPARE(m_list->boxes().size(), 1);
    QCOMPARE(m_list->container()->layout()->count(), 1);
    // Index 1 is the note with id 101. The list is not told of the change; refreshNote() has to
    // read the text again through the pointer it was given.
    m_data.at(1)->text = QStringLiteral("changed elsewhere");
    m_list->refreshNote(101);
    QCOMPARE(m_list->box(101)->textView()->toPlainText(), QStringLiteral("changed elsewhere"));
    QSignalSpy expand(m_list.get(), &NotesListController::expandNoteRequest);
    m_list->showNote(101);
    // Note 100 was removed above, so this must not emit a request; the single one counted comes
    // from note 101.
    m_list->showNote(100);
    QCOMPARE(expand.count(), 1);
}

void TestNotesList::pasteKeysPasteAndRender_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("pastes");
    QTest::newRow("Control+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << true;
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Control+Shift+V is no paste key")
        << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
}

void TestNotesList::pasteKeysPasteAndRender()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, pastes);
    makeList({QStringLiteral("start")});
    // Not deleted here: the clipboard takes ownership in setMimeData().
    auto *mime = new QMimeData;
    // Both formats are offered and only the HTML carries italics, so a rich paste left as it is
    // would show up in the check of the fragments below.
    mime->setHtml(QStringLiteral("<i>Pasted</i> line. more"));
    mime->setText(QStringLiteral("Pasted line. more"));
    QApplication::clipboard()->setMimeData(mime);
    NotesListWidgetItem *box = boxAt(0);
    focusText(box);
    // Puts the cursor at the start, so the pasted text lands directly in front of "start" and
    // yields "Pasted line. morestart".
    QTest::keyClick(box->textView(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box->textView(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QString text = box->textView()->toPlainText();
    if (!pastes) {
        QVERIFY(!text.contains(QStringLiteral("Pasted")));
        return;
    }
    QCOMPARE(text, QStringLiteral("Pasted line. morestart"));
    // Rendered again at once: the pasted italics are gone and the first sentence is bold.
    QCOMPARE(boldPrefix(box->textView()->document()), QStringLiteral("Pasted line"));
    for (QTextBlock b = box->textView()->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            QVERIFY(!it.fragment().charFormat().fontItalic());
    }
}

void TestNotesList::wheelOverABoxScrollsTheList()
{
    QStringList texts;
    for (int i = 0; i < 12; ++i)
        texts << QStringLiteral("note %1\nwith a second line\nand a third").arg(i);
    makeList(texts, 500, 300);
    QScrollBar *bar = m_list->scrollArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    // The last of the twelve notes, 100 + 11. The newest box stands on top, so it is in view while
    // the bar is at 0.
    NotesListWidgetItem *top = m_list->box(111);
    QVERIFY(top);
    QWidget *target = top->textView()->viewport();
    QWindow *window = m_list->widget()->windowHandle();
    const QPoint local = target->rect().center();
    const QPoint inWindow = target->mapTo(m_list->widget(), local);
    // Sent through the window system rather than straight to the widget, so Qt itself picks the
    // widget under the pointer and passes the event on. An angle delta of -120 is one notch of an
    // ordinary wheel, turned to scroll down.
    QWindowSystemInterface::handleWheelEvent(window, inWindow, target->mapToGlobal(local),
                                             QPoint(), QPoint(0, -120));
    QCoreApplication::processEvents();
    // Retries for a while, as the scrolling need not be finished after a single round of events.
    QTRY_VERIFY(bar->value() > 0);
    // The note itself did not scroll.
    QCOMPARE(top->textView()->verticalScrollBar()->value(), 0);
}

void TestNotesList::syncStateFollowsTheRecord()
{
    ManagersFixture fixture;
    QVERIFY(fixture.isReady());
    BaseDocumentDescr descr;
    descr.type = 4;
    QVERIFY(fixture.documents.addObject(descr));
    NoteData data(QStringLiteral("note"));
    QVERIFY(fixture.documents.setObjectData(descr, &data));

    // Declared after the fixture and the data, so it is destroyed before both of them.
    NotesListController list(m_settings, &fixture.documents);
    list.widget();
    list.addNote(descr, &data);
    // Equal cache keys mean that the box shows the list's own pixmap, with no need to compare
    // pixels. A document just added gets the green one.
    QCOMPARE(list.box(descr.id)->syncState().cacheKey(), list.greenPixmap().cacheKey());
    QCOMPARE(list.greenPixmap().size(), QSize(16, 16));

    SyncObject record = fixture.documentRecord(descr.id);
    // The new flag is cleared so that the modified data alone decides, which gives the red pixmap.
    // With the modified flags cleared as well, the box shows none.
    record.isNewLocal = false;
    record.isModifiedLocalData = true;
    QVERIFY(fixture.documents.updateSyncObjectByLocalId(record));
    // The box is brought up to date by this call after the record has been written, so the order
    // of the two matters.
    list.refreshNote(descr.id);
    QCOMPARE(list.box(descr.id)->syncState().cacheKey(), list.redPixmap().cacheKey());

    record.isModifiedLocalData = false;
    record.isModifiedLocalDescr = false;
    QVERIFY(fixture.documents.updateSyncObjectByLocalId(record));
    list.refreshNote(descr.id);
    QVERIFY(list.box(descr.id)->syncState().isNull());
}

void TestNotesList::actionButtonsReportTheirAction()
{
    MenuAction save(QStringLiteral("Save"));
    // Must precede makeList(), which hands the settings to the controller. The icon is added
    // alongside, one for the one action.
    m_settings.noteActions << &save;
    m_settings.noteActionsIcons << StatePixmaps(QStringLiteral(":/notes/expand.png"));
    makeList({QStringLiteral("a")});
    QSignalSpy triggered(m_list.get(), &NotesListController::noteActionTriggered);
    QCOMPARE(boxAt(0)->actionButtons().size(), 1);
    QTest::mouseClick(boxAt(0)->actionButtons().first(), Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.first().at(0).value<MenuAction *>(), &save);
    QCOMPARE(triggered.first().at(1).toLongLong(), qint64(100));
    // The action is a local variable, so the list whose button refers to it is destroyed first.
    m_list.reset();
}

LUMENHALL_TEST_MAIN(TestNotesList)
#include "tst_noteslist.moc"
