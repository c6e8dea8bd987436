// Documents storage against raw SQLite doing the same row work, each operation in its own
// transaction (the storage writes through at once), both in the journal mode the storages
// open with. Prints the machine's limits, then a table of the writes with commits per object
// and the ratio to the raw baseline, and the floor of the stored format: the raw commit plus
// the same file work alone (a new content file per added document, a spare file rewritten per
// changed one). Run: bench_documentsstorage
#include "benchlimits.h"
#include "localtimezone.h"
#include "sqldocumentsstorage.h"
#include "testtypesconfig.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// The content given to setObjectData and replaceObject. fileSpareRewrite writes the same bytes in
// encoded form, so that both sides put equal content on the disk.
const QByteArray kiloByte(1024, 'k');
// Measured in main before any benchmark runs: RawDb takes its journal mode and synchronous setting
// from here, and printTable the disk time of a commit.
MachineLimits limits;

struct WriteResult
{
    double usPerObject = 0;
    double commitsPerObject = 0;
};
// timeWrites assigns its entry, so a repeated pass replaces the earlier figures. printTable finds
// the entries by the exact benchmark names, which therefore have to match in both places.
std::map<std::string, std::map<int, WriteResult>> writes;   // by benchmark, then N

// Times one pass of n writes and keeps it for the table.
template <class Pass>
void timeWrites(benchmark::State &state, const char *name, int n, Pass pass)
{
    // The count is reset here and read after the pass, so commits made while a fixture was filled
    // don't count.
    hookCommits();
    resetCommitCount();
    QElapsedTimer clock;
    clock.start();
    pass();
    // Nanoseconds to microseconds: a pass of 1,000 writes in 250 ms is 250,000 us, which is 250 us
    // per object. 2,000 commits in that pass would give 2.00 commits per object.
    const double us = double(clock.nsecsElapsed()) / 1e3;
    WriteResult &r = writes[name][n];
    r.usPerObject = us / n;
    r.commitsPerObject = double(commitCount()) / n;
    state.counters["commits_per_object"] = r.commitsPerObject;
}

// A storage that already holds n documents with nothing but a title, for the benchmarks that
// change or read existing ones. It is built outside timeWrites, so filling it stays out of the
// table.
struct Filled
{
    explicit Filled(int n)
    {
        storage.open(dir.path());
        for (int i = 0; i < n; ++i) {
            BaseDocumentDescr d;
            d.title = QStringLiteral("document %1").arg(i);
            storage.addObject(d);
            // addObject sets the id in the descriptor it is given; the benchmarks reach the
            // documents through this list.
            ids << d.id;
        }
    }
    // The order of the members matters: storage takes the address of types, and dir must outlive
    // storage, whose files lie in it.
    QTemporaryDir dir;
    TestTypesConfig types;
    SqlDocumentsStorage storage{&types};
    QList<qint64> ids;
};

// To be called after the loop, when iterations() is final.
void perObject(benchmark::State &state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    // An inverted rate is time per item: 1,000 objects in 0.25 s are 4,000 a second, inverted
    // 0.00025 s, which the console prints as 250u. The counter itself is in seconds, and the u
    // comes from the printing.
    state.counters["us_per_object"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

// The file work of the two content writes without the storage around it, so that the table
// can tell how much of a write is the file system's: a new file per added document (created
// under a pending name, then renamed into place), and a rewrite that takes a spare, empties
// and fills it, moves the old file aside and renames the new one into place.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    // O_TRUNC makes the same call serve for a new file and for one that is to be refilled.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // On the disk before a row may name it, as the storage does.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size()
                         && ::fdatasync(fd) == 0;
    // close stands first so that the descriptor is released after a failed write too. The result
    // is true only if one write call took all the bytes, the sync succeeded and the close did as
    // well; a short write counts as a failure.
    return ::close(fd) == 0 && written;
}

void storageAdd(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        // Creating the folder and opening the storage is set-up. The table doesn't depend on this
        // pause, since it takes its figures from the clock in timeWrites.
        state.PauseTiming();
        QTemporaryDir dir;
        TestTypesConfig types;
        SqlDocumentsStorage storage(&types);
        storage.open(dir.path());
        state.ResumeTiming();
        timeWrites(state, "storage addObject", n, [&] {
            for (int i = 0; i < n; ++i) {
                BaseDocumentDescr d;
                d.title = QStringLiteral("document %1").arg(i);
                if (!storage.addObject(d))
                    state.SkipWithError("addObject failed");
            }
        });
        // The same number of new files in the same folder right after, where the file system
        // finds the same free inodes as the storage did.
        state.PauseTiming();
        // The file pass below goes through timeWrites as well, which overwrites this counter with
        // its own count. The storage's value is kept here and put back afterwards.
        const benchmark::Counter commits = state.counters["commits_per_object"];
        const QString folder = storage.dataDir();
        const QByteArray empty = TestTypesConfig::encode(QByteArray());
        timeWrites(state, "file new + rename", n, [&] {
            for (int i = 0; i < n; ++i) {
                // The file names are appended to dataDir() as it is, which relies on it ending in
                // a separator. The raw- prefix sets these files apart by name.
                const QString pending = folder + QStringLiteral(".pending-raw-%1.zip").arg(i);
                if (!writeWhole(pending, empty)
                    || ::rename(QFile::encodeName(pending).constData(),
                                QFile::encodeName(folder + QStringLiteral("raw-%1.zip").arg(i))
                                    .constData())
                        != 0)
                    state.SkipWithError("file write failed");
            }
        });
        state.counters["commits_per_object"] = commits;
        state.ResumeTiming();
    }
    perObject(state, n);
}

// Each step reads the descriptor, changes it and writes it back, so the time per object includes
// one read that the raw update has no match for.
void storageSetDescr(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled filled(n);
    for (auto _ : state) {
        timeWrites(state, "storage setObjectDescr", n, [&] {
            for (qint64 id : qAsConst(filled.ids)) {
                BaseDocumentDescr d;
                d.id = id;
                if (!filled.storage.getObjectDescr(d))
                    state.SkipWithError("getObjectDescr failed");
                // Makes the stored title differ from the one before: "document 5" becomes
                // "document 5!".
                d.title += QLatin1Char('!');
                if (!filled.storage.setObjectDescr(d))
                    state.SkipWithError("setObjectDescr failed");
            }
        });
    }
    perObject(state, n);
}

void storageSetData(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled filled(n);
    // Built once outside the pass, so that preparing the content is not part of the time; the
    // documents all get the same 1,024 bytes.
    RawData data(kiloByte);
    for (auto _ : state) {
        timeWrites(state, "storage setObjectData", n, [&] {
            for (qint64 id : qAsConst(filled.ids)) {
                BaseDocumentDescr d;
                // The descriptor carries the id and is otherwise left at its defaults; this
                // benchmark is about the content.
                d.id = id;
                if (!filled.storage.setObjectData(d, &data))
                    state.SkipWithError("setObjectData failed");
            }
        });
    }
    perObject(state, n);
}

// The download's write: descriptor and content together.
void storageReplace(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled filled(n);
    RawData data(kiloByte);
    for (auto _ : state) {
        timeWrites(state, "storage replaceObject", n, [&] {
            for (qint64 id : qAsConst(filled.ids)) {
                BaseDocumentDescr d;
                d.id = id;
                // The descriptor is built from scratch and not read first, so unlike
                // storageSetDescr the pass has no read in it.
                d.title = QStringLiteral("downloaded %1").arg(id);
                d.description = QStringLiteral("from the service");
                if (!filled.storage.replaceObject(d, &data))
                    state.SkipWithError("replaceObject failed");
            }
        });
    }
    perObject(state, n);
}

void storageList(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled filled(n);
    for (auto _ : state) {
        // A new list for each iteration, since the check expects exactly n entries in it.
        QList<BaseDocumentDescr> list;
        filled.storage.getObjects(list);
        if (list.size() != n)
            state.SkipWithError("wrong count");
    }
    perObject(state, n);
}

void storageReadEach(benchmark::State &state)
{
    const int n = int(state.range(0));
    Filled filled(n);
    for (auto _ : state) {
        // One lookup per document, the counterpart of rawSelectEach, where storageList fetches
        // them all in one call.
        for (qint64 id : qAsConst(filled.ids)) {
            BaseDocumentDescr d;
            d.id = id;
            if (!filled.storage.getObjectDescr(d))
                state.SkipWithError("getObjectDescr failed");
        }
    }
    perObject(state, n);
}

// The raw baseline: the same table shape, bound statements, one transaction per statement.
struct RawDb
{
    RawDb()
    {
        // The connection name is fixed, so there may be one RawDb at a time: adding a second under
        // the same name would replace the first one's connection.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(dir.filePath(QStringLiteral("raw.sqlite")));
        db.open();
        // Uses the settings found in limits, so the raw commits pay the same price for the disk. A
        // RawDb made before main has measured them would get empty settings.
        QSqlQuery(db).exec(QStringLiteral("pragma journal_mode=") + limits.journalMode);
        QSqlQuery(db).exec(QStringLiteral("pragma synchronous=%1").arg(limits.synchronous));
        // 24 columns with the id, which is the number the select benchmarks read per row. A column
        // added here has to be added to their loops too.
        QSqlQuery(db).exec(QStringLiteral(
            "create table t (id integer primary key autoincrement, type, parentId, title, "
            "modifiedAt, createdAt, counter, categories, description, keywords, geoPosIsSet, "
            "geoPosX, geoPosY, geoPosZoom, date1, date2, selfDocument, source, access, priority, "
            "moreAttribs, language, realCreatedAt, hashtags)"));
    }
    ~RawDb()
    {
        // The order is needed: Qt wants no QSqlDatabase handle left on a connection when it is
        // removed, so the member is emptied before removeDatabase. The folder goes last, with the
        // members.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    void insert(int i)
    {
        // The statement is prepared anew for each row and no transaction is opened, so SQLite
        // commits each insert on its own.
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "insert into t (type,parentId,title,modifiedAt,createdAt,counter,categories,"
            "description,keywords,geoPosIsSet,geoPosX,geoPosY,geoPosZoom,date1,date2,selfDocument,"
            "source,access,priority,moreAttribs,language,realCreatedAt,hashtags) values (:type,"
            ":parentId,:title,:modifiedAt,:createdAt,:counter,:categories,:description,:keywords,"
            ":geoPosIsSet,:geoPosX,:geoPosY,:geoPosZoom,:date1,:date2,:selfDocument,:source,"
            ":access,:priority,:moreAttribs,:language,:realCreatedAt,:hashtags)"));
        const QDateTime now = QDateTime::currentDateTime();
        // Seven of the 23 placeholders get a value, the ones a document with just a title would
        // need; the rest are left without one.
        q.bindValue(QStringLiteral(":type"), 0);
        q.bindValue(QStringLiteral(":parentId"), -1);
        q.bindValue(QStringLiteral(":title"), QStringLiteral("document %1").arg(i));
        q.bindValue(QStringLiteral(":modifiedAt"), now);
        q.bindValue(QStringLiteral(":createdAt"), now);
        q.bindValue(QStringLiteral(":realCreatedAt"), now);
        q.bindValue(QStringLiteral(":counter"), 0);
        q.exec();
        ids << q.lastInsertId().toLongLong();
    }
    QTemporaryDir dir;
    QSqlDatabase db;
    QList<qint64> ids;
};

void rawInsert(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that it can be destroyed at a chosen moment, with the timing paused,
        // and before the next iteration opens a connection under the same name.
        auto raw = std::make_unique<RawDb>();
        state.ResumeTiming();
        timeWrites(state, "raw insert", n, [&] {
            for (int i = 0; i < n; ++i)
                raw->insert(i);
        });
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
    perObject(state, n);
}

// The baseline of three storage writes in printTable: setObjectDescr, setObjectData and
// replaceObject. The rows are inserted before timeWrites starts, so their commits are not counted.
void rawUpdate(benchmark::State &state)
{
    const int n = int(state.range(0));
    RawDb raw;
    for (int i = 0; i < n; ++i)
        raw.insert(i);
    for (auto _ : state) {
        timeWrites(state, "raw update", n, [&] {
            for (qint64 id : qAsConst(raw.ids)) {
                QSqlQuery q(raw.db);
                q.prepare(QStringLiteral("update t set modifiedAt=:m,counter=:c where id=:id"));
                // Two plain columns change, found by primary key: close to the least a committed
                // update of one row can do.
                q.bindValue(QStringLiteral(":m"), QDateTime::currentDateTime());
                q.bindValue(QStringLiteral(":c"), 1);
                q.bindValue(QStringLiteral(":id"), id);
                q.exec();
            }
        });
    }
    perObject(state, n);
}

void rawSelectAll(benchmark::State &state)
{
    const int n = int(state.range(0));
    RawDb raw;
    for (int i = 0; i < n; ++i)
        raw.insert(i);
    for (auto _ : state) {
        QSqlQuery q(raw.db);
        // Has to be set before exec. Rows already passed are then not kept in memory, which would
        // add work that the comparison isn't about.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from t"));
        int rows = 0;
        while (q.next()) {
            // Fetching each value makes Qt convert it; merely stepping over the rows would leave
            // out most of what a listing has to do.
            for (int c = 0; c < 24; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        if (rows != n)
            state.SkipWithError("wrong count");
    }
    perObject(state, n);
}

void rawSelectEach(benchmark::State &state)
{
    const int n = int(state.range(0));
    RawDb raw;
    for (int i = 0; i < n; ++i)
        raw.insert(i);
    for (auto _ : state) {
        for (qint64 id : qAsConst(raw.ids)) {
            QSqlQuery q(raw.db);
            // Prepared once per id on purpose, like a caller that asks for single documents
            // without keeping a statement.
            q.prepare(QStringLiteral("select * from t where id=:id"));
            q.bindValue(QStringLiteral(":id"), id);
            q.exec();
            q.next();
            for (int c = 0; c < 24; ++c)
                benchmark::DoNotOptimize(q.value(c));
        }
    }
    perObject(state, n);
}

// Rewrites n files by passing one spare along, with n + 1 files throughout, so that no file is
// created or deleted during the pass.
void fileSpareRewrite(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QByteArray empty = TestTypesConfig::encode(QByteArray());
    const QByteArray content = TestTypesConfig::encode(kiloByte);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The byte arrays this returns live until the end of the full expression, so the constData
    // pointers in the chain of calls below stay valid for the whole chain.
    const auto name = [](const QString &path) { return QFile::encodeName(path); };
    for (int i = 0; i < n; ++i)
        writeWhole(folder + QString::number(i) + ".zip", empty);
    const QString firstSpare = folder + QStringLiteral(".spare-0");
    writeWhole(firstSpare, empty);
    for (auto _ : state) {
        timeWrites(state, "file spare rewrite", n, [&] {
            // Works for one pass: it starts from .spare-0 and ends with .spare-n, so a second pass
            // would not find its first spare. The single iteration set by WRITES is needed here.
            QString spare = firstSpare;
            for (int i = 0; i < n; ++i) {
                const QString target = folder + QString::number(i) + ".zip";
                const QString pending = folder + QStringLiteral(".pending-%1-1.zip").arg(i);
                const QString retired = folder + QStringLiteral(".spare-%1").arg(i + 1);
                // For document 0: .spare-0 becomes .pending-0-1.zip, is emptied and filled, 0.zip
                // moves aside to .spare-1, and the pending file becomes 0.zip. Document 1 then
                // takes .spare-1. RENAME_NOREPLACE makes a name that is unexpectedly taken an
                // error instead of silently losing a file, and the first step that fails ends the
                // chain.
                const bool ok = renameat2(AT_FDCWD, name(spare).constData(), AT_FDCWD,
                                          name(pending).constData(), RENAME_NOREPLACE) == 0
                    && ::truncate(name(pending).constData(), 0) == 0
                    && writeWhole(pending, content)
                    && renameat2(AT_FDCWD, name(target).constData(), AT_FDCWD,
                                 name(retired).constData(), RENAME_NOREPLACE) == 0
                    && ::rename(name(pending).constData(), name(target).constData()) == 0;
                if (!ok)
                    state.SkipWithError("file rewrite failed");
                spare = retired;
            }
        });
    }
    perObject(state, n);
}

void printTable()
{
    printMachineLimits(limits);
    std::printf("\n%-24s %7s %12s %13s %12s %10s %14s\n", "write", "N", "us/object",
                "commits/obj", "disk us/obj", "of limit", "vs raw commit");
    // Which raw pass each storage write is compared with. Names missing from this map, the raw and
    // file passes themselves, get an empty ratio column.
    const std::map<std::string, std::string> baseline{{"storage addObject", "raw insert"},
                                                      {"storage setObjectDescr", "raw update"},
                                                      {"storage setObjectData", "raw update"},
                                                      {"storage replaceObject", "raw update"}};
    for (const auto &entry : writes) {
        for (const auto &size : entry.second) {
            const WriteResult &r = size.second;
            // The disk time that this number of commits costs on this machine, in microseconds. If
            // it comes to 80 us of a measured 200 us, the column shows 40%.
            const double disk = limits.diskMsPerObject(r.commitsPerObject) * 1000;
            const auto base = baseline.find(entry.first);
            double ratio = 0;
            if (base != baseline.end()) {
                // operator[] may add an empty entry to the map the outer loop is running over.
                // std::map keeps its iterators and references valid on insertion, and an empty
                // entry prints no rows.
                const auto raw = writes[base->second].find(size.first);
                if (raw != writes[base->second].end() && raw->second.usPerObject > 0)
                    ratio = r.usPerObject / raw->second.usPerObject;
            }
            std::printf("%-24s %7d %12.1f %13.2f %12.1f %9.0f%% %13s\n", entry.first.c_str(),
                        size.first, r.usPerObject, r.commitsPerObject, disk,
                        100.0 * disk / r.usPerObject,
                        ratio > 0 ? qPrintable(QString::number(ratio, 'f', 2) + "x") : "");
        }
    }
    std::printf("\nTargets\n");
    for (const auto &base : baseline) {
        for (const int n : {1000, 10000}) {
            // These lookups add zero results for sizes that did not run, which the checks then
            // leave out. They have to come after the table loop, which divides by usPerObject.
            const WriteResult s = writes[base.first][n];
            const WriteResult raw = writes[base.second][n];
            if (s.usPerObject > 0 && raw.usPerObject > 0)
                std::printf("  %-24s %5d: %.2fx the raw commit (target <= 1.3x)  %s\n",
                            base.first.c_str(), n, s.usPerObject / raw.usPerObject,
                            s.usPerObject / raw.usPerObject <= 1.3 ? "met" : "MISSED");
        }
        // Tells whether the cost of one write grows with the number of documents: 200 us at 1,000
        // and 260 us at 10,000 print 1.30x, where a cost independent of the size would print about
        // 1.00x.
        const WriteResult small = writes[base.first][1000];
        const WriteResult large = writes[base.first][10000];
        if (small.usPerObject > 0 && large.usPerObject > 0)
            std::printf("  %-24s cost per object at 10,000 / at 1,000: %.2fx (target <= 1.5x)  %s\n",
                        base.first.c_str(), large.usPerObject / small.usPerObject,
                        large.usPerObject / small.usPerObject <= 1.5 ? "met" : "MISSED");
    }

    // What the stored format costs at least: the raw commit plus the same file work alone.
    std::printf("\nThe floor of the stored format (one content file per document)\n");
    const struct { const char *write; const char *commit; const char *files; } floors[] = {
        {"storage addObject", "raw insert", "file new + rename"},
        {"storage setObjectData", "raw update", "file spare rewrite"},
        {"storage replaceObject", "raw update", "file spare rewrite"}};
    for (const auto &floor : floors) {
        for (const int n : {1000, 10000}) {
            // With a commit of 60 us and file work of 90 us the floor is 150 us, 2.50x the commit;
            // a storage write of 180 us takes 1.20x that floor. A row is printed only if all three
            // were measured.
            const double storage = writes[floor.write][n].usPerObject;
            const double commit = writes[floor.commit][n].usPerObject;
            const double files = writes[floor.files][n].usPerObject;
            if (storage > 0 && commit > 0 && files > 0)
                std::printf("  %-24s %5d: commit %.1f us + files %.1f us = %.1f us (%.2fx the "
                            "commit); the storage takes %.2fx that floor\n",
                            floor.write, n, commit, files, commit + files,
                            (commit + files) / commit, storage / (commit + files));
        }
    }
}

// Listing: the storage's getObjects of N documents with the fields people fill in (times,
// categories, keywords, a description, a date, extra attributes) against a raw select of the
// same rows from the same database file through a second connection, every column read.
// Best of several interleaved runs each. Measured once as the environment has TZ, once with
// the zone named as the program names it at start.
struct ListingResult
{
    // Milliseconds for one complete listing, the lowest of the runs.
    double storageMs = 0;
    double rawMs = 0;
    double sqliteMs = 0;   // the same select through SQLite's own calls, every column read
};

// The floor under any listing: each column read by SQLite as it is stored, no Qt value made.
double sqliteSelectMs(const QString &dbPath, int n)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, and it has to be closed in that
        // case too.
        sqlite3_close(db);
        return 0;
    }
    sqlite3_stmt *statement = nullptr;
    QElapsedTimer timer;
    // Starts after the open, as the other two listings also use a connection that is open already.
    // Preparing the statement is included.
    timer.start();
    sqlite3_prepare_v2(db, "select * from tblDocuments;", -1, &statement, nullptr);
    int rows = 0;
    // If preparing failed, the statement is null: the loop is skipped, the row count reported
    // below is 0, and finalizing a null statement does nothing.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0, columns = sqlite3_column_count(statement); c < columns; ++c) {
            // Asking for a value in the type it is stored in avoids a conversion by SQLite. Text
            // and blobs both take the default branch, where pointer and length are fetched without
            // copying.
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(statement, c));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(statement, c));
                break;
            case SQLITE_NULL:
                break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_blob(statement, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(statement, c));
                break;
            }
        }
        ++rows;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (rows != n)
        std::printf("listing: the SQLite select gave %d rows, not %d\n", rows, n);
    return ms;
}

ListingResult measureListing(SqlDocumentsStorage &storage, const QString &dbPath, int n)
{
    // Starts far above any real time, so that the first run always replaces the values in
    // std::min.
    ListingResult result{1e9, 1e9, 1e9};
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rawlist"));
    raw.setDatabaseName(dbPath);
    raw.open();
    // The three ways take turns within each run, so that a busy moment of the machine doesn't fall
    // on just one of them.
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        QList<BaseDocumentDescr> list;
        storage.getObjects(list);
        const double storageMs = double(timer.nsecsElapsed()) / 1e6;
        if (list.size() != n)
            std::printf("listing: the storage gave %d rows, not %d\n", int(list.size()), n);
        // Restarted after the row check, so that the check counts for neither side.
        timer.restart();
        {
            // The inner block ends the query before the time is taken, so its clean-up is
            // included, and no query is left on the connection when it is removed below.
            QSqlQuery q(raw);
            q.setForwardOnly(true);
            q.exec(QStringLiteral("select * from tblDocuments;"));
            // Taken from the result instead of a fixed 24, because this reads the storage's own
            // table.
            const int columns = q.record().count();
            int rows = 0;
            while (q.next()) {
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.value(c));
                ++rows;
            }
            if (rows != n)
                std::printf("listing: the raw select gave %d rows, not %d\n", rows, n);
        }
        const double rawMs = double(timer.nsecsElapsed()) / 1e6;
        result.storageMs = std::min(result.storageMs, storageMs);
        result.rawMs = std::min(result.rawMs, rawMs);
        result.sqliteMs = std::min(result.sqliteMs, sqliteSelectMs(dbPath, n));
    }
    raw.close();
    // The handle is emptied before the connection is removed. printListing calls this function
    // twice, and the second call adds the same name again.
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("rawlist"));
    return result;
}

void printListing()
{
    const int n = 10000;
    QTemporaryDir dir;
    TestTypesConfig types;
    SqlDocumentsStorage storage(&types);
    storage.open(dir.path());
    // The first document goes through the storage, so its categories, keywords and extra
    // attributes are encoded the way the storage writes them. The copies below take over those
    // column values unchanged.
    BaseDocumentDescr first;
    first.title = QStringLiteral("A document people wrote");
    first.type = 1;
    first.categories = {3, 7};
    first.keywords = QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
    first.description = QString(80, QLatin1Char('d'));
    first.date1 = QDate(2026, 3, 14);
    first.moreAttribs.insert(QStringLiteral("favorites"), 1);
    if (!storage.addObject(first)) {
        std::printf("listing: can't add a document\n");
        return;
    }
    {
        // The other rows are copies with their own ids and times, written in one transaction.
        QSqlDatabase fill = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        fill.setDatabaseName(dir.filePath(QStringLiteral("db.sqlite")));
        fill.open();
        fill.transaction();
        QSqlQuery q(fill);
        // Copies the row inside the database. The id is left out, so SQLite assigns one, and
        // :createdAt stands for both createdAt and realCreatedAt. The title gets the number
        // appended: copy 5 is "A document people wrote5".
        q.prepare(QStringLiteral(
            "insert into tblDocuments (type,parentId,title,modifiedAt,createdAt,counter,categories,"
            "description,keywords,geoPosIsSet,geoPosX,geoPosY,geoPosZoom,date1,date2,selfDocument,"
            "source,access,priority,moreAttribs,language,realCreatedAt,hashtags) select type,"
            "parentId,title||:n,:modifiedAt,:createdAt,counter,categories,description,keywords,"
            "geoPosIsSet,geoPosX,geoPosY,geoPosZoom,date1,date2,selfDocument,source,access,"
            "priority,moreAttribs,language,:createdAt,hashtags from tblDocuments where id=:id"));
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
        // Starts at 1 because the first document exists already: 9,999 copies make 10,000 rows,
        // the number measureListing checks for.
        for (int i = 1; i < n; ++i) {
            // Spread over two years, so the rows cross both daylight-saving changes.
            q.bindValue(QStringLiteral(":n"), i);
            // A step of 6,257 s is 1 h 44 min 17 s, so the times of day vary as well, and 9,999
            // steps reach about 724 days. modifiedAt is always an hour after createdAt.
            q.bindValue(QStringLiteral(":modifiedAt"), start.addSecs(qint64(i) * 6257 + 3600));
            q.bindValue(QStringLiteral(":createdAt"), start.addSecs(qint64(i) * 6257));
            // Always the first document, never the previous copy, or the numbers would pile up in
            // the titles.
            q.bindValue(QStringLiteral(":id"), first.id);
            q.exec();
        }
        // Until this commit the storage's own connection would not see the copies.
        fill.commit();
        fill.close();
        fill = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    }
    const QString dbPath = dir.filePath(QStringLiteral("db.sqlite"));
    // Read before pinLocalTimeZone gets a chance to change the environment, because the label
    // printed below describes the first measurement.
    const bool tzWasSet = qEnvironmentVariableIsSet("TZ");
    // This order is fixed: nothing here undoes the pinning, so the listing with the original
    // setting has to be measured first.
    const ListingResult before = measureListing(storage, dbPath, n);
    const bool pinned = pinLocalTimeZone();
    const ListingResult after = measureListing(storage, dbPath, n);
    std::printf("\nListing %d documents (best of 7)\n", n);
    std::printf("  %-44s storage %7.2f ms, raw select of the same rows %6.2f ms: %.2fx\n",
                tzWasSet ? "TZ as set in the environment" : "TZ unset (the zone file looked at per time)",
                before.storageMs, before.rawMs, before.storageMs / before.rawMs);
    std::printf("  %-44s storage %7.2f ms, raw select of the same rows %6.2f ms: %.2fx\n",
                pinned ? "zone named at start, as the program does" : "TZ unchanged",
                after.storageMs, after.rawMs, after.storageMs / after.rawMs);
    // The storage reads its rows through SQLite's own calls (no Qt value per column), so it
    // can come in under the raw select through Qt; beside the floor of SQLite alone:
    std::printf("  %-44s %7.2f ms: the storage takes %.2fx that (no target)\n",
                "the same rows through SQLite's own calls", after.sqliteMs,
                after.storageMs / after.sqliteMs);
    // The target is judged on the second measurement, with the zone as the program has it. 26 ms
    // against 20 ms gives 1.30x, the most that is still met.
    const double ratio = after.storageMs / after.rawMs;
    std::printf("  listing 10,000 documents: %.2fx a raw select of the same rows (target <= 1.3x)  %s\n",
                ratio, ratio <= 1.3 ? "met" : "MISSED");
}

} // namespace

// Writes run once per size (each pass changes the storage); reads repeat until the time is
// stable.
#define WRITES ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()
#define READS ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
// The sizes 1000 and 10000 are looked up by value in printTable, so changing them in the macros
// means changing the loops there. The order of the registrations doesn't matter to the table,
// which is printed after all of them have run.
BENCHMARK(storageAdd) WRITES;
BENCHMARK(rawInsert) WRITES;
BENCHMARK(storageSetDescr) WRITES;
BENCHMARK(storageSetData) WRITES;
BENCHMARK(storageReplace) WRITES;
BENCHMARK(rawUpdate) WRITES;
BENCHMARK(fileSpareRewrite) WRITES;
BENCHMARK(storageList) READS;
BENCHMARK(rawSelectAll) READS;
BENCHMARK(storageReadEach) READS;
BENCHMARK(rawSelectEach) READS;

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, which reads it then, so the program runs without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir scratch;
    // Has to precede the benchmarks: RawDb opens its database with the settings found here.
    limits = measureMachineLimits(scratch.filePath(QStringLiteral("limits")));
    benchmark::RunSpecifiedBenchmarks();
    printTable();
    // Comes last because it may change the time zone of the whole process, which would otherwise
    // reach into the benchmarks.
    printListing();
    benchmark::Shutdown();
    return 0;
}
