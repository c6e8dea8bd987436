/*
 * Finds a machine's limits by repeating the smallest durable writes in the measured folder and
 * dividing the time by the rounds. The journal settings are asked of a real storage first, because
 * the commit timing then runs with them. Separately, a commit hook on open SQLite connections
 * feeds one process-wide counter: hookCommits() has to run once the connections are open, and
 * resetCommitCount() starts a new count.
 */
#include "benchlimits.h"

#include "sqldocumentsstorage.h"
#include "testtypesconfig.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Atomic because SQLite calls the hook on whichever thread makes the commit.
std::atomic<long long> commits{0};

int countCommit(void *)
{
    ++commits;
    return 0;   // let it commit
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The variant holds the pointer itself, so data() is the address of a sqlite3 pointer and
    // needs one more dereference. Any other handle type gives null, which hookCommits() skips.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.data());
    return nullptr;
}

// Rounds of a 4 KiB overwrite followed by fdatasync, as a storage's small saves do.
double measureFsyncMs(const QString &folder, int rounds)
{
    const QByteArray path = QDir(folder).filePath(QStringLiteral("fsync.probe")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0)
        return 0;
    const QByteArray block(4096, 'f');
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) {
        // Always at offset 0, so only the first round makes the file grow and later ones rewrite
        // the same 4096 bytes.
        if (::pwrite(fd, block.constData(), size_t(block.size()), 0) != block.size()
            || ::fdatasync(fd) != 0)
            break;
    }
    // Nanoseconds to milliseconds per round: 600,000,000 ns over 300 rounds gives 2.0 ms, which
    // fsyncsPerSecond() turns into 500.
    const double ms = double(clock.nsecsElapsed()) / 1e6 / rounds;
    ::close(fd);
    ::unlink(path.constData());
    return ms;
}

// Rounds of one small insert in its own transaction, straight through SQLite's own interface.
double measureCommitMs(const QString &folder, const QString &journalMode, int synchronous,
                       int rounds)
{
    const QByteArray path = QDir(folder).filePath(QStringLiteral("commit.probe.sqlite")).toLocal8Bit();
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        return 0;
    }
    const QByteArray setup = "pragma journal_mode=" + journalMode.toLatin1()
        + "; pragma synchronous=" + QByteArray::number(synchronous)
        + "; create table if not exists t (id integer primary key, title, counter);";
    // Run before the insert is prepared, since preparing needs the table to exist, and before the
    // clock starts, so that setup is not timed.
    sqlite3_exec(db, setup.constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "insert into t (title, counter) values ('document', 1)", -1, &insert,
                       nullptr);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) {
        // A finished statement must be reset before it runs again. With no transaction open, each
        // step commits by itself.
        sqlite3_reset(insert);
        if (sqlite3_step(insert) != SQLITE_DONE)
            break;
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6 / rounds;
    // The statement goes first: sqlite3_close() refuses to close a connection that still has one.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((path + suffix).constData());
    return ms;
}

} // namespace

void storageJournalSettings(QString &journalMode, int &synchronous)
{
    journalMode = QStringLiteral("delete");
    synchronous = 2;
    // Declared before the storage so that it is destroyed after it: the storage goes first, then
    // the types it points to, then the folder with its files.
    QTemporaryDir dir;
    const QStringList before = QSqlDatabase::connectionNames();
    TestTypesConfig types;
    SqlDocumentsStorage storage(&types);
    storage.open(dir.path());
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (before.contains(name))
            continue;
        // The storage's own connection is asked, as the synchronous level belongs to a connection
        // and is not kept in the database file. If a query fails, the value set at the top stays.
        QSqlQuery query(QSqlDatabase::database(name, false));
        if (query.exec(QStringLiteral("pragma journal_mode")) && query.next())
            journalMode = query.value(0).toString().toLower();
        if (query.exec(QStringLiteral("pragma synchronous")) && query.next())
            synchronous = query.value(0).toInt();
        break;
    }
}

MachineLimits measureMachineLimits(const QString &folder)
{
    MachineLimits limits;
    limits.folder = folder;
    QDir().mkpath(folder);
    storageJournalSettings(limits.journalMode, limits.synchronous);
    limits.fsyncMs = measureFsyncMs(folder, 300);
    limits.commitMs = measureCommitMs(folder, limits.journalMode, limits.synchronous, 200);
    return limits;
}

void printMachineLimits(const MachineLimits &limits)
{
    std::printf("\nMachine limits (storage folder, measured in this run)\n");
    std::printf("  fsync of a 4 KiB write: %8.3f ms  = %8.0f fsyncs/s\n", limits.fsyncMs,
                limits.fsyncsPerSecond());
    std::printf("  SQLite commit (%s journal, synchronous %d): %8.3f ms  = %8.0f commits/s\n",
                qPrintable(limits.journalMode), limits.synchronous, limits.commitMs,
                limits.commitsPerSecond());
}

void hookCommits()
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // A connection holds one commit hook, so hooking it again replaces the first and commits
        // are not counted twice.
        if (sqlite3 *db = handleOf(QSqlDatabase::database(name, false)))
            sqlite3_commit_hook(db, countCommit, nullptr);
    }
}

long long commitCount()
{
    return commits.load();
}

void resetCommitCount()
{
    commits = 0;
}
