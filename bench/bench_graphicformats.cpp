// The data table's binary stream and sensor XML on 100,000 x 4 REAL and 1,000,000 x 2
// (DATETIME, REAL), each beside a bare pass over the same cells in the same run: a QDataStream
// loop of version 12 over the same variants, and a QXmlStreamWriter / QXmlStreamReader pass
// over the same attributes. Targets: binary within 1.3x, XML within 1.5x of its baseline; the
// peak heap of an XML read at most 2x what the finished table holds.
// Run: bench_graphicformats
#include "graphicformats.h"
#include "heapwatch.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Measures the writers and readers of GraphicData in two formats, each next to a hand-written Qt
// loop that sets its baseline. The enum values serve as benchmark arguments and as keys of three
// lazily filled caches: the tables, their binary streams and their XML texts. main first checks
// that both binary streams read back equal, then registers and runs the benchmarks. The reporter
// keeps the times by name, and printSummary pairs those names to get the ratios. The heap
// comparison runs last, outside the benchmark library.
enum Shape { Reals = 0, Times = 1 };

// Builds the table on the first call for a shape and returns the cached one afterwards. The
// benchmarks first reach it before their timed loops, so the building is not measured. The
// reference stays valid when the other shape is added, because a std::map does not move its
// elements.
const GraphicData &table(int shape)
{
    static std::map<int, GraphicData> tables;
    GraphicData &data = tables[shape];
    // The lookup has just created an empty entry for a new shape, so missing column types mean
    // that the table is still to be filled.
    if (data.columnTypes.isEmpty()) {
        if (shape == Reals) {
            data.columnTypes = {GraphicData::REAL, GraphicData::REAL, GraphicData::REAL, GraphicData::REAL};
            data.columnTitles = QStringList{"a", "b", "c", "d"};
            data.rows.reserve(100000);
            // Row 3, for example, holds 1.5, 1.0, -3.75 and 1000003.
            for (int i = 0; i < 100000; ++i)
                data.rows.append(QVariantList{i * 0.5, i / 3.0, -i * 1.25, 1e6 + i});
        } else {
            data.columnTypes = {GraphicData::DATETIME, GraphicData::REAL};
            data.columnTitles = QStringList{"at", "value"};
            const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
            data.rows.reserve(1000000);
            // One row per second, so the million rows span about eleven and a half days and no two
            // rows share a time.
            for (int i = 0; i < 1000000; ++i)
                data.rows.append(QVariantList{start.addSecs(i), i * 0.01});
        }
    }
    return data;
}

// Encodes the cached table once per shape, so main's check and both read benchmarks work on
// identical bytes. An empty array marks a shape that has not been written yet.
const QByteArray &binaryOf(int shape)
{
    static std::map<int, QByteArray> bytes;
    QByteArray &out = bytes[shape];
    if (out.isEmpty())
        writeGraphicBinary(table(shape), out);
    return out;
}

// Caches like binaryOf. The first call also allocates the text and perhaps the table, so callers
// make it before they start a clock or take a heap reading.
const QByteArray &xmlOf(int shape)
{
    static std::map<int, QByteArray> bytes;
    QByteArray &out = bytes[shape];
    if (out.isEmpty())
        writeSensorXml(table(shape), out);
    return out;
}

int rowsOf(int shape)
{
    return table(shape).rows.size();
}

void binaryWrite(benchmark::State &state)
{
    const GraphicData &data = table(int(state.range(0)));
    for (auto _ : state) {
        // A new array in each iteration makes growing from empty part of the measured work, as it
        // is in the baseline.
        QByteArray out;
        writeGraphicBinary(data, out);
        benchmark::DoNotOptimize(out.size());
    }
}

// The same fields and variants, written by a plain loop.
void binaryWriteBaseline(benchmark::State &state)
{
    const GraphicData &data = table(int(state.range(0)));
    for (auto _ : state) {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        // Without a fixed version the stream would use the newest encoding of the Qt it is built
        // with, and the variants could be written differently from one Qt to the next.
        stream.setVersion(QDataStream::Qt_4_6);
        // Just the row count, the cell counts and the cells are written; the leading fields that
        // binaryReadBaseline skips have no counterpart here.
        stream << qint32(data.rows.size());
        for (const QVariantList &row : data.rows) {
            stream << qint32(row.size());
            for (const QVariant &cell : row)
                stream << cell;
        }
        benchmark::DoNotOptimize(out.size());
    }
}

void binaryRead(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const QByteArray &bytes = binaryOf(shape);
    for (auto _ : state) {
        GraphicData data;
        // Checking the row count in each iteration turns a reader that stops early into an error
        // instead of a fast time. rowsOf is a mere lookup here, since the table already exists.
        if (!readGraphicBinary(data, bytes) || data.rows.size() != rowsOf(shape)) {
            state.SkipWithError("wrong result");
            break;
        }
    }
}

void binaryReadBaseline(benchmark::State &state)
{
    const int shape = int(state.range(0));
    // The cells of the real stream, read by a plain loop of variants.
    const QByteArray &bytes = binaryOf(shape);
    // The bytes before the row count are four 4-byte fields and one more per column: 32 for the
    // four-column shape, 24 for the two-column one. This must follow the layout that
    // writeGraphicBinary produces, or the loop below takes other bytes for the row count.
    const int skip = 4 + 4 + 4 + 4 + 4 * table(shape).columnTypes.size();
    for (auto _ : state) {
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_4_6);
        stream.skipRawData(skip);
        qint32 rowCount = 0;
        stream >> rowCount;
        QVector<QVariantList> rows;
        for (qint32 r = 0; r < rowCount; ++r) {
            qint32 cells = 0;
            stream >> cells;
            QVariantList row;
            for (qint32 c = 0; c < cells; ++c) {
                QVariant cell;
                stream >> cell;
                row.append(cell);
            }
            rows.append(row);
        }
        if (rows.size() != rowsOf(shape)) {
            state.SkipWithError("wrong result");
            break;
        }
    }
}

void xmlWrite(benchmark::State &state)
{
    const GraphicData &data = table(int(state.range(0)));
    for (auto _ : state) {
        QByteArray out;
        writeSensorXml(data, out);
        benchmark::DoNotOptimize(out.size());
    }
}

void xmlWriteBaseline(benchmark::State &state)
{
    const GraphicData &data = table(int(state.range(0)));
    // The names are indexed by column, so a shape with more than four columns needs more of them,
    // here and in xmlReadBaseline.
    const QStringList names{"value0", "value1", "value2", "value3"};
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter xml(&buffer);
        xml.setAutoFormatting(true);
        xml.setAutoFormattingIndent(1);
        xml.writeStartElement(QStringLiteral("sensor"));
        for (const QVariantList &row : data.rows) {
            xml.writeStartElement(QStringLiteral("item"));
            for (int j = 0; j < row.size(); ++j)
                xml.writeAttribute(names.at(j), row.at(j).toString());
            xml.writeEndElement();
        }
        xml.writeEndElement();
        benchmark::DoNotOptimize(out.size());
    }
}

void xmlRead(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const QByteArray &bytes = xmlOf(shape);
    for (auto _ : state) {
        GraphicData data;
        if (!readSensorXml(data, bytes) || data.rows.size() != rowsOf(shape)) {
            state.SkipWithError("wrong result");
            break;
        }
    }
}

void xmlReadBaseline(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const QByteArray &bytes = xmlOf(shape);
    const int columns = table(shape).columnTypes.size();
    const QStringList names{"value0", "value1", "value2", "value3"};
    for (auto _ : state) {
        QXmlStreamReader xml(bytes);
        QVector<QVariantList> rows;
        while (!xml.atEnd()) {
            // The root element, the end tags and the whitespace between items are passed over. A
            // parse error also makes atEnd() true, so the loop ends and the row count below
            // reveals the loss.
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("item"))
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            QVariantList row;
            // The cells stay strings; this baseline converts nothing to numbers or dates.
            for (int j = 0; j < columns; ++j)
                row.append(attributes.value(names.at(j)).toString());
            rows.append(row);
        }
        if (rows.size() != rowsOf(shape)) {
            state.SkipWithError("wrong result");
            break;
        }
    }
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Colour codes are written to a terminal only; piped or redirected output keeps just the
    // aligned columns.
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // A failed run has no usable time, and an aggregate such as a mean would be stored
            // beside the measured runs, so both are left out.
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            std::string name = run.benchmark_name();
            // Turns binary/write/0/min_time:0.500 into binary/write/0, the key that printSummary
            // builds. A name without the suffix stays whole, because find then returns npos.
            name = name.substr(0, name.find("/min_time"));
            m_ms[name] = run.GetAdjustedRealTime();
        }
    }

    void printSummary() const
    {
        std::printf("\n%-28s %12s %12s %8s %8s\n", "measure", "ours ms", "baseline ms", "ratio", "target");
        for (const char *shape : {"0", "1"}) {
            for (const auto &pair : {std::pair<std::string, double>{"binary/write", 1.3},
                                     {"binary/read", 1.3}, {"xml/write", 1.5}, {"xml/read", 1.5}}) {
                const auto ours = m_ms.find(pair.first + "/" + shape);
                const auto base = m_ms.find(pair.first + "_baseline/" + shape);
                // A filter on the command line or a failed run can leave one side of a pair
                // without a time; such a pair gets no line.
                if (ours == m_ms.end() || base == m_ms.end())
                    continue;
                // 120 ms against a baseline of 100 ms gives 1.20x, which meets a target of 1.3; a
                // value below 1 beats the baseline.
                const double ratio = ours->second / base->second;
                std::printf("%-28s %12.1f %12.1f %7.2fx %7.1fx  %s\n",
                            (pair.first + (shape[0] == '0' ? " 100k x 4 REAL" : " 1M x 2 DT,REAL")).c_str(),
                            ours->second, base->second, ratio, pair.second,
                            ratio <= pair.second ? "met" : "missed");
            }
        }
    }

private:
    // Real times by shortened name, in the milliseconds chosen at registration. A later run of the
    // same name replaces the earlier time.
    std::map<std::string, double> m_ms;
};

// Heap held while a sensor XML is read, against what the finished table holds.
void printHeapOfXmlRead()
{
    for (const int shape : {Reals, Times}) {
        const QByteArray &bytes = xmlOf(shape);
        // Taken after xmlOf, so that neither the text nor the source table counts as memory of the
        // read.
        const long long before = HeapWatch::current();
        HeapWatch::resetPeak();
        auto *data = new GraphicData;
        readSensorXml(*data, bytes);
        // Read while the table is still alive, so this is what the result keeps, while the peak
        // also includes what the reader used on the way. A peak of 150 MB over a table of 100 MB
        // gives 1.50x.
        const long long held = HeapWatch::current() - before;
        const long long peak = HeapWatch::peak() - before;
        const double ratio = double(peak) / double(held);
        std::printf("xml read peak heap %-16s %10.1f MB of a %8.1f MB table: %5.2fx (target 2.0x) %s\n",
                    shape == Reals ? "100k x 4 REAL" : "1M x 2 DT,REAL", peak / 1048576.0,
                    held / 1048576.0, ratio, ratio <= 2.0 ? "met" : "missed");
        delete data;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Times of a stream that loses data would mean nothing, so the round trip is checked before
    // any benchmark. This also fills the table and binary caches for both shapes.
    for (const int shape : {Reals, Times}) {
        GraphicData back;
        if (!readGraphicBinary(back, binaryOf(shape)) || back != table(shape)) {
            std::fprintf(stderr, "the binary stream does not read back\n");
            return 1;
        }
    }
    const std::pair<const char *, void (*)(benchmark::State &)> runs[] = {
        {"binary/write", binaryWrite}, {"binary/write_baseline", binaryWriteBaseline},
        {"binary/read", binaryRead},   {"binary/read_baseline", binaryReadBaseline},
        {"xml/write", xmlWrite},       {"xml/write_baseline", xmlWriteBaseline},
        {"xml/read", xmlRead},         {"xml/read_baseline", xmlReadBaseline},
    };
    // The argument becomes the /0 or /1 in the benchmark's name, and MinTime adds the suffix that
    // ReportRuns cuts off. printSummary depends on both.
    for (const auto &run : runs)
        benchmark::RegisterBenchmark(run.first, run.second)->Arg(Reals)->Arg(Times)
            ->Unit(benchmark::kMillisecond)->MinTime(0.5);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    printHeapOfXmlRead();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
