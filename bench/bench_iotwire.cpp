// The IoT wire formats beside plain baselines over the same bytes, in the same run:
// - StreamParser::pushData over 64 MiB of "meas" lines in 4 KiB pieces, plain and with an
//   escape in every field, beside a memchr splitter that cuts the same buffer at "\n" and "|"
//   into the same QByteArray fields (targets: 0.5x of its speed plain, 0.25x escaped);
// - Message::dump of the same kind of messages beside a memcpy-and-separator writer (0.5x);
// - SensorValue::parseMsgArgs and toMessageArgs of 1,000,000 values of dimension 3 (f32, f64,
//   s32, u64) beside strtod/strtoll and snprintf loops over the same texts in the C locale
//   (0.5x each).
// The table at the end gives milliseconds and speed against the baseline. Run: bench_iotwire
#include "message.h"
#include "sensorvalue.h"
#include "streamparser.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int streamBytes = 64 * 1024 * 1024;
constexpr int pieceSize = 4096;
constexpr int valueCount = 1000000;
constexpr int argPool = 65536;   // distinct argument lists, cycled over the values

// The fastest time of each benchmark by its name; timed() fills it and main pairs the entries
// through rows.
std::map<std::string, double> bestMs;

// Runs body once per iteration and keeps the fastest time; body returns a check value that
// must match what the caller expects, so that nothing is optimised away or silently wrong.
void timed(benchmark::State &state, const std::string &name, const std::function<qint64()> &body,
           qint64 expected)
{
    // Registered with three iterations, so the best of three is kept, and one-time work done in
    // the first one, such as building the texts of valueTexts, does not reach the table.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const qint64 check = body();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Compared after the clock has stopped. A wrong count aborts the run, so no speed is
        // reported for a result that differs.
        if (check != expected) {
            std::fprintf(stderr, "%s: check %lld, expected %lld\n", name.c_str(), check, expected);
            std::abort();
        }
        auto it = bestMs.find(name);
        if (it == bestMs.end() || ms < it->second)
            bestMs[name] = ms;
        benchmark::DoNotOptimize(check);
    }
}

// fields counts the title as well as the arguments, as both readers of the stream do.
struct Stream
{
    QByteArray bytes;
    qint64 lines = 0;
    qint64 fields = 0;
};

Stream makeStream(bool escaped)
{
    QRandomGenerator random(66);
    Stream s;
    // The loop ends with the line that crosses streamBytes, so the buffer runs slightly over; the
    // spare 256 bytes hold that last line without a reallocation.
    s.bytes.reserve(streamBytes + 256);
    while (s.bytes.size() < streamBytes) {
        const QByteArray sensor = "sensor" + QByteArray::number(random.bounded(16));
        const QByteArray time = QByteArray::number(1700000000000LL + random.bounded(1000000));
        const QByteArray a = QByteArray::number(random.bounded(200000) / 1000.0, 'g', 17);
        const QByteArray b = QByteArray::number(-random.bounded(100000) / 7.0, 'g', 17);
        const QByteArray c = QByteArray::number(random.bounded(1u << 30));
        // The doubled backslashes put the escapes into the data as text, so a real newline stands
        // only at the end of the line. The escaped bars in the title and in the last field do not
        // separate, which leaves six fields, the same as in the plain line.
        if (escaped)
            s.bytes += "me\\|as|" + sensor + "\\n|" + time + "\\\\|" + a + "\\0|" + b + "\\x41|" + c + "\\|\n";
        else
            s.bytes += "meas|" + sensor + '|' + time + '|' + a + '|' + b + '|' + c + '\n';
        ++s.lines;
        s.fields += 6;
    }
    return s;
}

// The baseline: the same buffer cut at "\n" and "|" into QByteArray fields, no escapes.
qint64 splitWithMemchr(const QByteArray &bytes)
{
    // Builds a Message per line, so that it pays for the same field copies and list appends as a
    // parser would. Empty fields count: "a||b" is three.
    qint64 fields = 0;
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    while (p < end) {
        const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        // A tail without a newline is no line and is not counted.
        if (!lineEnd)
            break;
        Message m;
        bool first = true;
        while (true) {
            // The search stops at the line's end; finding no bar means that this is the last
            // field.
            const char *bar = static_cast<const char *>(std::memchr(p, '|', size_t(lineEnd - p)));
            const char *fieldEnd = bar ? bar : lineEnd;
            QByteArray field(p, int(fieldEnd - p));
            if (first)
                m.title = field;
            else
                m.args.append(field);
            first = false;
            ++fields;
            if (!bar)
                break;
            p = bar + 1;
        }
        benchmark::DoNotOptimize(m);
        p = lineEnd + 1;
    }
    return fields;
}

qint64 parseInPieces(const QByteArray &bytes)
{
    // The slot is called directly within pushData, so fields is complete when the loop ends.
    StreamParser parser;
    qint64 fields = 0;
    QObject::connect(&parser, &StreamParser::newMessage,
                     [&fields](const Message &m) { fields += 1 + m.args.size(); });
    // Pieces are cut without regard to line ends, so the parser has to carry an unfinished line
    // over to the next call. fromRawData copies nothing, which keeps the cutting itself cheap, but
    // the buffer must outlive the call.
    for (int at = 0; at < bytes.size(); at += pieceSize)
        parser.pushData(QByteArray::fromRawData(bytes.constData() + at, qMin(pieceSize, bytes.size() - at)));
    return fields;
}

// Each stream is built on its first use and then shared by both sides of a pair, so they read
// identical bytes.
const Stream &plainStream() { static const Stream s = makeStream(false); return s; }
const Stream &escapedStream() { static const Stream s = makeStream(true); return s; }

// Messages of the plain stream, a pool cycled until 64 MiB of lines are written.
const QList<Message> &messagePool()
{
    static const QList<Message> pool = [] {
        QList<Message> messages;
        StreamParser parser;
        QObject::connect(&parser, &StreamParser::newMessage, [&messages](const Message &m) {
            // Keeps at most 65,536 messages; the rest of the 8 MiB is parsed but dropped.
            if (messages.size() < 65536)
                messages.append(m);
        });
        parser.pushData(plainStream().bytes.left(8 * 1024 * 1024));
        return messages;
    }();
    return pool;
}

qint64 writeWithMemcpy(const Message &m)
{
    // One extra byte per field: a bar before each argument and the newline at the end. A title of
    // 4 bytes with arguments of 7 and 13 gives 5 + 8 + 14 = 27, so the uninitialized buffer is
    // filled exactly.
    int size = m.title.size() + 1;
    for (const QByteArray &arg : m.args)
        size += arg.size() + 1;
    QByteArray out(size, Qt::Uninitialized);
    char *p = out.data();
    std::memcpy(p, m.title.constData(), size_t(m.title.size()));
    p += m.title.size();
    for (const QByteArray &arg : m.args) {
        *p++ = '|';
        std::memcpy(p, arg.constData(), size_t(arg.size()));
        p += arg.size();
    }
    *p = '\n';
    return out.size();
}

// Both writers go through the pool in the same order until 64 MiB are reached. The totals agree
// only if dump() gives the same lengths as the plain writer, which holds for messages that need no
// escapes.
qint64 dumpAll(bool baseline)
{
    const QList<Message> &pool = messagePool();
    qint64 written = 0;
    for (int i = 0; written < streamBytes; ++i) {
        const Message &m = pool.at(i % pool.size());
        written += baseline ? writeWithMemcpy(m) : m.dump().size();
    }
    return written;
}

// --- values ---

struct ValueTexts
{
    SensorDef::Type type;
    std::vector<QByteArrayList> args;
};

const ValueTexts &valueTexts(SensorDef::NumType numType)
{
    static std::map<int, ValueTexts> all;
    // References into a std::map stay valid when other types are added, so callers may keep the
    // result. An entry without arguments has not been built yet.
    ValueTexts &texts = all[numType];
    if (!texts.args.empty())
        return texts;
    texts.type.numType = numType;
    texts.type.dim = 3;
    // Seeded by the type, so a type gets the same texts in every run.
    QRandomGenerator random(numType);
    char buffer[40];
    for (int i = 0; i < argPool; ++i) {
        QByteArrayList args;
        for (int d = 0; d < 3; ++d) {
            switch (numType) {
            case SensorDef::F32:
                // Rounded to float before printing, so the text names a value that f32 can hold
                // exactly.
                std::snprintf(buffer, sizeof buffer, "%.17g", double(float(random.generateDouble() * 2000 - 1000)));
                break;
            case SensorDef::F64:
                std::snprintf(buffer, sizeof buffer, "%.17g", random.generateDouble() * 2e6 - 1e6);
                break;
            case SensorDef::S32:
                std::snprintf(buffer, sizeof buffer, "%d", qint32(random.generate()));
                break;
            default:
                std::snprintf(buffer, sizeof buffer, "%llu", (unsigned long long)random.generate64());
            }
            args.append(QByteArray(buffer));
        }
        texts.args.push_back(args);
    }
    return texts;
}

bool isFloat(SensorDef::NumType t) { return t == SensorDef::F32 || t == SensorDef::F64; }

// Returns how many argument lists were read in full, which must be all 1,000,000. The 65,536 lists
// are passed over about 15 times, and one SensorValue is reused throughout, so creating values is
// not measured.
qint64 parseValues(SensorDef::NumType numType, bool baseline)
{
    const ValueTexts &texts = valueTexts(numType);
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(texts.type));
    qint64 ok = 0;
    double sink = 0;
    for (int i = 0; i < valueCount; ++i) {
        const QByteArrayList &args = texts.args[size_t(i % argPool)];
        if (!baseline) {
            ok += value->parseMsgArgs(args) ? 1 : 0;
            continue;
        }
        bool all = true;
        for (const QByteArray &arg : args) {
            char *end = nullptr;
            if (isFloat(numType))
                sink += std::strtod(arg.constData(), &end);
            else if (numType == SensorDef::S32)
                sink += double(std::strtoll(arg.constData(), &end, 10));
            else
                sink += double(std::strtoull(arg.constData(), &end, 10));
            // The number must reach the end of its text; characters left over would make the list
            // count as failed.
            all = all && *end == '\0';
        }
        ok += all ? 1 : 0;
    }
    benchmark::DoNotOptimize(sink);
    return ok;
}

qint64 writeValues(SensorDef::NumType numType, bool baseline)
{
    const ValueTexts &texts = valueTexts(numType);
    // A pool of parsed values, so that both writers write the same numbers.
    std::vector<std::unique_ptr<SensorValue>> values;
    std::vector<double> doubles;
    std::vector<qint64> signedInts;
    std::vector<quint64> unsignedInts;
    // Must not exceed argPool, since the first 4,096 lists are used. This setup runs inside the
    // timed body, on both sides alike.
    for (int i = 0; i < 4096; ++i) {
        values.emplace_back(SensorValue::createSensorValue(texts.type));
        values.back()->parseMsgArgs(texts.args[size_t(i)]);
        // The three arrays are filled for any type, but the loop below reads only the one that
        // fits: an unsigned text too large for strtoll is clamped in signedInts, which the u64
        // case does not use.
        for (int d = 0; d < 3; ++d) {
            doubles.push_back(values.back()->elementToDouble(d, 0));
            signedInts.push_back(std::strtoll(texts.args[size_t(i)].at(d).constData(), nullptr, 10));
            unsignedInts.push_back(std::strtoull(texts.args[size_t(i)].at(d).constData(), nullptr, 10));
        }
    }
    qint64 bytes = 0;
    char buffer[40];
    for (int i = 0; i < valueCount; ++i) {
        const int at = i % 4096;
        if (!baseline) {
            const QByteArrayList args = values[size_t(at)]->toMessageArgs();
            // The sum counts arguments, three per value, so that it matches the 3,000,000 expected
            // by main; the length of the texts is not checked.
            bytes += args.size();
            continue;
        }
        QByteArrayList args;
        args.reserve(3);
        for (int d = 0; d < 3; ++d) {
            // Three numbers per value lie side by side: value 1, element 2 is entry 5.
            const size_t k = size_t(at) * 3 + size_t(d);
            int n;
            if (isFloat(numType))
                n = std::snprintf(buffer, sizeof buffer, "%.17g", doubles[k]);
            else if (numType == SensorDef::S32)
                n = std::snprintf(buffer, sizeof buffer, "%lld", (long long)signedInts[k]);
            else
                n = std::snprintf(buffer, sizeof buffer, "%llu", (unsigned long long)unsignedInts[k]);
            args.append(QByteArray(buffer, n));
        }
        bytes += args.size();
    }
    return bytes;
}

const char *typeName(SensorDef::NumType t)
{
    return t == SensorDef::F32 ? "f32" : t == SensorDef::F64 ? "f64" : t == SensorDef::S32 ? "s32" : "u64";
}

// The two names are also the keys into bestMs, so they must equal the names the benchmarks are
// registered under.
struct Row
{
    std::string ours, baseline;
    double target;
};
std::vector<Row> rows;

void registerPair(const std::string &ours, const std::string &baseline, double target,
                  const std::function<qint64()> &oursBody, const std::function<qint64()> &baseBody,
                  const std::function<qint64()> &expected)
{
    rows.push_back({ours, baseline, target});
    // The lambdas run long after registerPair has returned, so they capture the names and
    // functions by copy. The baseline is registered first and therefore runs before its
    // counterpart.
    benchmark::RegisterBenchmark(baseline.c_str(), [=](benchmark::State &state) {
        timed(state, baseline, baseBody, expected());
    })->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(ours.c_str(), [=](benchmark::State &state) {
        timed(state, ours, oursBody, expected());
    })->Iterations(3)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    // strtod and snprintf follow the locale's decimal point; with a comma there, the baseline
    // would stop at the dot in the texts.
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    registerPair("pushData_plain", "memchr_split_plain", 0.5,
                 [] { return parseInPieces(plainStream().bytes); },
                 [] { return splitWithMemchr(plainStream().bytes); },
                 [] { return plainStream().fields; });
    // The baseline splits the escaped buffer at its raw separators only: the fields differ
    // in count, so the baseline checks its own count.
    const qint64 escapedSplit = splitWithMemchr(escapedStream().bytes);
    registerPair("pushData_escaped", "memchr_split_escaped", 0.25,
                 [] { return parseInPieces(escapedStream().bytes); },
                 [escapedSplit] { return splitWithMemchr(escapedStream().bytes) - escapedSplit + escapedStream().fields; },
                 [] { return escapedStream().fields; });
    // Sets the byte count both writers must reach, and builds the plain stream and the message
    // pool outside the timed runs.
    const qint64 dumped = dumpAll(true);
    registerPair("Message_dump", "memcpy_writer", 0.5, [] { return dumpAll(false); },
                 [] { return dumpAll(true); }, [dumped] { return dumped; });
    for (SensorDef::NumType t : {SensorDef::F32, SensorDef::F64, SensorDef::S32, SensorDef::U64}) {
        const std::string name = typeName(t);
        registerPair("parseMsgArgs_" + name, (isFloat(t) ? "strtod_" : "strtoll_") + name, 0.5,
                     [t] { return parseValues(t, false); }, [t] { return parseValues(t, true); },
                     [] { return qint64(valueCount); });
        registerPair("toMessageArgs_" + name, "snprintf_" + name, 0.5,
                     [t] { return writeValues(t, false); }, [t] { return writeValues(t, true); },
                     [] { return qint64(valueCount) * 3; });
    }
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-22s %10s %-22s %10s %8s %8s\n", "ours", "ms", "baseline", "ms", "speed", "target");
    bool allMet = true;
    for (const Row &row : rows) {
        // A benchmark filter may leave out one half of a pair; without both times there is no
        // speed to compute, and the pair does not affect the verdict.
        if (!bestMs.count(row.ours) || !bestMs.count(row.baseline))
            continue;
        const double ours = bestMs[row.ours];
        const double base = bestMs[row.baseline];
        const double speed = ours > 0 ? base / ours : 0;
        const bool met = speed >= row.target;
        allMet = allMet && met;
        std::printf("%-22s %10.1f %-22s %10.1f %7.2fx %7.2fx %s\n", row.ours.c_str(), ours,
                    row.baseline.c_str(), base, speed, row.target, met ? "met" : "MISSED");
    }
    std::printf("%s\n", allMet ? "all targets met" : "some targets missed");
    return 0;
}
