// Session storages: sessions made, listed, read, written and removed, each session state against
// the operations, planted and damaged session folders, both session modes writing the same
// files; and the storage behaviour suite through a started session.
#include "fsstoragesdatabase.h"
#include "sensorstoragesuite.h"
#include "sessionstorage.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed id keeps the device the same for the storages made in one test, and for both modes when
// their files are compared.
const QUuid device1("{0000000a-0000-0000-0000-000000000001}");

SensorDef sensorOf(const QByteArray &name, const QByteArray &type)
{
    SensorDef sensor;
    sensor.name = name;
    sensor.type.fromString(type);
    return sensor;
}

// A single value of f32_sv_gt at time 1000 + 10 i.
std::unique_ptr<SensorValue> timed(int i)
{
    // The time is the first argument and the value the second: timed(2) is value 2 at time 1020.
    // Steps of 10 leave room to search for times that lie between two values, such as 1015.
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(sensorOf("s", "f32_sv_gt").type));
    value->parseMsgArgs({QByteArray::number(1000 + 10 * i), QByteArray::number(i)});
    return value;
}

// A file that is missing or can't be opened reads as empty, so a caller that compares two files
// must first make sure that one of them has content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. It returns nothing because QVERIFY and QCOMPARE leave a function
// with a bare return.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), qint64(data.size()));
}

// Hidden files are listed too, so a leftover temporary file can't go unnoticed. Sorting makes the
// result comparable with a literal list. A folder that doesn't exist gives the same empty list as
// an empty one.
QStringList entries(const QString &path)
{
    QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

class TestSessionStorage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void createLayout();
    void sessionMadeListedAndRead();
    void longReadsGiveWhatSampleAtGives();
    void titlesAreKeptAsBytes_data();
    void titlesAreKeptAsBytes();
    void plantedFolders();
    void sessionStates_data();
    void sessionStates();
    void oneWriteSessionAtATime();
    void writingGoesToTheWriteSession();
    void closeSessionClearsTheReadSession();
    void damagedDataOpensNothing_data();
    void damagedDataOpensNothing();
    void damagedIndexIsRebuilt_data();
    void damagedIndexIsRebuilt();
    void sessionAttributes_data();
    void sessionAttributes();
    void nullAndRemovedIds();
    void bothModesWriteTheSameFiles();
    void closeStopsAndClosesEverything();

private:
    SessionStorage *makeStorage(const QByteArray &type = "f32_sv_gt", bool index = true,
                                int mode = SensorStorageTypes::MANUAL_SESSIONS);
    // Makes a session, writes timed(0) up to timed(values - 1) into it and stops it, so that the
    // test starts from a session nobody has open. Returns a null id if a step before the stop
    // fails.
    QUuid sessionWith(SessionStorage *storage, int values, const QByteArray &title = "run");
    // QUuid::toString keeps the braces, and they are part of the folder's name on disk.
    QString sessionFolder(SessionStorage *storage, const QUuid &id) const
    {
        return storage->folderPath() + "/sessions/" + id.toString();
    }

    // Declared before the database so that it is destroyed after it: the folder must still be
    // there while the database shuts down.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FSStoragesDatabase> m_db;
};

// Runs before every test function and again for every row of a table, so no session or file
// carries over from one case to the next.
void TestSessionStorage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<FSStoragesDatabase>();
    QVERIFY(m_db->open(m_dir->path()));
}

void TestSessionStorage::cleanup()
{
    // The database goes first, since removing the folder under it would pull away files that its
    // storages may still hold open.
    m_db.reset();
    m_dir.reset();
}

SessionStorage *TestSessionStorage::makeStorage(const QByteArray &type, bool index, int mode)
{
    // The cast gives null both when creation fails and when another class of storage comes back,
    // so one null check covers both. The tests use the pointer only while the database lives and
    // never delete it.
    return dynamic_cast<SessionStorage *>(
        m_db->createStorage(device1, "dev", mode, sensorOf("s", type), SensorStorageTypes::DONT_TOUCH,
                            0, index));
}

QUuid TestSessionStorage::sessionWith(SessionStorage *storage, int values, const QByteArray &title)
{
    QUuid id;
    if (!storage->createSession(title, id) || !storage->startSession(id))
        return QUuid();
    // With values at 0 the loop is skipped, but the session is still started and stopped; the
    // planted folder test uses this to get an empty session.
    for (int i = 0; i < values; ++i) {
        if (!storage->writeSample(timed(i).get()))
            return QUuid();
    }
    storage->stopSession();
    return id;
}

void TestSessionStorage::createLayout()
{
    SessionStorage *storage = makeStorage();
    QVERIFY(storage);
    // The cast in makeStorage would also accept a derived class; the class name pins down the
    // exact one.
    QCOMPARE(storage->metaObject()->className(), "SessionStorage");
    QVERIFY(QFileInfo(storage->folderPath() + "/sessions").isDir());
    QSettings ini(storage->folderPath() + "/database.ini", QSettings::IniFormat);
    // These texts are the format on disk. Renaming one would break the reading of folders that
    // already exist, even if the code still agreed with itself.
    QCOMPARE(ini.value("mode").toString(), QString("manual_sessions"));
    QCOMPARE(ini.value("db_type").toString(), QString("fixed_blocks"));
    QCOMPARE(ini.value("gt_index").toString(), QString("1"));
    QVERIFY(storage->hasGlobalTimeIndex());
    QVERIFY(!storage->hasWriteSession());
    QVERIFY(!storage->writeSample(timed(0).get()));   // no write session
    // With no read session chosen the count is 0 and not an error, while readSamples below reports
    // failure. Callers can't tell an empty session from no session by the count alone.
    QCOMPARE(storage->sampleCount(), quint64(0));
    PagedPointerArray<SensorValue> out;
    QVERIFY(!storage->readSamples(0, 1, 1, out));     // no read session
    QVERIFY(!storage->create(true));                  // open already

    SessionStorage *text = dynamic_cast<SessionStorage *>(m_db->createStorage(
        device1, "dev", SensorStorageTypes::AUTO_SESSIONS, sensorOf("t", "txt_sv_nt"), 1, 0, true));
    QVERIFY(text);
    QVERIFY(text->autoSessions());
    QCOMPARE(text->dbType(), int(SessionStorage::CHAINED_BLOCKS));
    // The index was asked for in the call above, but this sensor type has no global time, so the
    // request is dropped and creation still succeeds.
    QVERIFY(!text->hasGlobalTimeIndex());   // no global time to index
}

void TestSessionStorage::sessionMadeListedAndRead()
{
    SessionStorage *storage = makeStorage();
    QUuid id;
    QVERIFY(storage->createSession("run 1", id));
    QVERIFY(!id.isNull());
    const QString folder = sessionFolder(storage, id);
    // A new session already has its data and index files. There is no "metadata.ini" yet: it first
    // appears when an attribute is set.
    QCOMPARE(entries(folder), (QStringList{"data.db", "index.db", "title.txt"}));
    QCOMPARE(readAll(folder + "/title.txt"), QByteArray("run 1"));
    QVERIFY(!storage->isSessionOpened(id));
    // A session has to be open to be counted, so this 0 would be the same with values in it.
    QCOMPARE(storage->sampleCount(id), quint64(0));   // exists, not open
    QList<QUuid> ids;
    QByteArrayList titles;
    QVERIFY(storage->listSessions(ids, titles));
    QCOMPARE(ids, QList<QUuid>{id});
    QCOMPARE(titles, QByteArrayList{"run 1"});

    QVERIFY(storage->startSession(id));
    for (int i = 0; i < 5; ++i)
        QVERIFY(storage->writeSample(timed(i).get()));
    // Stopping also closes the session, so setReadSession on the next line opens it afresh from
    // its files.
    QVERIFY(storage->stopSession());
    QVERIFY(storage->setReadSession(id));
    QCOMPARE(storage->sampleCount(), quint64(5));
    // sampleAt hands over a new value that the caller must delete, hence the unique_ptr around its
    // result here and in the other tests.
    const std::unique_ptr<SensorValue> third(storage->sampleAt(2));
    QVERIFY(third && third->equals(*timed(2)));
    // The search gives the last value that is not later than the time asked for. The times are
    // 1000 to 1040, so 1025 falls between index 2 (1020) and index 3 (1030) and gives 2.
    QCOMPARE(storage->findByGlobalTime(1025), quint64(2));
    // A time past the end gives the last index: 1045 is later than 1040, at index 4.
    QCOMPARE(storage->findByGlobalTime(id, 1045), quint64(4));
    PagedPointerArray<SensorValue> out;
    // The arguments after the id are the first index, the number of values wanted and the step.
    // Starting at 1 with step 2 picks indexes 1 and 3, so the second value read is timed(3).
    QVERIFY(storage->readSamples(id, 1, 2, 2, out));
    QCOMPARE(out.count(), quint64(2));
    QVERIFY(out.at(1)->equals(*timed(3)));
}

// Reads of a session in runs of blocks, through its id and through the read session, give
// what sampleAt gives value by value; a read past the end gives nothing, an unknown id fails.
void TestSessionStorage::longReadsGiveWhatSampleAtGives()
{
    SessionStorage *storage = makeStorage();
    constexpr int n = 2100;   // three pages of the array, two runs of whole blocks
    const QUuid id = sessionWith(storage, n);
    QVERIFY(!id.isNull());
    QVERIFY(storage->setReadSession(id));
    PagedPointerArray<SensorValue> byId;
    PagedPointerArray<SensorValue> byReadSession;
    // Asks for 2100 values from index 5 on, where only 2095 are left. The read is cut short at the
    // end and still succeeds.
    QVERIFY(storage->readSamples(id, 5, n, 1, byId));
    QVERIFY(storage->readSamples(5, n, 1, byReadSession));
    QCOMPARE(byId.count(), quint64(n - 5));
    QCOMPARE(byReadSession.count(), quint64(n - 5));
    for (int i = 0; i < n - 5; ++i) {
        // Position i in the arrays is index i + 5 in the session, because both reads began at 5.
        const std::unique_ptr<SensorValue> one(storage->sampleAt(id, quint64(i + 5)));
        QVERIFY(one);
        QVERIFY2(byId.at(quint64(i))->equals(*one), QByteArray::number(i).constData());
        QVERIFY(byReadSession.at(quint64(i))->equals(*one));
    }
    PagedPointerArray<SensorValue> none;
    // Index 2100 is one past the last value: a start there is valid and gives an empty result,
    // unlike the unknown id below.
    QVERIFY(storage->readSamples(id, n, 10, 1, none));
    QCOMPARE(none.count(), quint64(0));
    QVERIFY(!storage->readSamples(QUuid::createUuid(), 0, 10, 1, none));
}

void TestSessionStorage::titlesAreKeptAsBytes_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("empty") << QByteArray();
    // The length is passed because a QByteArray made from a plain literal would end at the NUL,
    // leaving "a".
    QTest::newRow("nul") << QByteArray("a\0b", 3);
    QTest::newRow("newlines") << QByteArray("one\ntwo\r\n");
    // These bytes are not valid UTF-8, so a title passed through a QString on its way would come
    // back changed.
    QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe\xc3");
    QTest::newRow("UTF-8") << QByteArray("\xd0\xb8\xd0\xbc\xd1\x8f");
}

void TestSessionStorage::titlesAreKeptAsBytes()
{
    QFETCH(QByteArray, title);
    SessionStorage *storage = makeStorage();
    QUuid id;
    QVERIFY(storage->createSession(title, id));
    // Looks at the raw file as well as the listing below: a conversion undone on reading would
    // show up only here.
    QCOMPARE(readAll(sessionFolder(storage, id) + "/title.txt"), title);
    QList<QUuid> ids;
    QByteArrayList titles;
    QVERIFY(storage->listSessions(ids, titles));
    QCOMPARE(titles, QByteArrayList{title});
}

void TestSessionStorage::plantedFolders()
{
    SessionStorage *storage = makeStorage();
    const QUuid good = sessionWith(storage, 2, "good");
    const QUuid untitled = sessionWith(storage, 3, "untitled");
    const QUuid huge = sessionWith(storage, 0, "huge");
    QVERIFY(!good.isNull() && !untitled.isNull() && !huge.isNull());
    // The title file is what puts a session in the listing. Without it the session keeps its data
    // and stays usable by its id.
    QVERIFY(QFile::remove(sessionFolder(storage, untitled) + "/title.txt"));
    {
        // A 100 MB title, sparse on disk.
        QFile title(sessionFolder(storage, huge) + "/title.txt");
        // ReadWrite keeps the four bytes "huge" already there, and resize fills up behind them
        // with zeros.
        QVERIFY(title.open(QIODevice::ReadWrite));
        QVERIFY(title.resize(100 * 1024 * 1024));
    }
    const QString sessions = storage->folderPath() + "/sessions/";
    QVERIFY(QDir().mkpath(sessions + "not a uuid"));
    writeAll(sessions + "not a uuid/title.txt", "x");
    // This text is a valid UUID and would parse as one, but without braces it is not the name a
    // session folder has.
    const QString unbraced = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVERIFY(QDir().mkpath(sessions + unbraced));
    writeAll(sessions + unbraced + "/title.txt", "x");
    // Here the name is right and the kind is wrong: only folders count as sessions.
    writeAll(sessions + QUuid::createUuid().toString(), "a file, not a folder");

    QList<QUuid> ids;
    QByteArrayList titles;
    QVERIFY(storage->listSessions(ids, titles));
    // Only the two titled sessions remain. The untitled one, the two folders with wrong names and
    // the plain file are passed over, and none of them makes the listing fail.
    QCOMPARE(ids.size(), 2);
    QVERIFY(ids.contains(good) && ids.contains(huge));
    const QByteArray hugeTitle = titles.at(ids.indexOf(huge));
    // The title is cut at the limit, so one oversized file neither fills the memory nor hides its
    // session.
    QCOMPARE(hugeTitle.size(), int(SessionStorage::maxTitleBytes));
    QCOMPARE(titles.at(ids.indexOf(good)), QByteArray("good"));

    // Not listed, but opened, started and removed by its id.
    QVERIFY(storage->setReadSession(untitled));
    QCOMPARE(storage->sampleCount(), quint64(3));
    QVERIFY(storage->closeSession(untitled));
    // Writing to a session that was stopped earlier appends to it: timed(3) at 1030 follows the
    // three values from sessionWith.
    QVERIFY(storage->startSession(untitled));
    QVERIFY(storage->writeSample(timed(3).get()));
    QVERIFY(storage->stopSession());
    QVERIFY(storage->removeSession(untitled));
    QVERIFY(!QFileInfo::exists(sessionFolder(storage, untitled)));
    QVERIFY(QFileInfo::exists(sessions + "not a uuid/title.txt"));   // not a session: left alone
}

void TestSessionStorage::sessionStates_data()
{
    // A session of three values (times 1000, 1010, 1020) is put in a state; each column is what
    // an operation on it then gives.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("opened");        // isSessionOpened
    QTest::addColumn<quint64>("count");      // sampleCount (id)
    QTest::addColumn<quint64>("readCount");  // sampleCount () of the storage
    // Time 1015 lies between 1010 at index 1 and 1020 at index 2, so a search that works gives 1.
    // A 0 in this column means that nothing was searched.
    QTest::addColumn<quint64>("found");      // findByGlobalTime (1015) of the storage
    QTest::addColumn<bool>("attribute");     // setSessionAttribute
    QTest::addColumn<bool>("removed");       // removeSession
    QTest::newRow("not open") << QStringList{} << false << quint64(0) << quint64(0) << quint64(0)
                              << false << true;
    // Opening a session doesn't choose it for reading: it can be counted by its id, but the
    // storage's own count stays 0.
    QTest::newRow("open for reading") << QStringList{"open"} << true << quint64(3) << quint64(0)
                                      << quint64(0) << true << false;
    QTest::newRow("write session") << QStringList{"start"} << true << quint64(3) << quint64(0)
                                   << quint64(0) << true << false;
    QTest::newRow("read session") << QStringList{"read"} << true << quint64(3) << quint64(3)
                                  << quint64(1) << true << false;
    // The count works through the write session, but the storage's own search by time looks only
    // at sessions open for reading, so it gives 0.
    QTest::newRow("read session being written") << QStringList{"start", "read"} << true << quint64(3)
                                                << quint64(3) << quint64(0) << true << false;
    // Opened for reading before the start, the session is held both ways, and the search by time
    // gives 1 again.
    QTest::newRow("read and written") << QStringList{"open", "start", "read"} << true << quint64(3)
                                      << quint64(3) << quint64(1) << true << false;
    QTest::newRow("closed again") << QStringList{"read", "close"} << false << quint64(0) << quint64(0)
                                  << quint64(0) << false << true;
    // Stopping leaves the session closed, so the expected values are those of the "not open" row.
    QTest::newRow("stopped") << QStringList{"start", "stop"} << false << quint64(0) << quint64(0)
                             << quint64(0) << false << true;
}

void TestSessionStorage::sessionStates()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, opened);
    QFETCH(quint64, count);
    QFETCH(quint64, readCount);
    QFETCH(quint64, found);
    QFETCH(bool, attribute);
    QFETCH(bool, removed);
    SessionStorage *storage = makeStorage();
    const QUuid id = sessionWith(storage, 3);
    QVERIFY(!id.isNull());
    for (const QString &step : steps) {
        if (step == "open")
            QVERIFY(storage->openSession(id));
        else if (step == "start")
            QVERIFY(storage->startSession(id));
        else if (step == "read")
            QVERIFY(storage->setReadSession(id));
        else if (step == "close")
            QVERIFY(storage->closeSession(id));
        else if (step == "stop")
            QVERIFY(storage->stopSession());
    }
    QCOMPARE(storage->isSessionOpened(id), opened);
    QCOMPARE(storage->sampleCount(id), count);
    QCOMPARE(storage->sampleCount(), readCount);
    QCOMPARE(storage->findByGlobalTime(1015), found);
    // Searched by its id, a session gives index 1 in any open state, even as the write session,
    // where the search without an id gives 0.
    QCOMPARE(storage->findByGlobalTime(id, 1015), opened ? quint64(1) : quint64(0));
    const QString folder = sessionFolder(storage, id);
    QCOMPARE(storage->setSessionAttribute(id, "k", "v"), attribute);
    QCOMPARE(QFileInfo::exists(folder + "/metadata.ini"), attribute);   // nothing written when refused
    // Taken after the attribute call, so "metadata.ini" is already in the list for the states
    // where it was written.
    const QStringList before = entries(folder);
    const QByteArray data = readAll(folder + "/data.db");
    QCOMPARE(storage->removeSession(id), removed);
    if (removed) {
        QVERIFY(!QFileInfo::exists(folder));
        // The session must be gone from the sessions folder without leaving a renamed or temporary
        // folder behind.
        QCOMPARE(entries(storage->folderPath() + "/sessions"), QStringList());
    } else {
        // A refused removal must not have begun: every file is still there and the data is the
        // same byte for byte.
        QCOMPARE(entries(folder), before);
        QCOMPARE(readAll(folder + "/data.db"), data);
    }
}

void TestSessionStorage::oneWriteSessionAtATime()
{
    SessionStorage *storage = makeStorage();
    QUuid first, second;
    QVERIFY(storage->createSession("1", first));
    QVERIFY(storage->createSession("2", second));
    QVERIFY(storage->startSession(first));
    QVERIFY(!storage->startSession(second));
    // Starting the current write session again is refused as well; it does not count as already
    // done.
    QVERIFY(!storage->startSession(first));
    // The two refused starts have not disturbed the session that was being written.
    QCOMPARE(storage->writeSessionId(), first);
    QVERIFY(storage->stopSession());
    QVERIFY(!storage->hasWriteSession());
    // Stopping is safe to repeat: with no write session it does nothing and reports success.
    QVERIFY(storage->stopSession());   // without one as well
    QVERIFY(storage->startSession(second));
    QCOMPARE(storage->writeSessionId(), second);
}

void TestSessionStorage::writingGoesToTheWriteSession()
{
    SessionStorage *storage = makeStorage();
    const QUuid read = sessionWith(storage, 2);
    QUuid written;
    QVERIFY(storage->createSession("w", written));
    QVERIFY(storage->setReadSession(read));
    QVERIFY(storage->startSession(written));
    for (int i = 0; i < 4; ++i)
        QVERIFY(storage->writeSample(timed(i).get()));
    // Reading and writing are chosen separately. The four new values go to the write session, and
    // the read session still counts its own two.
    QCOMPARE(storage->sampleCount(), quint64(2));
    QCOMPARE(storage->sampleCount(written), quint64(4));
    QVERIFY(storage->setReadSession(written));
    QCOMPARE(storage->sampleCount(), quint64(4));
    // Values just written can be read back while the session is still being written.
    QVERIFY(std::unique_ptr<SensorValue>(storage->sampleAt(3))->equals(*timed(3)));
    // By its times the search would give index 3, since 1030 is the last time before 1035.
    QCOMPARE(storage->findByGlobalTime(1035), quint64(0));   // being written, not open for reading
}

void TestSessionStorage::closeSessionClearsTheReadSession()
{
    SessionStorage *storage = makeStorage();
    const QUuid id = sessionWith(storage, 2);
    QVERIFY(storage->setReadSession(id));
    QCOMPARE(storage->sampleCount(), quint64(2));
    QVERIFY(storage->closeSession(id));
    // Closing the chosen session also drops the choice. Closing the whole storage is different and
    // keeps the id.
    QCOMPARE(storage->readSessionId(), QUuid());
    QCOMPARE(storage->sampleCount(), quint64(0));
    QVERIFY(storage->closeSession(id));   // not open: still true
    QVERIFY(storage->setReadSession(id));
    // A null id is the way to choose no session, so it succeeds where an unknown id would fail.
    QVERIFY(storage->setReadSession(QUuid()));
    QCOMPARE(storage->sampleCount(), quint64(0));
    QVERIFY(storage->isSessionOpened(id));   // clearing the choice closes nothing
}

void TestSessionStorage::damagedDataOpensNothing_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("missing") << QByteArray("missing");
    QTest::newRow("empty") << QByteArray("empty");
    QTest::newRow("garbage") << QByteArray("garbage");
    QTest::newRow("other notes") << QByteArray("other notes");
    QTest::newRow("a folder") << QByteArray("folder");
    // A damaged index file is rebuilt from the data, but a folder in its place makes the open
    // fail.
    QTest::newRow("index is a folder") << QByteArray("index folder");
    QTest::newRow("session folder missing") << QByteArray("no folder");
}

void TestSessionStorage::damagedDataOpensNothing()
{
    QFETCH(QByteArray, damage);
    SessionStorage *storage = makeStorage();
    const QUuid id = sessionWith(storage, 3);
    const QString folder = sessionFolder(storage, id);
    const QString data = folder + "/data.db";
    if (damage == "no folder") {
        QVERIFY(QDir(folder).removeRecursively());
    } else if (damage == "index folder") {
        QVERIFY(QFile::remove(folder + "/index.db"));
        QVERIFY(QDir().mkdir(folder + "/index.db"));
    } else {
        // The data file goes first in the remaining cases. For "missing" nothing is put back; the
        // others put something wrong in its place.
        QVERIFY(QFile::remove(data));
        if (damage == "empty")
            writeAll(data, QByteArray());
        else if (damage == "garbage")
            writeAll(data, QByteArray(100, 'x'));
        else if (damage == "folder")
            QVERIFY(QDir().mkdir(data));
        else if (damage == "other notes") {
            // Makes a proper data file with the driver's own code, but with the notes {8, 8}
            // instead of those the session has. It can be read as a file and is refused only
            // because it doesn't belong to this storage.
            DBDriverFixedBlocks other;
            QVERIFY(other.create(data, {8, 8}));
        }
    }
    QVERIFY(!storage->openSession(id));
    QVERIFY(!storage->setReadSession(id));
    QVERIFY(!storage->startSession(id));
    // The failed calls must leave no half-open state: no open session, no write session and no
    // read session chosen.
    QVERIFY(!storage->isSessionOpened(id));
    QVERIFY(!storage->hasWriteSession());
    QCOMPARE(storage->readSessionId(), QUuid());
    QVERIFY(!storage->writeSample(timed(0).get()));
}

void TestSessionStorage::damagedIndexIsRebuilt_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("missing") << QByteArray("missing");
    QTest::newRow("garbage") << QByteArray("garbage");
    QTest::newRow("torn entry") << QByteArray("torn");
    QTest::newRow("lags behind") << QByteArray("lags");
    // The index itself is whole in this case; only a leftover "index.db.new" lies beside it, and
    // the open has to clear it away.
    QTest::newRow("stale temporary file") << QByteArray("temp");
}

void TestSessionStorage::damagedIndexIsRebuilt()
{
    QFETCH(QByteArray, damage);
    SessionStorage *storage = makeStorage();
    const QUuid id = sessionWith(storage, 50);
    const QString index = sessionFolder(storage, id) + "/index.db";
    const QByteArray good = readAll(index);
    // The index takes 40 bytes plus 16 for each value, here 840. The cuts below depend on these
    // sizes: "torn" leaves 835 bytes, so the last entry has 11 of its 16, while "lags" keeps 360
    // bytes, which is exactly 20 whole entries.
    QCOMPARE(good.size(), 40 + 16 * 50);
    if (damage == "missing")
        QVERIFY(QFile::remove(index));
    else if (damage == "garbage")
        writeAll(index, QByteArray(300, '\x7f'));
    else if (damage == "torn")
        writeAll(index, good.left(good.size() - 5));
    else if (damage == "lags")
        writeAll(index, good.left(40 + 16 * 20));
    else
        writeAll(index + ".new", "junk");
    QVERIFY(storage->openSession(id));
    // The rebuilt file equals the one grown value by value, so rebuilding and normal writing must
    // produce the same bytes.
    QCOMPARE(readAll(index), good);
    QVERIFY(!QFileInfo::exists(index + ".new"));
    // The time is 1335, between 1330 at index 33 and 1340. In the "lags" case that entry was cut
    // off, so the search needs the rebuilt part.
    QCOMPARE(storage->findByGlobalTime(id, 1000 + 10 * 33 + 5), quint64(33));
}

void TestSessionStorage::sessionAttributes_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("plain") << QByteArray("operator") << QByteArray("kim");
    // These keys hold characters with a meaning of their own in settings files: a slash parts a
    // group from its key, "=" ends a key, "%" begins an escape and brackets mark a section. Each
    // has to come back unchanged.
    QTest::newRow("slash") << QByteArray("a/b") << QByteArray("c/d");
    QTest::newRow("equals") << QByteArray("k=v") << QByteArray("x=y");
    QTest::newRow("percent") << QByteArray("50%2F") << QByteArray("%25");
    QTest::newRow("bytes") << QByteArray("blob") << QByteArray("\0\xff\n", 3);
    QTest::newRow("brackets") << QByteArray("[general]") << QByteArray("[x]");
}

void TestSessionStorage::sessionAttributes()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    SessionStorage *storage = makeStorage();
    const QUuid id = sessionWith(storage, 1);
    QByteArray read;
    QVERIFY(!storage->setSessionAttribute(id, key, value));   // not open
    QVERIFY(storage->openSession(id));
    QVERIFY(!storage->getSessionAttribute(id, key, read));
    QVERIFY(storage->setSessionAttribute(id, key, value));
    // A second attribute shows that setting or removing one key leaves the others in place.
    QVERIFY(storage->setSessionAttribute(id, "other", "kept"));
    QVERIFY(storage->getSessionAttribute(id, key, read));
    QCOMPARE(read, value);
    // Read again from "metadata.ini" by a new open.
    QVERIFY(storage->closeSession(id));
    // Opened for writing this time, so the attributes are shown to load for a write session too.
    QVERIFY(storage->startSession(id));
    QMap<QByteArray, QByteArray> all;
    QVERIFY(storage->listSessionAttributes(id, all));
    QCOMPARE(all, (QMap<QByteArray, QByteArray>{{key, value}, {"other", "kept"}}));
    QVERIFY(storage->removeSessionAttribute(id, key));
    QVERIFY(!storage->getSessionAttribute(id, key, read));
    QVERIFY(storage->stopSession());
    // Opened once more, so the listing comes from the file and shows that the removal was stored
    // as well.
    QVERIFY(storage->openSession(id));
    // The map still holds both pairs from the earlier call, so the comparison passes only if the
    // call replaces its content instead of adding to it.
    QVERIFY(storage->listSessionAttributes(id, all));
    QCOMPARE(all, (QMap<QByteArray, QByteArray>{{"other", "kept"}}));
}

void TestSessionStorage::nullAndRemovedIds()
{
    SessionStorage *storage = makeStorage();
    const QUuid id = sessionWith(storage, 1);
    QVERIFY(storage->removeSession(id));
    // Three kinds of id without a session: null, one whose session was removed, and one that never
    // had a session. They must behave alike.
    for (const QUuid &bad : {QUuid(), id, QUuid::createUuid()}) {
        QVERIFY(!storage->openSession(bad));
        QVERIFY(!storage->startSession(bad));
        QVERIFY(!storage->removeSession(bad));
        QVERIFY(!storage->isSessionOpened(bad));
        // The count has no way to report failure, so it gives 0, and sampleAt gives null; the
        // other operations return false.
        QCOMPARE(storage->sampleCount(bad), quint64(0));
        QVERIFY(!std::unique_ptr<SensorValue>(storage->sampleAt(bad, 0)));
        QVERIFY(!storage->setSessionAttribute(bad, "k", "v"));
        QVERIFY(!storage->removeSessionAttribute(bad, "k"));
        QMap<QByteArray, QByteArray> all;
        QVERIFY(!storage->listSessionAttributes(bad, all));
        PagedPointerArray<SensorValue> out;
        QVERIFY(!storage->readSamples(bad, 0, 1, 1, out));
    }
    QVERIFY(!storage->setReadSession(id));
    QVERIFY(storage->setReadSession(QUuid()));   // clears the choice
    // None of the refused calls may have made a folder for an id it didn't know.
    QCOMPARE(entries(storage->folderPath() + "/sessions"), QStringList());

    // A closed storage refuses the session operations.
    const QUuid kept = sessionWith(storage, 1);
    storage->close();
    QList<QUuid> ids;
    QByteArrayList titles;
    QVERIFY(!storage->listSessions(ids, titles));
    QUuid made;
    QVERIFY(!storage->createSession("x", made));
    QVERIFY(!storage->openSession(kept));
    QVERIFY(!storage->removeSession(kept));
    // An open storage accepts a null id here; a closed one refuses even that.
    QVERIFY(!storage->setReadSession(QUuid()));
    QVERIFY(QFileInfo::exists(sessionFolder(storage, kept)));
}

void TestSessionStorage::bothModesWriteTheSameFiles()
{
    // One sensor in a manual and in an automatic storage: the session files agree byte for
    // byte, and "database.ini" differs only in its mode.
    QStringList folders;
    QList<QUuid> sessionIds;
    for (int mode : {int(SensorStorageTypes::MANUAL_SESSIONS), int(SensorStorageTypes::AUTO_SESSIONS)}) {
        // Local to the loop, so the database and its storage are gone before the files are
        // compared below. Nothing in the loop stops the session.
        FSStoragesDatabase db;
        const QString root = m_dir->path() + "/mode" + QString::number(mode);
        QVERIFY(QDir().mkpath(root));
        QVERIFY(db.open(root));
        auto *storage = dynamic_cast<SessionStorage *>(db.createStorage(
            device1, "dev", mode, sensorOf("s", "f32_pv_gt"), SensorStorageTypes::DONT_TOUCH, 0, true));
        QVERIFY(storage);
        QUuid id;
        QVERIFY(storage->createSession("run", id));
        QVERIFY(storage->startSession(id));
        for (int i = 0; i < 6; ++i) {
            std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(storage->sensor().type));
            // The time comes first, followed by one to three values: i = 4 gives "504", "40",
            // "41". Samples of changing length keep the chained data file from being a plain run
            // of equal records.
            QByteArrayList args{QByteArray::number(500 + i)};
            for (int p = 0; p <= i % 3; ++p)
                args << QByteArray::number(i * 10 + p);
            QVERIFY(value->parseMsgArgs(args));
            QVERIFY(storage->writeSample(value.get()));
        }
        // Without an attribute there would be no "metadata.ini" to compare.
        QVERIFY(storage->setSessionAttribute(id, "place", "lab"));
        folders << storage->folderPath();
        sessionIds << id;
    }
    for (const char *name : {"title.txt", "data.db", "index.db", "metadata.ini"}) {
        const QByteArray manual = readAll(folders[0] + "/sessions/" + sessionIds[0].toString() + "/" + name);
        // A missing file reads as empty, and two missing files would compare equal, so the first
        // one must have content.
        QVERIFY2(!manual.isEmpty(), name);
        // The two sessions have different random ids, so the files can match only if none of them
        // holds the session's id.
        QCOMPARE(readAll(folders[1] + "/sessions/" + sessionIds[1].toString() + "/" + name), manual);
    }
    QByteArray manualIni = readAll(folders[0] + "/database.ini");
    const QByteArray autoIni = readAll(folders[1] + "/database.ini");
    // Once the mode is swapped, any other difference between the two files fails the comparison.
    manualIni.replace("mode=manual_sessions", "mode=auto_sessions");
    QCOMPARE(autoIni, manualIni);
}

void TestSessionStorage::closeStopsAndClosesEverything()
{
    SessionStorage *storage = makeStorage();
    const QUuid read = sessionWith(storage, 2);
    const QUuid written = sessionWith(storage, 1);
    QVERIFY(storage->setReadSession(read));
    QVERIFY(storage->startSession(written));
    storage->close();
    QVERIFY(!storage->isOpened());
    QVERIFY(!storage->hasWriteSession());
    QVERIFY(!storage->isSessionOpened(read));
    QCOMPARE(storage->readSessionId(), read);   // kept, but reads give nothing until reopened
    QVERIFY(storage->open());
    // The storage still remembers its read session, but that session isn't open, so the count is
    // 0. Opening it again is enough to bring the two values back, with no second setReadSession.
    QCOMPARE(storage->sampleCount(), quint64(0));
    QVERIFY(storage->openSession(read));
    QCOMPARE(storage->sampleCount(), quint64(2));
    // Both sessions can go once nothing holds them.
    QVERIFY(storage->closeSession(read));
    QVERIFY(storage->removeSession(read));
    // Needs no close of its own: closing the storage ended the write session, and opening the
    // storage did not start it again.
    QVERIFY(storage->removeSession(written));
}

// The behaviour suite through a session made and started with the storage; reopening starts
// the same session again and reads through it.
class SessionSuite : public SensorStorageSuite
{
public:
    SessionSuite(const Kind &kind, int mode) : SensorStorageSuite(kind), m_mode(mode) {}

protected:
    // Gives the suite a storage that is ready for both writing and reading, or null if any step
    // fails.
    ISensorStorage *makeStorage(FSStoragesDatabase &db, const SensorDef &sensor) override
    {
        auto *storage = dynamic_cast<SessionStorage *>(db.createStorage(
            QUuid("{00000000-0000-0000-0000-000000000001}"), "dev", m_mode, sensor,
            kind().rule, 0, kind().index));
        QUuid id;
        if (!storage || !storage->createSession("suite", id))
            return nullptr;
        return startAndRead(storage, id) ? storage : nullptr;
    }
    ISensorStorage *reopenStorage(FSStoragesDatabase &db, const StorageId &id) override
    {
        ISensorStorage *storage = db.storage(id);
        return storage && openAgain(storage) ? storage : nullptr;
    }
    // The operands run from left to right and depend on that order: the storage must be open
    // before its sessions can be listed. There must be exactly one, the session from makeStorage,
    // as otherwise first() might pick the wrong one or have nothing to give.
    bool openAgain(ISensorStorage *storage) override
    {
        auto *sessions = dynamic_cast<SessionStorage *>(storage);
        QList<QUuid> ids;
        QByteArrayList titles;
        return sessions && sessions->open() && sessions->listSessions(ids, titles) && ids.size() == 1
            && startAndRead(sessions, ids.first());
    }

private:
    // Written and read through the write session. (The storage-level search by time looks
    // only at sessions open for reading: the session tests above cover the index.)
    static bool startAndRead(SessionStorage *storage, const QUuid &id)
    {
        // The start comes first, so setReadSession finds the session already open and the reads go
        // through the write session.
        return storage->startSession(id) && storage->setReadSession(id);
    }
    int m_mode;
};

int main(int argc, char **argv)
{
    // A platform set by the caller wins; otherwise the tests run without a display. This has to
    // come before the QApplication is made, since it reads the variable then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so it is destroyed after it.
    TestHome home;
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    int result = 0;
    {
        TestSessionStorage test;
        // qExec returns the number of failed tests. Joining the results with "|=" keeps a failure
        // from being overwritten by a later run that passes.
        result |= QTest::qExec(&test, argc, argv);
    }
    // Each entry gives the sensor type, the rule for handling time and whether to index. The index
    // stays off here because the session tests above cover it.
    const SensorStorageSuite::Kind kinds[] = {
        {"f32_sv_nt", 1, false},      // fixed blocks
        {"u16_d2_sv_lt", 2, false},   // fixed, time added by the storage
        {"f32_pv_gt", 1, false},      // chained blocks
        {"txt_d2_sv_gt", 3, false},   // chained text, time dropped
    };
    for (int mode : {int(SensorStorageTypes::MANUAL_SESSIONS), int(SensorStorageTypes::AUTO_SESSIONS)}) {
        for (const SensorStorageSuite::Kind &kind : kinds) {
            // Two modes and four kinds make eight runs, each with a suite object of its own.
            SessionSuite suite(kind, mode);
            qInfo("session storage (mode %d) of %s", mode, kind.sensorType.constData());
            result |= QTest::qExec(&suite, argc, argv);
        }
    }
    // Zero only if every run passed. The value is not a count of failures: two runs with one
    // failure each still give 1.
    return result;
}

#include "tst_sessionstorage.moc"
