/*
 * Puts a documents storage through adding, reading, writing, deleting and backing up, and checks
 * the results, error texts, signals and counters through IDocumentsStorage. Qt Test calls init
 * before and cleanup after each test function and data row, so a test starts on an empty temporary
 * folder with a new storage. The derived class makes and opens the storage, and its hooks pick the
 * expected outcome where back-ends differ. Writes update the passed descriptor in place, so tests
 * usually read into a second descriptor holding just the id and compare the two. Previews,
 * pretexts and write failures are set on m_types before the write that should meet them.
 */
#include "documentsstoragesuite.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// The order matters: storagePath() reads m_dir, and makeStorage() takes a raw pointer to the types
// object, so both must exist before the storage is made and opened.
void DocumentsStorageSuite::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_types = std::make_unique<TestTypesConfig>();
    m_storage.reset(makeStorage(m_types.get()));
    openStorage(m_storage.get(), storagePath());
}

// Tears down in the reverse order of init. The storage goes first because it was given a raw
// pointer to m_types and works on files in m_dir; the folder goes last, and QTemporaryDir deletes
// its contents then.
void DocumentsStorageSuite::cleanup()
{
    m_storage.reset();
    m_types.reset();
    m_dir.reset();
}

// Puts a new storage object on the same folder and the same types object, so what is read
// afterwards has to come from disk and not from state held in the old object. reset() destroys the
// old storage before openStorage() runs, so the two are not open on the folder together.
void DocumentsStorageSuite::reopen()
{
    m_storage.reset(makeStorage(m_types.get()));
    openStorage(m_storage.get(), storagePath());
}

// Returns the descriptor as the storage left it, with the id and the current counter. A failure is
// just logged, so the test goes on and fails at its own checks. With empty content setObjectData
// is skipped, which spares the document the extra counter step and signals of a data write.
BaseDocumentDescr DocumentsStorageSuite::addDocument(const QString &title, qint64 parentId,
                                                     const QByteArray &content)
{
    BaseDocumentDescr d;
    d.title = title;
    d.parentId = parentId;
    if (!m_storage->addObject(d))
        qWarning() << "addObject failed:" << m_storage->lastError();
    if (!content.isEmpty()) {
        RawData data(content);
        if (!m_storage->setObjectData(d, &data))
            qWarning() << "setObjectData failed:" << m_storage->lastError();
    }
    return d;
}

// A failed read gives a marker text in place of an empty array, so a comparison with empty content
// cannot pass by mistake when the read itself failed.
QByteArray DocumentsStorageSuite::contentOf(const BaseDocumentDescr &descr)
{
    RawData data;
    if (!m_storage->getObjectData(descr, &data))
        return QByteArray("<unreadable>");
    return data.data;
}

// The caller's times must be replaced while its counter is kept. The descriptor goes in with the
// year 2000 and counter 5; afterwards createdAt must lie beyond 2020, which the preset time could
// not satisfy, and the counter must still read back as 5.
void DocumentsStorageSuite::addSetsTitleAndTimes()
{
    QSignalSpy created(m_storage.get(), &IDocumentsStorage::objectCreated);
    BaseDocumentDescr d;
    d.createdAt = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    d.realCreatedAt = d.createdAt;
    d.counter = 5;
    QVERIFY2(m_storage->addObject(d), qPrintable(m_storage->lastError()));
    QVERIFY(!d.isNull());
    QCOMPARE(d.title, QStringLiteral("[Untitled]"));
    QVERIFY(d.createdAt > QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    QCOMPARE(d.modifiedAt, d.createdAt);
    QCOMPARE(d.realCreatedAt, d.createdAt);
    QCOMPARE(created.count(), 1);

    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY(m_storage->getObjectDescr(read));
    QCOMPARE(read.title, QStringLiteral("[Untitled]"));
    QCOMPARE(read.counter, quint64(5));
    QVERIFY(sameInstant(read.createdAt, d.createdAt));
    // A document added without data has readable, empty content, so this must not give the marker
    // of contentOf().
    QCOMPARE(contentOf(read), QByteArray());
}

// Sets fields to values that are easy to lose in storage: non-Latin text, a comma and quotes in
// the title, a line break in the description, a negative priority, and a date-time and a number
// among the extra attributes.
void DocumentsStorageSuite::fieldsRoundTrip()
{
    BaseDocumentDescr d;
    d.type = 7;
    d.title = QStringLiteral("Заметка, with \"quotes\"");
    d.categories = {4, 7};
    d.description = QStringLiteral("two\nlines");
    d.keywords = QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
    d.geoPos = {true, 37.617635, 55.755814, 11};
    d.date1 = QDate(2010, 10, 10);
    d.date2 = QDate(2011, 11, 11);
    d.selfDocument = false;
    d.source = QStringLiteral("somewhere");
    d.access = 3;
    d.priority = -2;
    d.moreAttribs[QStringLiteral("when")] = QDateTime(QDate(2015, 3, 4), QTime(5, 6, 7));
    d.moreAttribs[QStringLiteral("n")] = 12;
    d.language = QStringLiteral("ru");
    d.hashtags = QStringList{QStringLiteral("one"), QStringLiteral("two")};
    QVERIFY(m_storage->addObject(d));

    // Without reopening, a storage that kept descriptors in memory could pass without having
    // written them correctly.
    reopen();
    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY2(m_storage->getObjectDescr(read), qPrintable(m_storage->lastError()));
    QVERIFY(read.equals(d));
    QCOMPARE(read.moreAttribs, d.moreAttribs);
}

void DocumentsStorageSuite::emptyListsReadBackEmpty()
{
    const BaseDocumentDescr d = addDocument(QStringLiteral("plain"));
    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY(m_storage->getObjectDescr(read));
    // Keywords and hashtags come back empty everywhere, but categories depend on the back-end: by
    // default the hook expects the one-element list {-1}, though none was set here.
    QCOMPARE(read.categories, categoriesOfUnsorted());
    QVERIFY(read.keywords.isEmpty());
    QVERIFY(read.hashtags.isEmpty());
}

// The counter goes up once per write call, whichever kind of write it is. From start, the
// descriptor write gives start + 1 and the data write start + 2, and the stored counter must match
// the one in the caller's descriptor.
void DocumentsStorageSuite::eachWriteRaisesCounterByOne()
{
    BaseDocumentDescr d = addDocument(QStringLiteral("c"));
    const quint64 start = d.counter;
    // Clearing the title shows that the replacement title is applied on updates as well as on
    // adding, and is handed back in d.
    d.title = QString();
    QVERIFY(m_storage->setObjectDescr(d));
    QCOMPARE(d.counter, start + 1);
    QCOMPARE(d.title, QStringLiteral("[Untitled]"));
    RawData data("content");
    // The spies are created after the descriptor write, so their counts belong to the data write
    // alone. That write must emit both signals, once each, although it raises the counter by just
    // one.
    QSignalSpy descrChanged(m_storage.get(), &IDocumentsStorage::objectDescrChanged);
    QSignalSpy dataChanged(m_storage.get(), &IDocumentsStorage::objectDataChanged);
    QVERIFY(m_storage->setObjectData(d, &data));
    QCOMPARE(d.counter, start + 2);
    QCOMPARE(descrChanged.count(), 1);
    QCOMPARE(dataChanged.count(), 1);

    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY(m_storage->getObjectDescr(read));
    QCOMPARE(read.counter, d.counter);
    QVERIFY(sameInstant(read.modifiedAt, d.modifiedAt));
}

void DocumentsStorageSuite::dataRoundTripWithPretextAndPreview()
{
    BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    QImage picture(32, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The preview and pretext must be set before setObjectData, since it is the data write that
    // takes them from the types object and stores them.
    m_types->nextPreview = QPixmap::fromImage(picture);
    m_types->nextPretext = QStringLiteral("first line\nsecond line");
    // The length is given because the bytes start with a zero: without it QByteArray would stop
    // there and be empty. The eight bytes are the zero, the six letters of "binary" and 0xff.
    RawData data(QByteArray("\0binary\xff", 8));
    QVERIFY(m_storage->setObjectData(d, &data));

    reopen();
    QCOMPARE(contentOf(d), data.data);
    // The line break in the pretext comes back as a space, so a pretext reads as one line.
    QCOMPARE(m_storage->getPretext(d), QStringLiteral("first line second line"));
    QCOMPARE(m_storage->getPreview(d).size(), QSize(32, 16));
    // A descriptor that was not added has no preview or pretext; the answers are a null pixmap and
    // an empty string.
    BaseDocumentDescr none;
    QVERIFY(m_storage->getPreview(none).isNull());
    QVERIFY(m_storage->getPretext(none).isEmpty());
}

// The same data is written twice and just the pretext differs, "old" and then empty. An empty
// pretext has to erase the stored one; a storage that skipped the write for empty text would go on
// returning "old".
void DocumentsStorageSuite::emptyPretextRemovesOldOne()
{
    BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    m_types->nextPretext = QStringLiteral("old");
    RawData data("x");
    QVERIFY(m_storage->setObjectData(d, &data));
    QCOMPARE(m_storage->getPretext(d), QStringLiteral("old"));
    m_types->nextPretext.clear();
    QVERIFY(m_storage->setObjectData(d, &data));
    QVERIFY(m_storage->getPretext(d).isEmpty());
}

// The storage is empty, so the id cannot exist. Reading and writing, of descriptor and data alike,
// must return false, and a reason must be left in lastError(). Writing to an unknown id must not
// create the object.
void DocumentsStorageSuite::missingIdIsAnError()
{
    BaseDocumentDescr d;
    d.id = 424242;
    QVERIFY(!m_storage->getObjectDescr(d));
    QVERIFY(!m_storage->lastError().isEmpty());
    QVERIFY(!m_storage->setObjectDescr(d));
    RawData data("x");
    QVERIFY(!m_storage->setObjectData(d, &data));
    QVERIFY(!m_storage->getObjectData(d, &data));
    QVERIFY(!m_storage->lastError().isEmpty());
}

// The return value tells whether the query worked and the out parameter holds the answer, so a
// missing object is a success with exists set to false. With one document in the storage, d.id +
// 100 is free.
void DocumentsStorageSuite::hasObjectTellsExistence()
{
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    bool exists = false;
    QVERIFY(m_storage->hasObject(d.id, exists));
    QVERIFY(exists);
    QVERIFY(m_storage->hasObject(d.id + 100, exists));
    QVERIFY(!exists);
}

void DocumentsStorageSuite::genericQueries()
{
    const BaseDocumentDescr root = addDocument(QStringLiteral("root"));
    const BaseDocumentDescr child = addDocument(QStringLiteral("child"), root.id);
    BaseDocumentDescr typed = addDocument(QStringLiteral("typed"), root.id);
    // addDocument() takes no type, so the type is given by a second write.
    typed.type = 7;
    QVERIFY(m_storage->setObjectDescr(typed));

    QList<BaseDocumentDescr> list;
    QVERIFY(m_storage->getRootObjects(list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().id, root.id);
    QList<qint64> ids;
    QVERIFY(m_storage->getChildrenIds(root.id, ids));
    // Compared as sets, because the test does not ask for an order of the children.
    QCOMPARE(QSet<qint64>(ids.begin(), ids.end()), (QSet<qint64>{child.id, typed.id}));
    // The list still holds the root from the earlier query. It must come back empty, so a query
    // has to replace the contents of its out parameter and not append to them. The later calls
    // that reuse list and ids rely on the same rule.
    QVERIFY(m_storage->getChildren(child.id, list));
    QVERIFY(list.isEmpty());
    QVERIFY(m_storage->getObjectsByType(list, 7));
    QCOMPARE(list.size(), 1);
    QVERIFY(m_storage->getObjectsByType(list, 99));
    QVERIFY(list.isEmpty());
    QMap<qint64, BaseDocumentDescr> map;
    QVERIFY(m_storage->getObjectsMap(map));
    QCOMPARE(map.size(), 3);
    QCOMPARE(map.value(child.id).title, QStringLiteral("child"));
    QVERIFY(m_storage->getObjectsIds(ids));
    QCOMPARE(ids.size(), 3);
}

// Builds root, child and grandchild plus an unrelated document, then deletes the root. Depending
// on deleteTakesChildren(), either the whole branch goes or just the root does. The unrelated
// document must survive, and the root's backups must be gone in both cases.
void DocumentsStorageSuite::deleteRemovesSubtreeParentFirstOrLeavesChildren()
{
    const BaseDocumentDescr root = addDocument(QStringLiteral("root"), -1, "r");
    const BaseDocumentDescr child = addDocument(QStringLiteral("child"), root.id, "c");
    const BaseDocumentDescr grandchild = addDocument(QStringLiteral("grandchild"), child.id);
    const BaseDocumentDescr other = addDocument(QStringLiteral("other"));
    DocumentBackup backup;
    QVERIFY(m_storage->makeBackup(backup, root, BackupData("old")));

    QSignalSpy deleted(m_storage.get(), &IDocumentsStorage::objectDeleted);
    QVERIFY2(m_storage->deleteObject(root.id), qPrintable(m_storage->lastError()));
    QList<qint64> ids;
    QVERIFY(m_storage->getObjectsIds(ids));
    if (deleteTakesChildren()) {
        // One signal is expected per deleted object, parent before child: root, child, grandchild.
        // A listener therefore hears of a parent's removal before that of its descendants.
        QCOMPARE(deleted.count(), 3);
        QCOMPARE(deleted.at(0).at(0).toLongLong(), root.id);
        QCOMPARE(deleted.at(1).at(0).toLongLong(), child.id);
        QCOMPARE(deleted.at(2).at(0).toLongLong(), grandchild.id);
        QCOMPARE(ids, QList<qint64>{other.id});
    } else {
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).toLongLong(), root.id);
        QCOMPARE(ids, (QList<qint64>{child.id, grandchild.id, other.id}));
        // The child stays as it was, content included. Its parentId still names the deleted root,
        // so code reading such a storage must cope with a parent that no longer exists.
        BaseDocumentDescr kept;
        kept.id = child.id;
        QVERIFY(m_storage->getObjectDescr(kept));
        QCOMPARE(kept.parentId, root.id);
        QCOMPARE(contentOf(kept), QByteArray("c"));
    }
    QList<DocumentBackup> backups;
    QVERIFY(m_storage->getBackups(root.id, backups));
    QVERIFY(backups.isEmpty());
}

// The signal has to agree with the result: a delete reported as done emits objectDeleted even for
// an id that was not there, and a refused one leaves an error and emits nothing.
void DocumentsStorageSuite::deleteOfUnknownId()
{
    QSignalSpy deleted(m_storage.get(), &IDocumentsStorage::objectDeleted);
    if (deleteOfUnknownIdIsDone()) {
        QVERIFY(m_storage->deleteObject(9999));
        QCOMPARE(deleted.count(), 1);
    } else {
        QVERIFY(!m_storage->deleteObject(9999));
        QVERIFY(!m_storage->lastError().isEmpty());
        QCOMPARE(deleted.count(), 0);
    }
}

// A refused write must change neither the content nor the stored counter. The counter is read back
// through a second descriptor, so the check is on what is stored and not on the caller's copy.
void DocumentsStorageSuite::failedDataWriteKeepsPreviousContent()
{
    BaseDocumentDescr d = addDocument(QStringLiteral("d"), -1, "previous");
    const quint64 counter = d.counter;
    m_types->failWrites = true;
    RawData data("next");
    QVERIFY(!m_storage->setObjectData(d, &data));
    QVERIFY(m_storage->lastError().contains(QStringLiteral("write refused")));
    // Writes are allowed again before the checks, so these look at what the failed call left
    // behind and not at the failure setting.
    m_types->failWrites = false;
    QCOMPARE(contentOf(d), QByteArray("previous"));
    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY(m_storage->getObjectDescr(read));
    QCOMPARE(read.counter, counter);
}

// Adding also writes a document file. When that write fails the new object must not stay listed,
// or there would be an id without its file.
void DocumentsStorageSuite::failedAddLeavesNoObject()
{
    m_types->failWrites = true;
    BaseDocumentDescr d;
    QVERIFY(!m_storage->addObject(d));
    QVERIFY(m_storage->lastError().startsWith(QStringLiteral("Can't write document file: ")));
    m_types->failWrites = false;
    QList<qint64> ids;
    QVERIFY(m_storage->getObjectsIds(ids));
    QVERIFY(ids.isEmpty());
}

// Backing up unchanged content again yields the same id and updates the one existing backup. The
// titles merge: "first" followed by "second" gives "second (was first)". d is not written in
// between, as a raised counter would change the content hash.
void DocumentsStorageSuite::backupsShareOneFolderPerContent()
{
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    DocumentBackup first;
    first.title = QStringLiteral("first");
    QVERIFY(m_storage->makeBackup(first, d, BackupData("same")));
    DocumentBackup second;
    second.title = QStringLiteral("second");
    QVERIFY(m_storage->makeBackup(second, d, BackupData("same")));
    QCOMPARE(second.title, QStringLiteral("second (was first)"));
    QCOMPARE(second.id, first.id);
    QCOMPARE(second.id.size(), 40);

    // A backup without a title keeps the stored one, and the call fills it into the passed object.
    // So the title is not wrapped in another "(was ...)".
    DocumentBackup untitled;
    QVERIFY(m_storage->makeBackup(untitled, d, BackupData("same")));
    QCOMPARE(untitled.title, QStringLiteral("second (was first)"));

    QList<DocumentBackup> list;
    QVERIFY(m_storage->getBackups(d.id, list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().title, untitled.title);
    QCOMPARE(list.first().counter, d.counter);
}

// One unreadable backup must not hide the others or fail the whole listing. The two backups hold
// different data, "a" and "b", so they get different ids and the damage can be aimed at one of
// them.
void DocumentsStorageSuite::backupWithInvalidDateIsIgnored()
{
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    DocumentBackup good;
    QVERIFY(m_storage->makeBackup(good, d, BackupData("a")));
    DocumentBackup bad;
    QVERIFY(m_storage->makeBackup(bad, d, BackupData("b")));
    // Spoil the second backup's date where the back-end keeps it.
    QDirIterator it(m_dir->path(), QStringList{QStringLiteral("backup.descr")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The folder holding a backup carries its id, so the path tells the two description files
        // apart.
        if (!path.contains(QString::fromLatin1(bad.id)))
            continue;
        // QSettings writes its changes out when it is destroyed at the end of the loop body, so
        // the spoiled date is on disk before getBackups() reads it.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("date"), QStringLiteral("not a date"));
    }
    QList<DocumentBackup> list;
    QVERIFY(m_storage->getBackups(d.id, list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().id, good.id);
}

// An acceptable id is exactly 40 lower-case hex digits. The rows break that rule by path parts, by
// case and by one digit too few or too many. The last row starts with a well-formed id and then
// climbs up, so checking just the beginning would let it through.
void DocumentsStorageSuite::backupIdsOutsideTheStorageAreRefused_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("up two") << QByteArray("../..");
    QTest::newRow("up one") << QByteArray("..");
    QTest::newRow("sibling") << QByteArray("../x");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("absolute") << QByteArray("/tmp");
    QTest::newRow("upper case") << QByteArray("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    QTest::newRow("39 digits") << QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd8070");
    QTest::newRow("41 digits") << QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd807090");
    QTest::newRow("hash then up") << QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709/../..");
}

// Reading the data, reading the descriptor and removing must each refuse the id and touch nothing.
// Besides the return values, the test checks that the foreign file, the storage folder and the
// real backup are still there.
void DocumentsStorageSuite::backupIdsOutsideTheStorageAreRefused()
{
    QFETCH(QByteArray, id);
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    DocumentBackup kept;
    QVERIFY(m_storage->makeBackup(kept, d, BackupData("kept")));
    // A foreign file where "../x" would lead from a backups folder, and one beside the storage.
    QDirIterator it(m_dir->path(), QStringList{QStringLiteral("backup.data")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QVERIFY(it.hasNext());
    // Two steps up from the file: its path() is the folder of the one backup, and dir() of that is
    // the folder holding the document's backups, which relative ids would start from.
    const QDir backups = QFileInfo(QFileInfo(it.next()).path()).dir();
    QVERIFY(backups.mkpath(QStringLiteral("../x")));
    QFile foreign(backups.filePath(QStringLiteral("../x/backup.data")));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a backup");
    foreign.close();

    BackupData data("untouched");
    QVERIFY(!m_storage->getBackupData(d.id, id, data));
    // A refused read must leave the caller's object as it was.
    QCOMPARE(data.data, QByteArray("untouched"));
    BaseDocumentDescr descr = d;
    QVERIFY(!m_storage->getBackupDescr(descr, id));
    QVERIFY(!m_storage->removeBackup(d.id, id));

    QVERIFY(QFileInfo::exists(foreign.fileName()));
    QVERIFY(QFileInfo(storagePath()).isDir());
    QList<DocumentBackup> list;
    QVERIFY(m_storage->getBackups(d.id, list));
    QCOMPARE(list.size(), 1);
    BackupData read;
    QVERIFY(m_storage->getBackupData(d.id, kept.id, read));
    QCOMPARE(read.data, QByteArray("kept"));
}

// Each row becomes the entire backup.data file. The third announces 2 GB while holding 12 bytes,
// so the announced length cannot be taken at its word, and the fourth ends right after its header.
void DocumentsStorageSuite::damagedBackupDataIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not compressed") << QByteArray("plain text, no zlib");
    QTest::newRow("length of 2 GB") << QByteArray::fromHex("7fffffff789c030000000001");
    QTest::newRow("cut after the header") << QByteArray::fromHex("00000010789c");
}

void DocumentsStorageSuite::damagedBackupDataIsRefused()
{
    QFETCH(QByteArray, bytes);
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    DocumentBackup backup;
    QVERIFY(m_storage->makeBackup(backup, d, BackupData("content")));
    // The folder is new and has one backup, so the first match is the file to damage.
    QDirIterator it(m_dir->path(), QStringList{QStringLiteral("backup.data")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QVERIFY(it.hasNext());
    QFile file(it.next());
    // Truncating drops the former bytes, which a shorter row would otherwise leave behind at the
    // end. Closing the file then flushes it before the storage reads it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    BackupData data("untouched");
    QVERIFY(!m_storage->getBackupData(d.id, backup.id, data));
    QCOMPARE(data.data, QByteArray("untouched"));
}

// The description is stored before the backup is made, so the backup's descriptor and d agree in
// text and counter. After removal, a second removal and a read of the same id must fail, which
// shows that the first one took effect.
void DocumentsStorageSuite::backupRoundTrip()
{
    BaseDocumentDescr d = addDocument(QStringLiteral("before"));
    d.description = QStringLiteral("saved");
    QVERIFY(m_storage->setObjectDescr(d));
    DocumentBackup backup;
    const QByteArray content(1000, 'z');
    QVERIFY(m_storage->makeBackup(backup, d, BackupData(content)));

    BackupData data;
    QVERIFY(m_storage->getBackupData(d.id, backup.id, data));
    QCOMPARE(data.data, content);
    BaseDocumentDescr saved;
    saved.id = d.id;
    QVERIFY(m_storage->getBackupDescr(saved, backup.id));
    QCOMPARE(saved.description, QStringLiteral("saved"));
    QCOMPARE(saved.counter, d.counter);

    QVERIFY(m_storage->removeBackup(d.id, backup.id));
    QVERIFY(!m_storage->removeBackup(d.id, backup.id));
    QVERIFY(!m_storage->getBackupData(d.id, backup.id, data));
    // A document that was not added cannot be backed up.
    BaseDocumentDescr none;
    QVERIFY(!m_storage->makeBackup(backup, none, BackupData("x")));
}

// Starts from equal descriptors and changes one thing at a time. Language, hashtags and id leave
// the hash alone; the counter, the modification time and the data each change it. So a document
// written again gets a new hash even if its text is the same.
void DocumentsStorageSuite::contentHashCoversCounterNotLanguage()
{
    BaseDocumentDescr a;
    a.title = QStringLiteral("t");
    a.modifiedAt = QDateTime(QDate(2020, 2, 2), QTime(2, 2));
    const BackupData data("bytes");
    BaseDocumentDescr b = a;
    b.language = QStringLiteral("de");
    b.hashtags = QStringList{QStringLiteral("x")};
    b.id = 12;
    QCOMPARE(IDocumentsStorage::contentHash(a, data), IDocumentsStorage::contentHash(b, data));
    b.counter = 1;
    QVERIFY(IDocumentsStorage::contentHash(a, data) != IDocumentsStorage::contentHash(b, data));
    // Back to a copy of a, so that the modification time is the one difference and the earlier
    // counter change cannot account for the result.
    b = a;
    b.modifiedAt = b.modifiedAt.addSecs(60);
    QVERIFY(IDocumentsStorage::contentHash(a, data) != IDocumentsStorage::contentHash(b, data));
    QVERIFY(IDocumentsStorage::contentHash(a, data) != IDocumentsStorage::contentHash(a, BackupData("other")));
}

// The tag "b" is on both documents and must be returned once: {a, b} and {b, c} give {a, b, c}.
// The result is sorted first, so no order is asked of the storage.
void DocumentsStorageSuite::allHashtagsIsUnion()
{
    BaseDocumentDescr a = addDocument(QStringLiteral("a"));
    a.hashtags = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QVERIFY(m_storage->setObjectDescr(a));
    BaseDocumentDescr b = addDocument(QStringLiteral("b"));
    b.hashtags = QStringList{QStringLiteral("b"), QStringLiteral("c")};
    QVERIFY(m_storage->setObjectDescr(b));
    QStringList tags = m_storage->allHashtags();
    tags.sort();
    QCOMPARE(tags, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// Opening with an empty path leaves the storage closed. Calls must then return false and not
// crash.
void DocumentsStorageSuite::closedStorageRefusesEverything()
{
    openStorage(m_storage.get(), QString());
    BaseDocumentDescr d;
    QVERIFY(!m_storage->addObject(d));
    QVERIFY(!m_storage->lastError().isEmpty());
    QList<BaseDocumentDescr> list;
    QVERIFY(!m_storage->getObjects(list));
    bool exists;
    QVERIFY(!m_storage->hasObject(1, exists));
    QVERIFY(!m_storage->deleteObject(1));
    // With an id set, the refusals below cannot be put down to a descriptor without one.
    d.id = 1;
    QVERIFY(!m_storage->getObjectDescr(d));
    QVERIFY(!m_storage->setObjectDescr(d));
    RawData data;
    QVERIFY(!m_storage->setObjectData(d, &data));
}
