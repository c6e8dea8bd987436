/*
 * Checks the list of story classes: the rows it is built from, how a list of codes is turned into
 * ticks, and its Russian texts. The codes passed to setCheckedClasses() are both input and output,
 * as the recognised ones are removed from the list. Texts are fixed while the widget is
 * constructed, so the locale has to be set before that.
 */
#include "storiestranslator.h"
#include "storyclasseswidget.h"
#include "testhome.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

// The story classes list: its rows, the ticked codes and how a list of codes is taken in.
class TestStoryClassesWidget : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheTable();
    void newWidgetHasNoClasses();
    void setCheckedClasses_data();
    void setCheckedClasses();
    void russianTexts_data();
    void russianTexts();
};

void TestStoryClassesWidget::rowsFollowTheTable()
{
    StoryClassesWidget widget;
    const QList<StoryClassesWidget::Row> &rows = widget.rows();
    // The 20 rows are 17 classes and 3 headings.
    QCOMPARE(rows.size(), 20);
    int classes = 0;
    for (const StoryClassesWidget::Row &row : rows) {
        if (row.isHeading) {
            QVERIFY(qobject_cast<QLabel *>(row.widget));
            QCOMPARE(row.widget->objectName(), QStringLiteral("YTALabel"));
            QVERIFY(row.code.isEmpty());
        } else {
            auto *box = qobject_cast<QCheckBox *>(row.widget);
            QVERIFY(box);
            QCOMPARE(box->objectName(), QStringLiteral("YTACheckBox"));
            // Codes number the classes alone and skip the headings, padded to three digits: the
            // fourth class is "#@003" and the last one "#@016".
            QCOMPARE(row.code, QStringLiteral("#@%1").arg(classes, 3, 10, QLatin1Char('0')));
            QCOMPARE(box->text(), row.text);
            ++classes;
        }
    }
    QCOMPARE(classes, 17);
    QCOMPARE(rows.at(6).text, QStringLiteral("memorial"));
    QVERIFY(widget.findChild<QWidget *>(QStringLiteral("YTAPropsDlgScrollContent")));
}

void TestStoryClassesWidget::newWidgetHasNoClasses()
{
    StoryClassesWidget widget;
    QVERIFY(widget.checkedClasses().isEmpty());
}

void TestStoryClassesWidget::setCheckedClasses_data()
{
    QTest::addColumn<QStringList>("before");   // ticked first
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("checked");

    // Both copies of a repeated code are taken out of the list, not just the first.
    QTest::newRow("repeated code and a word")
        << QStringList{} << QStringList{"#@003", "garden", "#@003"} << QStringList{"garden"}
        << QStringList{"#@003"};
    QTest::newRow("table order, not list order")
        << QStringList{} << QStringList{"#@016", "#@000"} << QStringList{}
        << QStringList{"#@000", "#@016"};
    // Codes must match exactly, without trimming or padding; "#@017" is one past the last class.
    // Whatever is not recognised keeps its order, the empty string included.
    QTest::newRow("near misses stay")
        << QStringList{} << QStringList{"#@017", "#@3", "@003", "#@003 ", ""}
        << QStringList{"#@017", "#@3", "@003", "#@003 ", ""} << QStringList{};
    QTest::newRow("earlier ticks stay")
        << QStringList{"#@011"} << QStringList{"#@012", "x"} << QStringList{"x"}
        << QStringList{"#@011", "#@012"};
}

void TestStoryClassesWidget::setCheckedClasses()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, left);
    QFETCH(QStringList, checked);

    StoryClassesWidget widget;
    // Ticks add up over calls: the second call must not clear those made by the first.
    widget.setCheckedClasses(before);
    widget.setCheckedClasses(codes);
    QCOMPARE(codes, left);
    QCOMPARE(widget.checkedClasses(), checked);
}

void TestStoryClassesWidget::russianTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("first heading") << 0 << QString::fromUtf8("Фотоистория — это");
    QTest::newRow("memorial") << 6 << QString::fromUtf8("памятник");
    QTest::newRow("last class") << 19 << QString::fromUtf8("религиозный объект");
}

void TestStoryClassesWidget::russianTexts()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    StoriesTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    StoryClassesWidget widget;
    // The reset comes before the checks, so a failing one cannot leave the Russian locale to later
    // tests, and it also shows that the widget keeps the texts it was built with.
    StoriesTranslator::instance()->reset();
    QCOMPARE(widget.rows().at(row).text, text);
    // Row 0 is a heading with a label, so for it the cast gives null and only the row's text is
    // compared.
    if (auto *box = qobject_cast<QCheckBox *>(widget.rows().at(row).widget))
        QCOMPARE(box->text(), text);
}

LUMENHALL_TEST_MAIN(TestStoryClassesWidget)
#include "tst_storyclasseswidget.moc"
