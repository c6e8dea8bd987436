/*
 * Checks how a comma separated line turns into tree rows and how the rows turn back into a line.
 * Each test builds its own widget, changes it through its slots or straight through the tree
 * items, and compares what text() joins from the rows. The widget is not shown and no events are
 * processed in between, so every effect must be there as soon as the call returns.
 */
#include "keywordsedit.h"
#include "testhome.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// Keywords edited as a list of rows.
class TestKeywordsEdit : public QObject
{
    Q_OBJECT
private slots:
    void rowsFromTheLine_data();
    void rowsFromTheLine();
    void untouchedNewRowIsAKeyword();
    void emptiedRowsAreLeftOut();
    void removeDeletesTheSelectedRows();
};

void TestKeywordsEdit::rowsFromTheLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString() << 0 << QString();
    // Splits into " a b ", "c" and two empty pieces. Only the first two become rows, and blanks
    // around a keyword are not trimmed.
    QTest::newRow("blanks kept") << QStringLiteral(" a b ,c,,") << 2 << QStringLiteral(" a b ,c");
    QTest::newRow("only commas") << QStringLiteral(",,,") << 0 << QString();
}

void TestKeywordsEdit::rowsFromTheLine()
{
    QFETCH(QString, line);
    QFETCH(int, rows);
    QFETCH(QString, text);
    KeywordsEdit edit(line);
    QCOMPARE(edit.tree()->topLevelItemCount(), rows);
    QCOMPARE(edit.text(), text);
    QVERIFY(edit.addButton()->property("styleExButton").toBool());
    QCOMPARE(edit.addButton()->text(), QStringLiteral("Add keyword <Insert>"));
    QCOMPARE(edit.removeButton()->shortcut(), QKeySequence(Qt::Key_Delete));
}

void TestKeywordsEdit::untouchedNewRowIsAKeyword()
{
    KeywordsEdit edit(QStringLiteral("one"));
    edit.onAddClicked();
    QCOMPARE(edit.tree()->topLevelItemCount(), 2);
    QCOMPARE(edit.tree()->currentItem(), edit.tree()->topLevelItem(1));
    QVERIFY(edit.tree()->isPersistentEditorOpen(edit.tree()->topLevelItem(1)));
    QCOMPARE(edit.text(), QStringLiteral("one,[edit me]"));
    // Choosing another row closes the editor.
    edit.tree()->topLevelItem(0)->setSelected(true);
    QVERIFY(!edit.tree()->isPersistentEditorOpen(edit.tree()->topLevelItem(1)));
}

void TestKeywordsEdit::emptiedRowsAreLeftOut()
{
    KeywordsEdit edit(QStringLiteral("one,two,three"));
    // The row stays in the tree with empty text, so it is text() that has to skip it.
    edit.tree()->topLevelItem(1)->setText(0, QString());
    QCOMPARE(edit.text(), QStringLiteral("one,three"));
}

void TestKeywordsEdit::removeDeletesTheSelectedRows()
{
    KeywordsEdit edit(QStringLiteral("one,two,three"));
    // Rows 0 and 2 are not neighbours: once row 0 is gone the third row has index 1, so indexes
    // taken beforehand would no longer fit.
    edit.tree()->topLevelItem(0)->setSelected(true);
    edit.tree()->topLevelItem(2)->setSelected(true);
    edit.onDelClicked();
    QCOMPARE(edit.text(), QStringLiteral("two"));
    edit.onDelClicked();   // nothing selected
    QCOMPARE(edit.text(), QStringLiteral("two"));
}

LUMENHALL_TEST_MAIN(TestKeywordsEdit)
#include "tst_keywordsedit.moc"
