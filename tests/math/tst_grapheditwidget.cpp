/*
 * Fills a table-and-plot widget with small tables, drives it through its slots and through child
 * controls looked up by object name, and reads the result back from the curves, the table model or
 * data(). Since reals() makes a cell's value tell its row and column, the expected points can be
 * worked out by hand. Modal dialogs are answered by handlers queued on a DialogAnswerer before the
 * slot that opens them is called. The file chooser is a static hook shared by every test, so
 * cleanup() puts back one that chooses nothing.
 */
#include "adddatafromcsvdialog.h"
#include "dialoganswerer.h"
#include "formsdatakind.h"
#include "grapheditor.h"
#include "grapheditwidget.h"
#include "graphiccontrolwidget.h"
#include "graphicdataview.h"
#include "graphicitemtypeselect.h"
#include "idocumentsstoragemanager.h"
#include "managersfixture.h"
#include "moduledocuments.h"
#include "testhome.h"
#include "zadetypesconfig.h"

#include <qwt_date_scale_draw.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {

const QString fixtures = QStringLiteral(LUMENHALL_MATH_DATA);

// Cell values are row * 10 + column, so with up to ten columns each value names its place: 21 is
// row 2, column 1. Every row has as many cells as there are columns.
GraphicData reals(int columns, int rows)
{
    GraphicData data;
    for (int c = 0; c < columns; ++c) {
        data.columnTypes.append(GraphicData::REAL);
        data.columnTitles.append(QStringLiteral("c%1").arg(c));
    }
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row.append(double(r * 10 + c));
        data.rows.append(row);
    }
    return data;
}

// Copies the points out, so the result stays valid when a later change replots and the curve is
// gone.
QVector<QPointF> samplesOf(const QwtPlotCurve *curve)
{
    QVector<QPointF> points;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        points.append(curve->sample(int(i)));
    return points;
}

// QVERIFY returns from this helper only: with a wrong name the test is marked as failed but its
// body runs on after the call.
void click(GraphicEditWidget &widget, const char *name)
{
    auto *button = widget.findChild<QRadioButton *>(QLatin1String(name));
    QVERIFY(button);
    button->click();
}

// Columns count from 1 here, while columnTypes and rows count from 0: 1 stands for the column
// titled c0.
void setXColumn(GraphicEditWidget &widget, int column)
{
    widget.findChild<QSpinBox *>(QStringLiteral("xColumnNumberSelect"))->setValue(column);
}

// Reads the display role, so this is the text as shown, not the stored value. A cell without a
// value gives an empty string.
QString cellText(GraphicEditWidget &widget, int row, int column)
{
    return widget.table()->model()->index(row, column).data().toString();
}

// By default the new cell replaces the selection; pass Select to add a cell to those already
// chosen.
void selectCell(GraphicEditWidget &widget, int row, int column,
                QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect)
{
    widget.table()->selectionModel()->select(widget.table()->model()->index(row, column), flags);
}

// The CSV dialog answered as a user would: header row, ticked columns with their types, and
// optionally the semicolon.
DialogAnswerer::Handler csvAnswer(int headerRow, QList<QPair<int, qint32>> columns, bool semicolon = false,
                                  const char *dateButton = nullptr)
{
    // Captures by value because the dialog opens after csvAnswer has returned. Of dateButton only
    // the pointer is copied, so it has to be a string that lives on, such as a literal.
    return [=](QDialog *dialog) {
        // The separator goes first: changing it parses the bytes again and drops the ticks, so
        // columns ticked before it would be lost.
        if (semicolon)
            dialog->findChild<QRadioButton *>(QStringLiteral("semicolonSepBtn"))->click();
        if (dateButton)
            dialog->findChild<QRadioButton *>(QLatin1String(dateButton))->click();
        dialog->findChild<QSpinBox *>(QStringLiteral("headerRowNumber"))->setValue(headerRow);
        // The child names carry the column counted from 0, so {1, REAL} ticks includeColumn1 and
        // sets the type in columnType1.
        for (const auto &column : columns) {
            dialog->findChild<QCheckBox *>(QStringLiteral("includeColumn%1").arg(column.first))->setChecked(true);
            dialog->findChild<GraphicItemTypeSelect *>(QStringLiteral("columnType%1").arg(column.first))
                ->setType(column.second);
        }
        dialog->accept();
    };
}

} // namespace

// The graphic editor's widget with real Qwt plots and its table, driven offscreen: the curves
// it draws, the table's edits, the CSV import and the editor over the real storages.
class TestGraphicEditWidget : public QObject
{
    Q_OBJECT
private slots:
    // Local times in the tests depend on the zone, so it is fixed once before the first test.
    // tzset makes the C library read the changed variable. Berlin also gives
    // dateAxisForADateColumn a day on which the clocks change.
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    // Runs after each test function and each data row. The chooser outlives the widget, and one
    // set in a test may refer to that test's locals, so it must not stay in place for the next
    // one.
    void cleanup()
    {
        GraphicEditWidget::setFileChooser([](QWidget *) { return QString(); });
    }

    void plotsFollowTheChoices()
    {
        GraphicEditWidget widget;
        GraphicData data = reals(3, 4);
        // Row 1, column 2 would hold 12. The gap shows whether a missing value drops a single
        // point or shifts the ones behind it.
        data.rows[1][2] = QVariant();
        widget.setData(data);
        // "Use column" 1: two series against column 1, the null cell left out.
        QCOMPARE(widget.view()->plots().size(), 1);
        QList<QwtPlotCurve *> curves = widget.view()->curves();
        // Three columns less the one used as X leave two series. The first point of c1 pairs row 0
        // of c0 with row 0 of c1, which is (0, 1), and the null leaves c2 three points out of
        // four.
        QCOMPARE(curves.size(), 2);
        QCOMPARE(curves.at(0)->title().text(), QStringLiteral("c1"));
        QCOMPARE(samplesOf(curves.at(0)).first(), QPointF(0, 1));
        QCOMPARE(samplesOf(curves.at(1)).size(), 3);
        // Hues are spread evenly over the circle by the number of curves: with two the second is
        // at 180, with three the others are at 120 and 240.
        QCOMPARE(curves.at(1)->pen().color().hue(), 180);
        QCOMPARE(curves.at(0)->symbol()->size(), QSize(2, 2));
        QVERIFY(curves.at(0)->testRenderHint(QwtPlotItem::RenderAntialiased));

        // With the row index as X no column is used up, so c0 becomes a series too and there are
        // three curves.
        click(widget, "xFromRowIndexBtn");
        curves = widget.view()->curves();
        QCOMPARE(curves.size(), 3);
        QCOMPARE(curves.at(1)->pen().color().hue(), 120);
        QCOMPARE(curves.at(2)->pen().color().hue(), 240);
        // The second point of c2 comes from row 2, as row 1 is null. Its X stays 2, the row's own
        // index from 0, and not 1, its place among the points.
        QCOMPARE(samplesOf(curves.at(2)).at(1), QPointF(2, 22));

        // The multi view gives each series its own plot, so colours need not tell them apart and
        // the pen is black and two wide.
        click(widget, "multiGraphicsBtn");
        QCOMPARE(widget.view()->plots().size(), 3);
        QCOMPARE(widget.view()->curves().at(0)->pen().color(), QColor(Qt::black));
        QCOMPARE(widget.view()->curves().at(0)->pen().width(), 2);
    }

    void dateAxisForADateColumn()
    {
        GraphicEditWidget widget;
        GraphicData data;
        data.columnTypes = {GraphicData::DATETIME, GraphicData::REAL};
        data.columnTitles = QStringList{"at", "t"};
        // An hour before Berlin's clocks jump from 2:00 to 3:00. The last row, 7200 seconds later,
        // therefore reads 4:00 local time, while on the axis it is still exactly two hours away.
        const QDateTime at(QDate(2025, 3, 30), QTime(1, 0));
        data.rows.append(QVariantList{at, 1.0});
        // A row without its date is in no series: it would stretch the axis back to 1970.
        data.rows.append(QVariantList{QVariant(), 2.0});
        // A null cell and a cell holding an invalid QDateTime are different variants; both count
        // as having no date.
        data.rows.append(QVariantList{QDateTime(), 3.0});
        data.rows.append(QVariantList{at.addSecs(7200), 4.0});
        widget.setData(data);
        QwtPlot *plot = widget.view()->plots().first();
        QVERIFY(dynamic_cast<const QwtDateScaleDraw *>(plot->axisScaleDraw(QwtPlot::xBottom)));
        const QVector<QPointF> points = samplesOf(widget.view()->curves().first());
        QCOMPARE(points.size(), 2);
        // Date columns are plotted in milliseconds since the epoch, and the bounds given to
        // onExportSelected are in the same unit.
        QCOMPARE(points.first().x(), double(at.toMSecsSinceEpoch()));

        QSignalSpy parts(&widget, &GraphicEditWidget::exportGraphicPart);
        // The range takes in any date in the table, yet two of the four rows are sent: rows
        // without a date are left out however wide the selection is.
        widget.onExportSelected(-1e18, 1e18);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().first().value<GraphicData>().rows.size(), 2);

        // The date scale belongs to the X choice and not to the table: with row numbers on the
        // axis it has to go, although the DATETIME column is still there.
        click(widget, "xFromRowIndexBtn");
        plot = widget.view()->plots().first();
        QVERIFY(!dynamic_cast<const QwtDateScaleDraw *>(plot->axisScaleDraw(QwtPlot::xBottom)));
    }

    void plotsLeftAsTheyAre()
    {
        GraphicEditWidget widget;
        // One column under "Use column": the view keeps what it showed.
        widget.setData(reals(2, 3));
        QCOMPARE(widget.view()->curves().size(), 1);
        widget.setData(reals(1, 3));
        QCOMPARE(widget.view()->curves().size(), 1);
        // isPlotReady speaks of the present table, not of the screen: the old curve is still
        // drawn, but the one column left is X itself and has no series to go with it.
        QVERIFY(!widget.isPlotReady());
        click(widget, "xFromRowIndexBtn");
        QCOMPARE(widget.view()->curves().size(), 1);
        QCOMPARE(samplesOf(widget.view()->curves().first()).size(), 3);

        // A STRING X column replots nothing.
        GraphicData texts = reals(2, 2);
        // Only the declared type changes, the cells stay doubles. What can be plotted is decided
        // by the column's type and not by what the cells hold.
        texts.columnTypes[0] = GraphicData::STRING;
        click(widget, "xFromColumnBtn");
        widget.setData(texts);
        QVERIFY(!widget.isPlotReady());

        // Only STRING Y columns: an empty plot in the single view, none in the multi view.
        GraphicData onlyTexts = reals(2, 2);
        onlyTexts.columnTypes[1] = GraphicData::STRING;
        widget.setData(onlyTexts);
        QCOMPARE(widget.view()->plots().size(), 1);
        QCOMPARE(widget.view()->curves().size(), 0);
        click(widget, "multiGraphicsBtn");
        QCOMPARE(widget.view()->plots().size(), 0);

        // Every cell null: the series are empty, the plots stay.
        GraphicData nulls = reals(3, 4);
        // Both loops take references, so the cells of the table itself are emptied; row and column
        // counts stay as they were.
        for (QVariantList &row : nulls.rows)
            for (QVariant &cell : row)
                cell = QVariant();
        click(widget, "singleGraphicBtn");
        widget.setData(nulls);
        // Ready with nothing to draw: readiness needs an X column and a series of fitting types,
        // not points. Two Y columns give two curves with no samples.
        QVERIFY(widget.isPlotReady());
        QCOMPARE(widget.view()->curves().size(), 2);
        QCOMPARE(widget.view()->curves().first()->dataSize(), size_t(0));

        // Every row and column deleted: nothing to plot, nothing crashes.
        widget.clear();
        QVERIFY(!widget.isPlotReady());
        // A selection can still arrive when there is no table left; the call has to return without
        // reading a row.
        widget.onExportSelected(0, 10);
    }

    void exportByRowIndexAndByButton()
    {
        GraphicEditWidget widget;
        widget.setData(reals(2, 10));
        click(widget, "xFromRowIndexBtn");
        QSignalSpy parts(&widget, &GraphicEditWidget::exportGraphicPart);
        // Bounds are row indexes and may fall between rows: 1 lies below 1.6 and 4 above 3.4, so
        // rows 2 and 3 are sent, whole and with both columns.
        widget.onExportSelected(1.6, 3.4);
        QCOMPARE(parts.last().first().value<GraphicData>().rows,
                 (QVector<QVariantList>{{20.0, 21.0}, {30.0, 31.0}}));
        // Bounds outside the table are cut to it: -5 to 100 gives rows 0 to 9.
        widget.onExportSelected(-5, 100);
        QCOMPARE(parts.last().first().value<GraphicData>().rows.size(), 10);
        // A bound that is not a number sends nothing, so the count stays at the two exports made
        // above. Converting such a value, or one as large as 1e300, to an integer is undefined in
        // C++, so it has to be dealt with before any conversion.
        widget.onExportSelected(-1e300, std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(parts.size(), 2);

        // The export button sends what the first plot shows; zooming in narrows it.
        QSignalSpy selections(widget.view(), &GraphicDataView::exportSelection);
        // The button sits in the view. Its exportSelection signal carries the lower and upper X as
        // its first two arguments, and the widget answers it with exportGraphicPart.
        widget.view()->findChild<QPushButton *>(QStringLiteral("mathExportButton"))->click();
        QCOMPARE(selections.size(), 1);
        const double wide = selections.last().at(1).toDouble() - selections.last().at(0).toDouble();
        widget.view()->findChild<QPushButton *>(QStringLiteral("mathZoomUpButton"))->click();
        widget.view()->findChild<QPushButton *>(QStringLiteral("mathExportButton"))->click();
        const double narrow = selections.last().at(1).toDouble() - selections.last().at(0).toDouble();
        QVERIFY2(narrow < wide, qPrintable(QStringLiteral("%1 %2").arg(narrow).arg(wide)));
        // Two direct calls and two button clicks: the view's signal reached the widget both times,
        // also after zooming.
        QCOMPARE(parts.size(), 4);
    }

    void tableShowsTypedTexts()
    {
        GraphicEditWidget widget;
        GraphicData data;
        data.columnTypes = {GraphicData::REAL, GraphicData::INT64, GraphicData::DATETIME, GraphicData::STRING};
        // One title for four columns: setData fills up the rest with "[untitled]", so that titles
        // and types have the same length afterwards.
        data.columnTitles = QStringList{"r"};
        const QDateTime at(QDate(2024, 6, 1), QTime(12, 0, 5));
        // 1.23456789 is cut to six significant digits in the table only. 1 << 40 does not fit in
        // 32 bits and shows that the INT64 column keeps the full width.
        data.rows.append(QVariantList{1.23456789, qint64(1) << 40, at, QStringLiteral("x")});
        data.rows.append(QVariantList{QVariant(), QVariant(), QVariant(), QVariant()});
        data.rows.append(QVariantList{1.0});
        widget.setData(data);
        QCOMPARE(widget.data().columnTitles, (QStringList{"r", "[untitled]", "[untitled]", "[untitled]"}));
        QCOMPARE(widget.table()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("[untitled]"));
        QCOMPARE(cellText(widget, 0, 0), QStringLiteral("1.23457"));
        QCOMPARE(cellText(widget, 0, 1), QString::number(qint64(1) << 40));
        QCOMPARE(cellText(widget, 0, 2), at.toString(Qt::TextDate));
        QCOMPARE(cellText(widget, 1, 0), QString());
        // A row of another length shows nothing and is not plotted.
        QCOMPARE(cellText(widget, 2, 0), QString());

        QAbstractItemModel *model = widget.table()->model();
        // Text that cannot be converted is accepted: the cell's value becomes null while the table
        // goes on showing what was typed. setData returning true is therefore no sign that a value
        // was stored.
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("abc")));
        QVERIFY(widget.data().rows.at(0).at(0).isNull());
        QCOMPARE(cellText(widget, 0, 0), QStringLiteral("abc"));
        QVERIFY(model->setData(model->index(0, 2), QStringLiteral("not a date")));
        QVERIFY(!widget.data().rows.at(0).at(2).toDateTime().isValid());
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("abc")));
        QVERIFY(widget.data().rows.at(0).at(1).isNull());
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("-12")));
        // The text is converted by the column's type, so the cell holds a 64-bit integer and not
        // the string "-12".
        QCOMPARE(widget.data().rows.at(0).at(1), QVariant(qint64(-12)));
        // The typed "abc" lives beside the data and not in it. Giving the widget its own data
        // again loses that text, and the null cell shows as empty.
        widget.setData(widget.data());
        QCOMPARE(cellText(widget, 0, 0), QString());
    }

    void insertAndDeleteRows()
    {
        GraphicEditWidget widget;
        widget.setData(reals(2, 6));
        DialogAnswerer answers;
        int maximum = 0;
        answers.handle([&maximum](QDialog *dialog) {
            // The cast is unchecked: the handler relies on the next dialog being the row count
            // question, so it must be queued right before that slot.
            auto *input = static_cast<QInputDialog *>(dialog);
            maximum = input->intMaximum();
            input->setIntValue(3);
            input->accept();
        });
        // The selected cell decides where the rows go. Three rows are put in front of row 1, so
        // the old row 1 with 10 and 11 moves to index 4.
        selectCell(widget, 1, 0);
        widget.onAddRowTriggered();
        // One slip on the keyboard can never ask for billions of rows.
        QCOMPARE(maximum, GraphicEditWidget::maxRows - 6);
        QCOMPARE(widget.data().rows.size(), 9);
        // New cells in REAL columns are zeros and not nulls, so the new rows have a value in each
        // column.
        QCOMPARE(widget.data().rows.at(1), (QVariantList{0.0, 0.0}));
        QCOMPARE(widget.data().rows.at(4), (QVariantList{10.0, 11.0}));
        QCOMPARE(cellText(widget, 3, 1), QStringLiteral("0"));

        // Rows 2 and 5 (of the original six, now 5 and 8) asked about together.
        selectCell(widget, 5, 0);
        // Select keeps the first cell. The two cells lie in different columns, yet the question
        // counts two rows: the column of a selected cell does not matter for deleting rows.
        selectCell(widget, 8, 1, QItemSelectionModel::Select);
        answers.pressButton(QMessageBox::Yes);
        widget.onDelRowTriggered();
        QCOMPARE(answers.lastSeen().text, QStringLiteral("Delete selected rows (2)?"));
        QCOMPARE(widget.data().rows.size(), 7);
        // Original rows 2 and 5 are gone, so original row 4 is now the last. Deleting index 5
        // first and then 8 without allowing for the shift would have hit the wrong row.
        QCOMPARE(widget.data().rows.last(), (QVariantList{40.0, 41.0}));
        QCOMPARE(widget.table()->model()->rowCount(), 7);
        QCOMPARE(answers.unexpectedCount(), 0);
    }

    void columnsAddedRenamedDeleted()
    {
        GraphicEditWidget widget;
        widget.setData(reals(1, 2));
        DialogAnswerer answers;
        answers.handle([](QDialog *dialog) {
            dialog->findChild<GraphicItemTypeSelect *>()->setType(GraphicData::STRING);
            dialog->accept();
        });
        widget.onAddColumnTriggered();
        QCOMPARE(widget.data().columnTitles, (QStringList{"c0", "[untitled]"}));
        // The column is added to rows that exist already, and these get the text "0" even in a
        // STRING column. A row added later gets an empty string there instead, as checked below.
        QCOMPARE(widget.data().rows.at(1).at(1), QVariant(QStringLiteral("0")));
        QCOMPARE(cellText(widget, 0, 1), QStringLiteral("0"));
        answers.handle([](QDialog *dialog) { static_cast<QInputDialog *>(dialog)->setIntValue(1); static_cast<QInputDialog *>(dialog)->accept(); });
        widget.onAddRowTriggered();
        QCOMPARE(widget.data().rows.last().at(1), QVariant(QString()));

        // "[untitled]" is offered as an empty field; an empty answer keeps the title.
        selectCell(widget, 0, 1);
        // Starts with a text the dialog would not offer, so the check for an empty field also
        // fails if the handler never ran.
        QString offered = QStringLiteral("unset");
        answers.handle([&offered](QDialog *dialog) {
            auto *input = static_cast<QInputDialog *>(dialog);
            offered = input->textValue();
            input->setTextValue(QString());
            input->accept();
        });
        widget.onRenameColumnTriggered();
        QCOMPARE(offered, QString());
        QCOMPARE(widget.data().columnTitles.at(1), QStringLiteral("[untitled]"));
        answers.enterText(QStringLiteral("note"));
        widget.onRenameColumnTriggered();
        QCOMPARE(widget.table()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("note"));

        // Deleting the first column must take its type, its title and its cell in each row
        // together; what is left is the STRING column, now at index 0.
        selectCell(widget, 0, 0);
        answers.pressButton(QMessageBox::Yes);
        widget.onDelColumnTriggered();
        QCOMPARE(widget.data().columnTypes, (QList<qint32>{GraphicData::STRING}));
        QCOMPARE(widget.data().rows.at(0).size(), 1);
        // The X choice left past the last column: nothing to plot, nothing crashes.
        setXColumn(widget, 2);
        widget.replot();
        QCOMPARE(answers.unexpectedCount(), 0);
    }

    // The rows column counts data rows without the header. The titles outside ASCII come out right
    // only if the chosen codec is used to decode the bytes.
    void csvImport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("semicolon");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstTitle");
        QTest::newRow("utf-8, final line feed") << "temperatures.csv" << false << "UTF-8" << 3 << "время";
        QTest::newRow("semicolons, CR LF, quoted") << "semicolons_crlf.csv" << true << "UTF-8" << 2 << "when; exactly";
        QTest::newRow("windows-1251") << "cp1251.csv" << false << "windows-1251" << 2 << "дата";
    }
    void csvImport()
    {
        QFETCH(QString, file);
        QFETCH(bool, semicolon);
        QFETCH(QString, codec);
        QFETCH(int, rows);
        QFETCH(QString, firstTitle);
        GraphicEditWidget widget;
        widget.setData(reals(1, 1));
        const QString path = fixtures + QLatin1Char('/') + file;
        GraphicEditWidget::setFileChooser([path](QWidget *) { return path; });
        DialogAnswerer answers;
        const DialogAnswerer::Handler ticks =
            csvAnswer(1, {{0, GraphicData::DATETIME}, {1, GraphicData::REAL}}, semicolon);
        // The codec is looked up by its text in the list, so the name in the data row must match
        // the entry exactly. For an unknown name findText returns -1, which leaves the box without
        // a choice.
        answers.handle([codec, ticks](QDialog *dialog) {
            auto *codecs = dialog->findChild<QComboBox *>(QStringLiteral("codecSelect"));
            codecs->setCurrentIndex(codecs->findText(codec));
            ticks(dialog);
        });
        widget.onImportCsvTriggered();
        QCOMPARE(answers.unexpectedCount(), 0);
        const GraphicData data = widget.data();
        // The import replaces the table and does not add to it: the single REAL column from before
        // is gone.
        QCOMPARE(data.columnTypes, (QList<qint32>{GraphicData::DATETIME, GraphicData::REAL}));
        QCOMPARE(data.columnTitles.first(), firstTitle);
        QCOMPARE(data.rows.size(), rows);
        QCOMPARE(data.rows.first().at(0).toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
        // The CR of a CR LF line stays in the field and the conversion trims it.
        QCOMPARE(data.rows.last().at(1).toDouble(), 19.5);
        QVERIFY(dynamic_cast<const QwtDateScaleDraw *>(
            widget.view()->plots().first()->axisScaleDraw(QwtPlot::xBottom)));
    }

    void csvImportsThatChangeNothing()
    {
        GraphicEditWidget widget;
        // Kept apart as the value to compare with: each refused or cancelled import has to leave
        // types, titles and rows as they are here.
        const GraphicData before = reals(2, 2);
        widget.setData(before);
        DialogAnswerer answers;
        const QString good = fixtures + QStringLiteral("/temperatures.csv");
        GraphicEditWidget::setFileChooser([good](QWidget *) { return good; });
        // No column ticked.
        answers.handle([](QDialog *dialog) { dialog->accept(); });
        widget.onImportCsvTriggered();
        // A bad date.
        answers.handle(csvAnswer(1, {{0, GraphicData::DATETIME}}, false, "unixTimeSecBtn"));
        widget.onImportCsvTriggered();
        // Cancelled.
        answers.handle([](QDialog *dialog) { dialog->reject(); });
        widget.onImportCsvTriggered();
        QCOMPARE(widget.data(), before);

        // A file that vanished after it was chosen, and a folder: silently nothing.
        QTemporaryDir dir;
        // Both choosers refer to dir, which lasts until the end of this test; cleanup() then
        // replaces the chooser before another test can call it.
        GraphicEditWidget::setFileChooser([&dir](QWidget *) { return dir.filePath(QStringLiteral("gone.csv")); });
        widget.onImportCsvTriggered();
        GraphicEditWidget::setFileChooser([&dir](QWidget *) { return dir.path(); });
        widget.onImportCsvTriggered();
        // Over the size cap: refused with a message, never read.
        const QString huge = dir.filePath(QStringLiteral("huge.csv"));
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sets the length without writing contents, one byte over the limit, so the test reaches
        // the smallest refused size at little cost.
        QVERIFY(file.resize(GraphicEditWidget::maxCsvBytes + 1));
        file.close();
        GraphicEditWidget::setFileChooser([huge](QWidget *) { return huge; });
        answers.pressButton(QMessageBox::Ok);
        widget.onImportCsvTriggered();
        QCOMPARE(answers.lastSeen().className, QStringLiteral("QMessageBox"));
        QCOMPARE(widget.data(), before);
        QCOMPARE(answers.unexpectedCount(), 0);
    }

    void csvDialogRules()
    {
        // Built straight from bytes, without the widget, so the limits between the spin boxes can
        // be checked one at a time. Row numbers in the boxes count from 1.
        AddDataFromCsvDialog dialog("a,b,c\n1,2,3\n4,5,6\n");
        auto *header = dialog.findChild<QSpinBox *>(QStringLiteral("headerRowNumber"));
        auto *first = dialog.findChild<QSpinBox *>(QStringLiteral("minDataRowNumber"));
        auto *last = dialog.findChild<QSpinBox *>(QStringLiteral("maxDataRowNumber"));
        // The final line feed makes a fourth row without fields: counted, not shown.
        QCOMPARE(dialog.findChild<QTableView *>(QStringLiteral("previewTable"))->model()->rowCount(), 4);
        QCOMPARE(last->value(), 4);
        // Data can start only below the header: header row 1 raises the first data row and its
        // minimum to 2. In the same way the first data row is the lower limit of the last.
        header->setValue(1);
        QCOMPARE(first->value(), 2);
        QCOMPARE(first->minimum(), 2);
        first->setValue(3);
        QCOMPARE(last->minimum(), 3);

        dialog.findChild<QCheckBox *>(QStringLiteral("includeColumn0"))->setChecked(true);
        dialog.findChild<QCheckBox *>(QStringLiteral("includeColumn2"))->setChecked(true);
        QList<QStringList> rows;
        QList<qint32> types;
        dialog.getResult(rows, types);
        QCOMPARE(types.size(), 2);
        // The header comes first, cut to the ticked columns. Row 2 is missing because the data
        // starts at row 3, which gives 4 and 6, and row 4 without fields is filled up with empty
        // strings to the same width.
        QCOMPARE(rows, (QList<QStringList>{{"a", "c"}, {"4", "6"}, {"", ""}}));

        // Another separator parses again and forgets the ticks.
        dialog.findChild<QRadioButton *>(QStringLiteral("semicolonSepBtn"))->click();
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("includeColumn0"))->isChecked());

        // The format field is open for typing only while the custom date button is chosen, so
        // choosing another format has to close it again.
        auto *format = dialog.findChild<QLineEdit *>(QStringLiteral("customDateFormatEdit"));
        QVERIFY(!format->isEnabled());
        dialog.findChild<QRadioButton *>(QStringLiteral("customDateBtn"))->click();
        QVERIFY(format->isEnabled());
        QCOMPARE(dialog.dateFormatKind(), 1);
        dialog.findChild<QRadioButton *>(QStringLiteral("unixTimeMSecBtn"))->click();
        QVERIFY(!format->isEnabled());
        QCOMPARE(dialog.dateFormatKind(), 3);
    }

    void csvDialogOfOddFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("previewRows");
        QTest::addColumn<int>("previewColumns");
        // Parsed as if each file ended with a line feed: the last row has no fields.
        QTest::newRow("empty") << QByteArray() << 1 << 0;
        QTest::newRow("header only") << QByteArray("a,b") << 2 << 2;
        // Five rows: the empty line, "a", "b,c,d", "e" and the one after the final line feed. The
        // widest line sets the three columns.
        QTest::newRow("ragged") << QByteArray("\na\nb,c,d\ne\n") << 5 << 3;
        // -1 means that the shape of the preview is not checked. The row only asks that the dialog
        // can be built and asked for its result.
        QTest::newRow("unclosed quote") << QByteArray("a,\"b\nc,d") << -1 << -1;
    }
    void csvDialogOfOddFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, previewRows);
        QFETCH(int, previewColumns);
        AddDataFromCsvDialog dialog(bytes);
        QAbstractItemModel *preview = dialog.findChild<QTableView *>(QStringLiteral("previewTable"))->model();
        if (previewRows >= 0) {
            QCOMPARE(preview->rowCount(), previewRows);
            QCOMPARE(preview->columnCount(), previewColumns);
        }
        if (QByteArray(QTest::currentDataTag()) == "ragged") {
            // An empty line is one empty field; the last row without fields is left out and
            // the preview's last line stays empty.
            QCOMPARE(preview->index(0, 0).data().toString(), QString());
            QCOMPARE(preview->index(2, 2).data().toString(), QStringLiteral("d"));
            QCOMPARE(preview->index(3, 0).data().toString(), QStringLiteral("e"));
            // An invalid variant marks a place without a field, both in the last row and to the
            // right of a short line.
            QVERIFY(!preview->index(4, 0).data().isValid());
            QVERIFY(!preview->index(1, 1).data().isValid());
        }
        QList<QStringList> rows;
        QList<qint32> types;
        // No column is ticked, so no types come back whatever the bytes were. The widget's import
        // has to cope with an empty list of types.
        dialog.getResult(rows, types);
        QVERIFY(types.isEmpty());
    }

    void editorStoresAndReopens()
    {
        // Begins from an unregistered state, so that the registration below is the one that has to
        // succeed, and the last line leaves that state behind again.
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
        // The fixture is given a pointer to the table, so the table is declared first and thus
        // destroyed last. It gets the storages afterwards, as they exist only once the fixture is
        // built.
        ZADETypesConfig table;
        ManagersFixture managers{&table};
        table.setStorages(managers.storages());
        IDocumentsStorageManager *documents = managers.storages().documentsManager;
        BaseDocumentDescr descr;
        // The number decides whether GraphicEditor takes the document: this one opens, while the
        // one added with type 4 further down is refused.
        descr.type = 6;
        descr.title = QStringLiteral("Plot");
        QVERIFY(documents->addObject(descr));
        GraphicData start = reals(2, 3);
        QVERIFY(documents->setObjectData(descr, &start));
        {
            // The editor lives in its own block so that it is closed before the stored data is
            // read back and a second editor opens the same document.
            GraphicEditor editor(managers.storages(), nullptr, nullptr);
            QVERIFY2(editor.openDocument(descr.id), qPrintable(editor.lastError()));
            QCOMPARE(editor.widget()->data(), start);
            QAbstractItemModel *model = editor.widget()->table()->model();
            QVERIFY(model->setData(model->index(2, 1), QStringLiteral("99.5")));
            QVERIFY(editor.save());
        }
        GraphicData stored;
        QVERIFY(documents->getObjectData(descr, &stored));
        // The edit went in as text and comes back as a double: it was converted by the REAL column
        // before it was stored.
        QCOMPARE(stored.rows.at(2).at(1), QVariant(99.5));
        {
            // Closing saved it as well; reopened, it shows the same table.
            GraphicEditor editor(managers.storages(), nullptr, nullptr);
            QVERIFY(editor.openDocument(descr.id));
            QCOMPARE(editor.widget()->data(), stored);
        }
        BaseDocumentDescr note;
        note.type = 4;
        note.title = QStringLiteral("Note");
        QVERIFY(documents->addObject(note));
        GraphicEditor wrong(managers.storages(), nullptr, nullptr);
        QVERIFY(!wrong.openDocument(note.id));
        unregisterModuleDocuments();
    }
};

LUMENHALL_TEST_MAIN(TestGraphicEditWidget)
#include "tst_grapheditwidget.moc"
