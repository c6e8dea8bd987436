/*
 * Checks a panel for a file's keywords and description by typing into it, setting it from code and
 * reading the values back. Keywords share one line of text separated by commas, so the getter has
 * to split what the setter joins; the description is plain text, in which markup stays as typed.
 * The labels follow the shared translator's locale, and the last test switches that locale to see
 * them change.
 */
#include "fileattributeswidget.h"
#include "qbrowstranslator.h"
#include "testhome.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using QBrows::FileAttributesWidget;

class TestFileAttributesWidget : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndTexts();
    void typedKeywords_data();
    void typedKeywords();
    void typedDescriptionAndSave();
    void setAttributesAndClear();
    void translatedLabels();
};

// Collects the texts in the order of the child tree, nested labels included, so comparing the list
// also checks the order of the labels.
static QStringList labelTexts(const FileAttributesWidget &panel)
{
    QStringList texts;
    for (QLabel *label : panel.findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

// Types the text key by key; letters beyond ASCII come as key events carrying their text, as
// an input method gives them.
static void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        // The char form of keyClick suits ASCII only. The loop goes by UTF-16 unit, so a character
        // that takes two units would arrive as two separate events.
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void TestFileAttributesWidget::layoutAndTexts()
{
    FileAttributesWidget panel;
    QCOMPARE(labelTexts(panel), (QStringList{"File attributes", "keywords", "description"}));
    // A property that was never set reads as false, so a label without the style mark fails here.
    for (QLabel *label : panel.findChildren<QLabel *>())
        QVERIFY(label->property("styleExLabel").toBool());
    QCOMPARE(panel.findChildren<QLabel *>().first()->alignment(), Qt::AlignCenter);
    QCOMPARE(panel.saveButton()->text(), QString("Save"));
    QVERIFY(panel.saveButton()->property("styleExButton").toBool());
}

void TestFileAttributesWidget::typedKeywords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("keywords");
    // The text splits into "a", " b", "" and "c"; the empty piece goes, and the blank before b
    // stays.
    QTest::newRow("blanks kept, empty dropped") << "a, b,,c" << QStringList{"a", " b", "c"};
    QTest::newRow("nothing") << "" << QStringList{};
    QTest::newRow("only commas") << ",,," << QStringList{};
    QTest::newRow("non-ascii") << QString::fromUtf8("отчёт,年") << QStringList{QString::fromUtf8("отчёт"), QString::fromUtf8("年")};
}

void TestFileAttributesWidget::typedKeywords()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, keywords);
    FileAttributesWidget panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    typeText(panel.keywordsEdit(), typed);
    QCOMPARE(panel.keywords(), keywords);
}

void TestFileAttributesWidget::typedDescriptionAndSave()
{
    FileAttributesWidget panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy saved(&panel, &FileAttributesWidget::saveAttributes);
    QTest::keyClicks(panel.descriptionEdit(), "first line");
    QTest::keyClick(panel.descriptionEdit(), Qt::Key_Return);
    QTest::keyClicks(panel.descriptionEdit(), "<b>second</b>");
    QCOMPARE(panel.description(), QString("first line\n<b>second</b>"));
    QTest::mouseClick(panel.saveButton(), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
}

void TestFileAttributesWidget::setAttributesAndClear()
{
    FileAttributesWidget panel;
    // The keywords are joined with a bare comma: "one" and " two" give "one, two", where the blank
    // belongs to the second keyword, so splitting gives the same list again.
    panel.setAttributes({"one", " two"}, "<i>plain</i>");
    QCOMPARE(panel.keywordsEdit()->text(), QString("one, two"));
    QCOMPARE(panel.keywords(), (QStringList{"one", " two"}));
    QCOMPARE(panel.description(), QString("<i>plain</i>"));
    panel.clear();
    QVERIFY(panel.keywords().isEmpty());
    QVERIFY(panel.description().isEmpty());
}

void TestFileAttributesWidget::translatedLabels()
{
    // Set before the panel is built, so that its labels start out with the Russian texts.
    QBrows::QBrowsTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    FileAttributesWidget panel;
    QCOMPARE(labelTexts(panel),
             (QStringList{QString::fromUtf8("Атрибуты файла"), QString::fromUtf8("ключевые слова"),
                          QString::fromUtf8("описание")}));
    QCOMPARE(panel.saveButton()->text(), QString("Save"));
    QBrows::QBrowsTranslator::instance()->setLocale(QLocale(QLocale::English));
    // Sent by hand to the panel; sendEvent delivers it before returning, so the labels can be
    // compared at once.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&panel, &change);
    QCOMPARE(labelTexts(panel), (QStringList{"File attributes", "keywords", "description"}));
}

LUMENHALL_TEST_MAIN(TestFileAttributesWidget)
#include "tst_fileattributeswidget.moc"
