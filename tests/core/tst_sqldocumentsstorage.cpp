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
    IDocumentsStorage *makeStorage(ITypesConfig *types) override
    {
        return new SqlDocumentsStorage(types);
    }
    void openStorage(IDocumentsStorage *storage, const QString &path) override
    {
        static_cast<SqlDocumentsStorage *>(storage)->open(path);
    }

    SqlDocumentsStorage *sql() const { return static_cast<SqlDocumentsStorage *>(m_storage.get()); }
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
};

QVariant TestSqlDocumentsStorage::rawQuery(const QString &statement)
{
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(storagePath() + QStringLiteral("/db.sqlite"));
        if (db.open()) {
            QSqlQuery q(db);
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
    QCOMPARE(qUncompress(compressed.readAll()), QByteArray("b"));
    // Nothing temporary is left beside the content.
    const QStringList names = QDir(storagePath() + QStringLiteral("/Storage")).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        QVERIFY2(!name.contains(QStringLiteral(".tmp-")), qPrintable(name));
}

void TestSqlDocumentsStorage::damagedBackupDataIsRejected_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray good = qCompress(QByteArray(500, 'g'));
    QByteArray longer = good;
    qToBigEndian<quint32>(501, longer.data());
    QByteArray huge = good;
    qToBigEndian<quint32>(0x7fff0000, huge.data());
    QTest::newRow("empty") << QByteArray();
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
    QVERIFY(m_storage->getBackupData(d.id, backup.id, data));
    QCOMPARE(data.data, QByteArray(500, 'g'));

    QFile spoiled(dataFile(d.id, "_backups/") + QString::fromLatin1(backup.id)
                  + QStringLiteral("/backup.data"));
    QVERIFY(spoiled.open(QIODevice::WriteOnly));
    spoiled.write(file);
    spoiled.close();
    data.data = "untouched";
    QVERIFY(!m_storage->getBackupData(d.id, backup.id, data));
    QCOMPARE(data.data, QByteArray("untouched"));
    QCOMPARE(m_storage->lastError(), QStringLiteral("damaged backup file"));
}

void TestSqlDocumentsStorage::closedStorageSaysNotInitialized()
{
    sql()->open(QString());
    QList<qint64> ids;
    QVERIFY(!m_storage->getObjectsIds(ids));
    QCOMPARE(m_storage->lastError(), QStringLiteral("database not initialized"));
}

void TestSqlDocumentsStorage::storageDirMovesDataFolderOnly()
{
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(storagePath());
    {
        QSettings config(storagePath() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        config.setValue(QStringLiteral("storageDir"), elsewhere);
    }
    reopen();
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    QVERIFY(QFile::exists(elsewhere + QStringLiteral("/Storage/") + QString::number(d.id) + ".zip"));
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
        stream.setVersion(QDataStream::Qt_4_8);
        stream << quint32(2) << QStringLiteral("when") << attribs.value(QStringLiteral("when"))
               << QStringLiteral("colour") << attribs.value(QStringLiteral("colour"));
    }
    QCOMPARE(rawQuery(QStringLiteral("select moreAttribs from tblDocuments where id=%1").arg(d.id))
                 .toByteArray(),
             expected);
    reopen();
    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY(m_storage->getObjectDescr(read));
    QCOMPARE(read.moreAttribs, attribs);
}

void TestSqlDocumentsStorage::nullRealCreatedAtReadsAsCreatedAt()
{
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"));
    rawQuery(QStringLiteral("update tblDocuments set realCreatedAt=null"));
    BaseDocumentDescr read;
    read.id = d.id;
    QVERIFY(m_storage->getObjectDescr(read));
    QVERIFY(!read.realCreatedAt.isNull());
    QVERIFY(sameInstant(read.realCreatedAt, read.createdAt));
}

void TestSqlDocumentsStorage::notADatabaseIsRefusedAndKept()
{
    m_storage.reset();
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
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), junk);
}

void TestSqlDocumentsStorage::unwritableFolderIsReported()
{
    m_storage.reset();
    const QString folder = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    ReadOnlyPath locked(folder);
    if (!locked.isActive())
        QSKIP("cannot make a folder read-only here");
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

void TestSqlDocumentsStorage::damagedContentFile()
{
    QFETCH(int, keep);
    const BaseDocumentDescr d = addDocument(QStringLiteral("d"), -1, "some longer content");
    QFile file(dataFile(d.id, ".zip"));
    if (keep < 0) {
        QVERIFY(file.remove());
    } else {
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
    const quint64 counter = d.counter;
    {
        ReadOnlyPath locked(storagePath() + QStringLiteral("/Storage"));
        if (!locked.isActive())
            QSKIP("cannot make a folder read-only here");
        RawData data("next");
        QVERIFY(!m_storage->setObjectData(d, &data));
        QVERIFY(m_storage->lastError().startsWith(QStringLiteral("Can't write document file: ")));
    }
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
    bool exists = false;
    QVERIFY(m_storage->hasObject(d.id, exists));
    QVERIFY(exists);
    QCOMPARE(contentOf(d), QByteArray("keep me"));
    QVERIFY(m_storage->deleteObject(d.id));
    QCOMPARE(m_types->releasedCount, 1);
    QVERIFY(!QFile::exists(dataFile(d.id, ".zip")));
}

void TestSqlDocumentsStorage::replaceWritesDescriptorAndContentAsOne_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("written") << QString();
    QTest::newRow("content refused") << "content";
    QTest::newRow("data folder read-only") << "folder";
}

// Both or neither: a refused replace leaves title, content and counter as they were.
void TestSqlDocumentsStorage::replaceWritesDescriptorAndContentAsOne()
{
    QFETCH(QString, fault);
    const BaseDocumentDescr old = addDocument(QStringLiteral("old title"), -1, "old words");
    QSignalSpy descrChanged(m_storage.get(), &IDocumentsStorage::objectDescrChanged);
    QSignalSpy dataChanged(m_storage.get(), &IDocumentsStorage::objectDataChanged);
    BaseDocumentDescr d = old;
    d.title = QStringLiteral("new title");
    d.description = QStringLiteral("new description");
    RawData data("new words");
    std::unique_ptr<ReadOnlyPath> locked;
    if (fault == QLatin1String("folder")) {
        locked.reset(new ReadOnlyPath(storagePath() + QStringLiteral("/Storage")));
        if (!locked->isActive())
            QSKIP("cannot make a folder read-only here");
    }
    m_types->failWrites = fault == QLatin1String("content");
    QVERIFY(m_storage->canReplaceObject());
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
        QVERIFY(descrChanged.isEmpty() && dataChanged.isEmpty());
    }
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
    sql()->open(storagePath());
    QVERIFY(m_storage->getObjectsIds(ids));
    QCOMPARE(ids.size(), 1);
}

// A rewrite frees no file: the content it replaces is written again by the next write, emptied
// first, new files are made in batches, and such spares are gone once the storage is closed.
void TestSqlDocumentsStorage::rewriteReusesTheFileItReplaced()
{
    const auto inode = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const auto spares = [this] {
        return QDir(storagePath() + QStringLiteral("/Storage"))
            .entryList({QStringLiteral(".spare-*")}, QDir::Files | QDir::Hidden);
    };
    BaseDocumentDescr a = addDocument(QStringLiteral("a"));
    // The first write found no spare and made a batch of them, of which it took one.
    QCOMPARE(spares().size(), SpareFiles::batchSize - 1);
    BaseDocumentDescr b = addDocument(QStringLiteral("b"));
    const ino_t first = inode(dataFile(a.id, ".zip"));
    QVERIFY(first != 0);

    // A rewrite takes one spare and leaves the file it replaced as another.
    const int pool = spares().size();
    RawData longer(QByteArray(4000, 'l'));
    QVERIFY2(m_storage->setObjectData(a, &longer), qPrintable(m_storage->lastError()));
    QCOMPARE(spares().size(), pool);
    RawData shorter(QByteArrayLiteral("short"));
    QVERIFY2(m_storage->setObjectData(b, &shorter), qPrintable(m_storage->lastError()));
    QCOMPARE(inode(dataFile(b.id, ".zip")), first);

    RawData read;
    QVERIFY(m_storage->getObjectData(b, &read));
    QCOMPARE(read.data, QByteArrayLiteral("short"));
    QVERIFY(m_storage->getObjectData(a, &read));
    QCOMPARE(read.data, longer.data);

    sql()->open(QString());
    QVERIFY2(spares().isEmpty(), qPrintable(spares().join(QLatin1Char(' '))));
    sql()->open(storagePath());
    QVERIFY(m_storage->getObjectData(b, &read));
    QCOMPARE(read.data, QByteArrayLiteral("short"));
}

LUMENHALL_TEST_MAIN(TestSqlDocumentsStorage)
#include "tst_sqldocumentsstorage.moc"
