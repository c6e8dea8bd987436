// The per-user configuration file: values that come back, and files that are missing,
// unreadable, not INI or carry id lists that lie about their length.

#include "testhome.h"
#include "userconfig.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <unistd.h>

namespace {

// The id list as stored, with a count that need not match the ids that follow.
QByteArray idsWithCount(quint32 count, const QList<qint64> &ids, int cutBytes = 0)
{
    // QDataStream writes big-endian by default, so the layout is four bytes of count, then eight
    // bytes for each id. The count goes in as given, never taken from ids.size(), which is what
    // lets a row announce 5 ids and carry two.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_0);
    stream << count;
    for (qint64 id : ids)
        stream << id;
    // Cuts into the last id rather than dropping it whole: three ids take 4 + 24 = 28 bytes, and
    // cutBytes = 3 leaves 25, so the third id keeps five of its eight bytes. The default of 0
    // changes nothing.
    bytes.chop(cutBytes);
    return bytes;
}

// Writes raw bytes, bypassing QSettings, so that damaged text reaches the file exactly as given.
// The parent folder must exist already, which is why callers run mkpath first. A failed or short
// write gives false, as write() then returns -1 or less than the size; the file is closed on
// return, before anyone reads it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// A value is written through one UserConfig and read back through another on the same folder, so
// it has to pass through the file and cannot merely survive in memory.
class TestUserConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void valuesComeBack_data();
    void valuesComeBack();
    void storedIdsAreBigEndianWithACount();
    void idListsThatLie_data();
    void idListsThatLie();
    void sortingOrderThatIsNotANumberIsZero_data();
    void sortingOrderThatIsNotANumberIsZero();
    void missingFileGivesDefaultsWithoutError();
    void unreadableFileGivesDefaultsAndAnError();
    void fileThatIsNotIniIsKeptAsideOnWrite();
    void forgedVariantValueIsRefused();
    void sameIdOnTwoHostsKeepsTwoFiles();
    void unwritableFolderFailsCleanly();

private:
    // Builds a path but creates nothing. The trailing slash matters, because valuesComeBack()
    // appends the file name directly to the result. The name may hold several levels, such as
    // "plain/inner".
    QString userDir(const QString &name) const { return m_dir->filePath(name) + QLatin1Char('/'); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestUserConfig::init()
{
    // QtTest calls init() before each test function and each data row, so rows that all use the
    // user "u" never see one another's file.
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestUserConfig::cleanup()
{
    m_dir.reset();
}

void TestUserConfig::valuesComeBack_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("defaults") << 0 << false << QList<qint64>{};
    QTest::newRow("modified, reversed, three ids") << 3 << true << QList<qint64>{5, 1, 9};
    // 2^32 + 1 would come back as 1 if an id passed through 32 bits anywhere, so a truncation
    // shows up as a wrong value rather than as an error.
    QTest::newRow("ids above 2^32") << 1 << false
                                    << QList<qint64>{(qint64(1) << 32) + 1, qint64(1) << 40};
    // The two largest ids differ by one and would merge into the same number if they went through
    // a double. The minimum and -1 check that the sign is kept.
    QTest::newRow("ids near 2^63")
        << 4 << true
        << QList<qint64>{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() - 1,
                         std::numeric_limits<qint64>::min(), -1};
    // The order is stored as a plain number: one such as 77 comes back unchanged and is neither
    // clamped nor reset to 0.
    QTest::newRow("unknown order kept") << 77 << true << QList<qint64>{2};
}

void TestUserConfig::valuesComeBack()
{
    QFETCH(int, order);
    QFETCH(bool, reversed);
    QFETCH(QList<qint64>, ids);
    // The folder does not exist yet, so write() has to create it as well as the file.
    UserConfig written(userDir(QStringLiteral("u")));
    written.setSorting(order, reversed);
    written.setLastOpenedDocuments(ids);
    QVERIFY2(written.write(), qPrintable(written.lastError()));
    QVERIFY(QFile::exists(userDir(QStringLiteral("u")) + QStringLiteral("user_config.ini")));

    UserConfig read(userDir(QStringLiteral("u")));
    QVERIFY2(read.read(), qPrintable(read.lastError()));
    QCOMPARE(read.sortingOrder(), order);
    QCOMPARE(read.isSortingReversed(), reversed);
    QCOMPARE(read.lastOpenedDocuments(), ids);
}

void TestUserConfig::storedIdsAreBigEndianWithACount()
{
    const QByteArray bytes = UserConfig::serializeIds({1, -2});
    // Pins the stored format byte by byte: count 2 in four bytes, then 1 and -2 in eight bytes
    // each, -2 in two's complement. Changing the byte order or a width would make existing files
    // unreadable.
    QCOMPARE(bytes.toHex(), QByteArray("00000002" "0000000000000001" "fffffffffffffffe"));
    UserConfig config(userDir(QStringLiteral("u")));
    config.setLastOpenedDocuments({7});
    QVERIFY(config.write());
    // Reads the file with plain QSettings, so the key name and the byte array type are checked
    // independently of UserConfig's own reader.
    QSettings settings(config.filePath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("lastOpenedDocuments")).toByteArray(),
             UserConfig::serializeIds({7}));
}

void TestUserConfig::idListsThatLie_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("empty value") << QByteArray() << QList<qint64>{};
    // The length is passed explicitly because a QByteArray built from the literal alone would stop
    // at the first zero byte and repeat the empty row.
    QTest::newRow("count cut short") << QByteArray("\x00\x00", 2) << QList<qint64>{};
    QTest::newRow("fewer ids than counted") << idsWithCount(5, {11, 12}) << QList<qint64>{11, 12};
    // The third id has only five of its eight bytes left. It must be dropped whole, not filled up
    // with zeros, while the two complete ids before it stay.
    QTest::newRow("last id cut in the middle") << idsWithCount(3, {11, 12, 13}, 3)
                                               << QList<qint64>{11, 12};
    // Room for 4000000000 ids would take 32 GB, so the count must not decide how much is
    // allocated. The number also exceeds a signed 32-bit int. The single id that is really there
    // is still returned.
    QTest::newRow("count of billions") << idsWithCount(4000000000u, {21}) << QList<qint64>{21};
    QTest::newRow("count of billions, no ids") << idsWithCount(0xffffffffu, {}) << QList<qint64>{};
    // Here the count is the limit: reading stops after one id and the surplus 32 is ignored.
    QTest::newRow("more ids than counted") << idsWithCount(1, {31, 32}) << QList<qint64>{31};
}

void TestUserConfig::idListsThatLie()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<qint64>, ids);
    QCOMPARE(UserConfig::deserializeIds(bytes), ids);
    // The same through the file.
    UserConfig config(userDir(QStringLiteral("u")));
    QVERIFY(QDir().mkpath(userDir(QStringLiteral("u"))));
    {
        // The inner block destroys the QSettings object, which flushes its values to disk before
        // config.read() opens the file. The sorting order stored beside the list shows that a bad
        // list neither fails the read nor costs the other values.
        QSettings settings(config.filePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("objectsList_sortingOrder"), 2);
        settings.setValue(QStringLiteral("lastOpenedDocuments"), bytes);
    }
    QVERIFY(config.read());
    QCOMPARE(config.sortingOrder(), 2);
    QCOMPARE(config.lastOpenedDocuments(), ids);
}

void TestUserConfig::sortingOrderThatIsNotANumberIsZero_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("order");
    QTest::newRow("word") << QByteArray("objectsList_sortingOrder=modified") << 0;
    QTest::newRow("empty") << QByteArray("objectsList_sortingOrder=") << 0;
    // A real number is not rounded or cut to 2; it counts as no number at all.
    QTest::newRow("real") << QByteArray("objectsList_sortingOrder=2.5") << 0;
    // The value does not fit an int and must give 0, not whatever its low 32 bits would hold.
    QTest::newRow("too large") << QByteArray("objectsList_sortingOrder=99999999999999") << 0;
    // In the INI format of QSettings an unquoted comma makes the value a string list, which has no
    // int value.
    QTest::newRow("list") << QByteArray("objectsList_sortingOrder=1, 2") << 0;
    QTest::newRow("number") << QByteArray("objectsList_sortingOrder=5") << 5;
}

void TestUserConfig::sortingOrderThatIsNotANumberIsZero()
{
    QFETCH(QByteArray, line);
    QFETCH(int, order);
    QVERIFY(QDir().mkpath(userDir(QStringLiteral("u"))));
    UserConfig config(userDir(QStringLiteral("u")));
    // The line under test goes in as raw text, since QSettings would quote or escape it. The key
    // after it must still be read as true, so a bad order does not end the parsing.
    QVERIFY(writeFile(config.filePath(),
                      "[General]\n" + line + "\nobjectsList_isSortingReversed=true\n"));
    QVERIFY(config.read());
    QCOMPARE(config.sortingOrder(), order);
    QVERIFY(config.isSortingReversed());
}

void TestUserConfig::missingFileGivesDefaultsWithoutError()
{
    UserConfig config(userDir(QStringLiteral("nobody")));
    // Non-default values are set first, so the checks below prove that read() resets the object
    // when there is no file and does not just leave fresh members alone.
    config.setSorting(3, true);
    config.setLastOpenedDocuments({1});
    QVERIFY(config.read());
    QVERIFY(config.lastError().isEmpty());
    QCOMPARE(config.sortingOrder(), 0);
    QVERIFY(!config.isSortingReversed());
    QVERIFY(config.lastOpenedDocuments().isEmpty());
    // Reading creates nothing.
    QVERIFY(!QDir(userDir(QStringLiteral("nobody"))).exists());
}

void TestUserConfig::unreadableFileGivesDefaultsAndAnError()
{
    UserConfig written(userDir(QStringLiteral("u")));
    written.setSorting(3, true);
    QVERIFY(written.write());
    if (::geteuid() == 0) {
        // Root reads any file; a folder in the file's place is unreadable as a file for all.
        QVERIFY(QFile::remove(written.filePath()));
        QVERIFY(QDir().mkpath(written.filePath()));
    } else {
        // An empty permission set takes away the owner's read right too, so opening the file fails
        // for a normal user.
        QVERIFY(QFile::setPermissions(written.filePath(), QFileDevice::Permissions()));
    }
    UserConfig config(userDir(QStringLiteral("u")));
    QVERIFY(!config.read());
    QVERIFY(!config.lastError().isEmpty());
    QCOMPARE(config.sortingOrder(), 0);
    QVERIFY(!config.isSortingReversed());
}

void TestUserConfig::fileThatIsNotIniIsKeptAsideOnWrite()
{
    QVERIFY(QDir().mkpath(userDir(QStringLiteral("u"))));
    UserConfig config(userDir(QStringLiteral("u")));
    // The section header is never closed and control bytes follow, so the sorting order of 3
    // inside must not be picked up: the failed read leaves 0.
    const QByteArray damaged("[General\nobjectsList_sortingOrder=3\n\x01\x02[[");
    QVERIFY(writeFile(config.filePath(), damaged));
    QVERIFY(!config.read());
    QVERIFY(!config.lastError().isEmpty());
    QCOMPARE(config.sortingOrder(), 0);

    config.setSorting(1, true);
    config.setLastOpenedDocuments({4, 5});
    QVERIFY2(config.write(), qPrintable(config.lastError()));
    // write() has to succeed after the failed read, but not at the cost of the old content: the
    // damaged bytes must be found unchanged under the same name with ".bad" added, and the new
    // file must read back normally.
    QFile aside(config.filePath() + QStringLiteral(".bad"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), damaged);
    UserConfig again(userDir(QStringLiteral("u")));
    QVERIFY(again.read());
    QCOMPARE(again.sortingOrder(), 1);
    QCOMPARE(again.lastOpenedDocuments(), (QList<qint64>{4, 5}));
}

void TestUserConfig::forgedVariantValueIsRefused()
{
    QVERIFY(QDir().mkpath(userDir(QStringLiteral("u"))));
    UserConfig config(userDir(QStringLiteral("u")));
    // A QVariant list announcing billions of entries: Qt's own reader would try to allocate.
    QVERIFY(writeFile(config.filePath(),
                      "[General]\nobjectsList_sortingOrder=4\n"
                      "lastOpenedDocuments=\"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\"\n"));
    // The backslashes are doubled in the literal, so the file holds the escapes as text, the way
    // QSettings stores them. The healthy key beside the forged one still gives 4, and the list
    // ends up empty.
    config.read();
    QCOMPARE(config.sortingOrder(), 4);
    QVERIFY(config.lastOpenedDocuments().isEmpty());
    // Saving over it never hands the forged value to Qt either.
    config.setLastOpenedDocuments({8});
    QVERIFY2(config.write(), qPrintable(config.lastError()));
    QVERIFY(QFile::exists(config.filePath() + QStringLiteral(".bad")));
    UserConfig back(userDir(QStringLiteral("u")));
    QVERIFY(back.read());
    QCOMPARE(back.lastOpenedDocuments(), QList<qint64>{8});
}

void TestUserConfig::sameIdOnTwoHostsKeepsTwoFiles()
{
    // Network users live under their host's folder: the same id on two hosts is two users.
    const QString first = userDir(QStringLiteral("hosts/a.example_$_443_$_/4294967297"));
    const QString second = userDir(QStringLiteral("hosts/b.example_$_443_$_/4294967297"));
    // Neither host folder exists, so write() must create the whole chain of folders. If the path
    // depended on the id alone, the second write would replace the order 2 with 5 and the check on
    // the first user would fail.
    UserConfig one(first);
    one.setSorting(2, false);
    one.setLastOpenedDocuments({1});
    QVERIFY(one.write());
    UserConfig two(second);
    two.setSorting(5, false);
    QVERIFY(two.write());
    UserConfig back(first);
    QVERIFY(back.read());
    QCOMPARE(back.sortingOrder(), 2);
    QCOMPARE(back.lastOpenedDocuments(), QList<qint64>{1});
    QVERIFY(back.filePath() != UserConfig(second).filePath());
}

void TestUserConfig::unwritableFolderFailsCleanly()
{
    UserConfig written(userDir(QStringLiteral("u")));
    written.setSorting(3, true);
    QVERIFY(written.write());
    // A file where the user's folder should be: nothing can be created below it.
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("plain")), "x"));
    // "plain" is a regular file, so creating the folder "plain/inner" must fail. write() reports
    // that by returning false with an error text.
    UserConfig blocked(userDir(QStringLiteral("plain/inner")));
    QVERIFY(!blocked.write());
    QVERIFY(!blocked.lastError().isEmpty());
    // The earlier file is untouched.
    UserConfig back(userDir(QStringLiteral("u")));
    QVERIFY(back.read());
    QCOMPARE(back.sortingOrder(), 3);
}

LUMENHALL_TEST_MAIN(TestUserConfig)
#include "tst_userconfig.moc"
