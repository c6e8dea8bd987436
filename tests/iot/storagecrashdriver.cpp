// Test helper of tst_storagecrash: appends values to one storage (continuous, into the one
// session of a session storage, or into a last-N ring) and prints the number of each value
// whose write was acknowledged.
//   storagecrashdriver <root> <kind> fill <n>         appends n values and ends
//   storagecrashdriver <root> <kind> point <name>     appends until the crash point ends it
//   storagecrashdriver <root> <kind> loop             appends until it is killed
//   storagecrashdriver <root> <kind> fsize <bytes>    appends under a file size limit until a
//                                                     write is refused, then prints "full"
#include "crashpoint.h"
#include "fsstoragesdatabase.h"
#include "sessionstorage.h"
#include "storagecrashkinds.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

namespace {

int fail(const char *text)
{
    std::fprintf(stderr, "storagecrashdriver: %s\n", text);
    return 2;
}

// Straight to the pipe: a kill right after a write must find the line there.
void say(const QByteArray &line)
{
    const QByteArray text = line + '\n';
    if (::write(STDOUT_FILENO, text.constData(), size_t(text.size())) != text.size())
        _exit(3);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return fail("usage: storagecrashdriver <root> <kind> fill <n> | point <name> | loop | fsize <bytes>");
    using namespace StorageCrashKinds;
    const Kind *kind = kindNamed(args.at(2).toUtf8());
    if (!kind)
        return fail("unknown kind");
    const QString mode = args.at(3);
    quint64 limit = ~quint64(0);
    if (mode == QLatin1String("point") && args.size() > 4)
        CrashPoints::stopAt(args.at(4).toUtf8().constData());
    if (mode == QLatin1String("fill") && args.size() > 4)
        limit = args.at(4).toULongLong();
    if (mode == QLatin1String("fsize") && args.size() > 4) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{rlim_t(args.at(4).toULongLong()), rlim_t(args.at(4).toULongLong())};
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
            return fail("can't limit the file size");
    }

    FSStoragesDatabase db;
    if (!db.open(args.at(1)))
        return fail("can't open the root");
    ISensorStorage *storage = db.storage({deviceId(), sensorOf(*kind).name});
    if (storage) {
        if (!storage->open())
            return fail("can't open the storage");
    } else {
        storage = db.createStorage(deviceId(), "crash", kind->storeMode, sensorOf(*kind),
                                   SensorStorageTypes::DONT_TOUCH, kind->storedCount, kind->index);
        if (!storage)
            return fail("can't create the storage");
    }
    if (auto *sessions = dynamic_cast<SessionStorage *>(storage)) {
        // Written and read through the one session, made the first time.
        QList<QUuid> ids;
        QByteArrayList titles;
        QUuid id;
        if (!sessions->listSessions(ids, titles) || ids.size() > 1)
            return fail("can't list the sessions");
        if (ids.isEmpty() ? !sessions->createSession("crash", id) : (id = ids.first()).isNull())
            return fail("can't make the session");
        if (!sessions->startSession(id) || !sessions->setReadSession(id))
            return fail("can't start the session");
    }
    const bool ring = kind->storeMode == SensorStorageTypes::LAST_N_VALUES;
    const auto next = [&]() -> quint64 {
        if (!ring)
            return storage->sampleCount();
        const std::unique_ptr<SensorValue> newest(storage->sampleAt(storage->sampleCount() - 1));
        return newest ? quint64(newest->elementText(0, 0).toDouble()) + 1 : 0;
    };
    for (quint64 written = 0; written < limit; ++written) {
        const quint64 i = next();
        if (ring && i == 0)
            return fail("the newest value does not read");
        const std::unique_ptr<SensorValue> value = valueAt(*kind, i);
        if (!storage->writeSample(value.get())) {
            if (mode != QLatin1String("fsize"))
                return fail("a write failed");
            // Refused again, with nothing left behind.
            if (storage->writeSample(value.get()) || next() != i)
                return fail("a full disk was not refused cleanly");
            say("full " + QByteArray::number(i));
            return 0;
        }
        say("ack " + QByteArray::number(i));
    }
    return 0;
}
