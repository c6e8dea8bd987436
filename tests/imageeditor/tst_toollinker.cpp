/*
 * Runs strokes of the linker tool over a list of image links and checks what each stroke adds,
 * edits or deletes, which dialogs it opens and what it logs. For every test init() builds a
 * fixture with three documents, a selector over its storages and a tool that uses the selector.
 * The dialogs open inside the tool's finish(), so their answers are queued on a DialogAnswerer
 * before the stroke. The outcome is read from the link list, because the returned piece is invalid
 * and the changed flag false even after a link was added.
 */
#include "addlinkdialog.h"
#include "dialoganswerer.h"
#include "linkerwidget.h"
#include "localobjectlinks.h"
#include "messagecapture.h"
#include "objectlinkselector.h"
#include "objectlinkselectorwidget.h"
#include "pickersfixture.h"
#include "testhome.h"
#include "toollinker.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// These texts are compared exactly, so a change to the tool's messages has to be made here as
// well.
const QString executeStart = QStringLiteral("ImagePiece ToolLinker::execute: start");
const QString executeStart2 = QStringLiteral("ImagePiece ToolLinker::execute: start2");
const QString executeReturn = QStringLiteral("ImagePiece ToolLinker::execute: return");
const QString finishStart = QStringLiteral("ImagePiece ToolLinker::finish: start");

// The tool's own lines among what was logged (the window system has its say too).
QStringList linkerLines(const MessageCapture &messages)
{
    // The pattern takes every line that starts with the tool's name, not just the four above, so
    // an unexpected extra message from the tool makes a comparison fail.
    return messages.lines().filter(QRegularExpression(QStringLiteral("^ImagePiece ToolLinker")));
}

// Clicks the document with that title in the link dialog's tree and presses OK, as a person
// picks a link; `preset` receives the link the dialog showed when it opened.
DialogAnswerer::Handler pickDocument(const QString &title, QString *preset = nullptr)
{
    // The handler runs long after this function has returned, so it keeps its own copy of the
    // title. The string behind `preset` is written through the pointer and has to outlive the
    // dialog.
    return [title, preset](QDialog *dialog) {
        auto *links = qobject_cast<AddLinkDialog *>(dialog);
        QVERIFY(links);
        // The link is read before the click below, which replaces it.
        if (preset)
            *preset = links->link();
        auto *selector = qobject_cast<ObjectLinkSelectorWidget *>(links->selectorWidget(0));
        QVERIFY(selector);
        QTreeWidget *tree = selector->treeWidget();
        const QList<QTreeWidgetItem *> found =
            tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        // Exactly one match is required, otherwise the click could pick a document other than the
        // one the test means.
        QCOMPARE(found.size(), 1);
        // The item has to be scrolled into view first, because visualItemRect() is relative to the
        // viewport and a click outside the visible part would miss. The click goes to the viewport
        // since that is where an item view receives its mouse events.
        tree->scrollToItem(found.first());
        const QRect area = tree->visualItemRect(found.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, area.center());
        links->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

DialogAnswerer::Handler cancelLink()
{
    return [](QDialog *dialog) {
        // The cast only makes sure that it is the link dialog that gets cancelled; the buttons are
        // found through the base class.
        QVERIFY(qobject_cast<AddLinkDialog *>(dialog));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    };
}

// A drag from `from` to `to`, several moves in between, as the controller runs it.
ImagePiece drag(ToolLinker *tool, QList<ImageLink> *links, QPoint from, QPoint to,
                bool *changed)
{
    QPoint start = from;
    QPoint point = from;
    tool->execute(start, point);
    for (int i = 1; i <= 10; ++i) {
        // Multiplying before dividing means each step is rounded only once, and the tenth lands
        // exactly on `to`. From (10, 10) to (90, 90) the third step is (10, 10) + (240, 240) / 10
        // = (34, 34).
        point = from + (to - from) * i / 10;
        tool->execute(start, point);
    }
    point = to;
    return tool->finish(links, start, point, changed);
}

} // namespace

class TestToolLinker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addAsksForTheLinkAndItsTitle();
    void smallAreasGrowTo20_data();
    void smallAreasGrowTo20();
    void editTakesTheLaterOfOverlappingAreas();
    void deleteTakesTheLaterOfOverlappingAreas();
    void outsideEveryAreaNothingHappens_data();
    void outsideEveryAreaNothingHappens();
    void cancelledDialogsChangeNothing_data();
    void cancelledDialogsChangeNothing();
    void emptyLinkAddsNothing();
    void newWidgetSetsTheTaskItShows();
    void logsOncePerStroke();

private:
    QString linkOf(const QString &title) const { return m_links.value(title); }
    QList<ImageLink> twoOverlapping() const;

    std::unique_ptr<PickersFixture> m_fixture;
    std::unique_ptr<ObjectLinkSelector> m_selector;
    std::unique_ptr<ToolLinker> m_tool;
    // The tool is given the address of this object, which is not renewed between tests. It is
    // declared after m_tool and so destroyed before it, which is why cleanup() has to reset the
    // tool first.
    ToolSettings m_settings;
    // Maps a document's title to the link text for it, filled anew by init() because the ids come
    // from the new fixture.
    QMap<QString, QString> m_links;
};

void TestToolLinker::init()
{
    m_fixture = std::make_unique<PickersFixture>();
    m_links.clear();
    for (const QString &title : {QStringLiteral("Plans"), QStringLiteral("Notes"),
                                 QStringLiteral("Budget")}) {
        const qint64 id = m_fixture->addDocument(title, {-1}).id;
        m_links.insert(title, LocalObjectLinks::link(LocalObjectLinks::Document, id));
    }
    ObjectsTreeSettings settings;
    settings.storages = m_fixture->storages();
    settings.documentTypes = {1};
    settings.categoryTypes = {0};
    m_selector = std::make_unique<ObjectLinkSelector>(settings);
    // The tool gets a bare pointer to the selector, while m_selector keeps the ownership.
    m_tool = std::make_unique<ToolLinker>(QList<ILinkSelector *>{m_selector.get()}, &m_settings,
                                          nullptr);
}

void TestToolLinker::cleanup()
{
    // Users go before what they use: the tool points at the selector, and the selector was built
    // on the fixture's storages.
    m_tool.reset();
    m_selector.reset();
    m_fixture.reset();
}

// The first area covers 0 to 49 on both axes and the second 25 to 74. So (30, 30) lies in both,
// (5, 5) only in the first and (60, 60) only in the second. The flags differ so that a comparison
// notices when an edit changes one.
QList<ImageLink> TestToolLinker::twoOverlapping() const
{
    return {{QRect(0, 0, 50, 50), linkOf(QStringLiteral("Plans")), QStringLiteral("first"), true},
            {QRect(25, 25, 50, 50), linkOf(QStringLiteral("Notes")), QStringLiteral("second"),
             false}};
}

void TestToolLinker::addAsksForTheLinkAndItsTitle()
{
    DialogAnswerer answerer;
    answerer.handle(pickDocument(QStringLiteral("Plans")))
        .enterText(QStringLiteral("Our plans"));
    QList<ImageLink> links;
    // The flag starts as true, so the check below passes only if the tool clears it.
    bool changed = true;
    const ImagePiece piece = drag(m_tool.get(), &links, {100, 100}, {105, 140}, &changed);
    QVERIFY(!piece.valid);
    QVERIFY(!changed);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.unexpectedCount(), 0);
    const DialogAnswerer::Seen title = answerer.lastSeen();
    QCOMPARE(title.title, QStringLiteral("Link title"));
    QCOMPARE(title.text, QStringLiteral("The link title"));
    QCOMPARE(title.parent.data(), nullptr);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first(), (ImageLink{QRect(QPoint(92, 100), QPoint(111, 140)),
                                       linkOf(QStringLiteral("Plans")),
                                       QStringLiteral("Our plans"), true}));

    // A second area goes after the first.
    answerer.handle(pickDocument(QStringLiteral("Budget"))).enterText(QString());
    // This stroke runs from right to left, and the stored area must still have its left edge at
    // 200 and its right edge at 300. The empty title is accepted and does not prevent the link.
    drag(m_tool.get(), &links, {300, 10}, {200, 80}, &changed);
    QCOMPARE(links.size(), 2);
    QCOMPARE(links.last(), (ImageLink{QRect(QPoint(200, 10), QPoint(300, 80)),
                                      linkOf(QStringLiteral("Budget")), QString(), true}));
}

// A side shorter than 20 is replaced by one of 20 that starts 10 before the middle, with the
// middle rounded to a whole pixel. In the first row x runs from 100 to 105, the middle is 102, and
// the area covers 92 to 111. Each axis is treated by itself, so its height of 41 stays.
void TestToolLinker::smallAreasGrowTo20_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("area");
    QTest::newRow("narrow") << QPoint(100, 100) << QPoint(105, 140)
                            << QRect(QPoint(92, 100), QPoint(111, 140));
    QTest::newRow("flat, backwards") << QPoint(80, 45) << QPoint(10, 40)
                                     << QRect(QPoint(10, 32), QPoint(80, 51));
    QTest::newRow("click") << QPoint(50, 50) << QPoint(50, 50)
                           << QRect(QPoint(40, 40), QPoint(59, 59));
    // One pixel short of the limit: 0 to 18 has its middle at 9, so the area starts at -1 and ends
    // at 18. The next row has exactly 20 and is left alone.
    QTest::newRow("19 wide") << QPoint(0, 0) << QPoint(18, 30)
                             << QRect(QPoint(-1, 0), QPoint(18, 30));
    QTest::newRow("20 wide kept") << QPoint(0, 0) << QPoint(19, 19)
                                  << QRect(QPoint(0, 0), QPoint(19, 19));
    // Areas are not clipped to a picture. The middle of -500 and -498 is -499, which gives -509 to
    // -490.
    QTest::newRow("outside the picture") << QPoint(-500, -400) << QPoint(-498, 9000)
                                         << QRect(QPoint(-509, -400), QPoint(-490, 9000));
}

void TestToolLinker::smallAreasGrowTo20()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, area);
    DialogAnswerer answerer;
    answerer.handle(pickDocument(QStringLiteral("Notes"))).enterText(QStringLiteral("t"));
    QList<ImageLink> links;
    bool changed = false;
    drag(m_tool.get(), &links, from, to, &changed);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first().rect, area);
    QVERIFY(links.first().flag);
}

void TestToolLinker::editTakesTheLaterOfOverlappingAreas()
{
    m_tool->onChangeLinkerTask(EditLink);
    QList<ImageLink> links = twoOverlapping();
    QString preset;
    DialogAnswerer answerer;
    answerer.handle(pickDocument(QStringLiteral("Budget"), &preset))
        .enterText(QStringLiteral("renamed"));
    bool changed = true;
    // The stroke starts inside the second area only and ends at (30, 30), inside both. The preset
    // link shows that the later one in the list was taken.
    const ImagePiece piece = drag(m_tool.get(), &links, {60, 60}, {30, 30}, &changed);
    QVERIFY(!piece.valid);
    QVERIFY(!changed);
    QCOMPARE(preset, linkOf(QStringLiteral("Notes")));
    // Only link and title are replaced in the expected list, so the comparison also requires the
    // rectangle, the flag and the order to stay.
    QList<ImageLink> expected = twoOverlapping();
    expected[1].link = linkOf(QStringLiteral("Budget"));
    expected[1].title = QStringLiteral("renamed");
    QCOMPARE(links, expected);

    // Inside the first only.
    answerer.handle(pickDocument(QStringLiteral("Notes"), &preset)).enterText(QStringLiteral("n"));
    drag(m_tool.get(), &links, {5, 5}, {5, 5}, &changed);
    QCOMPARE(preset, linkOf(QStringLiteral("Plans")));
    expected[0].link = linkOf(QStringLiteral("Notes"));
    expected[0].title = QStringLiteral("n");
    QCOMPARE(links, expected);
}

void TestToolLinker::deleteTakesTheLaterOfOverlappingAreas()
{
    m_tool->onChangeLinkerTask(DeleteLink);
    QList<ImageLink> links = twoOverlapping();
    DialogAnswerer answerer;
    bool changed = true;
    drag(m_tool.get(), &links, {0, 0}, {30, 30}, &changed);
    QVERIFY(!changed);
    QCOMPARE(links, twoOverlapping().mid(0, 1));
    // The same stroke again: with the second area gone, (30, 30) hits the first one, and the list
    // ends up empty. Neither deletion may ask anything.
    drag(m_tool.get(), &links, {0, 0}, {30, 30}, &changed);
    QVERIFY(links.isEmpty());
    QVERIFY(answerer.seen().isEmpty());
}

void TestToolLinker::outsideEveryAreaNothingHappens_data()
{
    // The task travels as an int, so the enum needs no meta-type declaration to be used as test
    // data.
    QTest::addColumn<int>("task");
    QTest::newRow("edit") << int(EditLink);
    QTest::newRow("delete") << int(DeleteLink);
}

void TestToolLinker::outsideEveryAreaNothingHappens()
{
    QFETCH(int, task);
    m_tool->onChangeLinkerTask(LinkerTask(task));
    QList<ImageLink> links = twoOverlapping();
    DialogAnswerer answerer;
    bool changed = true;
    // The press at (30, 30) is inside both areas, so the release point must be what counts. (75,
    // 75) is one pixel past the second area and (-1, -1) one before the first. (60, 10) has an x
    // within the second and a y within the first, yet lies in neither.
    for (const QPoint &release : {QPoint(200, 200), QPoint(75, 75), QPoint(-1, -1), QPoint(60, 10)})
        drag(m_tool.get(), &links, {30, 30}, release, &changed);
    QVERIFY(!changed);
    QCOMPARE(links, twoOverlapping());
    QVERIFY(answerer.seen().isEmpty());
    QList<ImageLink> none;
    drag(m_tool.get(), &none, {3, 3}, {3, 3}, &changed);
    QVERIFY(none.isEmpty());
    // Without a list there is nothing to search or add to.
    QPoint start(1, 1);
    QPoint to(2, 2);
    QVERIFY(!m_tool->finish(nullptr, start, to, &changed).valid);
}

void TestToolLinker::cancelledDialogsChangeNothing_data()
{
    // The link dialog comes before the title dialog, so cancelling the title takes two queued
    // answers and cancelling the link only one.
    QTest::addColumn<int>("task");
    QTest::addColumn<bool>("titleCancelled");
    QTest::newRow("add, link cancelled") << int(AddLink) << false;
    QTest::newRow("add, title cancelled") << int(AddLink) << true;
    QTest::newRow("edit, link cancelled") << int(EditLink) << false;
    QTest::newRow("edit, title cancelled") << int(EditLink) << true;
}

void TestToolLinker::cancelledDialogsChangeNothing()
{
    QFETCH(int, task);
    QFETCH(bool, titleCancelled);
    m_tool->onChangeLinkerTask(LinkerTask(task));
    QList<ImageLink> links = twoOverlapping();
    DialogAnswerer answerer;
    if (titleCancelled)
        answerer.handle(pickDocument(QStringLiteral("Budget")))
            .enterText(QStringLiteral("ignored"), false);
    else
        answerer.handle(cancelLink());
    bool changed = true;
    // The stroke ends inside both areas, so the edit rows really have a link to change and reach
    // the dialogs.
    drag(m_tool.get(), &links, {10, 10}, {30, 30}, &changed);
    QVERIFY(!changed);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.unexpectedCount(), 0);
    // With the title cancelled a new link had already been picked, and it must not have been
    // stored on its own.
    QCOMPARE(links, twoOverlapping());
}

void TestToolLinker::emptyLinkAddsNothing()
{
    QList<ImageLink> links = twoOverlapping();
    DialogAnswerer answerer;
    // Accepted with nothing chosen: no title is asked for, no area made.
    answerer.handle([](QDialog *dialog) {
        // This name hides the list of the same name outside, which the handler does not capture.
        auto *links = qobject_cast<AddLinkDialog *>(dialog);
        QVERIFY(links);
        auto *selector = qobject_cast<ObjectLinkSelectorWidget *>(links->selectorWidget(0));
        selector->treeWidget()->clearSelection();
        // The tree's selection and the selector's own link are both cleared, so no earlier choice
        // is left when the dialog is accepted.
        selector->setLink(QString());
        dialog->accept();
    });
    bool changed = true;
    drag(m_tool.get(), &links, {10, 10}, {30, 30}, &changed);
    QCOMPARE(answerer.pending(), 0);
    // A single dialog was seen, the one for the link.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(links, twoOverlapping());
}

void TestToolLinker::newWidgetSetsTheTaskItShows()
{
    QWidget parent;
    m_tool->onChangeLinkerTask(DeleteLink);
    // The scoped pointer is declared after the parent, so it deletes the widget first; a deleted
    // child leaves its parent's list and is not deleted twice.
    QScopedPointer<QWidget> widget(m_tool->attributesWidget(&parent));
    auto *linker = qobject_cast<LinkerWidget *>(widget.data());
    QVERIFY(linker);
    QCOMPARE(linker->task(), AddLink);
    // Merely creating the widget moves the tool from DeleteLink to AddLink, so that the tool and
    // the button shown as checked agree.
    QCOMPARE(m_tool->task(), AddLink);
    parent.show();
    QTest::mouseClick(linker->editButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QCOMPARE(m_tool->task(), EditLink);

    // Chosen again: the new widget shows "add", and a drag adds.
    widget.reset(m_tool->attributesWidget(&parent));
    // reset() deletes the old widget only after the new one has been created, so the task must
    // come from the new widget and survive the end of the old one.
    QCOMPARE(m_tool->task(), AddLink);
    QList<ImageLink> links = twoOverlapping();
    DialogAnswerer answerer;
    answerer.handle(pickDocument(QStringLiteral("Budget"))).enterText(QStringLiteral("added"));
    bool changed = true;
    drag(m_tool.get(), &links, {30, 30}, {40, 40}, &changed);
    // The stroke ends inside both existing areas, where an edit or a deletion would have found a
    // target. Three links show that it added one.
    QCOMPARE(links.size(), 3);
    QCOMPARE(links.mid(0, 2), twoOverlapping());
}

void TestToolLinker::logsOncePerStroke()
{
    QList<ImageLink> links;
    bool changed = false;
    {
        DialogAnswerer answerer;
        answerer.handle(cancelLink()).handle(cancelLink());
        MessageCapture messages;
        // drag() calls execute() eleven times, yet each of its messages may appear only once. The
        // second stroke must log them again, so the end of a stroke has to rearm them.
        drag(m_tool.get(), &links, {10, 10}, {90, 90}, &changed);
        QCOMPARE(linkerLines(messages), (QStringList{executeStart, executeStart2, executeReturn,
                                                finishStart}));
        messages.clear();
        drag(m_tool.get(), &links, {10, 10}, {90, 90}, &changed);
        QCOMPARE(linkerLines(messages), (QStringList{executeStart, executeStart2, executeReturn,
                                                finishStart}));
    }
    m_tool->onChangeLinkerTask(DeleteLink);
    // The first capture ended with the block above, so this one starts empty.
    MessageCapture messages;
    QPoint start(1, 1);
    QPoint to(1, 1);
    QVERIFY(!m_tool->execute(start, to).valid);
    to = QPoint(40, 40);
    QVERIFY(!m_tool->execute(start, to).valid);
    // When deleting, execute() logs just its first line, once for both calls, and returns no valid
    // piece. There is no finish line because the stroke is not finished here.
    QCOMPARE(linkerLines(messages), QStringList{executeStart});
}

LUMENHALL_TEST_MAIN(TestToolLinker)
#include "tst_toollinker.moc"
