/*
 * Runs the shared documents-storage tests on the SQLite back-end and adds tests of what lies
 * beneath the interface: file names, column contents, spare files and recovery from failure. The
 * suite reaches the back-end through makeStorage() and openStorage(), and the tests here use the
 * suite's storage, folder and types configuration in turn. Many of them go behind the storage by
 * damaging a file, locking a folder or changing a row through rawQuery(). They then verify that
 * the storage reports the trouble and that stored documents are kept.
 */
#include "documentsstoragesuite.h"
#include "readonlypath.h"
#include "sqldocumentsstorage.h"
#include "testhome.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

#include <memory>

#include <sys/stat.h>

// The shared documents-storage behaviour on the SQLite back-end, plus its own file layout.
class TestSqlDocumentsStorage : public DocumentsStorageSuite
{
    Q_OBJECT
protected:
    // The caller takes ownership; the tests put the result into m_storage, which deletes it.
    IDocumentsStorage *makeStorage(ITypesConfig *types) override
    {
        return new SqlDocumentsStorage(types);
    }
    // The static cast isn't checked at run time. It holds because the storages of this class come
    // from makeStorage().
    void openStorage(IDocumentsStorage *storage, const QString &path) override
    {
        static_cast<SqlDocumentsStorage *>(storage)->open(path);
    }

    // Gives null after m_storage.reset(), until a new storage has been put in its place.
    SqlDocumentsStorage *sql() const { return static_cast<SqlDocumentsStorage *>(m_storage.get()); }
    // Id 7 with .zip gives Storage/7.zip, and with _backups/ the folder Storage/7_backups/. It
    // names the default place, not the one a storageDir entry points to.
    QString dataFile(qint64 id, const char *suffix) const
    {
        return storagePath() + QStringLiteral("/Storage/") + QString::number(id)
            + QLatin1String(suffix);
    }
    // Runs one statement on the storage's database through a connection of the test's own.
    QVariant rawQuery(const QString &statement);

private slots:
    void filesAreNamedById();
    void closedStorageSaysNotInitialized();
    void storageDirMovesDataFolderOnly();
    void moreAttribsColumnIsStreamVersion12();
    void nullRealCreatedAtReadsAsCreatedAt();
    void notADatabaseIsRefusedAndKept();
    void unwritableFolderIsReported();
    void damagedContentFile_data();
    void damagedContentFile();
    void damagedBackupDataIsRejected_data();
    void damagedBackupDataIsRejected();
    void unwritableDataFolderKeepsContentAndCounter();
    void deleteThatCannotRemoveFilesKeepsDocument();
    void reopenSwitchesFolders();
    void rewriteReusesTheFileItReplaced();
    void replaceWritesDescriptorAndContentAsOne_data();
    void replaceWritesDescriptorAndContentAsOne();
    void listingReadsEveryColumnAsOneRowRead_data();
    void listingReadsEveryColumnAsOneRowRead();
};

// Gives the first column of the first row. An invalid value can mean no row, a failed open or a
// failed statement, and nothing is logged to tell them apart.
QVariant TestSqlDocumentsStorage::rawQuery(const QString &statement)
{
    QVariant result;
    {
        // db and q live in a block of their own, as they must be gone before the connection is
        // removed by name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(storagePath() + QStringLiteral("/db.sqlite"));
        if (db.open()) {
            QSqlQuery q(db);
            // An update is carried out by exec() but has no row for next(), so the result stays
            // invalid even when the statement worked.
            if (q.exec(statement) && q.next())
                result = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return result;
}

void TestSqlDocumentsStorage::filesAreNamedById()
{
    BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    QVERIFY(QFile::exists(dataFile(d.id, ".zip")));
    // Excerpt and preview have to be set before setObjectData(), since the files checked below
    // come from that write.
    m_types->nextPretext = QStringLiteral("p");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    m_types->nextPreview = QPixmap::fromImage(picture);
    RawData data("x");
    QVERIFY(m_storage->setObjectData(d, &data));
    QVERIFY(QFile::exists(dataFile(d.id, ".pretext")));
    QVERIFY(QFile::exists(dataFile(d.id, ".preview")));
    DocumentBackup backup;
    QVERIFY(m_storage->makeBackup(backup, d, BackupData("b")));
    const QString folder = dataFile(d.id, "_backups/") + QString::fromLatin1(backup.id);
    for (const char *name : {"/backup.descr", "/doc.descr", "/backup.data"})
        QVERIFY2(QFile::exists(folder + QLatin1String(name)), name);
    QFile compressed(folder + QStringLiteral("/backup.data"));
    QVERIFY(compressed.open(QIODevice::ReadOnly));
    // The backup is in the format of qCompress(): four bytes with the unpacked length, big-endian,
    // followed by a zlib stream.
    QCOMPARE(qUncompress(compressed.readAll()), QByteArray("b"));
    // Nothing temporary is left beside the content.
    const QStringList names = QDir(storagePath() + QStringLiteral("/Storage")).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        QVERIFY2(!name.contains(QStringLiteral(".tmp-")), qPrintable(name));
}

// The rows spoil the two parts of a compressed backup separately: the length at the front and the
// zlib stream behind it.
void TestSqlDocumentsStorage::damagedBackupDataIsRejected_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray good = qCompress(QByteArray(500, 'g'));
    QByteArray longer = good;
    // Just the length is changed: it now claims 501 bytes, while the intact stream unpacks to 500.
    qToBigEndian<quint32>(501, longer.data());
    QByteArray huge = good;
    // The length claims nearly 2 GiB for a very short stream. Deflate can't shrink data by more
    // than about 1032 to 1, so the claim is impossible, and it shows without unpacking anything.
    qToBigEndian<quint32>(0x7fff0000, huge.data());
    QTest::newRow("empty") << QByteArray();
    // Four bytes are a well-formed length of 500 with no stream after it.
    QTest::newRow("header only") << good.left(4);
    QTest::newRow("truncated stream") << good.left(good.size() / 2);
    QTest::newRow("length disagrees") << longer;
    QTest::newRow("length past any zlib ratio") << huge;
    QTest::newRow("not compressed") << QByteArray("plain text, no zlib stream here");
}

void TestSqlDocumentsStorage::damagedBackupDataIsRejected()
{
    QFETCH(QByteArray, file);
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    DocumentBackup backup;
    QVERIFY(m_storage->makeBackup(backup, d, BackupData(QByteArray(500, 'g'))));
    BackupData data;
    // The intact backup is read first, so that the refusal further down can be put down to the
    // damage alone.
    QVERIFY(m_storage->getBackupData(d.id, backup.id, data));
    QCOMPARE(data.data, QByteArray(500, 'g'));

    QFile spoiled(dataFile(d.id, "_backups/") + QString::fromLatin1(backup.id)
                  + QStringLiteral("/backup.data"));
    // Opening for writing alone truncates the file, so nothing of the good backup remains behind
    // shorter replacement bytes.
    QVERIFY(spoiled.open(QIODevice::WriteOnly));
    spoiled.write(file);
    spoiled.close();
    // A marker the failing call must leave alone: the caller's data may not be cleared or half
    // filled when the backup turns out to be damaged.
    data.data = "untouched";
    QVERIFY(!m_storage->getBackupData(d.id, backup.id, data));
    QCOMPARE(data.data, QByteArray("untouched"));
    QCOMPARE(m_storage->lastError(), QStringLiteral("damaged backup file"));
}

void TestSqlDocumentsStorage::closedStorageSaysNotInitialized()
{
    // An empty path closes the storage; calls after it fail with the message below instead of
    // reaching the former database.
    sql()->open(QString());
    QList<qint64> ids;
    QVERIFY(!m_storage->getObjectsIds(ids));
    QCOMPARE(m_storage->lastError(), QStringLiteral("database not initialized"));
}

void TestSqlDocumentsStorage::storageDirMovesDataFolderOnly()
{
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    // Makes sure the folder exists, because config.ini is written into it directly and not through
    // the storage.
    QDir().mkpath(storagePath());
    {
        QSettings config(storagePath() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        config.setValue(QStringLiteral("storageDir"), elsewhere);
    }
    // The storage was already open when config.ini was written, so the entry takes effect with
    // this reopen.
    reopen();
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    QVERIFY(QFile::exists(elsewhere + QStringLiteral("/Storage/") + QString::number(d.id) + ".zip"));
    // The database stays in the folder that was opened, and no second one may appear in the new
    // place.
    QVERIFY(QFile::exists(storagePath() + QStringLiteral("/db.sqlite")));
    QVERIFY(!QFile::exists(elsewhere + QStringLiteral("/db.sqlite")));
}

void TestSqlDocumentsStorage::moreAttribsColumnIsStreamVersion12()
{
    BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    const QVariantMap attribs{{QStringLiteral("when"), QDateTime(QDate(2016, 1, 2), QTime(3, 4), Qt::UTC)},
                              {QStringLiteral("colour"), QColor(10, 20, 30, 40)}};
    d.moreAttribs = attribs;
    QVERIFY(m_storage->setObjectDescr(d));

    QByteArray expected;
    {
        // The greatest key first: "when", then "colour".
        QDataStream stream(&expected, QIODevice::WriteOnly);
        // Qt_4_8 is stream version 12. It must be set before the first value is written, as it
        // governs how the date-time is encoded.
        stream.setVersion(QDataStream::Qt_4_8);
        // A map is streamed as a 32-bit count followed by its keys and values. Writing the parts
        // out pins the byte layout and key order in the test itself instead of trusting QMap to
        // repeat them.
        stream << quint32(2) << QStringLiteral("when") << attribs.value(QStringLiteral("when"))
               << QStringLiteral("colour") << attribs.value(QStringLiteral("colour"));
    }
    QCOMPARE(rawQuery(QStringLiteral("select moreAttribs from tblDocuments where id=%1").arg(d.id))
                 .toByteArray(),
             expected);
    // After the reopen the attributes have to come from the database and not from anything the
    // storage kept in memory.
    reopen();
    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY(m_storage->getObjectDescr(read));
    QCOMPARE(read.moreAttribs, attribs);
}

// A row without a realCreatedAt reads as if the document had been made at createdAt, so users of
// the descriptor don't meet a null time.
void TestSqlDocumentsStorage::nullRealCreatedAtReadsAsCreatedAt()
{
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    rawQuery(QStringLiteral("update tblDocuments set realCreatedAt=null"));
    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY(m_storage->getObjectDescr(read));
    // Asked separately, so that two null times can't pass as the same instant.
    QVERIFY(!read.realCreatedAt.isNull());
    QVERIFY(sameInstant(read.realCreatedAt, read.createdAt));
}

void TestSqlDocumentsStorage::notADatabaseIsRefusedAndKept()
{
    // The storage must let go of the database before the file is overwritten beneath it.
    m_storage.reset();
    // 4096 bytes of one letter: long enough for a database page, but without the header that
    // SQLite expects at the start.
    const QByteArray junk(4096, 'J');
    QFile file(storagePath() + QStringLiteral("/db.sqlite"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(junk);
    file.close();

    reopen();
    QVERIFY(!sql()->isOpen());
    QVERIFY(!m_storage->lastError().isEmpty());
    BaseDocumentDescr d;
    QVERIFY(!m_storage->addObject(d));
    QCOMPARE(m_storage->lastError(), QStringLiteral("database not initialized"));
    // The refused file must be byte for byte what it was. Opening a storage may not replace or
    // truncate a file it can't read as a database.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), junk);
}

void TestSqlDocumentsStorage::unwritableFolderIsReported()
{
    m_storage.reset();
    const QString folder = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    // The lock lasts to the end of the test, so neither the open nor the add below can create
    // anything in the folder.
    ReadOnlyPath locked(folder);
    if (!locked.isActive())
        QSKIP("cannot make a folder read-only here");
    // Made by hand and not through reopen(), because the locked folder is a different one from
    // storagePath().
    m_storage.reset(makeStorage(m_types.get()));
    sql()->open(folder);
    QVERIFY(!sql()->isOpen());
    QVERIFY(!m_storage->lastError().isEmpty());
    BaseDocumentDescr d;
    QVERIFY(!m_storage->addObject(d));
}

void TestSqlDocumentsStorage::damagedContentFile_data()
{
    QTest::addColumn<int>("keep");   // bytes kept of the content file; -1 removes it
    QTest::newRow("missing") << -1;
    QTest::newRow("empty") << 0;
    QTest::newRow("truncated") << 12;
}

// Whatever the damage, reading the content fails with the same start of the message, while the
// descriptor stays readable because it comes from the database.
void TestSqlDocumentsStorage::damagedContentFile()
{
    QFETCH(int, keep);
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"), -1, "some longer content");
    QFile file(dataFile(d.id, ".zip"));
    if (keep < 0) {
        QVERIFY(file.remove());
    } else {
        // With 0 the file still exists but is empty, which is a different case for the reader than
        // a missing file.
        QVERIFY(file.resize(keep));
    }
    RawData data;
    QVERIFY(!m_storage->getObjectData(d, &data));
    QVERIFY(m_storage->lastError().startsWith(QStringLiteral("Can't read document file: ")));
    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY(m_storage->getObjectDescr(read));
}

void TestSqlDocumentsStorage::unwritableDataFolderKeepsContentAndCounter()
{
    BaseDocumentDescr d = addDocument(QStringLiteral("d"), -1, "previous");
    // Copied before the call, which is given d itself, so the comparison below doesn't depend on
    // what the call does to the descriptor.
    const quint64 counter = d.counter;
    {
        ReadOnlyPath locked(storagePath() + QStringLiteral("/Storage"));
        if (!locked.isActive())
            QSKIP("cannot make a folder read-only here");
        RawData data("next");
        QVERIFY(!m_storage->setObjectData(d, &data));
        QVERIFY(m_storage->lastError().startsWith(QStringLiteral("Can't write document file: ")));
    }
    // The lock has ended with the block. The old content is still complete, so the refused write
    // didn't begin by emptying the file.
    QCOMPARE(contentOf(d), QByteArray("previous"));
    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY(m_storage->getObjectDescr(read));
    QCOMPARE(read.counter, counter);
}

void TestSqlDocumentsStorage::deleteThatCannotRemoveFilesKeepsDocument()
{
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"), -1, "keep me");
    {
        ReadOnlyPath locked(storagePath() + QStringLiteral("/Storage"));
        if (!locked.isActive())
            QSKIP("cannot make a folder read-only here");
        QVERIFY(!m_storage->deleteObject(d.id));
        QCOMPARE(m_storage->lastError(), QStringLiteral("Can't remove object file"));
        // The pictures stay with the document that still shows them.
        QCOMPARE(m_types->releasedCount, 0);
    }
    // The folder is writable again from here on, so what is read now is the state the refused
    // delete left behind.
    bool exists = false;
    QVERIFY(m_storage->hasObject(d.id, exists));
    QVERIFY(exists);
    QCOMPARE(contentOf(d), QByteArray("keep me"));
    // The document must still be deletable after the refusal, and its pictures are released once
    // in all, not once per attempt.
    QVERIFY(m_storage->deleteObject(d.id));
    QCOMPARE(m_types->releasedCount, 1);
    QVERIFY(!QFile::exists(dataFile(d.id, ".zip")));
}

void TestSqlDocumentsStorage::replaceWritesDescriptorAndContentAsOne_data()
{
    QTest::addColumn<QString>("fault");
    // An empty fault is the row that must succeed; the test takes fault.isEmpty() as the expected
    // result. The other two fail differently: "content" lets the types configuration refuse,
    // "folder" blocks the file system.
    QTest::newRow("written") << QString();
    QTest::newRow("content refused") << "content";
    QTest::newRow("data folder read-only") << "folder";
}

// Both or neither: a refused replace leaves title, content and counter as they were.
void TestSqlDocumentsStorage::replaceWritesDescriptorAndContentAsOne()
{
    QFETCH(QString, fault);
    const BaseDocumentDescr old = addDocument(QStringLiteral("old title"), -1, "old words");
    // The spies are created after the document was added, so they count just the signals of the
    // replace.
    QSignalSpy descrChanged(m_storage.get(), &IDocumentsStorage::objectDescrChanged);
    QSignalSpy dataChanged(m_storage.get(), &IDocumentsStorage::objectDataChanged);
    BaseDocumentDescr d = old;
    d.title = QStringLiteral("new title");
    d.description = QStringLiteral("new description");
    RawData data("new words");
    // Held by pointer, so that the lock can be taken for one row alone and lifted at a chosen
    // point before the end of the test.
    std::unique_ptr<ReadOnlyPath> locked;
    if (fault == QLatin1String("folder")) {
        locked.reset(new ReadOnlyPath(storagePath() + QStringLiteral("/Storage")));
        if (!locked->isActive())
            QSKIP("cannot make a folder read-only here");
    }
    m_types->failWrites = fault == QLatin1String("content");
    QVERIFY(m_storage->canReplaceObject());
    // The result is kept in a variable so that both faults can be lifted before the first check,
    // as a failing QCOMPARE leaves the function at once.
    const bool replaced = m_storage->replaceObject(d, &data);
    locked.reset();
    m_types->failWrites = false;
    QCOMPARE(replaced, fault.isEmpty());
    if (!replaced)
        QVERIFY(m_storage->lastError().startsWith(QStringLiteral("Can't write document file: ")));

    BaseDocumentDescr read;
    read.id = old.id;
    QVERIFY(m_storage->getObjectDescr(read));
    if (fault.isEmpty()) {
        QCOMPARE(read.title, QStringLiteral("new title"));
        QCOMPARE(read.description, QStringLiteral("new description"));
        // Descriptor and content together count as one change, so the counter rises by 1 and not
        // by 2. The caller's descriptor gets the new value too.
        QCOMPARE(read.counter, old.counter + 1);
        QCOMPARE(d.counter, read.counter);
        QCOMPARE(contentOf(read), QByteArray("new words"));
        QCOMPARE(descrChanged.size(), 1);
        QCOMPARE(dataChanged.size(), 1);
    } else {
        QCOMPARE(read.title, QStringLiteral("old title"));
        QVERIFY(read.description.isEmpty());
        QCOMPARE(read.counter, old.counter);
        QCOMPARE(contentOf(read), QByteArray("old words"));
        // Listeners hear nothing of a refused replace, so they don't reload a document that is
        // unchanged.
        QVERIFY(descrChanged.isEmpty() && dataChanged.isEmpty());
    }
    // Applies to success and failure alike: no .pending- file may stay in the data folder. The
    // leading dot makes such files hidden on Unix, hence QDir::Hidden.
    QVERIFY(QDir(storagePath() + QStringLiteral("/Storage"))
                .entryList({QStringLiteral(".pending-*")}, QDir::Files | QDir::Hidden)
                .isEmpty());
}

void TestSqlDocumentsStorage::reopenSwitchesFolders()
{
    addDocument(QStringLiteral("first folder"));
    sql()->open(m_dir->filePath(QStringLiteral("second")));
    QList<qint64> ids;
    QVERIFY(m_storage->getObjectsIds(ids));
    QVERIFY(ids.isEmpty());
    // Going back to the first folder finds its document again: switching closes a database and
    // doesn't empty it.
    sql()->open(storagePath());
    QVERIFY(m_storage->getObjectsIds(ids));
    QCOMPARE(ids.size(), 1);
}

// A rewrite frees no file: the content it replaces is written again by the next write, emptied
// first, new files are made in batches, and such spares are gone once the storage is closed.
void TestSqlDocumentsStorage::rewriteReusesTheFileItReplaced()
{
    // A file keeps its inode number when it is renamed, so the number tells a reused file from a
    // new one of the same name. A failed stat gives 0, which is ruled out below before the number
    // is used.
    const auto inode = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    // Reads the folder anew at each call, so two calls can be compared to see what a write did to
    // the pool.
    const auto spares = [this] {
        return QDir(storagePath() + QStringLiteral("/Storage"))
            .entryList({QStringLiteral(".spare-*")}, QDir::Files | QDir::Hidden);
    };
    BaseDocumentDescr a = addDocument(QStringLiteral("a"));
    // The first write found no spare and made a batch of them, of which it took one.
    QCOMPARE(spares().size(), SpareFiles::batchSize - 1);
    BaseDocumentDescr b = addDocument(QStringLiteral("b"));
    // Noted before a is rewritten: this is the file the rewrite sets free and the later write of b
    // has to pick up.
    const ino_t first = inode(dataFile(a.id, ".zip"));
    QVERIFY(first != 0);

    // A rewrite takes one spare and leaves the file it replaced as another.
    const int pool = spares().size();
    // This content is longer than the one written next. The two go to different files, and both
    // are read back below to show that neither write disturbed the other.
    RawData longer(QByteArray(4000, 'l'));
    QVERIFY2(m_storage->setObjectData(a, &longer), qPrintable(m_storage->lastError()));
    QCOMPARE(spares().size(), pool);
    RawData shorter(QByteArrayLiteral("short"));
    QVERIFY2(m_storage->setObjectData(b, &shorter), qPrintable(m_storage->lastError()));
    // b now lies in the file that held a's content before a was rewritten.
    QCOMPARE(inode(dataFile(b.id, ".zip")), first);

    RawData read;
    QVERIFY(m_storage->getObjectData(b, &read));
    // Exactly the new text, so nothing of a's former content is left in the reused file.
    QCOMPARE(read.data, QByteArrayLiteral("short"));
    QVERIFY(m_storage->getObjectData(a, &read));
    QCOMPARE(read.data, longer.data);

    // The empty path closes the storage, which has to remove the spares. Opening it again shows
    // that the real content files were not taken along.
    sql()->open(QString());
    QVERIFY2(spares().isEmpty(), qPrintable(spares().join(QLatin1Char(' '))));
    sql()->open(storagePath());
    QVERIFY(m_storage->getObjectData(b, &read));
    QCOMPARE(read.data, QByteArrayLiteral("short"));
}

void TestSqlDocumentsStorage::listingReadsEveryColumnAsOneRowRead_data()
{
    // A column holding what it doesn't usually hold (older writers, hand edits): the listing,
    // which steps through SQLite itself, must read it as the one-row read through the query.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("literal");

    // An entry is a column and its SQL literals, separated by bars. Several lie on a boundary:
    // 18446744073709551615 is the largest 64-bit unsigned number, 2147483648 is one past a 32-bit
    // int, 4294967297 is one past what 32 bits can count, and x'c328' is not valid UTF-8. In
    // Central European time, 02:30 on 2026-03-29 is skipped by the clock change and 02:30 on
    // 2026-10-25 occurs twice.
    const struct { const char *column; const char *literals; } cases[] = {
        {"type", "'12'|' 5'|3.7|null|x'31'|'x'"},
        {"parentId", "'-4'|'abc'|2.5|null"},
        {"title", "null|''|'Gr\u00fc\u00dfe'|cast(x'c328' as text)|42|1.5|x'4142'"},
        {"modifiedAt", "'2026-03-29T03:00:00'|'2026-10-25T02:30:00.125'|null|'garbage'|1700000000"},
        {"createdAt", "''|'2026-03-29T02:30:00'|'2026-13-01T00:00:00'"},
        {"counter", "'18446744073709551615'|'7'|-1|2.5|null|'x7'|'\u0661'"},
        {"categories", "'3,7'|null|5|''"},
        {"description", "'\u00e9t\u00e9 \u2014 \U0001F600'|null|7"},
        {"keywords", "'a,b'|null|''"},
        {"geoPosIsSet", "'true'|'false'|'0'|'yes'|1|0|0.0|2.5|null"},
        {"geoPosX", "'1.5'|3|null|'x'|x'00'"},
        {"geoPosZoom", "'7'|-1|4294967297|2.9|null"},
        {"date1", "'2026-03-14'|null|5|'2026-02-30'|'14.03.2026'"},
        {"selfDocument", "'false'|2|null"},
        {"access", "'12'|2147483648|1.9|null"},
        {"priority", "'-3'|1.9"},
        {"moreAttribs", "null|x''|'text'|x'00000000'|3"},
        {"language", "null|'de'"},
        {"realCreatedAt", "null|''|'2026-03-29T03:00:00'"},
        {"hashtags", "'x,y'|null|1"},
    };
    for (const auto &c : cases) {
        // Split at the bars, so a literal can't contain one itself. The entry for type gives six
        // rows, the first named type='12'.
        const QStringList literals = QString::fromUtf8(c.literals).split(QLatin1Char('|'));
        for (const QString &literal : literals)
            QTest::newRow(qPrintable(QLatin1String(c.column) + QLatin1Char('=') + literal))
                << QString::fromLatin1(c.column) << literal;
    }
}

void TestSqlDocumentsStorage::listingReadsEveryColumnAsOneRowRead()
{
    QFETCH(QString, column);
    QFETCH(QString, literal);
    BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    // The row gets an attribute and a date before one column is overwritten, so the columns left
    // alone have real values to compare as well.
    d.moreAttribs.insert(QStringLiteral("favorites"), 1);
    d.date1 = QDate(2026, 3, 14);
    QVERIFY(m_storage->setObjectDescr(d));
    // A second row as written, so the listing's last-value memory meets a change of value.
    addDocument(QStringLiteral("e"));
    // The literal goes in as SQL text and not as a bound value, so its own notation decides
    // whether SQLite is given text, a number, a blob or null.
    rawQuery(QStringLiteral("update tblDocuments set %1=%2 where id=%3").arg(column, literal).arg(d.id));
    QVERIFY(rawQuery(QStringLiteral("select count(*) from tblDocuments where id=%1").arg(d.id)).toInt() == 1);

    QList<BaseDocumentDescr> list;
    QVERIFY(m_storage->getObjects(list));
    // The altered row must still be listed, whatever its column holds now.
    QCOMPARE(list.size(), 2);
    // The one-row read is the reference for each listed row. No expected values are written out,
    // because what matters is that both ways of reading agree, even on odd input.
    for (const BaseDocumentDescr &listed : qAsConst(list)) {
        BaseDocumentDescr read;
        read.id = listed.id;
        QVERIFY(m_storage->getObjectDescr(read));
        QCOMPARE(listed.id, read.id);
        QCOMPARE(listed.type, read.type);
        QCOMPARE(listed.parentId, read.parentId);
        QCOMPARE(listed.title, read.title);
        QCOMPARE(listed.counter, read.counter);
        QCOMPARE(listed.categories, read.categories);
        QCOMPARE(listed.description, read.description);
        // A null string and an empty one compare as equal, so the difference needs a check of its
        // own; the same goes for source and language below.
        QCOMPARE(listed.description.isNull(), read.description.isNull());
        QCOMPARE(listed.keywords, read.keywords);
        QCOMPARE(listed.geoPos.isSet, read.geoPos.isSet);
        QCOMPARE(listed.geoPos.x, read.geoPos.x);
        QCOMPARE(listed.geoPos.y, read.geoPos.y);
        QCOMPARE(listed.geoPos.zoom, read.geoPos.zoom);
        QCOMPARE(listed.date1, read.date1);
        QCOMPARE(listed.date1.isNull(), read.date1.isNull());
        QCOMPARE(listed.date2, read.date2);
        QCOMPARE(listed.selfDocument, read.selfDocument);
        QCOMPARE(listed.source, read.source);
        QCOMPARE(listed.source.isNull(), read.source.isNull());
        QCOMPARE(listed.access, read.access);
        QCOMPARE(listed.priority, read.priority);
        QCOMPARE(listed.moreAttribs, read.moreAttribs);
        QCOMPARE(listed.language, read.language);
        QCOMPARE(listed.language.isNull(), read.language.isNull());
        QCOMPARE(listed.hashtags, read.hashtags);
        const QList<QPair<QDateTime, QDateTime>> times{{listed.modifiedAt, read.modifiedAt},
                                                      {listed.createdAt, read.createdAt},
                                                      {listed.realCreatedAt, read.realCreatedAt}};
        // Two date-times can be equal as instants and still differ in their time spec. Null state,
        // validity, spec and the text with milliseconds are therefore compared before the values
        // themselves.
        for (const auto &time : times) {
            QCOMPARE(time.first.isNull(), time.second.isNull());
            QCOMPARE(time.first.isValid(), time.second.isValid());
            QCOMPARE(time.first.timeSpec(), time.second.timeSpec());
            QCOMPARE(time.first.toString(Qt::ISODateWithMs), time.second.toString(Qt::ISODateWithMs));
            QCOMPARE(time.first, time.second);
        }
        // The descriptor's own comparison comes last, so that a difference in one of the fields
        // above is reported under that field's name first.
        QVERIFY(listed.equals(read));
    }
}

LUMENHALL_TEST_MAIN(TestSqlDocumentsStorage)
#include "tst_sqldocumentsstorage.moc"
