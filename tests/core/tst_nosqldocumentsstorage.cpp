/*
 * Tests the documents storage that keeps each document in a numbered folder, on top of the checks
 * inherited from DocumentsStorageSuite. The overrides supply this back-end to the suite and state
 * where its behaviour differs. The tests work on the suite's m_storage, steer writes through
 * m_types, and read or spoil the files below root() directly. A typical test notes the state of
 * disk and descriptor, provokes a failure, compares, and then calls reopen() to see whether the
 * disk tells the same story as the open storage did. Locks on paths are confined to blocks, so
 * that later steps can write again.
 */
#include "descriptorio.h"
#include "documentsstoragesuite.h"
#include "nosqldocumentsstorage.h"
#include "readonlypath.h"
#include "testhome.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <limits>

// The shared documents-storage behaviour on the folder back-end, plus its own folder layout.
class TestNoSqlDocumentsStorage : public DocumentsStorageSuite
{
    Q_OBJECT
protected:
    // Hands back a bare new object, which the caller has to take ownership of.
    IDocumentsStorage *makeStorage(ITypesConfig *types) override
    {
        return new NoSqlDocumentsStorage(types);
    }
    void openStorage(IDocumentsStorage *storage, const QString &path) override
    {
        // The cast relies on the storage having come from makeStorage above.
        static_cast<NoSqlDocumentsStorage *>(storage)->open(path);
    }
    // Deleting a parent leaves its children in place, each in a folder of its own.
    bool deleteTakesChildren() const override { return false; }
    // Deleting an id that is not there counts as a failure here, with the text "no document".
    bool deleteOfUnknownIdIsDone() const override { return false; }
    QList<qint64> categoriesOfUnsorted() const override { return {}; }

    // Gives access to what the interface lacks, such as rootPath, isOpen and open.
    NoSqlDocumentsStorage *folders() const
    {
        return static_cast<NoSqlDocumentsStorage *>(m_storage.get());
    }
    QString root() const { return storagePath() + QStringLiteral("/Storage/"); }
    // With no name given, the result is the document's folder with a slash at its end, as root()
    // has one too.
    QString objectFile(qint64 id, const QString &name = QString()) const
    {
        return root() + QString::number(id) + QLatin1Char('/') + name;
    }
    static QByteArray bytesOf(const QString &path);
    // Every entry below the storage folder, relative to it.
    QStringList entriesOnDisk() const;
    // An "attrs" file written the way the storage writes it.
    static void writeAttrs(const QString &folder, const QString &title);
    BaseDocumentDescr stored(qint64 id);

private slots:
    void firstDocumentLaysOutItsFolder();
    void previewAndPretextFollowEachWrite();
    void openIndexesIntactFoldersOnly();
    void greatestIdIsHandedOutAgainAfterReopen();
    void failedAddLeavesNothingOnDisk();
    void failedDataWriteLeavesIndexAndFiles_data();
    void failedDataWriteLeavesIndexAndFiles();
    void failedDescrWriteLeavesIndexAndFile();
    void counterIsRaisedAsUnsigned64_data();
    void counterIsRaisedAsUnsigned64();
    void deleteThatCannotMoveTheFolderKeepsTheDocument();
    void deleteReleasesResourcesOnceGone();
    void backupIdThatIsNoPlainNameIsRefused_data();
    void backupIdThatIsNoPlainNameIsRefused();
    void damagedBackupDataIsRejected_data();
    void damagedBackupDataIsRejected();
    void backupOfAMissingDocumentMakesNoFolder();
    void damagedDataFileIsReported_data();
    void damagedDataFileIsReported();
    void nullIdIsRefused();
    void unusableRootLeavesStorageClosed();
    void readOnlyRootStillOpens();
};

// A missing file yields a marker text instead of an empty array, so a comparison can tell it from
// a file that exists but is empty.
QByteArray TestNoSqlDocumentsStorage::bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Starts one level above root(), so the Storage folder itself is always the first thing expected
// in a list.
QStringList TestNoSqlDocumentsStorage::entriesOnDisk() const
{
    QStringList entries;
    const QDir base(storagePath());
    QDirIterator it(storagePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << base.relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// The settings object saves the file when it goes out of scope on return, so a storage opened
// afterwards finds it complete.
void TestNoSqlDocumentsStorage::writeAttrs(const QString &folder, const QString &title)
{
    QDir().mkpath(folder);
    BaseDocumentDescr d;
    d.title = title;
    d.createdAt = QDateTime(QDate(2019, 5, 6), QTime(7, 8));
    QSettings settings(folder + QStringLiteral("/attrs"), QSettings::IniFormat);
    writeDocumentDescr(d, settings);
}

// If the lookup fails, the default descriptor with its id set is returned after a warning, and the
// caller's comparison reports the error.
BaseDocumentDescr TestNoSqlDocumentsStorage::stored(qint64 id)
{
    BaseDocumentDescr d;
    d.id = id;
    if (!m_storage->getObjectDescr(d))
        qWarning() << "getObjectDescr:" << m_storage->lastError();
    return d;
}

void TestNoSqlDocumentsStorage::firstDocumentLaysOutItsFolder()
{
    // The folder is there as soon as the storage is open, before any document is added.
    QVERIFY(QFileInfo(root()).isDir());
    QCOMPARE(folders()->rootPath(), QDir(root()).absolutePath() + QLatin1Char('/'));
    const BaseDocumentDescr d = addDocument(QStringLiteral("first"));
    QCOMPARE(d.id, qint64(1));
    QCOMPARE(entriesOnDisk(), (QStringList{"Storage", "Storage/1", "Storage/1/attrs",
                                           "Storage/1/data.bin"}));
    QSettings attrs(objectFile(1, QStringLiteral("attrs")), QSettings::IniFormat);
    QCOMPARE(attrs.childGroups(), QStringList{"document"});
    QVERIFY(!attrs.contains(QStringLiteral("document/id")));
    QCOMPARE(attrs.value(QStringLiteral("document/title")).toString(), QStringLiteral("first"));
    // A document without content still gets a data file, holding the encoded form of an empty
    // array.
    QCOMPARE(bytesOf(objectFile(1, QStringLiteral("data.bin"))), TestTypesConfig::encode(QByteArray()));
}

void TestNoSqlDocumentsStorage::previewAndPretextFollowEachWrite()
{
    BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    QPixmap picture(6, 4);
    picture.fill(Qt::blue);
    m_types->nextPreview = picture;
    m_types->nextPretext = QStringLiteral("one\ntwo");
    RawData data("x");
    QVERIFY(m_storage->setObjectData(d, &data));
    QCOMPARE(QImageReader(objectFile(d.id, QStringLiteral("preview.jpg"))).format(), QByteArray("jpeg"));
    QCOMPARE(bytesOf(objectFile(d.id, QStringLiteral("pretext.txt"))), QByteArray("one two"));

    // Clearing both and writing again must remove the two files; otherwise they would go on
    // showing content the document no longer has.
    m_types->nextPreview = QPixmap();
    m_types->nextPretext.clear();
    QVERIFY(m_storage->setObjectData(d, &data));
    QCOMPARE(entriesOnDisk(), (QStringList{"Storage", "Storage/1", "Storage/1/attrs",
                                           "Storage/1/data.bin"}));
}

void TestNoSqlDocumentsStorage::openIndexesIntactFoldersOnly()
{
    // The storage is closed first, so the folders made below are met by the next opening only.
    m_storage.reset();
    writeAttrs(root() + QStringLiteral("3"), QStringLiteral("three"));
    writeAttrs(root() + QStringLiteral("12"), QStringLiteral("twelve"));
    // Stray names, even with attributes inside, are no documents.
    for (const char *stray : {"notes", "05", "+7", "-4"})
        writeAttrs(root() + QLatin1String(stray), QStringLiteral("stray"));
    QDir().mkpath(root() + QStringLiteral("20"));   // no attributes at all
    QDir().mkpath(root() + QStringLiteral("21"));
    QFile junk(root() + QStringLiteral("21/attrs"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // The length is passed because the bytes include zeros, at which a plain C string would end.
    junk.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[document\0=", 26));
    junk.close();
    QDir().mkpath(root() + QStringLiteral("22"));
    {
        QSettings other(root() + QStringLiteral("22/attrs"), QSettings::IniFormat);
        // A readable settings file, but without the group a document is read from.
        other.setValue(QStringLiteral("something/else"), 1);
    }
    QDir().mkpath(root() + QStringLiteral("23/attrs"));   // a folder where the file should be
    const QStringList before = entriesOnDisk();

    reopen();
    const QString error = m_storage->lastError();
    // Each folder that has a proper number but no usable attributes must be named in the error,
    // while opening as a whole goes on.
    for (const char *id : {"20", "21", "22", "23"})
        QVERIFY2(error.contains(QLatin1String(id)), qPrintable(error));
    QList<BaseDocumentDescr> list;
    QVERIFY(m_storage->getObjects(list));
    QCOMPARE(list.size(), 2);
    // The list is ordered by number: 3 comes before 12, which sorting the folder names as text
    // would turn round.
    QCOMPARE(list.at(0).id, qint64(3));
    QCOMPARE(list.at(0).title, QStringLiteral("three"));
    QCOMPARE(list.at(1).id, qint64(12));
    // Opening must not repair, move or delete anything it leaves out.
    QCOMPARE(entriesOnDisk(), before);

    // The folders left out still hold their ids.
    const BaseDocumentDescr added = addDocument(QStringLiteral("new"));
    // The highest number on disk is 23, so the new id is 24 and not 13, although only 3 and 12 are
    // listed.
    QCOMPARE(added.id, qint64(24));
    QCOMPARE(bytesOf(root() + QStringLiteral("21/attrs")).size(), 26);
}

void TestNoSqlDocumentsStorage::greatestIdIsHandedOutAgainAfterReopen()
{
    for (int i = 0; i < 3; ++i)
        addDocument(QStringLiteral("d"));
    // Ids 1 to 3 exist here. Within one session the number of a deleted document is not reused, so
    // the next one is 4.
    QVERIFY(m_storage->deleteObject(3));
    QCOMPARE(addDocument(QStringLiteral("in the same session")).id, qint64(4));
    QVERIFY(m_storage->deleteObject(4));
    reopen();
    // The highest id given out is not kept on disk: with only 1 and 2 left, a new opening counts
    // on from 2 and gives 3.
    QCOMPARE(addDocument(QStringLiteral("after reopening")).id, qint64(3));
}

void TestNoSqlDocumentsStorage::failedAddLeavesNothingOnDisk()
{
    m_types->failWrites = true;
    QSignalSpy created(m_storage.get(), &IDocumentsStorage::objectCreated);
    BaseDocumentDescr d;
    d.title = QStringLiteral("refused");
    QVERIFY(!m_storage->addObject(d));
    // The storage puts its own words in front of the reason reported by the types table.
    QCOMPARE(m_storage->lastError(), QStringLiteral("Can't write document file: write refused"));
    // The caller's descriptor gets an id only if adding succeeds, so it still counts as new after
    // a failure.
    QVERIFY(d.isNull());
    QCOMPARE(created.count(), 0);
    // The folder meant for the document has to be taken away again; left behind, it would hold id
    // 1 at the next opening.
    QCOMPARE(entriesOnDisk(), QStringList{"Storage"});
    m_types->failWrites = false;
    reopen();
    QCOMPARE(addDocument(QStringLiteral("next")).id, qint64(1));
}

void TestNoSqlDocumentsStorage::failedDataWriteLeavesIndexAndFiles_data()
{
    QTest::addColumn<QString>("locked");   // made unchangeable; empty: the writer refuses
    QTest::newRow("content refused") << QString();
    QTest::newRow("attributes file unchangeable") << QStringLiteral("attrs");
    QTest::newRow("content file unchangeable") << QStringLiteral("data.bin");
    QTest::newRow("document folder unchangeable") << QStringLiteral(".");
}

void TestNoSqlDocumentsStorage::failedDataWriteLeavesIndexAndFiles()
{
    QFETCH(QString, locked);
    BaseDocumentDescr d = addDocument(QStringLiteral("d"), -1, "previous");
    const BaseDocumentDescr before = stored(d.id);
    // The file is kept byte by byte, as a rewrite with equal values would not show in the
    // descriptor.
    const QByteArray attrs = bytesOf(objectFile(d.id, QStringLiteral("attrs")));
    QSignalSpy changed(m_storage.get(), &IDocumentsStorage::objectDescrChanged);
    {
        std::unique_ptr<ReadOnlyPath> lock;
        if (locked.isEmpty()) {
            m_types->failWrites = true;
        } else {
            // A write touches both content and attributes, so locking either one alone shows
            // whether the other is put back.
            lock = std::make_unique<ReadOnlyPath>(objectFile(d.id, locked));
            if (!lock->isActive())
                QSKIP("cannot make a path read-only here");
        }
        RawData data("next");
        BaseDocumentDescr attempt = d;
        QVERIFY(!m_storage->setObjectData(attempt, &data));
        QVERIFY(!m_storage->lastError().isEmpty());
        // The counter is raised in the caller's descriptor on success only; otherwise it would run
        // ahead of the stored one.
        QCOMPARE(attempt.counter, before.counter);
        m_types->failWrites = false;
    }
    QCOMPARE(changed.count(), 0);
    QVERIFY(stored(d.id).equals(before));
    QCOMPARE(contentOf(d), QByteArray("previous"));
    QCOMPARE(bytesOf(objectFile(d.id, QStringLiteral("attrs"))), attrs);
    // Everything is compared again after reopening, this time from what is on disk.
    reopen();
    QVERIFY(stored(d.id).equals(before));
    QCOMPARE(contentOf(d), QByteArray("previous"));
    // Names with this part are working files of a write, and none may stay behind after a failed
    // one.
    for (const QString &entry : entriesOnDisk())
        QVERIFY2(!entry.contains(QStringLiteral(".tmp-")), qPrintable(entry));
}

void TestNoSqlDocumentsStorage::failedDescrWriteLeavesIndexAndFile()
{
    BaseDocumentDescr d = addDocument(QStringLiteral("before"));
    const BaseDocumentDescr before = stored(d.id);
    {
        ReadOnlyPath lock(objectFile(d.id, QStringLiteral("attrs")));
        if (!lock.isActive())
            QSKIP("cannot make a file read-only here");
        d.title = QStringLiteral("after");
        QVERIFY(!m_storage->setObjectDescr(d));
        QCOMPARE(m_storage->lastError(), QStringLiteral("can't write attributes file"));
        QVERIFY(stored(d.id).equals(before));
        // Nothing unsaved lingers for later readers in this process.
        reopen();
        // QSettings shares unsaved values between objects for the same file within a process. A
        // failed write could therefore still be seen as "after" by a storage opened anew, even
        // though the file never changed.
        QCOMPARE(stored(d.id).title, QStringLiteral("before"));
    }
    // With the lock gone, a change still waiting to be saved could now reach the file, so the
    // check is made once more.
    reopen();
    QVERIFY(stored(d.id).equals(before));
}

void TestNoSqlDocumentsStorage::counterIsRaisedAsUnsigned64_data()
{
    QTest::addColumn<quint64>("start");
    QTest::newRow("past 32-bit signed") << quint64(std::numeric_limits<qint32>::max());
    QTest::newRow("past 32-bit unsigned") << quint64(std::numeric_limits<quint32>::max());
    // From 9223372036854775807 two writes lead to 9223372036854775809, which no signed 64-bit
    // number holds, so the value must stay unsigned in memory, in the attributes file and on
    // reading.
    QTest::newRow("past 64-bit signed") << quint64(std::numeric_limits<qint64>::max());
}

void TestNoSqlDocumentsStorage::counterIsRaisedAsUnsigned64()
{
    QFETCH(quint64, start);
    BaseDocumentDescr d;
    d.counter = start;
    // Adding stores the counter as given; only the two writes that follow raise it, by one each.
    QVERIFY(m_storage->addObject(d));
    QVERIFY(m_storage->setObjectDescr(d));
    QCOMPARE(d.counter, start + 1);
    RawData data("x");
    QVERIFY(m_storage->setObjectData(d, &data));
    QCOMPARE(d.counter, start + 2);
    reopen();
    QCOMPARE(stored(d.id).counter, start + 2);
}

void TestNoSqlDocumentsStorage::deleteThatCannotMoveTheFolderKeepsTheDocument()
{
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"), -1, "keep me");
    DocumentBackup backup;
    // A backup gives the folder nested contents, so a delete that removed some of them before
    // failing would be noticed.
    QVERIFY(m_storage->makeBackup(backup, d, BackupData("b")));
    const QStringList before = entriesOnDisk();
    QSignalSpy deleted(m_storage.get(), &IDocumentsStorage::objectDeleted);
    {
        // The document's folder can only be moved out if its parent can be changed, so the parent
        // is locked.
        ReadOnlyPath lock(root());
        if (!lock.isActive())
            QSKIP("cannot make a folder read-only here");
        QVERIFY(!m_storage->deleteObject(d.id));
        QCOMPARE(m_storage->lastError(), QStringLiteral("can't remove document from disk"));
    }
    QCOMPARE(deleted.count(), 0);
    // Resources may be released only once the folder is really gone, as a document that stays
    // still needs them.
    QCOMPARE(m_types->releasedCount, 0);
    bool exists = false;
    QVERIFY(m_storage->hasObject(d.id, exists));
    QVERIFY(exists);
    QCOMPARE(entriesOnDisk(), before);
    QCOMPARE(contentOf(d), QByteArray("keep me"));
}

void TestNoSqlDocumentsStorage::deleteReleasesResourcesOnceGone()
{
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"), -1, "pictures");
    QVERIFY(m_storage->deleteObject(d.id));
    QCOMPARE(m_types->releasedCount, 1);
    QCOMPARE(entriesOnDisk(), QStringList{"Storage"});
    // Nothing is left to delete the second time, which is an error here and not a silent success.
    QVERIFY(!m_storage->deleteObject(d.id));
    QCOMPARE(m_storage->lastError(), QStringLiteral("no document"));
}

void TestNoSqlDocumentsStorage::backupIdThatIsNoPlainNameIsRefused_data()
{
    QTest::addColumn<QByteArray>("backupId");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("dot") << QByteArray(".");
    QTest::newRow("parent") << QByteArray("..");
    // A backup lies in backups/ under its id. From Storage/1/backups/ this id leads up to Storage
    // and down to Storage/1, so removing it would take the whole document.
    QTest::newRow("up and over") << QByteArray("../../1");
    QTest::newRow("nested") << QByteArray("a/b");
    QTest::newRow("backslash") << QByteArray("a\\b");
}

void TestNoSqlDocumentsStorage::backupIdThatIsNoPlainNameIsRefused()
{
    QFETCH(QByteArray, backupId);
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"), -1, "content");
    DocumentBackup backup;
    QVERIFY(m_storage->makeBackup(backup, d, BackupData("b")));
    // Makes the nested name really exist, so that the refusal comes from the form of the id and
    // not from a missing folder.
    QDir().mkpath(objectFile(d.id, QStringLiteral("backups/a/b")));
    const QStringList before = entriesOnDisk();

    BackupData data;
    QVERIFY(!m_storage->getBackupData(d.id, backupId, data));
    BaseDocumentDescr descr;
    descr.id = d.id;
    QVERIFY(!m_storage->getBackupDescr(descr, backupId));
    QVERIFY(!m_storage->removeBackup(d.id, backupId));
    // Neither the two reads nor the removal may have changed anything on disk.
    QCOMPARE(entriesOnDisk(), before);
}

void TestNoSqlDocumentsStorage::damagedBackupDataIsRejected_data()
{
    QTest::addColumn<QByteArray>("file");
    // qCompress puts the unpacked length in front of the zlib stream as four big-endian bytes; the
    // rows below tamper with one or the other.
    const QByteArray good = qCompress(QByteArray(500, 'g'));
    QByteArray longer = good;
    // The header now says 501 bytes while the stream unpacks to 500.
    qToBigEndian<quint32>(501, longer.data());
    QByteArray huge = good;
    // Claims 2147418112 bytes for a stream that is itself shorter than the 500 it unpacks to. Such
    // a length has to be turned down before memory is reserved for it.
    qToBigEndian<quint32>(0x7fff0000, huge.data());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << good.left(4);
    QTest::newRow("truncated stream") << good.left(good.size() / 2);
    QTest::newRow("length disagrees") << longer;
    QTest::newRow("length past any zlib ratio") << huge;
    QTest::newRow("not compressed") << QByteArray("plain text, no zlib stream here");
}

void TestNoSqlDocumentsStorage::damagedBackupDataIsRejected()
{
    QFETCH(QByteArray, file);
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    DocumentBackup backup;
    QVERIFY(m_storage->makeBackup(backup, d, BackupData(QByteArray(500, 'g'))));
    const QString path = objectFile(d.id, QStringLiteral("backups/")) + QString::fromLatin1(backup.id)
        + QStringLiteral("/backup.data");
    BackupData data;
    // Read once undamaged, so the refusal further down can only come from the bytes written in
    // between.
    QVERIFY(m_storage->getBackupData(d.id, backup.id, data));
    QCOMPARE(data.data, QByteArray(500, 'g'));

    QFile spoiled(path);
    QVERIFY(spoiled.open(QIODevice::WriteOnly));
    spoiled.write(file);
    // Closing pushes the bytes to disk before the storage reads them.
    spoiled.close();
    data.data = "untouched";
    QVERIFY(!m_storage->getBackupData(d.id, backup.id, data));
    // A failed read must leave the caller's data as it was, with no half-unpacked content in it.
    QCOMPARE(data.data, QByteArray("untouched"));
}

void TestNoSqlDocumentsStorage::backupOfAMissingDocumentMakesNoFolder()
{
    BaseDocumentDescr missing;
    missing.id = 77;
    DocumentBackup backup;
    QVERIFY(!m_storage->makeBackup(backup, missing, BackupData("b")));
    QCOMPARE(m_storage->lastError(), QStringLiteral("no document"));
    // The document has to be looked up before any folder is made: a stray folder 77 would hold
    // that number at the next opening and push new ids to 78.
    QCOMPARE(entriesOnDisk(), QStringList{"Storage"});
    QCOMPARE(addDocument(QStringLiteral("d")).id, qint64(1));
}

void TestNoSqlDocumentsStorage::damagedDataFileIsReported_data()
{
    QTest::addColumn<int>("keep");   // bytes kept of the data file; -1 removes it
    QTest::newRow("missing") << -1;
    QTest::newRow("empty") << 0;
    // Twelve bytes are fewer than the 19 of the content alone, so the file cannot be complete.
    QTest::newRow("truncated") << 12;
}

void TestNoSqlDocumentsStorage::damagedDataFileIsReported()
{
    QFETCH(int, keep);
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"), -1, "some longer content");
    QFile file(objectFile(d.id, QStringLiteral("data.bin")));
    QVERIFY(keep < 0 ? file.remove() : file.resize(keep));
    reopen();
    RawData data;
    QVERIFY(!m_storage->getObjectData(d, &data));
    QVERIFY(m_storage->lastError().startsWith(QStringLiteral("Can't read document file: ")));
    // Only the content is lost: the attributes are a file of their own, so the document is still
    // indexed with its title.
    QCOMPARE(stored(d.id).title, QStringLiteral("d"));
}

void TestNoSqlDocumentsStorage::nullIdIsRefused()
{
    addDocument(QStringLiteral("d"));
    bool exists = true;
    // hasObject tells an id that cannot exist from one that is merely unknown; the lookups below
    // answer "no document" for it.
    QVERIFY(!m_storage->hasObject(-1, exists));
    QCOMPARE(m_storage->lastError(), QStringLiteral("invalid id"));
    BaseDocumentDescr none;
    QVERIFY(!m_storage->getObjectDescr(none));
    QCOMPARE(m_storage->lastError(), QStringLiteral("no document"));
    QVERIFY(!m_storage->deleteObject(-1));
    QCOMPARE(m_storage->lastError(), QStringLiteral("no document"));
}

void TestNoSqlDocumentsStorage::unusableRootLeavesStorageClosed()
{
    // A plain file sits where the folder should be, so no Storage folder can be made inside it.
    const QString file = m_dir->filePath(QStringLiteral("a file"));
    QFile plain(file);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Called on a storage that is already open: after the failure it must be closed and not go on
    // with its former folder.
    folders()->open(file);
    QVERIFY(!folders()->isOpen());
    QCOMPARE(m_storage->lastError(), QStringLiteral("can't create storage folder"));
    BaseDocumentDescr d;
    QVERIFY(!m_storage->addObject(d));
    QCOMPARE(m_storage->lastError(), QStringLiteral("database not initialized"));
    QList<DocumentBackup> backups;
    // While closed, asking for backups succeeds with an empty list, unlike adding a document,
    // which fails.
    QVERIFY(m_storage->getBackups(1, backups));
    QVERIFY(backups.isEmpty());
    QVERIFY(m_storage->getPreview(d).isNull());
}

void TestNoSqlDocumentsStorage::readOnlyRootStillOpens()
{
    const BaseDocumentDescr d = addDocument(QStringLiteral("kept"), -1, "content");
    const QStringList before = entriesOnDisk();
    {
        ReadOnlyPath lock(root());
        if (!lock.isActive())
            QSKIP("cannot make a folder read-only here");
        // Reopened under the lock, so opening and reading must manage without writing to the root
        // folder.
        reopen();
        QCOMPARE(stored(d.id).title, QStringLiteral("kept"));
        QCOMPARE(contentOf(d), QByteArray("content"));
        BaseDocumentDescr added;
        QVERIFY(!m_storage->addObject(added));
        // Adding needs a new folder below the root, so this is where the lock is felt, and no
        // trace of the attempt may remain.
        QCOMPARE(m_storage->lastError(), QStringLiteral("Can't create document on disk"));
    }
    QCOMPARE(entriesOnDisk(), before);
}

LUMENHALL_TEST_MAIN(TestNoSqlDocumentsStorage)
#include "tst_nosqldocumentsstorage.moc"
