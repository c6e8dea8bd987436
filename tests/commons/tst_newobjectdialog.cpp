/*
 * Builds the dialog from different type and name lists, presses its buttons in code and reads the
 * outcome from its result and getters. The tests first settle which boxes and buttons exist, then
 * what each button reports, and last what is ignored or cancelled. Buttons are found by their
 * visible text, so a changed label breaks the lookups. Except in the cancel test the dialog is
 * never run: a click calls its slot directly, and the result can be read on the next line.
 */
#include "newobjectdialog.h"
#include "testhome.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

// Choosing the kind of a new object.
class TestNewObjectDialog : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void typeButtonsReportTheChoice_data();
    void typeButtonsReportTheChoice();
    void fileButtons_data();
    void fileButtons();
    void buttonWithoutTypeIdDoesNothing();
    void cancelRejects();
};

namespace {

// Searches all descendants, including the buttons inside the group boxes, and returns the first
// match. It returns null when there is none, which the layout test uses to check that a button is
// absent.
QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    const auto buttons = parent->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

void TestNewObjectDialog::layout_data()
{
    QTest::addColumn<QList<qint64>>("documentTypes");
    QTest::addColumn<QStringList>("documentNames");
    QTest::addColumn<QList<qint64>>("categoryTypes");
    QTest::addColumn<QStringList>("categoryNames");
    QTest::addColumn<bool>("fileButtons");
    QTest::addColumn<int>("documentButtons");   // -1: no box
    QTest::addColumn<int>("categoryButtons");
    QTest::addColumn<int>("allButtons");
    // Two document buttons, one category button and Cancel make 4.
    QTest::newRow("two and one") << QList<qint64>{1, 7} << QStringList{"Text", "Note"}
                                 << QList<qint64>{0} << QStringList{"Category"} << false << 2 << 1 << 4;
    // An empty list gives no box at all, which leaves Cancel as the only button.
    QTest::newRow("empty lists") << QList<qint64>{} << QStringList{} << QList<qint64>{}
                                 << QStringList{} << false << -1 << -1 << 1;
    // Types and names are paired by position, so lists of unequal length give a box without
    // buttons, whichever list is longer: 2 types with 1 name, and 1 type with 2 names. The 3
    // buttons left are the two file buttons and Cancel.
    QTest::newRow("names shorter") << QList<qint64>{1, 7} << QStringList{"Text"} << QList<qint64>{0}
                                   << QStringList{"Category", "Extra"} << true << 0 << 0 << 3;
}

void TestNewObjectDialog::layout()
{
    QFETCH(QList<qint64>, documentTypes);
    QFETCH(QStringList, documentNames);
    QFETCH(QList<qint64>, categoryTypes);
    QFETCH(QStringList, categoryNames);
    QFETCH(bool, fileButtons);
    QFETCH(int, documentButtons);
    QFETCH(int, categoryButtons);
    QFETCH(int, allButtons);
    NewObjectDialog dialog(documentTypes, documentNames, categoryTypes, categoryNames, fileButtons);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New object"));
    QCOMPARE(dialog.findChildren<QPushButton *>().size(), allButtons);
    QCOMPARE(dialog.documentsBox() ? dialog.documentsBox()->findChildren<QPushButton *>().size() : -1,
             documentButtons);
    QCOMPARE(dialog.categoriesBox() ? dialog.categoriesBox()->findChildren<QPushButton *>().size() : -1,
             categoryButtons);
    if (dialog.documentsBox() && dialog.categoriesBox()) {
        // The cast relies on the dialog's outer layout being a QVBoxLayout that holds both boxes
        // directly; a smaller index then means higher up, so categories stand above documents.
        auto *layout = static_cast<QVBoxLayout *>(dialog.layout());
        QVERIFY(layout->indexOf(dialog.categoriesBox()) < layout->indexOf(dialog.documentsBox()));
        QCOMPARE(dialog.documentsBox()->title(), QStringLiteral("Documents"));
    }
    // Comparing with the flag checks both directions: the button is there when asked for and
    // absent otherwise.
    QCOMPARE(buttonWithText(&dialog, QStringLiteral("Create file")) != nullptr, fileButtons);
}

void TestNewObjectDialog::typeButtonsReportTheChoice_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<bool>("category");
    QTest::newRow("document") << QStringLiteral("Note") << qint64(7) << false;
    QTest::newRow("category") << QStringLiteral("Notebook") << qint64(2) << true;
}

void TestNewObjectDialog::typeButtonsReportTheChoice()
{
    QFETCH(QString, button);
    QFETCH(qint64, type);
    QFETCH(bool, category);
    // The type ids differ from the list positions, so a dialog that reported an index would fail:
    // "Note" is at position 1 but has type 7, and "Notebook" is at position 1 but has type 2.
    NewObjectDialog dialog({1, 7}, {"Text", "Note"}, {0, 2}, {"Category", "Notebook"}, true);
    QPushButton *pressed = buttonWithText(&dialog, button);
    QVERIFY(pressed);
    QVERIFY(pressed->property("styleExButton").toBool());
    pressed->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedType(), type);
    QCOMPARE(dialog.isCategoryChosen(), category);
    QCOMPARE(dialog.isDocumentChosen(), !category);
    QVERIFY(!dialog.isCreateFile());
    QVERIFY(!dialog.isAddFileFromFS());
}

void TestNewObjectDialog::fileButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("create");
    QTest::newRow("add") << QStringLiteral("Add file from fs") << false;
    QTest::newRow("create") << QStringLiteral("Create file") << true;
}

void TestNewObjectDialog::fileButtons()
{
    QFETCH(QString, button);
    QFETCH(bool, create);
    NewObjectDialog dialog({1}, {"Text"}, {}, {}, true);
    buttonWithText(&dialog, button)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.isCreateFile(), create);
    QCOMPARE(dialog.isAddFileFromFS(), !create);
    // Accepted alone doesn't mean that a document type was picked, so callers have to ask the
    // getters.
    QVERIFY(!dialog.isDocumentChosen());
}

void TestNewObjectDialog::buttonWithoutTypeIdDoesNothing()
{
    NewObjectDialog dialog({1}, {"Text"}, {0}, {"Category"}, false);
    for (const QString &text : {QStringLiteral("Text"), QStringLiteral("Category")}) {
        QPushButton *button = buttonWithText(&dialog, text);
        // An invalid QVariant removes the dynamic property, while the string set further down
        // keeps it but can't be read as a number. Both must leave the dialog untouched.
        button->setProperty("typeId", QVariant());
        button->click();
        // Rejected is also the result of a dialog that nobody has answered, so this shows that the
        // click accepted nothing.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        button->setProperty("typeId", QVariant(QStringLiteral("not a number")));
        button->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QVERIFY(!dialog.isCategoryChosen());
    // A call without a sending button is ignored too.
    dialog.onDocBtnClicked();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestNewObjectDialog::cancelRejects()
{
    NewObjectDialog dialog({}, {}, {}, {}, false);
    // exec() blocks until the dialog closes, so the click is queued first and runs inside the
    // dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] { buttonWithText(&dialog, QStringLiteral("Cancel"))->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

LUMENHALL_TEST_MAIN(TestNewObjectDialog)
#include "tst_newobjectdialog.moc"
