// The threaded file copy against cp on one disk: a file (1 GiB unless LH_COPY_MIB says
// otherwise) in a folder on a disk (LH_BENCH_DIR, else the current folder; not a tmpfs),
// copied by FileOperations and by "cp" followed by "sync" of the copy, since the copy flushes
// its data before it takes the target's name. The two alternate, five times each; the table
// gives every run and the minimum of each side with their ratio against the target.
// Run: bench_filecopy
#include "fileoperations.h"
#include "testhome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int rounds = 5;
constexpr long tmpfsMagic = 0x01021994;

bool makeSource(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(4 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < chunk.size(); ++i)
        chunk[i] = char((i * 131 + i / 977) & 0xff);
    for (qint64 written = 0; written < size; written += chunk.size()) {
        chunk[0] = char(written >> 22);
        if (file.write(chunk.constData(), std::min<qint64>(chunk.size(), size - written)) <= 0)
            return false;
    }
    return file.flush() && ::fsync(file.handle()) == 0;
}

double copyMs(const QString &from, const QString &to, bool &ok)
{
    FileOperations operations;
    bool result = false;
    QObject::connect(&operations, &FileOperations::done, [&result](bool done) { result = done; });
    QElapsedTimer timer;
    timer.start();
    operations.copyFilePrivate(from, to);
    const double ms = timer.nsecsElapsed() / 1e6;
    ok = ok && result;
    return ms;
}

double cpMs(const QString &from, const QString &to, bool &ok)
{
    QElapsedTimer timer;
    timer.start();
    const int cp = QProcess::execute(QStringLiteral("cp"), {from, to});
    const int sync = QProcess::execute(QStringLiteral("sync"), {to});
    const double ms = timer.nsecsElapsed() / 1e6;
    ok = ok && cp == 0 && sync == 0;
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    TestHome home;
    QCoreApplication app(argc, argv);
    const QString base = qEnvironmentVariableIsEmpty("LH_BENCH_DIR")
                             ? QDir::currentPath()
                             : qEnvironmentVariable("LH_BENCH_DIR");
    const qint64 mib = qEnvironmentVariableIsEmpty("LH_COPY_MIB")
                           ? 1024
                           : qEnvironmentVariable("LH_COPY_MIB").toLongLong();
    QTemporaryDir dir(base + QStringLiteral("/bench_filecopy-XXXXXX"));
    struct statfs fs;
    if (!dir.isValid() || ::statfs(QFile::encodeName(dir.path()).constData(), &fs) != 0) {
        std::fprintf(stderr, "can't use %s\n", qPrintable(base));
        return 1;
    }
    if (long(fs.f_type) == tmpfsMagic)
        std::fprintf(stderr, "note: %s is a tmpfs, not a disk\n", qPrintable(base));
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString target = dir.filePath(QStringLiteral("target.bin"));
    if (!makeSource(source, mib * 1024 * 1024)) {
        std::fprintf(stderr, "can't write the %lld MiB source\n", static_cast<long long>(mib));
        return 1;
    }
    std::vector<double> ours, theirs;
    bool ok = true;
    std::printf("%-8s %14s %14s\n", "round", "copy ms", "cp+sync ms");
    for (int round = 1; round <= rounds && ok; ++round) {
        QFile::remove(target);
        ours.push_back(copyMs(source, target, ok));
        QFile::remove(target);
        theirs.push_back(cpMs(source, target, ok));
        std::printf("%-8d %14.1f %14.1f\n", round, ours.back(), theirs.back());
    }
    if (!ok) {
        std::fprintf(stderr, "a copy failed\n");
        return 1;
    }
    const double best = *std::min_element(ours.begin(), ours.end());
    const double baseline = *std::min_element(theirs.begin(), theirs.end());
    const double ratio = best / baseline;
    std::printf("\n%lld MiB, minimum of %d: copy %.1f ms, cp+sync %.1f ms, ratio %.2fx "
                "(target <= 1.10x): %s\n",
                static_cast<long long>(mib), rounds, best, baseline, ratio,
                ratio <= 1.1 ? "met" : "MISSED");
    return 0;
}
