// The full graphic sensor view offscreen over a continuous f32_sv_gt storage with its time index,
// at 10,000 and 1,000,000 values: opening (construction to the first replot), reloading after a
// range change and redrawing after a resize, beside a bare QwtPlot with one curve of the same
// 1,000 points from memory in the same run. Targets: reload and replot at 1,000,000 at most
// 50 ms; opening and reloading at 1,000,000 within 2x of 10,000 (the plot reads about a thousand
// samples whatever the range). Then the CSV export of the 1,000,000 samples beside writing the
// same lines to a file directly: at least 0.5x of its speed.
// Set LUMENHALL_BENCH_DIR to put the storages on another disk. Run: bench_sensorviews
#include "continuousstorage.h"
#include "fsstoragesdatabase.h"
#include "offscreenbenchapp.h"
#include "rangeselectwithgdate.h"
#include "sensordataviewsingle.h"
#include "sensorviewexport.h"
#include "sensorviewgraphic.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int repeats = 5;

double bestOf(const std::function<void(int round)> &measured)
{
    double fastest = 1e300;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        measured(i);
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// Ten periods of a sine over the whole storage: the same curve at every size, so that the
// drawing costs the same and the sizes differ only in what the view reads.
double signal(int i, int n)
{
    return std::sin(i * 62.83185307 / n);
}

ISensorStorage *filledStorage(FSStoragesDatabase &db, int n)
{
    SensorDef sensor;
    sensor.name = "s" + QByteArray::number(n);
    sensor.type.fromString("f32_sv_gt");
    ISensorStorage *storage = db.createStorage(QUuid::createUuid(), "bench", SensorStorageTypes::CONTINUOUS,
                                               sensor, SensorStorageTypes::DONT_TOUCH, 0, true);
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(sensor.type));
    for (int i = 0; i < n; ++i) {
        value->parseMsgArgs({QByteArray::number(1700000000000LL + qint64(i) * 1000),
                             QByteArray::number(signal(i, n), 'g', 6)});
        if (!storage->writeSample(value.get()))
            return nullptr;
    }
    return storage;
}

struct Measures
{
    double open = 0;
    double reload = 0;
    double resize = 0;
    double bareReplot = 0;
    double bareResize = 0;
};

Measures measureView(ISensorStorage *storage)
{
    Measures m;
    const QSize sizes[2] = {QSize(1280, 800), QSize(1100, 700)};
    m.open = bestOf([&](int) {
        SensorDataViewSingle view(storage);
        view.resize(sizes[0]);
    });
    SensorDataViewSingle view(storage);
    view.resize(sizes[0]);
    view.show();
    QCoreApplication::processEvents();
    QSlider *start = view.range()->startSlider();
    m.reload = bestOf([&](int round) {
        start->setValue(round % 2 ? 0 : start->maximum() / 3);   // reads, plots and replots
        view.repaint();
    });
    m.resize = bestOf([&](int round) {
        view.resize(sizes[(round + 1) % 2]);
        view.repaint();
    });
    view.resize(sizes[0]);
    QCoreApplication::processEvents();

    // The same points from memory in a plain plot of the size of the view's plot.
    const QSize plotSizes[1] = {view.graphic()->plot()->size()};
    PagedPointerArray<SensorValue> samples;
    SensorDataViewSingle::readPlotted(storage, 0, storage->sampleCount() - 1, samples);
    QVector<QPointF> points;
    for (quint64 i = 0; i < samples.count(); ++i)
        points.append(QPointF(double(samples.at(i)->timestamp()), samples.at(i)->elementToDouble(0, 0)));
    QwtPlot plot;
    plot.resize(plotSizes[0]);
    (new QwtPlotGrid)->attach(&plot);
    auto *curve = new QwtPlotCurve;
    curve->setPen(QPen(Qt::blue, 2));
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    curve->attach(&plot);
    plot.show();
    QCoreApplication::processEvents();
    m.bareReplot = bestOf([&](int) {
        curve->setSamples(points);
        plot.replot();
        plot.repaint();
    });
    // The view's plot at the other size, measured once it was laid out there.
    view.resize(sizes[1]);
    QCoreApplication::processEvents();
    const QSize otherPlotSize = view.graphic()->plot()->size();
    m.bareResize = bestOf([&](int round) {
        plot.resize(round % 2 ? plotSizes[0] : otherPlotSize);
        plot.repaint();
    });
    return m;
}

void line(const char *measure, int n, double ours, double base, const char *verdict)
{
    std::printf("%-22s %9d %10.2f ms %10.2f ms %7.2fx  %s\n", measure, n, ours, base, ours / base, verdict);
}

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    QTemporaryDir dir(qEnvironmentVariableIsSet("LUMENHALL_BENCH_DIR")
                          ? qEnvironmentVariable("LUMENHALL_BENCH_DIR") + "/bench_sensorviews-XXXXXX"
                          : QDir::tempPath() + "/bench_sensorviews-XXXXXX");
    FSStoragesDatabase db;
    if (!dir.isValid() || !db.open(dir.path())) {
        std::fprintf(stderr, "no storage folder\n");
        return 1;
    }
    ISensorStorage *small = filledStorage(db, 10000);
    ISensorStorage *large = filledStorage(db, 1000000);
    if (!small || !large) {
        std::fprintf(stderr, "the storages could not be filled\n");
        return 1;
    }

    const Measures s = measureView(small);
    const Measures l = measureView(large);
    std::printf("%-22s %9s %13s %13s %8s\n", "measure", "values", "view", "baseline", "ratio");
    std::printf("%-22s %9s %13s %13s\n", "", "", "", "(bare QwtPlot, 1,000 points)");
    line("open", 10000, s.open, s.bareReplot, "");
    line("open", 1000000, l.open, l.bareReplot, l.open <= 2 * s.open ? "within 2x of 10,000: met" : "within 2x of 10,000: MISSED");
    line("reload after range", 10000, s.reload, s.bareReplot, "");
    line("reload after range", 1000000, l.reload, l.bareReplot,
         l.reload <= 50 && l.reload <= 2 * s.reload ? "<= 50 ms, within 2x of 10,000: met"
                                                    : "<= 50 ms, within 2x of 10,000: MISSED");
    line("redraw after resize", 10000, s.resize, s.bareResize, "");
    line("redraw after resize", 1000000, l.resize, l.bareResize, l.resize <= 50 ? "<= 50 ms: met" : "<= 50 ms: MISSED");

    // The CSV export of the whole range beside writing the same lines directly.
    const QString exported = dir.filePath("export.csv");
    const QString direct = dir.filePath("direct.csv");
    SensorViewExport::setFileChooser([exported](QWidget *) { return exported; });
    SensorDataViewSingle view(large);
    const double exportMs = bestOf([&](int) {
        SensorViewExport::writeRangeCsv(&view, exported, large, 0, large->sampleCount() - 1,
                                        [](const SensorValue *value) {
            return QByteArray::number(value->timestamp()) + ','
                + SensorViewExport::csvNumber(value->elementToDouble(0, 0)) + '\n';
        });
    });
    std::vector<std::pair<qint64, double>> values;
    values.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        values.emplace_back(1700000000000LL + qint64(i) * 1000,
                            double(QByteArray::number(signal(i, 1000000), 'g', 6).toFloat()));
    const double directMs = bestOf([&](int) {
        QFile file(direct);
        file.open(QIODevice::WriteOnly);
        QByteArray buffer;
        for (const auto &v : values) {
            buffer += QByteArray::number(v.first) + ',' + QByteArray::number(v.second, 'g', 17) + '\n';
            if (buffer.size() >= (1 << 16)) {
                file.write(buffer);
                buffer.clear();
            }
        }
        file.write(buffer);
    });
    const bool same = QFileInfo(exported).size() == QFileInfo(direct).size();
    const double speed = directMs / exportMs;
    std::printf("%-22s %9d %10.2f ms %10.2f ms %7.2fx  %s%s\n", "CSV export", 1000000, exportMs, directMs,
                speed, speed >= 0.5 ? "speed >= 0.5x of direct: met" : "speed >= 0.5x of direct: MISSED",
                same ? "" : " (files differ!)");
    return 0;
}
