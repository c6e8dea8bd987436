/*
 * Drives the calendar page over a fixture storage and checks it from outside, by the pixels of the
 * day cells and the titles in the documents list. A typical test stores documents dated in the
 * current month, opens the page, picks a mode button and then reads colours or chooses a day. Mode
 * 0 goes by the assigned dates, 1 by creation and 2 by modification. Colours and list are separate
 * results, and several tests pin cases where they differ. The date filter and the calendar
 * widget's proportions are also tested without the page.
 */
#include "calendarcontrollernotodos.h"
#include "datedocfilter.h"
#include "dialoganswerer.h"
#include "fixturestoragesfactory.h"
#include "managersfixture.h"
#include "newobjectdialog.h"
#include "objectstree.h"
#include "testhome.h"
#include "zadecalendarwidget.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>



namespace {
// Single days and the two ends of a range are painted in the strong colour, days between the ends
// in the range colour, and days without a match stay white.
const QColor strong(QStringLiteral("#ffe895"));
const QColor range(QStringLiteral("#fff5d0"));
}

class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filter_data();
    void filter();
    void rangeColoursEndsStrongAndInsideLight();
    void reversedRangeColoursEndsButIsNotListed();
    void datedTodoListIsListedButNotColoured();
    void createdAndModifiedModes();
    void selectedDayKeepsHighlight();
    void modeButtonsAreExclusive();
    void notificationsFollowTheStorage();
    void invalidDatesAreNeverHighlighted();
    void createNoteNeedsADay();
    void createDocumentThroughTheDialog();
    void refusedDialogCreatesNothing();
    void viewInTreeSendsTheSelectedDocument();
    void heightFollowsWidth();

private:
    // Type 1 stands for an ordinary document that colours its day; the tests pass 12 or 13 to get
    // to-do lists.
    qint64 addDocument(const QString &title, const QDate &d1, const QDate &d2, qint64 type = 1);
    void openPage();
    QColor cellColour(const QDate &date);
    QRect cellRect(const QDate &date);
    void clickDay(const QDate &date);
    QStringList listedTitles() const;

    // The day must exist in whichever month the tests run; the highest one used is 21, so February
    // works too.
    QDate day(int d) const { return QDate(m_month.year(), m_month.month(), d); }

    // Lives as long as the test object, so it is in place before the first init and shared by all
    // tests.
    TestHome m_home;
    std::unique_ptr<ManagersFixture> m_f;
    std::unique_ptr<FixtureStoragesFactory> m_factory;
    std::unique_ptr<CalendarControllerNoTodos> m_controller;
    // Turns null by itself when something else deletes the page, so the delete in cleanup cannot
    // hit a dead widget.
    QPointer<QWidget> m_page;
    // Holds today's full date; day() uses only its year and month.
    QDate m_month;
    int m_selectedDay = 20;
};

void TestCalendar::init()
{
    m_f.reset(new ManagersFixture);
    QVERIFY(m_f->isReady());
    m_factory.reset(new FixtureStoragesFactory(m_f.get()));
    m_month = QDate::currentDate();
    // The selected cell is painted in the highlight colour, which would hide the colour of today's
    // cell that createdAndModifiedModes reads. On the 20th the selection therefore moves to the
    // 21st. Both lie above the fixed days 3 to 11 of the other tests.
    m_selectedDay = m_month.day() == 20 ? 21 : 20;
}

void TestCalendar::cleanup()
{
    // Tears down against the order of dependence: the controller was given the factory and its
    // storages, and the factory was given the fixture. Tests that open no page leave m_page null,
    // which delete accepts.
    m_controller.reset();
    delete m_page;
    m_factory.reset();
    m_f.reset();
}

qint64 TestCalendar::addDocument(const QString &title, const QDate &d1, const QDate &d2,
                                 qint64 type)
{
    BaseDocumentDescr d;
    d.title = title;
    d.type = type;
    d.date1 = d1;
    d.date2 = d2;
    // A successful addObject leaves the new id in the description; a refused one gives -1.
    return m_f->documents.addObject(d) ? d.id : -1;
}

// Loads what is already stored, so documents added before this call appear through
// reloadDocuments, and later ones only through the storage's notifications.
void TestCalendar::openPage()
{
    CalendarControllerSettings settings;
    settings.storagesFactory = m_factory.get();
    settings.treeSettings.storages = m_factory->storages();
    settings.treeSettings.documentTypes = {0, 1, 4, 7, 12, 13};
    m_controller.reset(new CalendarControllerNoTodos(settings));
    m_controller->reloadDocuments();
    m_page = m_controller->widget();
    m_page->resize(900, 500);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    m_controller->calendarWidget()->setSelectedDate(day(m_selectedDay));
    // Tells the controller directly, so its date and list are set whichever calendar signal it
    // listens to. The call above only moves the selection in the widget.
    m_controller->onDateSelected(day(m_selectedDay));
}

// Gives an invalid colour when the cell is not found, which equals none of the expected ones, so
// the comparison fails.
QColor TestCalendar::cellColour(const QDate &date)
{
    auto *view = m_controller->calendarWidget()->findChild<QTableView *>();
    const QRect rect = cellRect(date);
    if (!view || rect.isEmpty())
        return QColor();
    // Grabbing renders the viewport anew, so a colour change shows up without waiting for a paint
    // event.
    const QImage image = view->viewport()->grab().toImage();
    // Three pixels in from the corner stays clear of the grid line and of the number in the
    // middle.
    return image.pixelColor(rect.topLeft() + QPoint(3, 3));
}

// Sends a real mouse click, so the path from the widget to the controller is tested too. Tests
// calling onDateSelected skip that path and leave the widget's selection, and with it the
// highlight, where it was.
void TestCalendar::clickDay(const QDate &date)
{
    auto *view = m_controller->calendarWidget()->findChild<QTableView *>();
    QVERIFY(view);
    const QRect rect = cellRect(date);
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Finds the cell by day number alone, so the calendar must be showing the month of the date.
QRect TestCalendar::cellRect(const QDate &date)
{
    auto *view = m_controller->calendarWidget()->findChild<QTableView *>();
    if (!view)
        return QRect();
    QAbstractItemModel *model = view->model();
    // Row 0 holds the names of the weekdays.
    for (int r = 1; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            if (model->data(index).toInt() != date.day())
                continue;
            // The first and last rows also show days of the neighbouring months.
            if ((date.day() >= 15 && r <= 2) || (date.day() < 15 && r >= 5))
                continue;
            // Example: a 30 in row 1 belongs to the previous month and a 3 in row 5 or 6 to the
            // next, and both are skipped above. In the shown month the 14th comes no later than
            // row 3 and the 15th no earlier, so the limits drop no wanted day.
            return view->visualRect(index);
        }
    }
    return QRect();
}

QStringList TestCalendar::listedTitles() const
{
    QStringList titles;
    // The simple tree puts unsorted documents below their virtual category.
    QTreeWidget *list = m_controller->documentsList();
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        items << list->topLevelItem(i);
    // Walks the tree level by level with a queue. Only items without children count as titles,
    // which leaves out the category nodes; a category left empty would be listed, so an empty
    // result also means that no such node remains.
    while (!items.isEmpty()) {
        QTreeWidgetItem *item = items.takeFirst();
        if (item->childCount() == 0)
            titles << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            items << item->child(i);
    }
    // Sorting frees the comparisons from the order of the tree.
    titles.sort();
    return titles;
}

void TestCalendar::filter_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("date1");
    QTest::addColumn<QDate>("date2");
    QTest::addColumn<bool>("accepted");
    const QDate may3(2026, 5, 3), may4(2026, 5, 4), may5(2026, 5, 5), may6(2026, 5, 6);
    QTest::newRow("no filter date") << 0 << QDate() << may3 << QDate() << false;
    QTest::newRow("single day") << 0 << may3 << may3 << QDate() << true;
    QTest::newRow("other day") << 0 << may4 << may3 << QDate() << false;
    // The range of 3 to 5 May includes both ends: the 3rd, 4th and 5th are accepted, the 6th is
    // not.
    QTest::newRow("range start") << 0 << may3 << may3 << may5 << true;
    QTest::newRow("range inside") << 0 << may4 << may3 << may5 << true;
    QTest::newRow("range end") << 0 << may5 << may3 << may5 << true;
    QTest::newRow("after range") << 0 << may6 << may3 << may5 << false;
    // With date1 on the 5th and date2 on the 3rd no day lies in the range, not even the 5th
    // itself.
    QTest::newRow("reversed range end") << 0 << may5 << may5 << may3 << false;
    // An end date alone is no assignment, even when it equals the filter date.
    QTest::newRow("no date1") << 0 << may3 << QDate() << may3 << false;
    QTest::newRow("unknown mode") << 7 << may3 << may3 << QDate() << false;
}

void TestCalendar::filter()
{
    QFETCH(int, mode);
    QFETCH(QDate, date);
    QFETCH(QDate, date1);
    QFETCH(QDate, date2);
    QFETCH(bool, accepted);
    DateDocFilter f;
    f.mode = mode;
    f.date = date;
    BaseDocumentDescr d;
    d.date1 = date1;
    d.date2 = date2;
    QCOMPARE(f.acceptsDocument(d), accepted);
    BaseCategoryDescr c;
    // Categories are refused whatever the date, so the filter lets through documents only.
    QVERIFY(!f.acceptsCategory(c));
}

void TestCalendar::rangeColoursEndsStrongAndInsideLight()
{
    addDocument(QStringLiteral("Trip"), day(3), day(5));
    openPage();
    m_controller->modeButtons().at(0)->click();
    QCOMPARE(cellColour(day(3)), strong);
    QCOMPARE(cellColour(day(4)), range);
    QCOMPARE(cellColour(day(5)), strong);
    QCOMPARE(cellColour(day(6)), QColor(Qt::white));
    // The clicks come after the colour checks because each one moves the highlight onto the
    // clicked cell.
    for (int d : {3, 4, 5}) {
        clickDay(day(d));
        QCOMPARE(m_controller->selectedDate(), day(d));
        QCOMPARE(listedTitles(), QStringList{QStringLiteral("Trip")});
    }
}

// Colouring marks both dates of a reversed pair without filling the day between, while the list
// uses the filter, which finds no day in such a range.
void TestCalendar::reversedRangeColoursEndsButIsNotListed()
{
    addDocument(QStringLiteral("Backwards"), day(5), day(3));
    openPage();
    m_controller->modeButtons().at(0)->click();
    QCOMPARE(cellColour(day(3)), strong);
    QCOMPARE(cellColour(day(5)), strong);
    QCOMPARE(cellColour(day(4)), QColor(Qt::white));
    m_controller->onDateSelected(day(5));
    QVERIFY(listedTitles().isEmpty());
}

void TestCalendar::datedTodoListIsListedButNotColoured()
{
    addDocument(QStringLiteral("Plan"), day(7), QDate(), 12);
    addDocument(QStringLiteral("Undated list"), QDate(), QDate(), 13);
    openPage();
    // The undated to-do list is not loaded at all; the dated one is kept for the list although it
    // gives its day no colour.
    QCOMPARE(m_controller->documents().size(), 1);
    m_controller->modeButtons().at(0)->click();
    QCOMPARE(cellColour(day(7)), QColor(Qt::white));
    m_controller->onDateSelected(day(7));
    QCOMPARE(listedTitles(), QStringList{QStringLiteral("Plan")});
}

void TestCalendar::createdAndModifiedModes()
{
    // Stored documents are created and modified today.
    addDocument(QStringLiteral("Today"), QDate(), QDate());
    openPage();
    const QDate today = QDate::currentDate();
    // The page opens in mode 1, so no button has to be clicked for the created documents.
    QCOMPARE(m_controller->calendarWidget()->highlightMode(), 1);
    QCOMPARE(cellColour(today), strong);
    m_controller->modeButtons().at(2)->click();
    QCOMPARE(cellColour(today), strong);
    QCOMPARE(m_controller->listTitle()->text(), QStringLiteral("This day modified documents"));
    m_controller->modeButtons().at(0)->click();
    // The document has no assigned dates, so mode 0 finds nothing for today.
    QCOMPARE(cellColour(today), QColor(Qt::white));
}

void TestCalendar::selectedDayKeepsHighlight()
{
    addDocument(QStringLiteral("On the day"), day(m_selectedDay), QDate());
    openPage();
    m_controller->modeButtons().at(0)->click();
    // The selection wins over the strong colour the document would otherwise give this day.
    QCOMPARE(cellColour(day(m_selectedDay)),
             m_controller->calendarWidget()->palette().color(QPalette::Highlight));
}

void TestCalendar::modeButtonsAreExclusive()
{
    openPage();
    const QList<QPushButton *> buttons = m_controller->modeButtons();
    QVERIFY(buttons.at(1)->isChecked());
    QCOMPARE(m_controller->listTitle()->text(), QStringLiteral("This day created documents"));
    buttons.at(0)->click();
    QVERIFY(buttons.at(0)->isChecked());
    QVERIFY(!buttons.at(1)->isChecked());
    QVERIFY(!buttons.at(2)->isChecked());
    QCOMPARE(m_controller->listTitle()->text(), QStringLiteral("This day assigned documents"));
    buttons.at(0)->click();   // clicking the checked one keeps it checked
    QVERIFY(buttons.at(0)->isChecked());
    QCOMPARE(m_controller->calendarWidget()->highlightMode(), 0);
}

void TestCalendar::notificationsFollowTheStorage()
{
    openPage();
    m_controller->modeButtons().at(0)->click();
    const qint64 id = addDocument(QStringLiteral("New"), day(9), QDate());
    QCOMPARE(cellColour(day(9)), strong);
    // The 9th is coloured at once, but the list still belongs to the selected day and stays empty.
    QVERIFY(listedTitles().isEmpty());
    addDocument(QStringLiteral("On the day"), day(m_selectedDay), QDate());
    QCOMPARE(listedTitles(), QStringList{QStringLiteral("On the day")});
    BaseDocumentDescr d;
    d.id = id;
    // Reads the whole stored record first, so that writing it back changes date1 and nothing else.
    QVERIFY(m_f->documents.getObjectDescr(d));
    d.date1 = day(10);
    QVERIFY(m_f->documents.setObjectDescr(d));
    QCOMPARE(cellColour(day(9)), QColor(Qt::white));
    QCOMPARE(cellColour(day(10)), strong);
    m_controller->onDateSelected(day(10));
    QCOMPARE(listedTitles(), QStringList{QStringLiteral("New")});
    // A change into a to-do list drops the colour.
    d.type = 13;
    // Calls the slot with an altered copy; the storage still holds type 1.
    m_controller->onDocChanged(d);
    QCOMPARE(cellColour(day(10)), QColor(Qt::white));
    d.type = 1;
    // Puts the colour back, so that the white cell after the deletion comes from the deletion and
    // not from the type change.
    m_controller->onDocChanged(d);
    QVERIFY(m_f->documents.deleteObject(id));
    QCOMPARE(cellColour(day(10)), QColor(Qt::white));
    QVERIFY(listedTitles().isEmpty());
    m_controller->onDateSelected(day(m_selectedDay));
    QCOMPARE(listedTitles(), QStringList{QStringLiteral("On the day")});
}

void TestCalendar::invalidDatesAreNeverHighlighted()
{
    addDocument(QStringLiteral("Only end"), QDate(), day(8));
    openPage();
    m_controller->modeButtons().at(0)->click();
    // The 8th is the valid date2 of a document without date1, and an end without a start gives no
    // colour.
    QCOMPARE(cellColour(day(8)), QColor(Qt::white));
}

// Builds the controller without openPage, which would already select a day. The first trigger thus
// meets a controller with no date and emits nothing.
void TestCalendar::createNoteNeedsADay()
{
    CalendarControllerSettings settings;
    settings.storagesFactory = m_factory.get();
    m_controller.reset(new CalendarControllerNoTodos(settings));
    QSignalSpy spy(m_controller.get(), &CalendarControllerNoTodos::createNote);
    m_controller->createNoteAction()->trigger();
    QCOMPARE(spy.count(), 0);
    m_controller->onDateSelected(QDate(2026, 5, 3));
    m_controller->createNoteAction()->trigger();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), QDate(2026, 5, 3));
}

void TestCalendar::createDocumentThroughTheDialog()
{
    // Three names give three buttons in the chooser, and the test relies on that count below.
    m_f->types.documentTypeNames = QStringList{QStringLiteral("Text"), QStringLiteral("Story"),
                                               QStringLiteral("Article")};
    openPage();
    qint64 type = -1;
    QDate date1;
    connect(m_controller.get(), &CalendarControllerNoTodos::createDocument,
            [&](BaseDocumentDescr &descr, BaseData *data) {
                type = descr.type;
                date1 = descr.date1;
                QVERIFY(!data);
            });
    DialogAnswerer answerer;
    // The handler has to be registered before the action is triggered, because the dialog is
    // answered while trigger() is still running.
    answerer.handle([](QDialog *dialog) {
        auto *chooser = qobject_cast<NewObjectDialog *>(dialog);
        QVERIFY(chooser);
        // No box, a hidden box or a box without buttons all count as offering no categories.
        QVERIFY(chooser->categoriesBox() == nullptr || chooser->categoriesBox()->isHidden()
                || chooser->categoriesBox()->findChildren<QPushButton *>().isEmpty());
        const QList<QPushButton *> buttons = chooser->documentsBox()->findChildren<QPushButton *>();
        // Closing the dialog on a wrong count lets trigger() return; type then stays -1 and the
        // comparison below fails instead of the test hanging.
        if (buttons.size() != 3)
            dialog->reject();
        else
            buttons.at(1)->click();
    });
    m_controller->createDocumentAction()->trigger();
    QCOMPARE(answerer.unexpectedCount(), 0);
    // The second button must yield the second creatable type, so the buttons follow the order of
    // that list.
    QCOMPARE(type, m_f->types.creatableDocumentTypes().at(1));
    QCOMPARE(date1, day(m_selectedDay));
}

void TestCalendar::refusedDialogCreatesNothing()
{
    openPage();
    int created = 0;
    connect(m_controller.get(), &CalendarControllerNoTodos::createDocument,
            [&](BaseDocumentDescr &, BaseData *) { ++created; });
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) { dialog->reject(); });
    m_controller->createDocumentAction()->trigger();
    QCOMPARE(created, 0);
}

void TestCalendar::viewInTreeSendsTheSelectedDocument()
{
    const qint64 id = addDocument(QStringLiteral("Seen"), day(11), QDate());
    openPage();
    m_controller->modeButtons().at(0)->click();
    m_controller->onDateSelected(day(11));
    QSignalSpy view(m_controller.get(), &CalendarControllerNoTodos::viewDocument);
    QSignalSpy open(m_controller.get(), &CalendarControllerNoTodos::openDocument);
    m_controller->viewInTreeAction()->trigger();
    // Nothing is selected in the list yet, so the action has no document to send.
    QCOMPARE(view.count(), 0);
    // The search must be recursive because the documents sit below a category node.
    const QList<QTreeWidgetItem *> found = m_controller->documentsList()->findItems(
        QStringLiteral("Seen"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    QTreeWidgetItem *item = found.first();
    m_controller->documentsList()->setCurrentItem(item);
    item->setSelected(true);
    m_controller->viewInTreeAction()->trigger();
    QCOMPARE(view.count(), 1);
    QCOMPARE(view.at(0).at(0).toLongLong(), id);
    // An item under a collapsed parent has no visible rectangle, so there would be no point to
    // click.
    m_controller->documentsList()->expandAll();
    QWidget *viewport = m_controller->documentsList()->viewport();
    const QPoint centre = m_controller->documentsList()->visualItemRect(item).center();
    // A real double click: the view answers it only after a press on the same row.
    QTest::mousePress(viewport, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.at(0).at(0).toLongLong(), id);
}

void TestCalendar::heightFollowsWidth()
{
    ZADECalendarWidget calendar(nullptr);
    QVERIFY(calendar.hasHeightForWidth());
    // The height is five sevenths of the width: 700 gives 500, and 10 gives 50 / 7, about 7.14,
    // which becomes 7.
    QCOMPARE(calendar.heightForWidth(700), 500);
    QCOMPARE(calendar.heightForWidth(10), 7);
    QVERIFY(calendar.isGridVisible());
    QCOMPARE(calendar.verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
}

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
