// The CSV parser on 1 MB and 10 MB of ten columns with quoted fields holding separators and
// doubled quotes, beside a plain one-pass splitter with the same rules. Targets: the cost per
// byte at 10 MB within 1.2x of that at 1 MB, and the parser within 10x of the plain splitter.
// Run: bench_csvparser
#include "qcsvparser.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <unistd.h>
#include <map>
#include <string>

namespace {

constexpr int columns = 10;
constexpr int megabyte = 1024 * 1024;

const QString &sampleText(int megabytes)
{
    static std::map<int, QString> texts;
    QString &text = texts[megabytes];
    if (text.isEmpty()) {
        const QString line = QStringLiteral(
            "2024-05-01 12:00:00,  21.5,\"north, upper\",\"said \"\"ok\"\"\",17,"
            "\"a;b,c\",0.001,  plain text ,\"\",last\n");
        text.reserve(megabytes * megabyte / 2 + line.size());
        // Sized in bytes of UTF-16, the parser's own input.
        while (text.size() * 2 < megabytes * megabyte)
            text += line;
    }
    return text;
}

int rowsOf(const QString &text)
{
    return int(text.count(QLatin1Char('\n'))) + 1;
}

// The same dialect in one pass without states: leading blanks skipped, quotes enclose
// separators and line feeds, doubled quotes stand for one, anything between a closing quote
// and the separator is dropped, a last line without its line feed counts.
QList<QStringList> plainSplit(const QString &text, QChar separator)
{
    QList<QStringList> rows{QStringList()};
    const QChar *c = text.constData();
    const QChar *end = c + text.size();
    QString field;
    while (c < end) {
        while (c < end && (*c == QLatin1Char(' ') || *c == QLatin1Char('\t')))
            ++c;
        if (c == end)
            break;
        field.clear();
        if (*c == QLatin1Char('"')) {
            ++c;
            bool closed = false;
            while (c < end) {
                if (*c == QLatin1Char('"')) {
                    if (c + 1 < end && c[1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        c += 2;
                        continue;
                    }
                    ++c;
                    closed = true;
                    break;
                }
                field += *c++;
            }
            if (!closed)
                return rows;
            while (c < end && *c != separator && *c != QLatin1Char('\n'))
                ++c;
        } else {
            const QChar *start = c;
            while (c < end && *c != separator && *c != QLatin1Char('\n'))
                ++c;
            field = QString(start, int(c - start));
        }
        rows.last().append(field);
        if (c == end || *c == QLatin1Char('\n'))
            rows.append(QStringList());
        if (c < end)
            ++c;
    }
    return rows;
}

void parser(benchmark::State &state)
{
    const QString &text = sampleText(int(state.range(0)));
    const int expected = rowsOf(text);
    QCsvParser csv;
    for (auto _ : state) {
        csv.parse(text, QLatin1Char(','));
        const QList<QStringList> rows = csv.rows();
        if (rows.size() != expected || rows.first().size() != columns) {
            state.SkipWithError("wrong result");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void plain(benchmark::State &state)
{
    const QString &text = sampleText(int(state.range(0)));
    const int expected = rowsOf(text);
    for (auto _ : state) {
        const QList<QStringList> rows = plainSplit(text, QLatin1Char(','));
        if (rows.size() != expected || rows.first().size() != columns) {
            state.SkipWithError("wrong result");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.rfind('/');
            const int mb = std::stoi(name.substr(slash + 1));
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_nsPerByte[name.substr(0, slash)][mb] = seconds * 1e9 / (double(sampleText(mb).size()) * 2);
        }
    }

    void printSummary() const
    {
        const auto ours = m_nsPerByte.find("csv/parser");
        const auto base = m_nsPerByte.find("csv/plain");
        if (ours == m_nsPerByte.end() || base == m_nsPerByte.end())
            return;
        std::printf("\n%-12s %14s %14s %18s\n", "ns per byte", "at 1 MB", "at 10 MB", "10 MB / 1 MB");
        for (const auto &entry : {*ours, *base}) {
            const double growth = entry.second.at(10) / entry.second.at(1);
            std::printf("%-12s %14.3f %14.3f %17.2fx%s\n", entry.first.c_str() + 4, entry.second.at(1),
                        entry.second.at(10), growth, growth <= 1.2 ? "" : "  (over 1.2x)");
        }
        for (const int mb : {1, 10}) {
            const double ratio = ours->second.at(mb) / base->second.at(mb);
            std::printf("parser / plain at %2d MB: %6.2fx %s\n", mb, ratio,
                        ratio <= 10 ? "(within 10x)" : "(over the 10x target)");
        }
    }

private:
    std::map<std::string, std::map<int, double>> m_nsPerByte;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The baseline is only a fair one if it reads the text the same way.
    QCsvParser check;
    check.parse(sampleText(1), QLatin1Char(','));
    if (check.rows() != plainSplit(sampleText(1), QLatin1Char(','))) {
        std::fprintf(stderr, "the plain splitter disagrees with the parser\n");
        return 1;
    }
    benchmark::RegisterBenchmark("csv/parser", parser)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("csv/plain", plain)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
