#include "servicexml.h"
#include "testhome.h"

#include <QApplication>
#include <QDataStream>
#include <QtTest>

class TestServiceXml : public QObject
{
    Q_OBJECT
private slots:
    void dateTimesAreReadAsLocalInstants()
    {
        const QDateTime t = ServiceXml::readDateTime("2026-03-01T10:20:30Z");
        QCOMPARE(t.timeSpec(), Qt::LocalTime);
        QCOMPARE(t.toMSecsSinceEpoch(),
                 QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), Qt::UTC).toMSecsSinceEpoch());
        QCOMPARE(ServiceXml::readDateTime("2026-03-01T10:20:30.250Z").time().msec(), 250);
        QVERIFY(ServiceXml::readDateTime("").isNull());
        QVERIFY(ServiceXml::readDateTime("yesterday").isNull());
        QCOMPARE(ServiceXml::readDate("2024-05-17"), QDate(2024, 5, 17));
        QVERIFY(ServiceXml::readDate("").isNull());
    }

    void wordListsDropEmptyPiecesWithoutTrimming()
    {
        QCOMPARE(ServiceXml::readWordList("a,,b, c"), (QStringList{"a", "b", " c"}));
        QCOMPARE(ServiceXml::readWordList(""), QStringList());
        QCOMPARE(ServiceXml::writeWordList({"x", "y"}), QStringLiteral("x,y"));
    }

    void auxiliaryDataRoundTrips()
    {
        const QVariantMap attribs{{"color", QStringLiteral("красный")},
                                  {"count", 42},
                                  {"list", QVariantList{1, "two"}}};
        const QString text = ServiceXml::attribsToText(attribs);
        QVERIFY(text.startsWith("<moreAttribs>"));
        QVERIFY(text.contains("key=\"color\""));   // attribute order is QDom's own
        QCOMPARE(ServiceXml::attribsFromText(text), attribs);
        QCOMPARE(ServiceXml::attribsToText({}).trimmed(), QStringLiteral("<moreAttribs/>"));
    }

    void auxiliaryValuesUseTheQt56StreamFormat()
    {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(17);
        stream << QVariant(QStringLiteral("v"));
        const QString text = ServiceXml::attribsToText({{"k", QStringLiteral("v")}});
        QVERIFY2(text.contains("value=\"" + QString::fromLatin1(bytes.toBase64()) + "\""),
                 qPrintable(text));
    }

    void unreadableAuxiliaryDataGivesAnEmptyMap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("not xml") << "<moreAttribs><attr";
        QTest::newRow("other root") << "<attribs><attr key=\"a\" value=\"AAAACgAAAAACAHY=\"/></attribs>";
        QTest::newRow("plain text") << "hello";
    }
    void unreadableAuxiliaryDataGivesAnEmptyMap()
    {
        QFETCH(QString, text);
        QVERIFY(ServiceXml::attribsFromText(text).isEmpty());
    }

    void forgedValuesDoNotEndTheProgram_data()
    {
        QTest::addColumn<QByteArray>("value");
        // QVariant type 9 (list) claiming four thousand million entries.
        QTest::newRow("huge list") << QByteArray::fromHex("00000009" "00" "ffffffff");
        // QVariant type 12 (byte array) claiming 2 GB.
        QTest::newRow("huge bytes") << QByteArray::fromHex("0000000c" "00" "7fffffff" "41");
        QTest::newRow("unknown type") << QByteArray::fromHex("00007fff" "00" "01020304");
        QTest::newRow("truncated") << QByteArray::fromHex("0000000a");
        // A date-time (type 16) whose time-spec byte 7 names no spec: Qt crashes writing it.
        QTest::newRow("time-spec 7")
            << QByteArray::fromHex("00000010" "00" "0000000000258ed9" "00000000" "07");
        // A string list (type 11) claiming 2^31 strings in four bytes.
        QTest::newRow("huge string list") << QByteArray::fromHex("0000000b" "00" "7fffffff");
        QTest::newRow("not base64") << QByteArray("***");
    }
    void forgedValuesDoNotEndTheProgram()
    {
        QFETCH(QByteArray, value);
        const QString text = "<moreAttribs><attr key=\"bad\" value=\"" + QString::fromLatin1(value.toBase64())
                             + "\"/><attr key=\"good\" value=\""
                             + QString::fromLatin1(QByteArray::fromHex("0000000200000000 05").toBase64())
                             + "\"/></moreAttribs>";
        const QVariantMap map = ServiceXml::attribsFromText(text);
        QVERIFY(map.contains("bad"));
        QVERIFY(!map.value("bad").isValid());
        QCOMPARE(map.value("good"), QVariant(5));
        // Written out again, as at the next upload.
        QVERIFY(ServiceXml::attribsToText(map).contains("key=\"good\""));
    }

    void laterEntriesReplaceEarlierOnes()
    {
        const QString one = ServiceXml::attribsToText({{"k", 1}});
        const QString two = ServiceXml::attribsToText({{"k", 2}});
        const QString a = one.mid(one.indexOf("<attr"), one.indexOf("/>") + 2 - one.indexOf("<attr"));
        const QString b = two.mid(two.indexOf("<attr"), two.indexOf("/>") + 2 - two.indexOf("<attr"));
        const QVariantMap map =
            ServiceXml::attribsFromText("<moreAttribs>" + a + "<other/>" + b + "</moreAttribs>");
        QCOMPARE(map, (QVariantMap{{"k", 2}}));
    }

    void millisecondsAreDropped()
    {
        const QDateTime t(QDate(2026, 1, 1), QTime(10, 0, 0, 999), Qt::UTC);
        QCOMPARE(ServiceXml::withoutMilliseconds(t), QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC));
        QVERIFY(ServiceXml::withoutMilliseconds(QDateTime()).isNull());
    }
};

LUMENHALL_TEST_MAIN(TestServiceXml)
#include "tst_servicexml.moc"
