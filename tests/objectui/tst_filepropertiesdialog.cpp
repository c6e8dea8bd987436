/*
 * Dialogs are built here from a descriptor, worked through the widgets that form() hands out, and
 * judged by what saveToDescr() writes into a second descriptor. The table-driven test holds the
 * rules for names, keywords and descriptions. The others hold what saving must leave alone, when
 * an embedded editor page gets its turn, and which result each button leaves. No dialog is run
 * modally, so clicks and slot calls return straight to the checks.
 */
#include "filepropertiesdialog.h"
#include "overridingeditor.h"
#include "testhome.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The name, keywords and description of a stored file, and what a module page may add.
class TestFilePropertiesDialog : public QObject
{
    Q_OBJECT
private slots:
    void fieldRules_data();
    void fieldRules();
    void savingTouchesOnlyItsFields();
    void editorRunsLastAndOnce();
    void buttonsAcceptAndReject();
};

void TestFilePropertiesDialog::fieldRules_data()
{
    QTest::addColumn<QString>("storedTitle");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("typedKeywords");
    QTest::addColumn<QStringList>("savedKeywords");
    QTest::addColumn<QString>("description");

    QTest::newRow("plain") << "a.txt" << "a.txt" << "one,two" << QStringList{"one", "two"}
                           << "text";
    // The name is already trimmed when shown. The keywords split into "one", "two", "one" once
    // blanks are gone, and the repeat is dropped, keeping first-seen order.
    QTest::newRow("blanks around the name")
        << "  report.pdf \t" << "report.pdf" << " one , two ,one" << QStringList{"one", "two"}
        << "";
    QTest::newRow("commas only") << "x" << "x" << ",,, ,," << QStringList() << "x";
    QTest::newRow("case kept apart") << "x" << "x" << "Tag,tag,TAG" << QStringList{"Tag", "tag", "TAG"}
                                     << "";
    // The literal is broken after \x01 because a hex escape swallows following hex digits, and "c"
    // is one.
    QTest::newRow("control characters kept")
        << "x" << "x" << "" << QStringList() << QStringLiteral("a\tb\x01" "c\r\nd");
}

void TestFilePropertiesDialog::fieldRules()
{
    QFETCH(QString, storedTitle);
    QFETCH(QString, shownTitle);
    QFETCH(QString, typedKeywords);
    QFETCH(QStringList, savedKeywords);
    QFETCH(QString, description);

    BaseFileDescr descr;
    descr.title = storedTitle;
    descr.keywords = QStringList{"old", "kw"};
    descr.description = description;
    FilePropertiesDialog dialog(descr, nullptr);
    QCOMPARE(dialog.form()->titleEdit()->text(), shownTitle);
    QCOMPARE(dialog.form()->keywordsEdit()->text(), QStringLiteral("old,kw"));
    // The edit hands back line breaks as "\n", so "c\r\nd" is expected as "c\nd" here.
    QCOMPARE(dialog.form()->descriptionEdit()->toPlainText(),
             QString(description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    dialog.form()->keywordsEdit()->setText(typedKeywords);
    BaseFileDescr saved = descr;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.title, shownTitle);
    QCOMPARE(saved.keywords, savedKeywords);
    // An untouched description must come back from the descriptor, not the edit, or "\r\n" would
    // be lost on saving.
    QCOMPARE(saved.description, description);

    // Once typed into, the description is what the edit holds.
    QTest::keyClicks(dialog.form()->descriptionEdit(), "!");
    dialog.saveToDescr(saved);
    QCOMPARE(saved.description, dialog.form()->descriptionEdit()->toPlainText());
}

void TestFilePropertiesDialog::savingTouchesOnlyItsFields()
{
    BaseFileDescr descr;
    descr.id = 12;
    descr.parentId = 3;
    descr.documentId = 5;
    descr.type = 9;
    descr.counter = 4;
    descr.moreAttribs.insert("k", 1);
    descr.title = "name";
    FilePropertiesDialog dialog(descr, nullptr);
    // Starting from a full copy makes a field that saving clears or changes show up as a
    // difference.
    BaseFileDescr saved = descr;
    dialog.saveToDescr(saved);
    QVERIFY(saved.equals(descr));
    QCOMPARE(saved.moreAttribs, descr.moreAttribs);
}

void TestFilePropertiesDialog::editorRunsLastAndOnce()
{
    BaseFileDescr descr;
    descr.title = " name ";
    // Created without a parent; the dialog puts it under its form, which then deletes it as a Qt
    // child.
    auto *editor = new OverridingEditor;
    FilePropertiesDialog dialog(descr, editor);
    QCOMPARE(editor->parentWidget(), dialog.form());
    QCOMPARE(editor->setCalls, 1);
    QCOMPARE(editor->seenTitle, QStringLiteral(" name "));
    BaseFileDescr saved;
    dialog.saveToDescr(saved);
    QCOMPARE(editor->saveCalls, 1);
    // The dialog's own field would give "name", so this title proves that the editor saved after
    // it.
    QCOMPARE(saved.title, QStringLiteral("editor title"));
    QCOMPARE(saved.moreAttribs.value("page").toInt(), 1);
}

void TestFilePropertiesDialog::buttonsAcceptAndReject()
{
    BaseFileDescr descr;
    FilePropertiesDialog dialog(descr, nullptr);
    QSignalSpy titles(&dialog, &FilePropertiesDialog::titleEdited);
    QTest::keyClicks(dialog.form()->titleEdit(), "ab");
    QCOMPARE(titles.count(), 2);
    QCOMPARE(titles.last().at(0).toString(), QStringLiteral("ab"));

    dialog.show();
    dialog.saveButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isSaveAndSync());
    dialog.show();
    dialog.cancelButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The last result was Rejected, so Accepted can only come from this call.
    dialog.onSaveAndSyncClicked();
    QVERIFY(dialog.isSaveAndSync());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

LUMENHALL_TEST_MAIN(TestFilePropertiesDialog)
#include "tst_filepropertiesdialog.moc"
