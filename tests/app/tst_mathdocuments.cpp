/*
 * Runs table and math documents through the storage, the synchronisation and the package formats,
 * and compares what comes out with the same two sample documents that went in. Before each test a
 * fresh environment is built: a temporary folder, one fake HTTP service carrying the sign-in and
 * XML fakes, a logged-in ZADEAuth singleton and a storages factory that is set online. Tests write
 * and read through the factory's documents manager, call syncAll() when data has to cross to or
 * from the fake service, and translate between local and server ids with two small helpers. The
 * sync log is collected so that a failed check can print it.
 */
#include "fakesigninservice.h"
#include "fakexmlservice.h"
#include "fakehttpservice.h"
#include "formsdatakind.h"
#include "graphicformats.h"
#include "idocumentsstoragemanager.h"
#include "moduledocuments.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadestoragesfactory.h"
#include "zadetypesconfig.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {

// The same pair is registered with the fake sign-in service and then used to log in, so both uses
// have to stay in step.
const char *const email = "ann@example.org";
const char *const password = "secret";

// One column for each of five cell types, with the types, titles and row cells matched by
// position. Callers build the table anew for each comparison, so the result must not depend on
// anything but the time zone.
GraphicData typedTable()
{
    GraphicData data;
    data.id = QStringLiteral("t1");
    data.title = QStringLiteral("Garden");
    data.columnTypes = {GraphicData::DATETIME, GraphicData::REAL, GraphicData::INT32,
                        GraphicData::INT64, GraphicData::STRING};
    data.columnTitles = QStringList{"at", "temperature", "n", "big", "note"};
    // On this night Europe/Berlin turns its clocks back from 03:00 to 02:00, so 02:30 occurs
    // twice. This makes the cell sensitive to a format that loses the UTC offset.
    const QDateTime at(QDate(2025, 10, 26), QTime(2, 30));
    // 1 << 50 is 1125899906842624, far beyond 32 bits, so a cell squeezed through an int on the
    // way would come back changed.
    data.rows.append(QVariantList{at, 21.25, qint32(3), qint64(1) << 50, QStringLiteral("warm")});
    // The awkward values: an invalid QVariant in the REAL column, negative integers and a null
    // string. addSecs() adds elapsed time, so if the first row is the summer-time 02:30, this one
    // reads 02:30 again and differs only in its offset.
    data.rows.append(QVariantList{at.addSecs(3600), QVariant(), qint32(-1), qint64(-5), QString()});
    return data;
}

// The order matters: the tests expect the script at index 0 and the table at index 1.
MathData mathDocument()
{
    MathData math;
    math.items.append(MathDataItem(QStringLiteral("x = linspace(0, 1, 5);"), QStringLiteral("setup")));
    math.items.append(MathDataItem(typedTable(), QStringLiteral("measured")));
    math.comment = QStringLiteral("two items");
    return math;
}

} // namespace

// Data tables (type 6) and math documents (type 9) through the program's own types table once
// the math module has registered its formats: stored, read back, synchronised with the fake
// service both ways and moved into the local buffer as packages, with every cell's type kept.
class TestMathDocuments : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<FakeSignInService> m_signIn;
    std::unique_ptr<FakeXmlService> m_xml;
    std::unique_ptr<ZADEStoragesFactory> m_factory;
    QStringList m_lines;

    IDocumentsStorageManager *documents() { return m_factory->documentsManager(); }
    // Goes from server id to local id through the sync record, then loads the description by that
    // id. Without a record the description is returned as constructed, which callers recognise by
    // an id of -1.
    BaseDocumentDescr localOf(qint64 serverId)
    {
        SyncObject record;
        record.serverId = serverId;
        BaseDocumentDescr descr;
        if (documents()->getSyncObjectByServerId(record)) {
            descr.id = record.localId;
            documents()->getObjectDescr(descr);
        }
        return descr;
    }
    // The opposite direction: gives the server id recorded for a local document, or -1 when there
    // is no sync record.
    qint64 serverOf(qint64 localId)
    {
        SyncObject record;
        record.localId = localId;
        return documents()->getSyncObjectByLocalId(record) ? record.serverId : -1;
    }

private slots:
    void initTestCase()
    {
        // Fixes the zone for the whole process, so the sample times mean the same on every
        // machine. It runs once, before the first init(), and tzset() makes the C library take up
        // the new value.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void init()
    {
        // Clears a registration that may already exist, so that the check on the next line sees a
        // fresh one succeed.
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
        m_dir = std::make_unique<QTemporaryDir>();
        ZADEAuth::resetInstance();
        ZADEAuth &auth = ZADEAuth::instance();
        auth.setTransferTimeout(3000);
        // Set before the login, so that user data goes into the temporary folder.
        auth.setUsersRoot(m_dir->path() + QStringLiteral("/users/"));
        m_http = std::make_unique<FakeHttpService>();
        // The service has to be listening before its address is used as the host further down.
        QVERIFY(m_http->listen());
        m_signIn = std::make_unique<FakeSignInService>(m_http.get());
        m_xml = std::make_unique<FakeXmlService>(m_http.get());
        m_signIn->addUser(email, password, 17);
        auth.setHost(m_signIn->hostUrl().toString());
        QVERIFY(auth.loginNetworkUserChecked(m_signIn->hostUrl().toString(), email, password,
                                             false, false));
        m_factory = std::make_unique<ZADEStoragesFactory>(m_dir->path() + QStringLiteral("/settings/"));
        // Connected before going online so that no line is missed; the lambda appends to m_lines,
        // which the tests join into one text.
        connect(m_factory.get(), &ZADEStoragesFactory::writeToSyncLog, this,
                [this](const QString &html) { m_lines << html; });
        m_factory->setOnline(true);
        // Drops whatever going online has logged, leaving each test with only its own lines.
        m_lines.clear();
    }
    void cleanup()
    {
        // Takes things down from user to used: the factory first, as its signal writes into this
        // object, then the two fakes that were given a raw pointer to the HTTP service, then that
        // service. The temporary folder goes last, because its destructor deletes the files the
        // others worked with.
        m_factory.reset();
        ZADEAuth::resetInstance();
        m_xml.reset();
        m_signIn.reset();
        m_http.reset();
        m_dir.reset();
        unregisterModuleDocuments();
    }

    void typesAreListed()
    {
        ITypesConfig *types = m_factory->typesConfig();
        QVERIFY(types->documentTypes().contains(6));
        QVERIFY(types->documentTypes().contains(9));
        // Being listed is not enough: the dynamic casts show that each number yields an object of
        // the matching class.
        std::unique_ptr<BaseData> graphic(types->createDocumentData(6));
        std::unique_ptr<BaseData> math(types->createDocumentData(9));
        QVERIFY(dynamic_cast<GraphicData *>(graphic.get()));
        QVERIFY(dynamic_cast<MathData *>(math.get()));
    }

    void storedAndReadBack()
    {
        BaseDocumentDescr graphic;
        graphic.type = 6;
        graphic.title = QStringLiteral("Plot");
        QVERIFY(documents()->addObject(graphic));
        GraphicData table = typedTable();
        QVERIFY2(documents()->setObjectData(graphic, &table), qPrintable(documents()->lastError()));
        GraphicData readTable;
        QVERIFY2(documents()->getObjectData(graphic, &readTable), qPrintable(documents()->lastError()));
        QCOMPARE(readTable, table);

        BaseDocumentDescr math;
        math.type = 9;
        math.title = QStringLiteral("Calc");
        QVERIFY(documents()->addObject(math));
        MathData document = mathDocument();
        QVERIFY2(documents()->setObjectData(math, &document), qPrintable(documents()->lastError()));
        MathData readDocument;
        QVERIFY(documents()->getObjectData(math, &readDocument));
        QCOMPARE(readDocument.items.size(), 2);
        QCOMPARE(readDocument.items.at(0), document.items.at(0));
        QCOMPARE(readDocument.items.at(1), document.items.at(1));
        QCOMPARE(readDocument.comment, document.comment);

        // A data object of the wrong kind is refused, not cast.
        NoteData note(QStringLiteral("not a table"));
        QVERIFY(!documents()->setObjectData(graphic, &note));
        // The refused write must also leave the stored table as it was.
        QVERIFY(documents()->getObjectData(graphic, &readTable));
        QCOMPARE(readTable, table);
    }

    void serviceDocumentsArriveWithTheirData()
    {
        QByteArray xml;
        QVERIFY(writeSensorXml(typedTable(), xml));
        const qint64 graphic = m_xml->add(FakeXmlService::Documents, {{"title", "Plot"}, {"types", "6"}});
        // Attached before syncAll(), so the document and its data are both there when the sync
        // asks for them.
        m_xml->setBinary(graphic, xml);
        QByteArray zip;
        QVERIFY(writeMathZip(mathDocument(), zip));
        const qint64 math = m_xml->add(FakeXmlService::Documents, {{"title", "Calc"}, {"types", "9"}});
        m_xml->setBinary(math, zip);

        m_factory->syncAll();
        const QString log = m_lines.join(QLatin1Char('\n'));
        // A type missing from the types table would show up in the log with this text.
        QVERIFY2(!log.contains(QLatin1String("Unknown object type")), qPrintable(log));

        const BaseDocumentDescr plot = localOf(graphic);
        QVERIFY2(plot.id != -1, qPrintable(log));
        QCOMPARE(plot.type, qint64(6));
        GraphicData table;
        QVERIFY(documents()->getObjectData(plot, &table));
        QCOMPARE(table.columnTypes, typedTable().columnTypes);
        QCOMPARE(table.rows.size(), 2);
        QCOMPARE(table.rows.at(0).at(1).toDouble(), 21.25);
        QCOMPARE(table.rows.at(0).at(0).toDateTime(), typedTable().rows.at(0).at(0).toDateTime());

        const BaseDocumentDescr calc = localOf(math);
        QVERIFY2(calc.id != -1, qPrintable(log));
        MathData document;
        QVERIFY(documents()->getObjectData(calc, &document));
        QCOMPARE(document.items.size(), 2);
        QCOMPARE(document.items.at(1).graphic(), typedTable());
    }

    void localDocumentsGoUp()
    {
        BaseDocumentDescr descr;
        descr.type = 6;
        descr.title = QStringLiteral("Up");
        QVERIFY(documents()->addObject(descr));
        GraphicData table = typedTable();
        QVERIFY(documents()->setObjectData(descr, &table));

        m_factory->syncAll();
        // The document was created locally, so a server id can only come from the upload.
        const qint64 serverId = serverOf(descr.id);
        QVERIFY2(serverId != -1, qPrintable(m_lines.join(QLatin1Char('\n'))));
        GraphicData uploaded;
        // Parses the bytes the fake service received, which checks the uploaded form and not the
        // local copy.
        QVERIFY(readSensorXml(uploaded, m_xml->binary(serverId)));
        QCOMPARE(uploaded.columnTitles, table.columnTitles);
        QCOMPARE(uploaded.rows.at(0).at(3).toLongLong(), qint64(1) << 50);
    }

    void packagesKeepEveryCellType()
    {
        // Exports with the user storage's types table and imports with the buffer's, so both have
        // to agree on the package format.
        ITypesConfig *user = m_factory->typesConfig();
        ITypesConfig *buffer = m_factory->bufferTypesConfig();
        BaseDocumentDescr descr;
        descr.type = 6;
        GraphicData table = typedTable();
        RawData package;
        QVERIFY2(user->exportDataToRaw(descr, &table, &package), qPrintable(user->lastError()));
        std::unique_ptr<BaseData> data(buffer->createDocumentData(6));
        QVERIFY(buffer->importDataFromRaw(descr, data.get(), &package));
        QCOMPARE(*dynamic_cast<GraphicData *>(data.get()), table);

        descr.type = 9;
        MathData math = mathDocument();
        QVERIFY(user->exportDataToRaw(descr, &math, &package));
        std::unique_ptr<BaseData> mathData(buffer->createDocumentData(9));
        QVERIFY(buffer->importDataFromRaw(descr, mathData.get(), &package));
        QCOMPARE(dynamic_cast<MathData *>(mathData.get())->items.at(1).graphic(), table);

        // descr.type selects the parser, so the same unreadable bytes have to fail with a
        // different message for 6 and for 9.
        RawData bad("not a stream");
        descr.type = 6;
        QVERIFY(!buffer->importDataFromRaw(descr, data.get(), &bad));
        QCOMPARE(buffer->lastError(), QStringLiteral("can't parse graphic file"));
        descr.type = 9;
        QVERIFY(!buffer->importDataFromRaw(descr, mathData.get(), &bad));
        QCOMPARE(buffer->lastError(), QStringLiteral("can't parse math file"));
    }
};

LUMENHALL_TEST_MAIN(TestMathDocuments)
#include "tst_mathdocuments.moc"
