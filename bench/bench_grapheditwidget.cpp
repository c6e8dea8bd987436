// The graphic editor's widget offscreen at 1280 x 800 with 10,000, 100,000 and 1,000,000 rows
// of (DATETIME, REAL) and of four REAL columns: open (setData until the View tab has painted),
// redraw (replot and paint), one zoom step and one pan step, and the Edit tab's first paint.
// Baselines in the same run: a bare QwtPlot with the same curves (same pens, 2 x 2 symbols,
// antialiasing), and a QTableView over a minimal model of the same values. Target: within 1.2x
// of the baseline for every measure and N. Beside it, the CSV dialog from the bytes of a
// 1,000,000-line file to its preview and result, within 1.5x of the CSV parser on the same text.
// Run: bench_grapheditwidget [--quick]   (--quick stops at 100,000 rows)
#include "adddatafromcsvdialog.h"
#include "grapheditwidget.h"
#include "graphicdataview.h"
#include "offscreenbenchapp.h"
#include "qcsvparser.h"

#include <qwt_date.h>
#include <qwt_date_scale_draw.h>
#include <qwt_date_scale_engine.h>
#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Runs per measure; best() keeps the fastest of them.
constexpr int repeats = 3;

// Builds the same values on every run. Dated rows are one minute apart; the last column of the
// other shape repeats every 97 rows, so row 100 holds 100 % 97 / 10.0 = 0.3. The product 60 * i is
// an int, 60,000,000 at a million rows and well within range.
GraphicData table(bool dated, int rows)
{
    GraphicData data;
    if (dated) {
        data.columnTypes = {GraphicData::DATETIME, GraphicData::REAL};
        data.columnTitles = QStringList{"at", "value"};
    } else {
        data.columnTypes = {GraphicData::REAL, GraphicData::REAL, GraphicData::REAL, GraphicData::REAL};
        data.columnTitles = QStringList{"a", "b", "c", "d"};
    }
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    data.rows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        if (dated)
            data.rows.append(QVariantList{start.addSecs(60 * i), std::sin(i / 100.0)});
        else
            data.rows.append(QVariantList{double(i), std::sin(i / 100.0), std::cos(i / 70.0), i % 97 / 10.0});
    }
    return data;
}

// The series the editor plots under "Use column" 1.
QList<QVector<QPointF>> seriesOf(const GraphicData &data)
{
    QList<QVector<QPointF>> series;
    // Column 0 gives x for every series, so two columns make one curve and four make three. Dates
    // become the doubles that Qwt's date axis works with.
    for (int c = 1; c < data.columnTypes.size(); ++c) {
        QVector<QPointF> points;
        points.reserve(data.rows.size());
        for (const QVariantList &row : data.rows) {
            const double x = data.columnTypes.first() == GraphicData::DATETIME
                                 ? QwtDate::toDouble(row.at(0).toDateTime())
                                 : row.at(0).toDouble();
            points.append(QPointF(x, row.at(c).toDouble()));
        }
        series.append(points);
    }
    return series;
}

// Returns the fastest run in milliseconds, which shuts out most disturbance by other processes.
// setUp runs before each repetition and outside the timer; state that measured changes carries
// over to the next repetition unless setUp puts it back.
double best(const std::function<void()> &setUp, const std::function<void()> &measured)
{
    double fastest = 1e300;
    for (int i = 0; i < repeats; ++i) {
        setUp();
        QElapsedTimer timer;
        timer.start();
        measured();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// A plain plot as anyone would make it with Qwt, drawing the same curves.
struct BarePlot
{
    // Owns the items attached to it and deletes them with itself, so the grid and the curves need
    // no delete here.
    QwtPlot plot;
    explicit BarePlot(QSize size)
    {
        plot.resize(size);
        plot.setCanvasBackground(QBrush(Qt::white));
        plot.insertLegend(new QwtLegend, QwtPlot::BottomLegend);
        (new QwtPlotGrid)->attach(&plot);
    }
    // Both objects pass to the plot. They use local time, like the QDateTime values from table(),
    // so labels and tick positions agree.
    void setDateAxis()
    {
        plot.setAxisScaleDraw(QwtPlot::xBottom, new QwtDateScaleDraw(Qt::LocalTime));
        plot.setAxisScaleEngine(QwtPlot::xBottom, new QwtDateScaleEngine(Qt::LocalTime));
    }
    void setCurves(const QList<QVector<QPointF>> &series)
    {
        // Deletes the earlier curves but leaves the grid, which has another item type, so the
        // function can be called again.
        plot.detachItems(QwtPlotItem::Rtti_PlotCurve, true);
        for (int i = 0; i < series.size(); ++i) {
            // Spreads the hues evenly: three series get 0, 120 and 240. An empty list never
            // reaches the division.
            const QColor colour = QColor::fromHsv(360 * i / series.size(), 255, 255, 255);
            const QPen pen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            auto *curve = new QwtPlotCurve(QStringLiteral("c%1").arg(i));
            curve->setPen(pen);
            curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(colour), pen, QSize(2, 2)));
            curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
            curve->setSamples(series.at(i));
            curve->attach(&plot);
        }
        // A single replot after the last curve, so that the cost of drawing is paid once, not once
        // per curve.
        plot.replot();
    }
};

// Reads straight from the table without copying it, so the GraphicData has to outlive the model
// and stay unchanged while a view uses it.
class ValuesModel final : public QAbstractTableModel
{
public:
    explicit ValuesModel(const GraphicData *data) : m_data(data) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_data->rows.size(); }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return m_data->columnTypes.size(); }
    // Converts a cell only when the view asks for its text, so a first paint pays for the visible
    // cells and not for all rows.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return m_data->rows.at(index.row()).at(index.column()).toString();
    }

private:
    const GraphicData *m_data;
};

// One measured row, kept for the tally in main(). The texts are string literals and need no owner;
// target is the largest ratio of ours to base that still counts as met.
struct Line
{
    const char *measure;
    int rows;
    const char *shape;
    double ours;
    double base;
    double target;
};

std::vector<Line> results;

// Prints at once and flushes, so progress shows during the long runs. The ratio is widget time
// over baseline time: 120 ms against 100 ms is 1.20x, and up to the target counts as met.
void record(const char *measure, int rows, bool dated, double ours, double base, double target)
{
    results.push_back({measure, rows, dated ? "DT,REAL" : "4 REAL", ours, base, target});
    std::printf("%-18s %9d %-8s %10.1f ms %10.1f ms %7.2fx %s\n", measure, rows,
                dated ? "DT,REAL" : "4 REAL", ours, base, ours / base,
                ours / base <= target ? "met" : "missed");
    std::fflush(stdout);
}

void measurePlots(bool dated, int rows)
{
    const GraphicData data = table(dated, rows);
    const QList<QVector<QPointF>> series = seriesOf(data);

    GraphicEditWidget widget;
    widget.resize(1280, 800);
    widget.show();
    // The bare plot gets the size of the editor's plot and the same axis: dates for a date
    // column.
    widget.setData(data);
    // Read only after setData(), since first() needs a plot to exist.
    const QSize plotSize = widget.view()->plots().first()->size();
    BarePlot bare(plotSize);
    if (dated)
        bare.setDateAxis();
    bare.plot.show();

    // Clearing happens outside the timer, so each repetition opens into an empty widget. grab()
    // paints before it returns, which puts the painting inside the measured time.
    const double open = best([&] { widget.clear(); }, [&] {
        widget.setData(data);
        widget.grab();
    });
    // Opening makes the plot, as the editor makes its plots for new data.
    const double openBase = best([] {}, [&] {
        BarePlot fresh(plotSize);
        if (dated)
            fresh.setDateAxis();
        fresh.plot.show();
        fresh.setCurves(series);
        fresh.plot.grab();
    });
    record("open", rows, dated, open, openBase, 1.2);
    // Filled once for all the baselines that follow; the open baseline used plots of its own.
    bare.setCurves(series);

    // Fetched after the open runs, which clear and refill the widget, so that no pointer from
    // before them is used.
    QwtPlot *plot = widget.view()->plots().first();
    const double redraw = best([] {}, [&] {
        plot->replot();
        plot->grab();
    });
    const double redrawBase = best([] {}, [&] {
        bare.plot.replot();
        bare.plot.grab();
    });
    record("redraw", rows, dated, redraw, redrawBase, 1.2);

    // Nothing is reset between repetitions, so each run zooms one step further in, and the
    // baseline below does the same.
    const double zoomStep = best([] {}, [&] {
        widget.view()->onZoomUpBtnClicked();
        widget.view()->plots().first()->grab();
    });
    const double zoomBase = best([] {}, [&] {
        // Keeps the middle 80 % of each axis: 0 to 100 becomes 10 to 90, then 18 to 82. Centre and
        // half are worked out before setAxisScale() changes the division they come from, and one
        // replot then applies both axes.
        for (const int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)}) {
            const QwtScaleDiv &div = bare.plot.axisScaleDiv(axis);
            const double centre = (div.lowerBound() + div.upperBound()) / 2;
            const double half = (div.upperBound() - div.lowerBound()) / 2 * 0.8;
            bare.plot.setAxisScale(axis, centre - half, centre + half);
        }
        bare.plot.replot();
        bare.plot.grab();
    });
    record("zoom step", rows, dated, zoomStep, zoomBase, 1.2);

    // A pan step moves both axes by a tenth, as a drag would.
    const auto pan = [](QwtPlot *target) {
        // A range of 0 to 100 moves to 10 to 110 with its width unchanged. The same code drives
        // the editor's plot and the bare one, so the difference in time comes from the plots
        // alone.
        for (const int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)}) {
            const QwtScaleDiv &div = target->axisScaleDiv(axis);
            const double shift = (div.upperBound() - div.lowerBound()) / 10;
            target->setAxisScale(axis, div.lowerBound() + shift, div.upperBound() + shift);
        }
        target->replot();
    };
    const double panStep = best([] {}, [&] {
        pan(plot);
        plot->grab();
    });
    const double panBase = best([] {}, [&] {
        pan(&bare.plot);
        bare.plot.grab();
    });
    record("pan step", rows, dated, panStep, panBase, 1.2);

    // Goes back to the first tab and sets the data anew before each run, so that the measured
    // switch to the Edit tab starts from fresh data every time.
    const double edit = best([&] { widget.tabs()->setCurrentIndex(0); widget.setData(data); }, [&] {
        widget.tabs()->setCurrentIndex(1);
        widget.table()->grab();
    });
    // Making the view and the model is part of the time, as both are new in each repetition.
    const double editBase = best([] {}, [&] {
        QTableView view;
        ValuesModel model(&data);
        view.setModel(&model);
        view.resize(1280, 760);
        view.show();
        view.grab();
    });
    record("edit first paint", rows, dated, edit, editBase, 1.2);
}

void measureCsvDialog()
{
    QByteArray bytes;
    // Each line takes less than 40 bytes, so the array never has to grow while it is filled.
    bytes.reserve(40 * 1000000);
    bytes += "at,value\n";
    for (int i = 0; i < 1000000; ++i)
        bytes += "2024-01-01T00:00:00," + QByteArray::number(i * 0.5) + '\n';
    // Decoded before the timer, so the baseline is parsing alone, while the dialog starts from raw
    // bytes and its time includes whatever it does to decode them.
    const QString text = QString::fromUtf8(bytes);
    const double parse = best([] {}, [&] {
        QCsvParser parser;
        parser.parse(text, QLatin1Char(','));
        // A parse that stops early would look fast; the message reveals it, but the time is still
        // recorded.
        if (parser.rows().size() < 1000000)
            std::fprintf(stderr, "the parser lost rows\n");
    });
    const double dialog = best([] {}, [&] {
        AddDataFromCsvDialog csv(bytes);
        // The boxes are found by object name and used without a test for null, so these names have
        // to match the dialog's. Both columns are ticked before the preview is painted and the
        // result fetched.
        csv.findChild<QCheckBox *>(QStringLiteral("includeColumn0"))->setChecked(true);
        csv.findChild<QCheckBox *>(QStringLiteral("includeColumn1"))->setChecked(true);
        csv.grab();
        QList<QStringList> rows;
        QList<qint32> types;
        csv.getResult(rows, types);
        if (rows.size() < 1000000)
            std::fprintf(stderr, "the dialog lost rows\n");
    });
    record("csv dialog", 1000000, false, dialog, parse, 1.5);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before the first widget is made.
    OffscreenBenchApp app(argc, argv);
    // Recognised only as the first argument.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    std::printf("%-18s %9s %-8s %13s %13s %8s\n", "measure", "rows", "columns", "widget", "baseline", "ratio");
    for (const int rows : {10000, 100000, 1000000}) {
        // The sizes ascend, so leaving the loop here skips every larger one as well. The CSV
        // measure still runs with its million lines.
        if (quick && rows > 100000)
            break;
        for (const bool dated : {true, false})
            measurePlots(dated, rows);
    }
    measureCsvDialog();
    int missed = 0;
    // Applies the same comparison as record(). A missed target shows only in the printed count;
    // the exit code stays 0.
    for (const Line &line : results)
        missed += line.ours / line.base > line.target ? 1 : 0;
    std::printf("\n%d of %zu measures within their targets\n", int(results.size()) - missed, results.size());
    return 0;
}
