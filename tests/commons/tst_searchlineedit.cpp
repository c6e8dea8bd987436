// The search field: its layout, the history rules, select-all on a real focus change, and the
// margins and pictures the style sheet gives it.

#include "buttonpictures.h"
#include "commonstranslator.h"
#include "searchlineedit.h"
#include "testhome.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace ButtonPictures;

namespace {

// The texts run from first to first + count - 1: numbered(100, 1) gives "search 1" to "search
// 100".
QStringList numbered(int count, int first = 0)
{
    QStringList texts;
    for (int i = first; i < first + count; ++i)
        texts.append(QStringLiteral("search %1").arg(i));
    return texts;
}

// Takes its list by value, so the reversal works on a copy and the caller's list keeps its order.
QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

// The tests build their own fields and share just what is process-wide: the application's style
// sheet and the translator's language. Whoever changes one of these has to put it back, or later
// tests see it.
class TestSearchLineEdit : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one. A
    // style sheet left behind would spoil later tests, such as the one that expects margins of 0.
    void cleanup() { qApp->setStyleSheet(QString()); }

    void layout_data();
    void layout();
    void searchHistory_data();
    void searchHistory();
    void searchAlwaysSignals();
    void lineBreaksAndLongTexts();
    void returnKeySearches();
    void clearButtonEmptiesAndSearches();
    void setHistory_data();
    void setHistory();
    void withoutHistory();
    void focusSelectsAll_data();
    void focusSelectsAll();
    void placeholderFollowsLanguage();
    void properties();
    void styleSheetSetsProperties();
    void applicationStyleSheetRule();
};

void TestSearchLineEdit::layout_data()
{
    QTest::addColumn<bool>("searchFirst");
    QTest::addColumn<bool>("withHistory");
    QTest::newRow("field first") << false << false;
    QTest::newRow("search first") << true << false;
    QTest::newRow("field first, history") << false << true;
    QTest::newRow("search first, history") << true << true;
}

void TestSearchLineEdit::layout()
{
    QFETCH(bool, searchFirst);
    QFETCH(bool, withHistory);
    SearchLineEdit edit(searchFirst, withHistory);
    auto *layout = qobject_cast<QHBoxLayout *>(edit.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 3);
    // With a history the layout holds a combo box and the line edit sits inside it; without one
    // the line edit is the layout's own item. The casts give both branches of the conditional one
    // common type.
    QWidget *editor = withHistory ? static_cast<QWidget *>(edit.findChild<QComboBox *>())
                                  : static_cast<QWidget *>(edit.lineEdit());
    QVERIFY(editor);
    // The editor and the search button swap places 0 and 1, while the clear button keeps place 2
    // in either order.
    QCOMPARE(layout->itemAt(searchFirst ? 1 : 0)->widget(), editor);
    QCOMPARE(layout->itemAt(searchFirst ? 0 : 1)->widget(), edit.searchButton());
    QCOMPARE(layout->itemAt(2)->widget(), edit.clearButton());
    QCOMPARE(edit.lineEdit()->placeholderText(), QStringLiteral("Search"));
    QVERIFY(editor->property("styleBorderlessWidget").toBool());
    QVERIFY(edit.searchButton()->isFlat());
    QVERIFY(edit.clearButton()->property("styleBorderlessWidget").toBool());
    // Maximum means the field may shrink but does not grow taller than its size hint when a parent
    // has height to spare.
    QCOMPARE(edit.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    QCOMPARE(edit.margins(), 0);
}

void TestSearchLineEdit::searchHistory_data()
{
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<QStringList>("history");
    QTest::newRow("newest first") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
    // The earlier "a" is moved, not doubled: after a, b, a the list is a, b.
    QTest::newRow("repeat moves to the top") << QStringList{"a", "b", "a"}
                                             << QStringList{"a", "b"};
    // The newer spelling replaces the older one, so one entry remains. A list handed to setHistory
    // is treated differently and keeps both spellings.
    QTest::newRow("case-insensitive repeat") << QStringList{"Foo", "foo"} << QStringList{"foo"};
    QTest::newRow("empty search") << QStringList{"a", ""} << QStringList{"a"};
    QTest::newRow("only empty") << QStringList{"", ""} << QStringList{};
    QTest::newRow("hundred kept") << numbered(100) << reversed(numbered(100));
    // Of the searches 0 to 100 the very first falls out, which leaves 100 down to 1.
    QTest::newRow("oldest dropped") << numbered(101) << reversed(numbered(100, 1));
    // The last hundred of 150 remain, from "search 149" down to "search 50".
    QTest::newRow("150 searches") << numbered(150) << reversed(numbered(100, 50));
}

void TestSearchLineEdit::searchHistory()
{
    QFETCH(QStringList, searches);
    SearchLineEdit edit(false, true);
    for (const QString &text : qAsConst(searches)) {
        edit.setText(text);
        edit.onSearchClicked();
        // Recording a search must not alter the text in the field. Checking inside the loop
        // catches a slip at each step, also when an entry is moved or the oldest is dropped.
        QCOMPARE(edit.text(), text);
    }
    // QTEST compares with the named column of the current data row, which is why "history" is not
    // fetched above.
    QTEST(edit.history(), "history");
}

void TestSearchLineEdit::searchAlwaysSignals()
{
    SearchLineEdit edit(false, true);
    // Without pictures the buttons take no room; the style sheet normally gives them theirs.
    edit.setSearchIcon(QPixmap(path("plain.png")));
    QSignalSpy searched(&edit, &SearchLineEdit::search);
    // The field is still empty here: the signal is sent all the same, but nothing enters the
    // history.
    edit.onSearchClicked();
    QCOMPARE(searched.count(), 1);
    QVERIFY(edit.history().isEmpty());
    edit.setText(QStringLiteral("x"));
    QTest::mouseClick(edit.searchButton(), Qt::LeftButton);
    QCOMPARE(searched.count(), 2);
    QCOMPARE(edit.history(), QStringList{"x"});
}

void TestSearchLineEdit::lineBreaksAndLongTexts()
{
    SearchLineEdit edit(false, true);
    // A long text has to be recorded whole, without being cut to some length.
    const QString longText(10000, QLatin1Char('w'));
    edit.setText(longText);
    edit.onSearchClicked();
    QCOMPARE(edit.history(), QStringList{longText});

    edit.setText(QStringLiteral("first line\nsecond line\r\n"));
    // What the field makes of line breaks is read back instead of assumed; the entry in the
    // history must equal that text.
    const QString shown = edit.text();
    QVERIFY(!shown.isEmpty());
    edit.onSearchClicked();
    QCOMPARE(edit.history(), (QStringList{shown, longText}));
    // Searching for the shown text again must match the entry just made. If the history had kept
    // the raw text with its line breaks, this would add a third entry.
    edit.setText(shown);
    edit.onSearchClicked();
    QCOMPARE(edit.history().size(), 2);
}

void TestSearchLineEdit::returnKeySearches()
{
    SearchLineEdit edit(false, true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QSignalSpy searched(&edit, &SearchLineEdit::search);
    QSignalSpy changed(&edit, &SearchLineEdit::currentTextChanged);
    // Keys reach the combo box, which hands them to its line edit.
    auto *combo = edit.findChild<QComboBox *>();
    QTest::keyClicks(combo, QStringLiteral("lamp"));
    QTest::keyClick(combo, Qt::Key_Return);
    // One press of Return must give exactly one search, even though the key passes through both
    // the combo box and its line edit.
    QCOMPARE(searched.count(), 1);
    QCOMPARE(edit.history(), QStringList{"lamp"});
    // The text can change once per typed letter, so the number of signals is left open and just
    // the last one has to carry the full word.
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("lamp"));
}

void TestSearchLineEdit::clearButtonEmptiesAndSearches()
{
    for (bool withHistory : {false, true}) {
        SearchLineEdit edit(false, withHistory);
        edit.setClearIcon(QPixmap(path("plain.png")));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setText(QStringLiteral("hall"));
        // This search runs before the spy exists, so the count below belongs to the click on the
        // clear button alone.
        edit.onSearchClicked();
        QSignalSpy searched(&edit, &SearchLineEdit::search);
        QTest::mouseClick(edit.clearButton(), Qt::LeftButton);
        QCOMPARE(edit.text(), QString());
        QCOMPARE(searched.count(), 1);
        // Clearing also searches, but with an empty text, so "hall" stays the one entry where a
        // history is kept.
        QCOMPARE(edit.history(), withHistory ? QStringList{"hall"} : QStringList{});
    }
}

void TestSearchLineEdit::setHistory_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("history");
    // A list handed in is cut at its end: entries 0 to 99 stay in their order. This is the reverse
    // of searching 150 times, where the last hundred survive.
    QTest::newRow("150 entries") << numbered(150) << numbered(100);
    // Empty strings drop out and the first of each repeat keeps its place, which leaves a, b, c.
    QTest::newRow("empty strings and repeats")
        << QStringList{"", "a", "b", "", "a", "c", "b"} << QStringList{"a", "b", "c"};
    // The comparison here is exact, so just the second "Foo" goes.
    QTest::newRow("case is kept apart") << QStringList{"Foo", "foo", "Foo"}
                                        << QStringList{"Foo", "foo"};
    const QStringList repeats = QVector<QString>(150, QStringLiteral("x")).toList();
    // Repeats have to be removed before the list is cut to a hundred. The 150 equal entries shrink
    // to one, leaving room for "search 0" to "search 98". Cutting first would leave nothing but
    // "x".
    QTest::newRow("repeats before the cut") << (repeats + numbered(120))
                                            << (QStringList{"x"} + numbered(99));
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void TestSearchLineEdit::setHistory()
{
    QFETCH(QStringList, list);
    SearchLineEdit edit(false, true);
    edit.setText(QStringLiteral("typed"));
    edit.setHistory(list);
    QTEST(edit.history(), "history");
    // Filling the history must not replace what the user has typed, nor select one of the new
    // entries.
    QCOMPARE(edit.text(), QStringLiteral("typed"));
}

void TestSearchLineEdit::withoutHistory()
{
    SearchLineEdit edit;
    QSignalSpy changed(&edit, &SearchLineEdit::currentTextChanged);
    // Without a history the list is dropped quietly, and the search further down records nothing
    // either.
    edit.setHistory({"a", "b"});
    QVERIFY(edit.history().isEmpty());
    edit.setText(QStringLiteral("abc"));
    QCOMPARE(changed.count(), 1);
    edit.onSearchClicked();
    QVERIFY(edit.history().isEmpty());
    QCOMPARE(edit.text(), QStringLiteral("abc"));
}

void TestSearchLineEdit::focusSelectsAll_data()
{
    QTest::addColumn<bool>("withHistory");
    QTest::newRow("line edit") << false;
    QTest::newRow("combo box") << true;
}

void TestSearchLineEdit::focusSelectsAll()
{
    QFETCH(bool, withHistory);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // A second widget takes the focus first, so that the field really gains it later instead of
    // having it from the start.
    auto *other = new QLineEdit(&window);
    auto *edit = new SearchLineEdit(true, withHistory, &window);
    layout->addWidget(other);
    layout->addWidget(edit);
    window.show();
    window.activateWindow();
    // Keyboard focus is given to widgets of the active window, so being exposed would not be
    // enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setText(QStringLiteral("northern hall"));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // Setting the text must not select it, otherwise the selection checked below would prove
    // nothing.
    QVERIFY(!edit->lineEdit()->hasSelectedText());

    // Not a tab: a line edit selects all on tab focus by itself.
    edit->lineEdit()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(edit->lineEdit()->hasFocus());
    // Retried because the selection may follow the focus event a little later, through the event
    // loop.
    QTRY_COMPARE(edit->lineEdit()->selectedText(), QStringLiteral("northern hall"));
}

void TestSearchLineEdit::placeholderFollowsLanguage()
{
    SearchLineEdit edit(false, true);
    QCOMPARE(edit.lineEdit()->placeholderText(), QStringLiteral("Search"));
    CommonsTranslator::instance()->setLocale(QLocale(QLocale::Russian));
    // The event is sent by hand straight to the field. sendEvent handles it before returning and
    // does not take ownership, so the same object serves for the second change as well.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&edit, &change);
    QCOMPARE(edit.lineEdit()->placeholderText(), QStringLiteral("Поиск"));
    // The translator outlives this test, and other tests expect the English placeholder.
    CommonsTranslator::instance()->reset();
    QApplication::sendEvent(&edit, &change);
    QCOMPARE(edit.lineEdit()->placeholderText(), QStringLiteral("Search"));
}

void TestSearchLineEdit::properties()
{
    SearchLineEdit edit;
    // setProperty returns true for a property declared in the class and false for one made up at
    // run time, so this also proves the declaration that qproperty rules in a style sheet rely on.
    QVERIFY(edit.setProperty("margins", 3));
    // The value goes to the top and bottom margins; left and right stay 0.
    QCOMPARE(edit.layout()->contentsMargins(), QMargins(0, 3, 0, 3));
    QCOMPARE(edit.property("margins").toInt(), 3);

    const QPixmap picture(path("full.png"));
    QVERIFY(edit.setProperty("searchIcon", picture));
    QCOMPARE(colourOf(edit.searchIcon()), normal);
    QCOMPARE(edit.searchButton()->iconSize(), QSize(24, 24));
    // The button is 4 pixels larger than its picture each way: 24 + 4 = 28. With no picture at
    // all, 0 + 4 = 4 remains, as checked below.
    QCOMPARE(edit.searchButton()->size(), QSize(28, 28));
    edit.setClearIcon(QPixmap());
    QVERIFY(edit.clearButton()->icon().isNull());
    QCOMPARE(edit.clearButton()->size(), QSize(4, 4));
}

void TestSearchLineEdit::styleSheetSetsProperties()
{
    // The sheet is set before the field exists. Qt writes qproperty values when it polishes a
    // widget, which here happens through show(). Two different pictures are used so that mixing up
    // the two buttons would be noticed.
    qApp->setStyleSheet(QStringLiteral(
        "SearchLineEdit {"
        "  qproperty-margins: 5;"
        "  qproperty-searchIcon: url(:/testpictures/full_hover.png);"
        "  qproperty-clearIcon: url(:/testpictures/full_checked.png);"
        "}"));
    SearchLineEdit edit(false, true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(edit.margins(), 5);
    QCOMPARE(edit.property("margins").toInt(), 5);
    QCOMPARE(colourOf(edit.property("searchIcon").value<QPixmap>()), hover);
    QCOMPARE(colourOf(edit.clearIcon()), checked);
    QCOMPARE(shownColour(edit.searchButton()), hover);
    QCOMPARE(edit.clearButton()->size(), QSize(28, 28));
}

void TestSearchLineEdit::applicationStyleSheetRule()
{
    QFile file(QStringLiteral(LUMENHALL_APP_STYLE_SHEET));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString sheet = QString::fromUtf8(file.readAll());
    QVERIFY(sheet.contains(QStringLiteral("SearchLineEdit")));
    qApp->setStyleSheet(sheet);
    SearchLineEdit edit;
    // Applies the style sheet at once, without showing the field. The margins, 0 by default, then
    // have the sheet's value.
    edit.ensurePolished();
    QCOMPARE(edit.margins(), 2);
    QVERIFY(!edit.searchIcon().isNull());
    QVERIFY(!edit.clearIcon().isNull());
    // Written in terms of the picture's own size, so the sheet may use a picture of different size
    // without breaking this check.
    QCOMPARE(edit.searchButton()->size(), edit.searchIcon().size() + QSize(4, 4));
}

LUMENHALL_TEST_MAIN(TestSearchLineEdit)
#include "tst_searchlineedit.moc"
