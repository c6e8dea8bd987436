// The stored server list: its stream form, hostile values, protected passwords in the real
// SQLite store, and the server field's forms.
#include "ftpserverlist.h"
#include "ftpuploadfixture.h"
#include "protectedtext.h"
#include "testhome.h"

#include <QApplication>
#include <QDataStream>
#include <QtTest>

// Checks the path of a server list from FtpServerDescr values to stored bytes and back. fromBytes
// and toBytes deal with the raw stream, where a password is whatever text was stored; write and
// read work on a settings store and also seal and unseal the passwords. The stream cases use bytes
// built by streamOf, so the format is compared with an independent writer. The password cases use
// FtpUploadFixture with its SQLite store and key folder, and MemoryPluginSettings serves where
// writes are counted. The address cases are separate and only parse the text of a host field.
Q_DECLARE_METATYPE(QList<FtpServerDescr>)

namespace {

// A stream as the writer makes it, with whatever count and strings the case needs.
QByteArray streamOf(qint32 count, const QStringList &texts)
{
    // The count is written as given and need not match the number of texts, which is how the rows
    // get wrong counts.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The version fixes how strings are written: four bytes with the length in bytes, then UTF-16
    // units, high byte first.
    stream.setVersion(QDataStream::Qt_4_8);
    stream << count;
    for (const QString &text : texts)
        stream << text;
    return bytes;
}

// Flattens the records to four strings each, with the password in its stored form, so that a list
// can be compared with a plain QStringList.
QStringList fieldsOf(const QList<FtpServerDescr> &servers)
{
    QStringList list;
    for (const FtpServerDescr &s : servers)
        list << s.alias << s.host << s.login << s.storedPassword;
    return list;
}

// Two records in stream order: alias, host, login, stored password. The second host has a port, to
// show that the stream keeps the field as one text.
const QStringList twoServers{"a", "h1", "l1", "p1", "b", "h2:2121", "l2", "p2"};

} // namespace

// A failed check leaves the slot at once, so each slot sets up its own store and depends on no
// other.
class TestFtpServerList : public QObject
{
    Q_OBJECT
private slots:
    void fromBytes_data();
    void fromBytes();
    void roundTrip();
    void anotherTypeUnderTheKey();
    void passwordsAreStoredProtected();
    void plainPasswordIsProtectedAtTheNextSave();
    void unreadablePasswordIsKept();
    void refusedProtectionWritesNothing();
    void address_data();
    void address();
};

void TestFtpServerList::fromBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");
    // The row that is cut keeps 46 of these bytes: 4 for the count, 36 for the first five strings,
    // then the 4 length bytes of the second host and just one of its characters.
    const QByteArray full = streamOf(2, twoServers);
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("count only") << streamOf(0, {}) << QStringList();
    QTest::newRow("two") << full << twoServers;
    // Cut inside the second record's host: the first record and what read of the second.
    QTest::newRow("cut inside a record")
        << full.left(streamOf(2, twoServers.mid(0, 5)).size() + 6)
        << QStringList{"a", "h1", "l1", "p1", "b", "", "", ""};
    // Reading ends with the data, so the count of 5 adds no empty records after the two real ones.
    QTest::newRow("count larger than the data") << streamOf(5, twoServers) << twoServers;
    QTest::newRow("count -1 reads what is there") << streamOf(-1, twoServers) << twoServers;
    // As a qint32 this is the most negative number. Like -1 it sets no limit, and reading goes on
    // to the end of the data.
    QTest::newRow("count 2^31") << streamOf(qint32(0x80000000u), twoServers) << twoServers;
    // Here the count does limit the list: the second record is in the data but is not returned.
    QTest::newRow("count smaller") << streamOf(1, twoServers) << QStringList(twoServers.mid(0, 4));
    QByteArray odd = streamOf(1, {"a"});
    odd.append(QByteArray::fromHex("00000003616263"));   // 3 bytes: no whole UTF-16 unit
    QTest::newRow("odd string length") << odd << QStringList{"a", "", "", ""};
    // The length is 2147483646 bytes but only one character follows. It is even, so the check for
    // whole UTF-16 units does not catch it. The record begun stays, with empty fields.
    QByteArray huge = streamOf(1, {});
    huge.append(QByteArray::fromHex("7ffffffe0041"));   // a length far past the data
    QTest::newRow("length past the end") << huge << QStringList{"", "", "", ""};
    // Two bytes cannot hold the four-byte count, so no record is begun.
    QTest::newRow("truncated count") << QByteArray("\0\0", 2) << QStringList();
}

void TestFtpServerList::fromBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    QCOMPARE(fieldsOf(FtpServerList::fromBytes(bytes)), fields);
}

void TestFtpServerList::roundTrip()
{
    QList<FtpServerDescr> servers = FtpServerList::fromBytes(streamOf(2, twoServers));
    const QByteArray bytes = FtpServerList::toBytes(servers);
    // Equal bytes mean that toBytes writes the stored password as it was read, without sealing it.
    // The first eight bytes are the count 2 and the length 2, since "a" is one UTF-16 unit.
    QCOMPARE(bytes, streamOf(2, twoServers));
    // Big-endian count, then the UTF-16 strings.
    QCOMPARE(bytes.left(8), QByteArray::fromHex("0000000200000002"));
}

// A value that is not a byte array reads as an empty list and must survive the reading, since it
// may be all that is left of the user's data.
void TestFtpServerList::anotherTypeUnderTheKey()
{
    MemoryPluginSettings settings;
    settings.setValue("servers", QStringLiteral("not bytes"));
    // Setting up the value counted as a write, so the counter starts again before the read.
    settings.writes = 0;
    QVERIFY(FtpServerList::read(&settings).isEmpty());
    settings.setValue("servers", 42);
    settings.writes = 0;
    QVERIFY(FtpServerList::read(&settings).isEmpty());
    QCOMPARE(settings.writes, 0);
    QCOMPARE(settings.value("servers").toInt(), 42);
}

void TestFtpServerList::passwordsAreStoredProtected()
{
    FtpUploadFixture fixture;
    QVERIFY(fixture.ok);
    FtpServerDescr server;
    server.alias = "home";
    server.host = "127.0.0.1:2121";
    server.login = "tester";
    server.password = "s3cret-pass";
    QString error;
    QVERIFY2(FtpServerList::write(fixture.settings.get(), {server}, &error), qPrintable(error));

    // From here the test looks at the bytes in the store, not at what read() returns, since only
    // they show whether the password went in clear.
    const QByteArray stored = fixture.settings->value("servers").toByteArray();
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains("s3cret-pass"));
    QVERIFY(!stored.contains(QString("s3cret-pass").toUtf8()));
    // In the stream the text would be UTF-16, which a search for 8-bit text cannot find. mid(4)
    // drops the length, leaving just the characters to search for.
    QByteArray utf16;
    {
        QDataStream stream(&utf16, QIODevice::WriteOnly);
        stream << QString("s3cret-pass");
    }
    QVERIFY(!stored.contains(utf16.mid(4)));
    const QList<FtpServerDescr> raw = FtpServerList::fromBytes(stored);
    QCOMPARE(raw.size(), 1);
    QVERIFY(raw.at(0).storedPassword.startsWith("!crypted!:"));

    // With the same key in place, read() gives the plain text back.
    const QList<FtpServerDescr> read = FtpServerList::read(fixture.settings.get());
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.at(0).password, QString("s3cret-pass"));
    QCOMPARE(read.at(0).host, QString("127.0.0.1:2121"));
}

void TestFtpServerList::plainPasswordIsProtectedAtTheNextSave()
{
    FtpUploadFixture fixture;
    QVERIFY(fixture.ok);
    // A record whose password lacks the "!crypted!:" mark: read() takes such a text as the
    // password itself.
    fixture.settings->setValue("servers", streamOf(1, {"old", "h", "l", "plain-pw"}));
    QList<FtpServerDescr> servers = FtpServerList::read(fixture.settings.get());
    QCOMPARE(servers.at(0).password, QString("plain-pw"));
    // Reading alone rewrites nothing.
    QCOMPARE(fixture.settings->value("servers").toByteArray(),
             streamOf(1, {"old", "h", "l", "plain-pw"}));
    QVERIFY(FtpServerList::write(fixture.settings.get(), servers));
    const QByteArray stored = fixture.settings->value("servers").toByteArray();
    QVERIFY(FtpServerList::fromBytes(stored).at(0).storedPassword.startsWith("!crypted!:"));
    QCOMPARE(FtpServerList::read(fixture.settings.get()).at(0).password, QString("plain-pw"));
}

void TestFtpServerList::unreadablePasswordIsKept()
{
    FtpUploadFixture fixture;
    QVERIFY(fixture.ok);
    FtpServerDescr server;
    server.alias = "a";
    server.password = "first-key-pw";
    // Both entries get the same password, so after the key change neither can be unsealed and the
    // two ways of saving can be compared.
    FtpServerDescr second = server;
    second.alias = "b";
    QVERIFY(FtpServerList::write(fixture.settings.get(), {server, second}));
    const QByteArray before = fixture.settings->value("servers").toByteArray();
    // The sealed text of the first entry, which has to come through the later save unchanged.
    const QString sealed = FtpServerList::fromBytes(before).at(0).storedPassword;

    fixture.switchKey();
    QList<FtpServerDescr> servers = FtpServerList::read(fixture.settings.get());
    QCOMPARE(servers.size(), 2);
    QVERIFY(servers.at(0).password.isEmpty());
    QVERIFY(!servers.at(0).passwordReadable);
    // The first kept as stored, the second typed anew.
    servers[1].password = "typed-again";
    // The flag is set together with the text, so this entry now counts as having a known password.
    // The first keeps an empty password and false, which tells write() to leave its stored text
    // alone.
    servers[1].passwordReadable = true;
    QVERIFY(FtpServerList::write(fixture.settings.get(), servers));
    const QList<FtpServerDescr> raw =
        FtpServerList::fromBytes(fixture.settings->value("servers").toByteArray());
    QCOMPARE(raw.at(0).storedPassword, sealed);
    // The new text was sealed under the new key, so the read below can open it again.
    QVERIFY(raw.at(1).storedPassword != sealed);
    QCOMPARE(FtpServerList::read(fixture.settings.get()).at(1).password, QString("typed-again"));
}

void TestFtpServerList::refusedProtectionWritesNothing()
{
    MemoryPluginSettings settings;
    DataProtection::reset();   // no entropy: the layer refuses
    FtpServerDescr server;
    server.password = "never-in-clear";
    QString error;
    // The refusal has to stop the whole save. Falling back to plain text would put the password
    // into the store, and the error text must not show it either.
    QVERIFY(!FtpServerList::write(&settings, {server}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains("never-in-clear"));
    QCOMPARE(settings.writes, 0);
}

// For rows that are not valid only the false result and an error text are checked; their host,
// port and authority columns are fillers.
void TestFtpServerList::address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("authority");
    QTest::newRow("host") << "10.0.0.5" << true << "10.0.0.5" << 21 << "10.0.0.5";
    QTest::newRow("host:port") << "127.0.0.1:2121" << true << "127.0.0.1" << 2121
                               << "127.0.0.1:2121";
    // 21 is the FTP default, so authority() leaves it out even when the user typed it.
    QTest::newRow("port 21") << "ftp.example:21" << true << "ftp.example" << 21 << "ftp.example";
    QTest::newRow("v6 with port") << "[::1]:2121" << true << "::1" << 2121 << "[::1]:2121";
    // Without brackets the colons belong to the address and none starts a port. authority() adds
    // the brackets a URL needs.
    QTest::newRow("bare v6") << "::1" << true << "::1" << 21 << "[::1]";
    QTest::newRow("spaces around") << "  host  " << true << "host" << 21 << "host";
    // The scheme and the slash at the end are accepted and dropped; "host/pub" below is refused
    // because it names a folder.
    QTest::newRow("ftp scheme") << "ftp://host:2121/" << true << "host" << 2121 << "host:2121";
    QTest::newRow("another scheme") << "http://host" << false << "" << 0 << "";
    QTest::newRow("space inside") << "my host" << false << "" << 0 << "";
    QTest::newRow("empty") << "" << false << "" << 0 << "";
    QTest::newRow("blank") << "   " << false << "" << 0 << "";
    QTest::newRow("path") << "host/pub" << false << "" << 0 << "";
    QTest::newRow("user part") << "me@host" << false << "" << 0 << "";
    QTest::newRow("port 0") << "host:0" << false << "" << 0 << "";
    // One more than 65535, the largest port number.
    QTest::newRow("port too big") << "host:65536" << false << "" << 0 << "";
    QTest::newRow("port not a number") << "host:ftp" << false << "" << 0 << "";
    QTest::newRow("no host") << ":2121" << false << "" << 0 << "";
    QTest::newRow("unclosed bracket") << "[::1:21" << false << "" << 0 << "";
    // A line break ends an FTP command, so a host with one could carry a second command.
    QTest::newRow("line break") << "host\r\nUSER x" << false << "" << 0 << "";
}

void TestFtpServerList::address()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    FtpServerAddress address;
    QString error;
    QCOMPARE(FtpServerAddress::parse(text, address, &error), valid);
    if (!valid) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QTEST(address.host, "host");
    // The column is int and QTEST needs the same type on both sides, hence the conversion.
    QTEST(int(address.port), "port");
    QTEST(address.authority(), "authority");
}

LUMENHALL_TEST_MAIN(TestFtpServerList)
#include "tst_ftpserverlist.moc"
