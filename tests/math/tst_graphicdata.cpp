/*
 * Checks the value types that carry tables and source text, mainly that no two copies share data,
 * and the combo box that picks a column's type. Each test changes one object and then looks at the
 * other. The translator is a single shared instance, so the test that switches its language sets
 * English again at the end.
 */
#include "graphicdata.h"
#include "graphicitemtypeselect.h"
#include "graphicstranslator.h"

#include "testhome.h"

#include <QApplication>
#include <QtTest>

namespace {

// Fills each field that clear() is checked on, so a field it forgot would show in the comparison
// with a default table.
GraphicData smallTable()
{
    GraphicData data;
    data.id = QStringLiteral("id");
    data.title = QStringLiteral("title");
    data.columnTypes = {GraphicData::REAL};
    data.columnTitles = QStringList{"x"};
    data.rows.append(QVariantList{1.0});
    return data;
}

} // namespace

// The table and math document models: copies that are independent, items that own their
// payload, and the column type selector.
class TestGraphicData : public QObject
{
    Q_OBJECT
private slots:
    void clearedTableEqualsDefault()
    {
        GraphicData data = smallTable();
        data.clear();
        QCOMPARE(data, GraphicData());
        QVERIFY(data.id.isEmpty() && data.title.isEmpty() && data.rows.isEmpty());
    }

    void copiesAreIndependent()
    {
        const GraphicData original = smallTable();
        GraphicData copy = original;
        copy.rows[0][0] = 2.0;
        QCOMPARE(original.rows.at(0).at(0), QVariant(1.0));

        // The copy must have a table of its own: writing 3.0 through itemCopy leaves the 1.0 in
        // item. An empty item has no table to duplicate and must still copy.
        const MathDataItem item(original, QStringLiteral("t"));
        MathDataItem itemCopy = item;
        itemCopy.graphic().rows[0][0] = 3.0;
        QCOMPARE(item.graphic().rows.at(0).at(0), QVariant(1.0));
        QCOMPARE(itemCopy.title, QStringLiteral("t"));
        const MathDataItem empty;
        const MathDataItem emptyCopy = empty;
        QCOMPARE(emptyCopy.kind(), MathDataItem::Empty);
        QVERIFY(!emptyCopy.isGraphic() && !emptyCopy.isSource());
    }

    void movingHandsOverThePayload()
    {
        MathDataItem source(QStringLiteral("disp(1)"), QStringLiteral("code"));
        // The target already holds a table, so the move has to drop it as well as take over the
        // text. Afterwards graphic() gives an empty table, and the source is left empty and
        // untitled.
        MathDataItem target(smallTable());
        target = std::move(source);
        QVERIFY(target.isSource());
        QCOMPARE(target.source(), QStringLiteral("disp(1)"));
        QCOMPARE(target.title, QStringLiteral("code"));
        QVERIFY(target.graphic().rows.isEmpty());
        QVERIFY(!source.isGraphic() && !source.isSource());
        QVERIFY(source.title.isEmpty());
    }

    void metaTypeIsNamedForStringConnections()
    {
        // String-based and queued connections find a type by its name at run time, so the name
        // must lead to the same id as the C++ type.
        registerGraphicDataMetaType();
        QCOMPARE(QMetaType::type("GraphicData"), qMetaTypeId<GraphicData>());
    }

    void typeSelector_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selected");
        QTest::newRow("date-time") << 3 << "date-time" << 3;
        QTest::newRow("int 64") << 2 << "int 64bit" << 2;
        QTest::newRow("string") << 4 << "string" << 4;
        // A type outside 0 to 4 falls back to the first entry: 9 and -1 both select "real" and are
        // read back as 0.
        QTest::newRow("unknown") << 9 << "real" << 0;
        QTest::newRow("negative") << -1 << "real" << 0;
    }
    void typeSelector()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, selected);
        GraphicItemTypeSelect select;
        QCOMPARE(select.count(), 5);
        select.setType(type);
        QCOMPARE(select.currentText(), text);
        QCOMPARE(select.type(), selected);
    }

    void typeSelectorSpeaksTheStoredLanguage()
    {
        // A new selector is built after each switch, as the texts are checked for the language set
        // at construction. German shows the English text.
        GraphicsTranslator::instance()->setLocale(QLocale(QLocale::Russian));
        GraphicItemTypeSelect russian;
        QCOMPARE(russian.itemText(4), QStringLiteral("строка"));
        GraphicsTranslator::instance()->setLocale(QLocale(QLocale::German));
        GraphicItemTypeSelect german;
        QCOMPARE(german.itemText(4), QStringLiteral("string"));
        GraphicsTranslator::instance()->setLocale(QLocale(QLocale::English));
    }
};

LUMENHALL_TEST_MAIN(TestGraphicData)
#include "tst_graphicdata.moc"
