/*
 * Checks one kind of objects storage through its interface, with whatever is particular to a
 * back-end supplied as functions in Backend. A test calls addRows() in its data function and
 * passes the fetched "check" value to run(), which looks the name up in checks() and calls the
 * matching method on a new temporary folder. A check opens its own storage there, usually through
 * openStorage(), fills it with add() and compares what comes back by sameStored() and the counter.
 * The Qt Test macros return from the method they stand in, so a failed check ends there and the
 * row is recorded as failed.
 */
#pragma once

#include "basedata.h"
#include "iobjectsstorage.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// Behaviour every local objects storage shares, written once against one kind's interface
// (ICategoriesStorage, IFilesStorage, ...) and run for each back-end of it. A back-end's test
// says how to open its storage and what a sample object of the kind looks like, runs the
// checks from a data table (addRows / run), and adds its kind-specific tests beside.
template <class Interface>
class ObjectsStorageSuite
{
public:
    using Descr = typename Interface::Descr;

    // All four functions must be set. The checks call each of them without testing it first, and
    // calling an empty std::function throws std::bad_function_call.
    struct Backend
    {
        // A storage opened on the folder; an empty folder gives a closed storage.
        std::function<std::unique_ptr<Interface>(const QString &folder)> open;
        // A descriptor ready to add with every field the storage keeps set; n tells them apart.
        std::function<Descr(int n)> sample;
        // Changes every field the storage keeps, the title included.
        std::function<void(Descr &descr)> change;
        // A content object for setObjectData.
        std::function<std::unique_ptr<BaseData>()> makeData;
    };

    explicit ObjectsStorageSuite(Backend backend) : m_backend(std::move(backend)) {}

    // One row per shared check, in a column "check".
    static void addRows()
    {
        // The test function must fetch its value under this same column name and type.
        QTest::addColumn<QString>("check");
        // The name serves as both row tag and value, so a failure report names the check and run()
        // can find it again.
        for (const auto &check : checks())
            QTest::newRow(check.first) << QString::fromLatin1(check.first);
    }

    // The temporary folder lives until the check has returned. A check's storage is a local of
    // that check and is closed by then, so the files are deleted after their user is gone.
    void run(const QString &name)
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The storage folder is a path inside the temporary one and is not created here, so
        // opening has to cope with a folder that does not exist yet. The space in its name also
        // puts such paths to the test.
        m_folder = dir.filePath(QStringLiteral("Storage folder"));
        for (const auto &check : checks()) {
            if (name == QLatin1String(check.first))
                return (this->*check.second)();
        }
        // Reached when no entry has this name. Failing here keeps a mistyped or renamed check from
        // passing without having run.
        QFAIL(qPrintable(QStringLiteral("no check ") + name));
    }

private:
    using Check = void (ObjectsStorageSuite::*)();

    // The one list behind both addRows() and run(): a new check needs a method and an entry here,
    // and then runs for the back-ends that use the table. Names must be unique, since run() stops
    // at the first match.
    static QVector<QPair<const char *, Check>> checks()
    {
        return {
            {"closed storage refuses everything", &ObjectsStorageSuite::closedStorageRefusesEverything},
            {"added object reads back", &ObjectsStorageSuite::addedObjectReadsBack},
            {"objects are listed", &ObjectsStorageSuite::objectsAreListed},
            {"changed descriptor raises the counter", &ObjectsStorageSuite::changedDescrRaisesCounter},
            {"missing object is reported", &ObjectsStorageSuite::missingObjectIsReported},
            {"data change raises the counter", &ObjectsStorageSuite::dataChangeRaisesCounter},
            {"deleted object is gone", &ObjectsStorageSuite::deletedObjectIsGone},
            {"generic queries filter", &ObjectsStorageSuite::genericQueriesFilter},
            {"objects survive reopening", &ObjectsStorageSuite::objectsSurviveReopening},
        };
    }

    // Everything a storage keeps apart from the times, which each back-end sets its own way.
    static bool sameStored(const Descr &a, const Descr &b)
    {
        // The id, parent and extra attributes are compared here in addition to what
        // equalsContent() covers. The checks that read an object back compare its counter
        // separately.
        return a.id == b.id && a.parentId == b.parentId && a.equalsContent(b)
            && a.moreAttribs == b.moreAttribs;
    }

    // Describes a descriptor in failure messages. Of the extra attributes just the names are
    // shown, so two texts can look alike although a value differs.
    static QString text(const Descr &d)
    {
        return QStringLiteral("id %1 parent %2 type %3 title '%4' counter %5 attributes %6")
            .arg(d.id).arg(d.parentId).arg(d.type).arg(d.title).arg(d.counter)
            .arg(d.moreAttribs.keys().join(QLatin1Char(',')));
    }

    // Gives a new storage on the folder that run() has set, so a second call within one check sees
    // what the first storage wrote. The caller owns the result.
    std::unique_ptr<Interface> openStorage() { return m_backend.open(m_folder); }

    // The parent and type from the sample are overwritten, so without arguments the object is a
    // root of type 0 whatever the sample says. The returned descriptor has the id and counter set
    // by addObject(). A failure is just logged and shows up in the caller's checks.
    Descr add(Interface &storage, int n, qint64 parentId = -1, qint64 type = 0)
    {
        Descr d = m_backend.sample(n);
        d.parentId = parentId;
        d.type = type;
        if (!storage.addObject(d))
            qWarning() << "addObject:" << storage.lastError();
        return d;
    }

    // A closed storage must refuse reads as well as writes, with the same error text for each
    // operation. The operations are kept as named functions, so one loop checks both the result
    // and the text.
    void closedStorageRefusesEverything()
    {
        auto storage = m_backend.open(QString());
        const QString expected = QStringLiteral("database not initialized");
        Descr d = m_backend.sample(1);
        QList<Descr> list;
        QList<qint64> ids;
        QMap<qint64, Descr> map;
        bool exists = false;
        const auto data = m_backend.makeData();
        // The functions capture by reference and run later, in list order. Those taking a
        // descriptor set d.id to 1 first, so the refusal comes from the closed storage and not
        // from a descriptor without an id.
        const QVector<QPair<const char *, std::function<bool()>>> refused = {
            {"getObjects", [&] { return storage->getObjects(list); }},
            {"getObjectsIds", [&] { return storage->getObjectsIds(ids); }},
            {"getObjectsMap", [&] { return storage->getObjectsMap(map); }},
            {"getRootObjects", [&] { return storage->getRootObjects(list); }},
            {"getChildren", [&] { return storage->getChildren(1, list); }},
            {"getObjectsByType", [&] { return storage->getObjectsByType(list, 0); }},
            {"addObject", [&] { return storage->addObject(d); }},
            {"deleteObject", [&] { return storage->deleteObject(1); }},
            {"getObjectDescr", [&] { d.id = 1; return storage->getObjectDescr(d); }},
            {"setObjectDescr", [&] { d.id = 1; return storage->setObjectDescr(d); }},
            {"setObjectData", [&] { d.id = 1; return storage->setObjectData(d, data.get()); }},
            {"getObjectData", [&] { d.id = 1; return storage->getObjectData(d, data.get()); }},
            {"hasObject", [&] { return storage->hasObject(1, exists); }},
        };
        for (const auto &operation : refused) {
            // The operation's name is the failure message, as the line number would be the same
            // for all of them.
            QVERIFY2(!operation.second(), operation.first);
            QCOMPARE(storage->lastError(), expected);
        }
    }

    // Adding must fill in the caller's descriptor, announce the object with the same contents in
    // objectCreated and store it so that the id alone is enough to read it back. Creation and
    // modification times start out equal.
    void addedObjectReadsBack()
    {
        auto storage = openStorage();
        QList<Descr> created;
        QObject::connect(storage.get(), &Interface::objectCreated,
                         [&created](const Descr &d) { created << d; });
        Descr added = m_backend.sample(1);
        // Taken before the add and moved back by one millisecond, as slack for the comparison with
        // createdAt below.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        QVERIFY2(storage->addObject(added), qPrintable(storage->lastError()));
        QVERIFY(!added.isNull());
        QCOMPARE(added.createdAt, added.modifiedAt);
        QVERIFY(added.createdAt >= before);
        QCOMPARE(created.size(), 1);
        QVERIFY2(sameStored(created.first(), added), qPrintable(text(created.first())));

        Descr read;
        read.id = added.id;
        QVERIFY2(storage->getObjectDescr(read), qPrintable(storage->lastError()));
        QVERIFY2(sameStored(read, added), qPrintable(text(read) + " / " + text(added)));
        QCOMPARE(read.counter, added.counter);
        // The read times are checked for validity alone, since back-ends may keep them in their
        // own way.
        QVERIFY(read.createdAt.isValid() && read.modifiedAt.isValid());

        Descr second = m_backend.sample(2);
        QVERIFY(storage->addObject(second));
        QVERIFY(second.id != added.id);
    }

    // Adds three objects and asks for them as a list, as ids, as a map and one by one through
    // hasObject(). The answers must name the same ids. They are compared as sets, so no order is
    // required, and the titles show that each map key belongs to its own object.
    void objectsAreListed()
    {
        auto storage = openStorage();
        QSet<qint64> added;
        for (int n = 1; n <= 3; ++n)
            added << add(*storage, n).id;
        QList<Descr> list;
        QVERIFY(storage->getObjects(list));
        QSet<qint64> listed;
        for (const Descr &d : qAsConst(list))
            listed << d.id;
        QCOMPARE(listed, added);
        QList<qint64> ids;
        QVERIFY(storage->getObjectsIds(ids));
        QCOMPARE(QSet<qint64>(ids.begin(), ids.end()), added);
        QMap<qint64, Descr> map;
        QVERIFY(storage->getObjectsMap(map));
        QCOMPARE(QSet<qint64>(map.keyBegin(), map.keyEnd()), added);
        for (const Descr &d : qAsConst(list))
            QCOMPARE(map.value(d.id).title, d.title);
        bool exists = false;
        for (qint64 id : qAsConst(added)) {
            QVERIFY(storage->hasObject(id, exists));
            QVERIFY(exists);
        }
    }

    // The raised counter must appear in the caller's descriptor, in the signal and in the stored
    // object. With a counter of 0 after adding, the first write gives 1 and the second gives 2.
    void changedDescrRaisesCounter()
    {
        auto storage = openStorage();
        Descr d = add(*storage, 1);
        const quint64 counter = d.counter;
        QList<Descr> changed;
        QObject::connect(storage.get(), &Interface::objectDescrChanged,
                         [&changed](const Descr &c) { changed << c; });
        m_backend.change(d);
        QVERIFY2(storage->setObjectDescr(d), qPrintable(storage->lastError()));
        QCOMPARE(d.counter, counter + 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().counter, counter + 1);

        Descr read;
        read.id = d.id;
        QVERIFY(storage->getObjectDescr(read));
        QVERIFY2(sameStored(read, d), qPrintable(text(read) + " / " + text(d)));
        QCOMPARE(read.counter, counter + 1);
        // Writes back what was just read, with nothing changed. The counter still rises, because
        // it counts writes and not differences.
        QVERIFY(storage->setObjectDescr(read));
        QCOMPARE(read.counter, counter + 2);
    }

    // Reading or writing a missing object must fail with an error, emit none of the three signals
    // and create nothing. The object added first shows that the storage works and must be the one
    // left at the end.
    void missingObjectIsReported()
    {
        auto storage = openStorage();
        const Descr present = add(*storage, 1);
        int emitted = 0;
        // Connected after the first object was added, so its objectCreated signal is not counted.
        QObject::connect(storage.get(), &Interface::objectDescrChanged, [&emitted] { ++emitted; });
        QObject::connect(storage.get(), &Interface::objectDataChanged, [&emitted] { ++emitted; });
        QObject::connect(storage.get(), &Interface::objectCreated, [&emitted] { ++emitted; });

        // Tries an id that no object gets and one well past the single existing object. The cast
        // gives both values the same type, which the loop needs to deduce the type of the braced
        // list.
        for (qint64 id : {qint64(-1), present.id + 1000}) {
            Descr missing = m_backend.sample(2);
            missing.id = id;
            QVERIFY(!storage->getObjectDescr(missing));
            QVERIFY(!storage->lastError().isEmpty());
            QVERIFY(!storage->setObjectDescr(missing));
            QVERIFY(!storage->lastError().isEmpty());
            const auto data = m_backend.makeData();
            QVERIFY(!storage->setObjectData(missing, data.get()));
        }
        // Starts as true, so the check passes just when hasObject() really writes false.
        bool exists = true;
        QVERIFY(storage->hasObject(present.id + 1000, exists));
        QVERIFY(!exists);
        QCOMPARE(emitted, 0);
        QList<qint64> ids;
        QVERIFY(storage->getObjectsIds(ids));
        QCOMPARE(ids, QList<qint64>{present.id});
    }

    // One data write emits two signals, the descriptor's before the data's, so a listener has the
    // new counter before it hears of the new data. The counter still rises by one and not by two.
    void dataChangeRaisesCounter()
    {
        auto storage = openStorage();
        Descr d = add(*storage, 1);
        const quint64 counter = d.counter;
        QStringList order;
        QObject::connect(storage.get(), &Interface::objectDescrChanged,
                         [&order](const Descr &) { order << QStringLiteral("descr"); });
        QObject::connect(storage.get(), &Interface::objectDataChanged,
                         [&order](const Descr &) { order << QStringLiteral("data"); });
        const auto data = m_backend.makeData();
        QVERIFY2(storage->setObjectData(d, data.get()), qPrintable(storage->lastError()));
        QCOMPARE(order, (QStringList{"descr", "data"}));
        QCOMPARE(d.counter, counter + 1);
        Descr read;
        read.id = d.id;
        QVERIFY(storage->getObjectDescr(read));
        QCOMPARE(read.counter, counter + 1);
    }

    // Two unrelated objects are added and one is deleted. The signal must carry its id, once, and
    // lookups by hasObject() and getObjectDescr() must no longer find it, while the other object
    // stays.
    void deletedObjectIsGone()
    {
        auto storage = openStorage();
        const Descr gone = add(*storage, 1);
        const Descr kept = add(*storage, 2);
        QList<qint64> deleted;
        QObject::connect(storage.get(), &Interface::objectDeleted,
                         [&deleted](qint64 id) { deleted << id; });
        QVERIFY2(storage->deleteObject(gone.id), qPrintable(storage->lastError()));
        QCOMPARE(deleted, QList<qint64>{gone.id});
        bool exists = true;
        QVERIFY(storage->hasObject(gone.id, exists));
        QVERIFY(!exists);
        Descr read;
        read.id = gone.id;
        QVERIFY(!storage->getObjectDescr(read));
        QList<qint64> ids;
        QVERIFY(storage->getObjectsIds(ids));
        QCOMPARE(ids, QList<qint64>{kept.id});
    }

    // One root of type 0 has two children, one of type 2 and one of type 0. That tells filtering
    // by parent from filtering by type: the root's children are {typed, plain}, while type 0 gives
    // {root, plain}.
    void genericQueriesFilter()
    {
        auto storage = openStorage();
        const Descr root = add(*storage, 1, -1, 0);
        const Descr typed = add(*storage, 2, root.id, 2);
        const Descr plain = add(*storage, 3, root.id, 0);
        const auto idsOf = [](const QList<Descr> &list) {
            QSet<qint64> ids;
            for (const Descr &d : list)
                ids << d.id;
            return ids;
        };
        QList<Descr> list;
        QVERIFY(storage->getRootObjects(list));
        QCOMPARE(idsOf(list), QSet<qint64>{root.id});
        QVERIFY(storage->getChildren(root.id, list));
        QCOMPARE(idsOf(list), (QSet<qint64>{typed.id, plain.id}));
        QList<qint64> ids;
        QVERIFY(storage->getChildrenIds(root.id, ids));
        QCOMPARE(QSet<qint64>(ids.begin(), ids.end()), (QSet<qint64>{typed.id, plain.id}));
        // The list still holds the two children from the query before, so an empty result shows
        // that it is replaced and not added to.
        QVERIFY(storage->getChildren(plain.id, list));
        QVERIFY(list.isEmpty());
        QVERIFY(storage->getObjectsByType(list, 2));
        QCOMPARE(idsOf(list), QSet<qint64>{typed.id});
        QMap<qint64, Descr> map;
        // Type 0 is filtered like any other type and does not stand for all types, so the object
        // of type 2 must be left out.
        QVERIFY(storage->getObjectsMapByType(map, 0));
        QCOMPARE(QSet<qint64>(map.keyBegin(), map.keyEnd()), (QSet<qint64>{root.id, plain.id}));
        QVERIFY(storage->getObjectsByType(list, 12345));
        QVERIFY(list.isEmpty());
    }

    // Stores one object as added and one changed afterwards, so both ways of writing have to reach
    // the disk. The descriptors kept in written are the expected state, counters included.
    void objectsSurviveReopening()
    {
        QList<Descr> written;
        {
            // The inner block closes this storage before the next one opens, so the second must
            // read the folder and cannot share state with the first.
            auto storage = openStorage();
            written << add(*storage, 1) << add(*storage, 2);
            m_backend.change(written[1]);
            QVERIFY(storage->setObjectDescr(written[1]));
        }
        auto storage = openStorage();
        for (const Descr &d : qAsConst(written)) {
            Descr read;
            read.id = d.id;
            QVERIFY2(storage->getObjectDescr(read), qPrintable(storage->lastError()));
            QVERIFY2(sameStored(read, d), qPrintable(text(read) + " / " + text(d)));
            QCOMPARE(read.counter, d.counter);
        }
    }

    Backend m_backend;
    // Empty until run() sets it, so a check has to be started through run() and not called
    // directly.
    QString m_folder;
};
