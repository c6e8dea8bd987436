/*
 * Checks how EditorDocument writes HTML into a ZIP archive and reads it back, on buffers, files
 * and devices that fail. Written archives are listed by a Python script, so an error shared by the
 * writer and the reader of the class cannot hide. The archives to be read come from a second
 * script that initTestCase() runs once before the tests. Documents used for reading often start
 * with some old HTML, which shows whether a read really replaces it.
 */
#include "editordocument.h"
#include "testhome.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Debian's own interpreter first: another one earlier on PATH may lack nothing we need, but
// the tests should not depend on it.
QString python()
{
    // Looks in /usr/bin alone and turns to PATH only if nothing is there. The result is empty if
    // neither has an interpreter.
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"),
                                                          {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

QString dataScript(const char *name)
{
    return QFINDTESTDATA(QString::fromLatin1("data/") + QLatin1String(name));
}

// True only if the script ended by itself with exit code 0 within a minute. The output is handed
// over even when the exit code is another one.
bool runPython(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(python(), arguments);
    // Also false when the process could not be started at all.
    if (!process.waitForFinished(60000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    if (process.exitCode() != 0)
        qWarning() << process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Accepts the first bytes and then refuses every write, like a disk that fills up.
class FillingDevice final : public QIODevice
{
public:
    explicit FillingDevice(qint64 room) : m_room(room) {}
    // Declared as random access, so that pos() and size() have a meaning for the writer.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    QByteArray m_bytes;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // A write that does not fit is refused as a whole. With room for 40 bytes and the position
        // at 30, 10 bytes are taken, while 20 are refused and none of them is kept.
        if (pos() + size > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        // The buffer only grows, so writing over earlier bytes leaves the later ones in place.
        if (m_bytes.size() < pos() + size)
            m_bytes.resize(int(pos() + size));
        memcpy(m_bytes.data() + pos(), data, size_t(size));
        return size;
    }

private:
    qint64 m_room;
};

// Each of the two accented letters takes two bytes in UTF-8, so mixing up characters and bytes
// would change the length.
const QByteArray storedHtml = QString::fromUtf8("<p>Stored \u00e9l\u00e8ve</p>").toUtf8();

} // namespace

class TestEditorDocument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writtenArchiveIsReadByAnIndependentReader_data();
    void writtenArchiveIsReadByAnIndependentReader();
    void roundTripThroughBuffer_data();
    void roundTripThroughBuffer();
    void zeroLengthDeviceIsAnEmptyDocument();
    void writeStartsAtTheDevicePosition();
    void failedWriteIsReported();
    void unopenedDevicesFail();
    void foreignArchives_data();
    void foreignArchives();

private:
    QTemporaryDir m_dir;
    QString m_fixtures;
};

// If a check fails here, Qt Test runs none of the test functions, which all the archive tests
// need: they have no other source for their files.
void TestEditorDocument::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!python().isEmpty(), "python3 is needed as the independent ZIP reader");
    m_fixtures = m_dir.filePath(QStringLiteral("fixtures"));
    QVERIFY(runPython({dataScript("make_archive_fixtures.py"), m_fixtures}));
}

void TestEditorDocument::writtenArchiveIsReadByAnIndependentReader_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::newRow("empty document") << QByteArray();
    QTest::newRow("utf-8 html") << storedHtml;
    // 512 bytes hold each value from 0 to 255 twice, zero bytes and line breaks included.
    QTest::newRow("every byte value") << [] {
        QByteArray bytes;
        for (int i = 0; i < 512; ++i)
            bytes.append(char(i % 256));
        return bytes;
    }();
}

void TestEditorDocument::writtenArchiveIsReadByAnIndependentReader()
{
    QFETCH(QByteArray, html);
    const QString path = m_dir.filePath(QStringLiteral("written.zip"));
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    EditorDocument document(html);
    QVERIFY2(document.writeToDevice(&file), qPrintable(document.lastError()));
    // QSaveFile puts the file at its path only on commit, so the script cannot be run before this.
    QVERIFY(file.commit());

    QByteArray listing;
    QVERIFY(runPython({dataScript("list_archive.py"), path}, &listing));
    // Stored (method 0), version first, nothing else.
    const QByteArray expected = "version 0 " + QByteArray("1").toHex() + "\n"
        + "content.html 0 " + html.toHex() + "\n";
    // The script prints the contents in hex, so any bytes fit on one line: the version "1" appears
    // as 31, and an empty document leaves nothing after "content.html 0 ".
    QCOMPARE(listing, expected);
}

void TestEditorDocument::roundTripThroughBuffer_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("utf-8") << storedHtml;
    QTest::newRow("one megabyte") << QByteArray(1024 * 1024, 'h');
}

void TestEditorDocument::roundTripThroughBuffer()
{
    QFETCH(QByteArray, html);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    EditorDocument written(html);
    QVERIFY(written.writeToDevice(&buffer));
    QVERIFY2(buffer.isOpen(), "the caller's device stays open");
    // Closed so that it can be opened again for reading, which also starts at position 0.
    buffer.close();

    QVERIFY(buffer.open(QIODevice::ReadOnly));
    EditorDocument read(QByteArray("left over"));
    QVERIFY2(read.readFromDevice(&buffer), qPrintable(read.lastError()));
    // Matters most in the empty row, where a read that does not touch html would leave the old
    // text in place.
    QCOMPARE(read.html, html);
    QVERIFY(read.lastError().isEmpty());
}

// No bytes at all are not a valid ZIP archive, but they count as an empty document: the read
// succeeds and the old text is dropped.
void TestEditorDocument::zeroLengthDeviceIsAnEmptyDocument()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    EditorDocument document(QByteArray("left over"));
    QVERIFY(document.readFromDevice(&buffer));
    QVERIFY(document.html.isEmpty());
}

void TestEditorDocument::writeStartsAtTheDevicePosition()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadWrite));
    buffer.write("HEAD");
    EditorDocument written(storedHtml);
    QVERIFY(written.writeToDevice(&buffer));
    // The archive must follow the four bytes already there and not overwrite them. "PK\x03\x04" is
    // the signature that opens a ZIP entry.
    QVERIFY(bytes.startsWith("HEADPK\x03\x04"));

    // Reading starts at the device position too, so the position has to be put on the first byte
    // of the archive.
    QVERIFY(buffer.seek(4));
    EditorDocument read;
    QVERIFY2(read.readFromDevice(&buffer), qPrintable(read.lastError()));
    QCOMPARE(read.html, storedHtml);
}

void TestEditorDocument::failedWriteIsReported()
{
    // With 0 the very first byte is refused. With 40 and 200 some bytes may already have been
    // taken, and the failure must be reported just the same.
    for (const qint64 room : {qint64(0), qint64(40), qint64(200)}) {
        FillingDevice device(room);
        QVERIFY(device.open(QIODevice::WriteOnly));
        EditorDocument document(storedHtml);
        QVERIFY2(!document.writeToDevice(&device), qPrintable(QString::number(room)));
        QVERIFY(!document.lastError().isEmpty());
    }
}

void TestEditorDocument::unopenedDevicesFail()
{
    QBuffer closed;
    EditorDocument document(storedHtml);
    // Writing comes first, while the document still has its text, because the failed read empties
    // it.
    QVERIFY(!document.writeToDevice(&closed));
    QVERIFY(!document.readFromDevice(&closed));
    QVERIFY(document.html.isEmpty());
    QVERIFY(!document.writeToDevice(nullptr));
    QVERIFY(!document.readFromDevice(nullptr));
}

void TestEditorDocument::foreignArchives_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QByteArray>("html");

    QTest::newRow("valid") << "valid.zip" << true << storedHtml;
    // The class writes its entries uncompressed but must also read compressed ones. The text is
    // repeated 50 times, so there is something to compress.
    QTest::newRow("deflated entries") << "deflated.zip" << true << storedHtml.repeated(50);
    QTest::newRow("extra entries ignored") << "extra_entries.zip" << true << storedHtml;
    QTest::newRow("content before version") << "content_first.zip" << true << storedHtml;
    QTest::newRow("not a zip") << "not_a_zip.zip" << false << QByteArray();
    QTest::newRow("zip magic only") << "zip_magic_only.zip" << false << QByteArray();
    QTest::newRow("truncated in an entry") << "truncated.zip" << false << QByteArray();
    QTest::newRow("version missing") << "version_missing.zip" << false << QByteArray();
    // This and the next three rows have a version entry that is not exactly "1", and each of them
    // must be refused.
    QTest::newRow("version 2") << "version_2.zip" << false << QByteArray();
    QTest::newRow("version 01x") << "version_01x.zip" << false << QByteArray();
    QTest::newRow("version empty") << "version_empty.zip" << false << QByteArray();
    QTest::newRow("version very long") << "version_long.zip" << false << QByteArray();
    QTest::newRow("content missing") << "content_missing.zip" << false << QByteArray();
    QTest::newRow("content in a folder") << "content_in_folder.zip" << false << QByteArray();
    QTest::newRow("content named ../") << "content_escaping.zip" << false << QByteArray();
    // A leading slash only roots the name in the archive, where the name is looked up anyway.
    QTest::newRow("content named /") << "content_absolute.zip" << true << storedHtml;
    // The size stated in an archive must not be believed: a claim that is too large has to end in
    // an error.
    QTest::newRow("size claim beyond any document") << "huge_claim.zip" << false << QByteArray();
    QTest::newRow("size claim past the end") << "claim_past_end.zip" << false << QByteArray();
}

void TestEditorDocument::foreignArchives()
{
    QFETCH(QString, file);
    QFETCH(bool, readable);
    QFETCH(QByteArray, html);

    QFile archive(QDir(m_fixtures).filePath(file));
    QVERIFY(archive.open(QIODevice::ReadOnly));
    EditorDocument document(QByteArray("left over"));
    const bool read = document.readFromDevice(&archive);
    QCOMPARE(read, readable);
    // The rows that cannot be read expect empty HTML, so a failed read must not leave the old text
    // behind.
    QCOMPARE(document.html, html);
    // An error text is present exactly when the read failed.
    QCOMPARE(document.lastError().isEmpty(), readable);
    QVERIFY2(archive.isOpen(), "the caller's file stays open");

    // Nothing of an archive is ever extracted, beside it or above it.
    for (const QString &name : {QStringLiteral("escape.html"), QStringLiteral("content.html")}) {
        QVERIFY(!QFile::exists(QDir(m_fixtures).filePath(name)));
        // The fixtures folder lies inside m_dir, so this is the level above, where an entry named
        // with "../" would end up.
        QVERIFY(!QFile::exists(m_dir.filePath(name)));
    }
}

LUMENHALL_TEST_MAIN(TestEditorDocument)
#include "tst_editordocument.moc"
