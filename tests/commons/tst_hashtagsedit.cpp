/*
 * Drives a HashtagsEdit in a window of its own, beside a plain line edit that can take the focus
 * away. Each test function and data row gets new widgets from init(), so text, known tags and
 * popup state do not carry over. The normalising tests only set and read text; those about the
 * popup, keys and mouse call showEdit() first, because they depend on an active window and real
 * focus. Opening and timed closing of the popup need the event loop, so these are awaited with
 * QTRY_VERIFY, while the effect of Escape is checked at once.
 */
#include "hashtagsedit.h"
#include "popuplistwidget.h"
#include "testhome.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

// Hashtags as one line: normalising, completion of known tags in the popup, and the popup's
// life across real focus changes.
class TestHashtagsEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hashtags_data();
    void hashtags();
    void setHashtags_data();
    void setHashtags();
    void veryLongLineIsNormalised();
    void popupOffersKnownTagsOfTheSameCase();
    void choosingARow_data();
    void choosingARow();
    void keysAreConsumed();
    void doubleClickSelectsTheTag_data();
    void doubleClickSelectsTheTag();
    void focusLossClosesThePopupAfterTheTimer();

private:
    void showEdit();

    // Owns both edits below through Qt's parent and child relation; the raw pointers are valid
    // only between init() and cleanup().
    std::unique_ptr<QWidget> m_window;
    HashtagsEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

void TestHashtagsEdit::init()
{
    m_window.reset(new QWidget);
    auto *layout = new QVBoxLayout(m_window.get());
    m_edit = new HashtagsEdit;
    m_other = new QLineEdit;
    // Adding a widget to the layout makes it a child of the window, which from then on deletes it.
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
}

void TestHashtagsEdit::cleanup()
{
    m_window.reset();
}

void TestHashtagsEdit::showEdit()
{
    m_window->show();
    m_window->activateWindow();
    // A widget gets the keyboard focus only in an active window, so this wait has to come before
    // setFocus(). A failed check returns from this helper alone, not from the test that called it.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_edit->setFocus();
    QTRY_VERIFY(m_edit->hasFocus());
}

void TestHashtagsEdit::hashtags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("start") << QStringLiteral("#") << QStringList();
    // Split at the commas and trimmed, the pieces are empty, "#" or "##". The first two are
    // dropped, and "##" stays, because only a lone mark counts as an empty tag.
    QTest::newRow("only commas, blanks and #") << QStringLiteral(" , ,# ,##,#,, ") << QStringList{QStringLiteral("##")};
    QTest::newRow("lone marks") << QStringLiteral(",,#, # ,") << QStringList();
    // "alpha" gains its "#", the second "#beta" is merged with the first, and the result is
    // sorted.
    QTest::newRow("without #, blanks, repeat")
        << QStringLiteral("#beta, alpha ,  #beta ,#") << QStringList{QStringLiteral("#alpha"), QStringLiteral("#beta")};
    // Upper case letters have lower code units than lower case ones, so "#B" comes before "#a".
    // The two cases of one letter remain separate tags.
    QTest::newRow("case kept, sorted by code units")
        << QStringLiteral("#b,#B,#a") << QStringList{QStringLiteral("#B"), QStringLiteral("#a"), QStringLiteral("#b")};
    QTest::newRow("inner blanks kept") << QStringLiteral("#two words") << QStringList{QStringLiteral("#two words")};
}

void TestHashtagsEdit::hashtags()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tags);
    m_edit->setText(text);
    QCOMPARE(m_edit->hashtags(), tags);
}

void TestHashtagsEdit::setHashtags_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QStringList() << QStringLiteral("#");
    QTest::newRow("empty strings") << QStringList{QString(), QString()} << QStringLiteral("#");
    // Empty strings are skipped, and the line ends with ",#", an empty tag ready for typing.
    QTest::newRow("two") << QStringList{QStringLiteral("#a"), QString(), QStringLiteral("#b")}
                         << QStringLiteral("#a,#b,#");
}

void TestHashtagsEdit::setHashtags()
{
    QFETCH(QStringList, tags);
    QFETCH(QString, text);
    // A new edit already holds the lone "#", the same text that an empty list produces.
    QCOMPARE(m_edit->text(), QStringLiteral("#"));
    m_edit->setHashtags(tags);
    QCOMPARE(m_edit->text(), text);
}

void TestHashtagsEdit::veryLongLineIsNormalised()
{
    QStringList parts;
    // The remainder repeats each of 1000 names 50 times, with blanks around them and no "#", so
    // trimming, marking and merging all have work to do.
    for (int i = 0; i < 50000; ++i)
        parts << QStringLiteral(" tag%1 ").arg(i % 1000);
    // QLineEdit cuts text at 32767 characters by default, and this line has more than 400,000.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    m_edit->setText(parts.join(QLatin1Char(',')));
    const QStringList tags = m_edit->hashtags();
    QCOMPARE(tags.size(), 1000);
    QVERIFY(std::is_sorted(tags.cbegin(), tags.cend()));
    QVERIFY(tags.contains(QStringLiteral("#tag999")));
}

void TestHashtagsEdit::popupOffersKnownTagsOfTheSameCase()
{
    m_edit->setKnownHashtags({QStringLiteral("#work"), QStringLiteral("#Work"), QStringLiteral("word"),
                              QStringLiteral("#world"), QStringLiteral("#work"), QStringLiteral("#home")});
    showEdit();
    QTest::keyClicks(m_edit, QStringLiteral("wor"));   // after the starting "#"
    QCOMPARE(m_edit->text(), QStringLiteral("#wor"));
    QTRY_VERIFY(m_edit->popup()->isVisible());
    QStringList rows;
    for (int i = 0; i < m_edit->popup()->count(); ++i)
        rows << m_edit->popup()->item(i)->text();
    // In the known order, repeats as handed in; other case and tags without "#" not offered.
    QCOMPARE(rows, (QStringList{QStringLiteral("#work"), QStringLiteral("#world"), QStringLiteral("#work")}));
    QVERIFY(m_edit->hasFocus());

    // A token without "#" closes it.
    m_edit->setText(QStringLiteral("#a,plain"));
    // Position 7 of 8 lies inside "plain", so the token at the cursor is the one without "#", not
    // "#a".
    m_edit->setCursorPosition(m_edit->text().length() - 1);
    QTRY_VERIFY(!m_edit->popup()->isVisible());
}

void TestHashtagsEdit::choosingARow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    // The token before the cursor, "#wo", becomes "#work", and ",#" follows: 3 + 5 + 2 = 10
    // characters, with the cursor after the new "#".
    QTest::newRow("at the end") << QStringLiteral("#a,#wo") << 6 << QStringLiteral("#a,#work,#") << 10;
    // The cursor stands between "w" and "o". "#w" is replaced by "#work,#", which is 7 characters,
    // the "o" after the cursor is dropped, and ",#b" stays.
    QTest::newRow("inside a tag drops the next character")
        << QStringLiteral("#wo,#b") << 2 << QStringLiteral("#work,#,#b") << 7;
    // Without a "#" in the text before the cursor there is no tag to complete, so neither text nor
    // cursor changes; the next row shows the same for "wo".
    QTest::newRow("at the start changes nothing") << QStringLiteral("#wo") << 0 << QStringLiteral("#wo") << 0;
    QTest::newRow("head without #") << QStringLiteral("wo") << 2 << QStringLiteral("wo") << 2;
}

void TestHashtagsEdit::choosingARow()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    m_edit->setKnownHashtags({QStringLiteral("#work"), QStringLiteral("#home")});
    showEdit();
    m_edit->setText(text);
    // setText() moves the cursor to the end, so the position has to be set after it.
    m_edit->setCursorPosition(cursor);
    // This row never belongs to the popup's list; the slot is called directly and gets the tag
    // from the item's text.
    QListWidgetItem row(QStringLiteral("#work"));
    m_edit->onPopupItemActivated(&row);
    QCOMPARE(m_edit->text(), after);
    QCOMPARE(m_edit->cursorPosition(), cursorAfter);
    // Holds for the first row only: its text ends with ",#" and the cursor is at the end, 10 of
    // 10.
    if (after.endsWith(QLatin1String(",#")) && cursorAfter == after.length()) {
        // The new empty tag is offered every known tag again.
        QTRY_VERIFY(m_edit->popup()->isVisible());
        QCOMPARE(m_edit->popup()->count(), 2);
    }
}

void TestHashtagsEdit::keysAreConsumed()
{
    m_edit->setKnownHashtags({QStringLiteral("#one"), QStringLiteral("#two")});
    showEdit();
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QVERIFY(!m_edit->popup()->isVisible());
    QTest::keyClick(m_edit, Qt::Key_Return);   // popup closed: nothing happens
    QCOMPARE(m_edit->text(), QStringLiteral("#"));
    QTest::keyClicks(m_edit, QStringLiteral("o"));
    // A typed comma also brings the "#" of the next tag, turning "#o" into "#o,#".
    QTest::keyClick(m_edit, Qt::Key_Comma);
    QCOMPARE(m_edit->text(), QStringLiteral("#o,#"));
    QTRY_VERIFY(m_edit->popup()->isVisible());
    // Three presses for two rows: the selection stops at the last one and does not wrap round to
    // the first.
    QTest::keyClick(m_edit, Qt::Key_Down);
    QTest::keyClick(m_edit, Qt::Key_Down);
    QTest::keyClick(m_edit, Qt::Key_Down);
    QCOMPARE(m_edit->popup()->currentRow(), 1);
    QTest::keyClick(m_edit, Qt::Key_Up);
    QCOMPARE(m_edit->popup()->currentRow(), 0);
    // With the popup open, Return takes the current row, "#one", in place of the empty last tag.
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_edit->text(), QStringLiteral("#o,#one,#"));
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QVERIFY(!m_edit->popup()->isVisible());
}

void TestHashtagsEdit::doubleClickSelectsTheTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("selected");
    // Position 6 is between "c" and "d". The selection runs from the "#" before it up to and
    // including the next comma, so deleting it leaves "#ab,#ef".
    QTest::newRow("middle tag with its comma") << QStringLiteral("#ab,#cd,#ef") << 6 << QStringLiteral("#cd,");
    QTest::newRow("last tag to the end") << QStringLiteral("#ab,#ef") << 6 << QStringLiteral("#ef");
    // With no "#" to the left, the selection begins at the start of the line.
    QTest::newRow("no # before: from the start") << QStringLiteral("ab,#c") << 1 << QStringLiteral("ab,");
}

void TestHashtagsEdit::doubleClickSelectsTheTag()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, selected);
    showEdit();
    m_edit->setText(text);
    m_edit->setCursorPosition(position);
    // The click point is taken from the cursor's own rectangle, so the test does not depend on
    // font or style. The next check makes sure that the point maps back to the wanted position.
    const QPoint at = m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QCOMPARE(m_edit->cursorPositionAt(at), position);
    QTest::mouseDClick(m_edit, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(m_edit->selectedText(), selected);
}

void TestHashtagsEdit::focusLossClosesThePopupAfterTheTimer()
{
    m_edit->setKnownHashtags({QStringLiteral("#one")});
    showEdit();
    // Focus alone opens the popup, since the starting "#" is an empty tag that matches every known
    // one.
    QTRY_VERIFY(m_edit->popup()->isVisible());
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    // Still open right after the focus moved: the timer closes it 40 ms later.
    QVERIFY(m_edit->closeTimer()->isActive() || !m_edit->popup()->isVisible());
    QTRY_VERIFY(!m_edit->popup()->isVisible());
    // Back in the edit, it opens again.
    m_edit->setFocus();
    QTRY_VERIFY(m_edit->popup()->isVisible());
    // Hiding the window must close the popup as well, although no other widget was given the
    // focus.
    m_window->hide();
    QTRY_VERIFY(!m_edit->popup()->isVisible());
}

LUMENHALL_TEST_MAIN(TestHashtagsEdit)
#include "tst_hashtagsedit.moc"
