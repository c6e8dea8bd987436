/*
 * Runs ImagesAsyncSynchronizer against a local fake HTTP service and checks its uploads and
 * downloads from three sides: the requests the service received, the rows and files in the images
 * database, and the signals, results and error text of the synchronizer. A typical test adds a
 * picture to the database or to the fake service, asks for a transfer, and then calls
 * waitForUploads or waitForDownloads, because nothing is settled before that wait returns. The
 * fixture members are built afresh by init and torn down by cleanup, so ids start over and no test
 * depends on another's data. Later tests destroy the synchronizer or its database in mid-transfer
 * to pin down what may still happen afterwards.
 */
#include "fakeimagesservice.h"
#include "imagesasyncsynchronizer.h"
#include "imagesdatabase.h"
#include "messagecapture.h"
#include "onlineservice.h"
#include "testhome.h"
#include "zadeauth.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

// QTest::addColumn and QFETCH pass a FakeHttpReply through the meta-type system, which needs this
// declaration. It has to stand at global scope and ahead of the first use as a column type.
Q_DECLARE_METATYPE(FakeHttpReply)

namespace {

// Encodes a plain one-coloured picture in memory. The format is named in the save call because a
// buffer has no file name from which it could be taken.
QByteArray png(const QSize &size, QColor color = QColor(40, 120, 200))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// A picture that takes a while to decode, fit and encode: noise does not compress.
QByteArray slowPng()
{
    QImage image(3000, 2000, QImage::Format_RGB32);
    // The fixed seed gives the same noise, and so the same bytes, in each run.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 keeps four bytes a pixel, so a scan line can be filled as an array of
        // quint32. With another format this cast would write the wrong amount per pixel.
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Computes the CRC-32 that PNG chunks carry, bit by bit and without a table, which is fast enough
// for the 17 bytes it is used on.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // The low bit decides whether the polynomial is applied: 0 - 1 wraps to all ones and lets
        // it through, 0 - 0 masks it out, so the inner loop needs no branch.
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Makes a PNG whose header states any size while its pixel data stays that of a 1 x 1 picture.
// That allows a claim of 100000 x 100000 pixels in a file of a few bytes.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = png(QSize(1, 1));
    // The offsets follow the PNG layout: 8 signature bytes, 4 of chunk length, the chunk type at
    // 12, then width at 16 and height at 20, both big-endian.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    // The checksum covers the chunk type and its 13 data bytes, 4 + 13 = 17 from offset 12, and is
    // stored right behind them at 12 + 17 = 29. Without a matching value a reader could reject the
    // file for its checksum and never get to the size under test.
    qToBigEndian(crc32(bytes.mid(12, 17)), bytes.data() + 29);
    return bytes;
}

// The links that the auxiliary data of an upload carries.
QByteArray linksOfRawData(const QByteArray &rawData)
{
    // There are two layers of base64: the whole XML document is encoded, and the text of its links
    // element is encoded again. A malformed document gives a bracketed message in place of links,
    // so that a failing comparison prints what was wrong.
    QDomDocument doc;
    if (!doc.setContent(QByteArray::fromBase64(rawData)))
        return "<not xml>";
    const QDomElement root = doc.firstChildElement("attr-data");
    // The layers element must be there and be empty; a missing one and a filled one are both
    // rejected.
    if (root.firstChildElement("layers").isNull() || !root.firstChildElement("layers").text().isEmpty())
        return "<no empty layers>";
    return QByteArray::fromBase64(root.firstChildElement("links").text().toLatin1());
}

} // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which it calls around each
// one, and the slots ending in _data, which supply rows for the slot of the same name. init and
// cleanup run once per row too, so rows don't share a database or a request list.
class TestImagesAsyncSynchronizer : public QObject
{
    Q_OBJECT
private:
    // The members are declared in the order init creates them. Later ones hold pointers to earlier
    // ones: the picture service to the HTTP service, the synchronizer to the database.
    std::unique_ptr<OnlineService> m_online;
    std::unique_ptr<FakeImagesService> m_images;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ImagesDatabase> m_db;
    std::unique_ptr<ImagesAsyncSynchronizer> m_sync;
    QByteArray m_token;

    FakeHttpService &http() { return m_online->http; }
    QString storage() const { return m_db->storagePath(); }
    // Stores a 32 x 24 picture and returns its local id, or -1 if the database refuses it. Tests
    // that need several distinct pictures pass a different colour for each.
    qint64 addLocal(QColor color = Qt::red)
    {
        qint64 id = -1;
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(color);
        return m_db->addImage(id, QPixmap::fromImage(image), QPixmap()) ? id : -1;
    }
    qint64 serverIdOf(qint64 localId)
    {
        // Starts from -2 because -1 is what the tests expect for a picture without a server id; a
        // lookup that leaves the variable alone can't be mistaken for that.
        qint64 id = -2;
        m_db->getServerId(localId, id);
        return id;
    }
    // Picks the received requests by the start of their path, in the order of the service's list.
    // The prefix "/images" therefore matches both "/images.xml" and "/images/42.xml", which lets a
    // test count the whole traffic about pictures.
    QList<FakeHttpRequest> requestsTo(const QString &prefix) const
    {
        QList<FakeHttpRequest> found;
        for (const FakeHttpRequest &r : m_online->http.requests()) {
            if (r.path.startsWith(prefix))
                found << r;
        }
        return found;
    }
    // Serves two purposes: the fake service uses it to decide whether a request is authorized, and
    // tests call it on recorded requests.
    bool tokenSent(const FakeHttpRequest &request) const
    {
        return request.header("Authorization") == "Bearer " + m_token;
    }

private slots:
    void init()
    {
        m_online = std::make_unique<OnlineService>();
        QVERIFY(m_online->isReady());
        // The token must be known before the authorizer below is installed, since that compares
        // each request with m_token.
        m_token = m_online->signIn.tokenOf("ann@example.org").toUtf8();
        m_images = std::make_unique<FakeImagesService>(&m_online->http);
        m_images->setAuthorizer([this](const FakeHttpRequest &r) { return tokenSent(r); });
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = std::make_unique<ImagesDatabase>();
        m_db->open(m_dir->filePath("Images"), true);
        m_sync = std::make_unique<ImagesAsyncSynchronizer>(m_db.get());
    }

    void cleanup()
    {
        // Takes the objects down in the reverse order of init, so the synchronizer goes before its
        // database, and the database before the directory that holds its files. Some tests have
        // already emptied m_sync or m_db; resetting an empty pointer does nothing.
        m_sync.reset();
        m_db.reset();
        m_dir.reset();
        m_images.reset();
        m_online.reset();
    }

    // ---- uploads ----

    void uploadSendsThePictureForm_data()
    {
        QTest::addColumn<QByteArray>("geoPos");   // empty: no attribute
        QTest::addColumn<QByteArray>("latitude");
        QTest::addColumn<QByteArray>("longitude");
        // The attribute holds longitude first and latitude second, split by a bar: "30.5|59.9"
        // must arrive as latitude 59.9 and longitude 30.5.
        QTest::newRow("position") << QByteArray("30.5|59.9") << QByteArray("59.9") << QByteArray("30.5");
        // Fifteen significant digits have to survive. Formatting with the usual six would send
        // 30.3142 and 59.9386.
        QTest::newRow("fine position") << QByteArray("30.3141592653589|59.9386300000001")
                                       << QByteArray("59.9386300000001")
                                       << QByteArray("30.3141592653589");
        QTest::newRow("no position") << QByteArray() << QByteArray() << QByteArray();
        // One half that isn't a number drops both fields, so the valid 30.5 is not sent on its
        // own.
        QTest::newRow("unusable position") << QByteArray("30.5|north") << QByteArray() << QByteArray();
    }

    void uploadSendsThePictureForm()
    {
        QFETCH(QByteArray, geoPos);
        QFETCH(QByteArray, latitude);
        QFETCH(QByteArray, longitude);
        const qint64 id = addLocal();
        const QByteArray links = "\x00\x00\x00\x01 some links";
        QVERIFY(m_db->setImageAttr(id, ImagesDatabase::linksAttribute, links));
        if (!geoPos.isEmpty())
            QVERIFY(m_db->setImageAttr(id, ImagesDatabase::geoPosAttribute, geoPos));
        // The spy and the message capture must both exist before the upload starts, or they would
        // miss what it emits.
        QSignalSpy finished(m_sync.get(), &ImagesAsyncSynchronizer::uploadFinished);

        MessageCapture log;
        m_sync->uploadImage(id);
        m_sync->waitForUploads();

        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toLongLong(), id);
        // The logged size is compared below with the body the service actually received, so it has
        // to count the whole form and not only the picture.
        const QStringList sizeLines = log.lines().filter(QStringLiteral("IMAGE UPLOAD QUERY SIZE:"));
        QCOMPARE(sizeLines.size(), 1);
        qint64 serverId = -1;
        QString serverUrl;
        QVERIFY2(m_sync->uploadResult(id, serverId, serverUrl), qPrintable(m_sync->lastError()));
        QCOMPARE(serverUrl, m_images->src(serverId));
        QCOMPARE(serverIdOf(id), serverId);
        QString storedUrl;
        QVERIFY(m_db->getServerUrl(id, storedUrl));
        QCOMPARE(storedUrl, serverUrl);

        const QList<FakeHttpRequest> sent = requestsTo("/images");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("POST"));
        QCOMPARE(sent.at(0).path, QStringLiteral("/images.xml"));
        QCOMPARE(sizeLines.first(),
                 QStringLiteral("IMAGE UPLOAD QUERY SIZE: %1").arg(sent.at(0).body.size()));
        const FakeImagesService::Picture onService = m_images->picture(serverId);
        // The service must receive the stored file byte for byte; encoding the picture again on
        // the way would fail here.
        QFile stored(m_db->imagePath(id));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(onService.bytes, stored.readAll());
        QCOMPARE(onService.fileName, QByteArray("image.jpg"));
        QCOMPARE(onService.contentType, QByteArray("image/jpeg"));
        QCOMPARE(linksOfRawData(onService.rawData), links);
        QCOMPARE(onService.latitude, latitude);
        QCOMPARE(onService.longitude, longitude);
    }

    // The rows go through the choice between POST and PUT. A known server id gives a PUT to that
    // id, an address with a leading number such as "/images/42_photo.jpg" gives one to 42, and
    // with neither a new picture is posted, which the fresh service numbers 1.
    void uploadTarget_data()
    {
        QTest::addColumn<qint64>("serverId");
        QTest::addColumn<QString>("serverUrl");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<qint64>("storedId");
        QTest::newRow("new picture") << qint64(-1) << QString() << QByteArray("POST /images.xml") << qint64(1);
        QTest::newRow("known id") << qint64(42) << QString() << QByteArray("PUT /images/42.xml") << qint64(42);
        QTest::newRow("id from the address")
            << qint64(-1) << "/images/42_photo.jpg" << QByteArray("PUT /images/42.xml") << qint64(42);
        QTest::newRow("jpeg address")
            << qint64(-1) << "/images/43_x.jpeg" << QByteArray("PUT /images/43.xml") << qint64(43);
        QTest::newRow("address without id")
            << qint64(-1) << "/images/photo.png" << QByteArray("POST /images.xml") << qint64(1);
    }

    void uploadTarget()
    {
        QFETCH(qint64, serverId);
        QFETCH(QString, serverUrl);
        QFETCH(QByteArray, request);
        QFETCH(qint64, storedId);
        const qint64 id = addLocal();
        QVERIFY(m_db->setServerId(id, serverId));
        QVERIFY(m_db->setServerUrl(id, serverUrl));
        m_sync->uploadImage(id);
        m_sync->waitForUploads();
        const QList<FakeHttpRequest> sent = requestsTo("/images");
        QCOMPARE(sent.size(), 1);
        // Method and path are joined into one value, so a mismatch shows both at once.
        QCOMPARE(sent.at(0).method + ' ' + sent.at(0).path.toUtf8(), request);
        QCOMPARE(serverIdOf(id), storedId);
    }

    // The number in an address is only a hint. Here 42 already belongs to another local picture,
    // and a PUT would overwrite that picture on the service, so the copy must be posted as a new
    // one.
    void addressIdOfAnotherPictureIsNotReplaced()
    {
        const qint64 owner = addLocal(Qt::blue);
        QVERIFY(m_db->setServerId(owner, 42));
        const qint64 copy = addLocal();
        QVERIFY(m_db->setServerUrl(copy, "/images/42_photo.jpg"));
        m_sync->uploadImage(copy);
        m_sync->waitForUploads();
        const QList<FakeHttpRequest> sent = requestsTo("/images");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method + ' ' + sent.at(0).path.toUtf8(), QByteArray("POST /images.xml"));
        QCOMPARE(serverIdOf(owner), qint64(42));
    }

    void sevenUploadsRunSixAtATime()
    {
        // The delay keeps the first answers back while the checks below look at the full set of
        // running uploads.
        http().setLatency(100);
        QList<qint64> ids;
        for (int i = 0; i < 7; ++i)
            ids << addLocal(QColor(i * 30, 0, 0));
        for (qint64 id : ids)
            m_sync->uploadImage(id);
        // Nothing has run the event loop since the calls, so uploads count as in flight from the
        // call itself, and the seventh waits its turn.
        QCOMPARE(m_sync->uploadsInFlight(), ImagesAsyncSynchronizer::maxRequestsInFlight);
        // Asked again while six are in flight: still one upload each.
        m_sync->uploadImage(ids.last());
        // The repeats cover the picture asked for last and the one asked for first. The total of
        // seven requests further down shows that neither was sent twice.
        m_sync->uploadImage(ids.first());
        QCOMPARE(m_sync->uploadsInFlight(), ImagesAsyncSynchronizer::maxRequestsInFlight);

        int mostInFlight = 0;
        // Samples the count whenever an upload finishes, the moment at which a queued one may be
        // started. The lambda holds a local by reference, so the uploads must be over before this
        // function returns; the wait below sees to that.
        connect(m_sync.get(), &ImagesAsyncSynchronizer::uploadFinished, this,
                [&] { mostInFlight = qMax(mostInFlight, m_sync->uploadsInFlight()); });
        m_sync->waitForUploads();

        QCOMPARE(m_sync->uploadsInFlight(), 0);
        QVERIFY(mostInFlight <= ImagesAsyncSynchronizer::maxRequestsInFlight);
        QCOMPARE(requestsTo("/images").size(), 7);
        // Equality, not just an upper bound: the service must really have seen six requests at
        // once, which rules out uploads that run one after another.
        QCOMPARE(http().maxInFlight(), ImagesAsyncSynchronizer::maxRequestsInFlight);
        for (qint64 id : ids) {
            qint64 serverId = -1;
            QString url;
            QVERIFY(m_sync->uploadResult(id, serverId, url));
        }
        QCOMPARE(m_images->size(), 7);
    }

    // Apart from the 500 and the redirect, the rows are answers with a success status that still
    // count as failures, because a usable id and a src are both required. The error text tells the
    // two kinds apart: a status code in one, "picture" in the other.
    void failedUpload_data()
    {
        QTest::addColumn<FakeHttpReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error") << FakeHttpReply::text(500, "boom") << "IMAGE UPLOAD ERROR: 500: ";
        QTest::newRow("id -1") << FakeHttpReply::xml(FakeImagesService::imageXml(-1, "/images/1_a.jpg"))
                               << "IMAGE UPLOAD ERROR: picture";
        QTest::newRow("id not a number")
            << FakeHttpReply::xml("<image><id>twelve</id><src>/images/12_a.jpg</src></image>")
            << "IMAGE UPLOAD ERROR: picture";
        QTest::newRow("no src") << FakeHttpReply::xml("<image><id>12</id></image>")
                                << "IMAGE UPLOAD ERROR: picture";
        QTest::newRow("not xml") << FakeHttpReply::text(200, "<html><body>ok") << "IMAGE UPLOAD ERROR: picture";
        QTest::newRow("other root") << FakeHttpReply::xml("<nil-classes/>") << "IMAGE UPLOAD ERROR: picture";
        // A redirect is reported as an error with its status, not followed to the other host.
        QTest::newRow("redirect") << FakeHttpReply::text(302, "").withHeader("Location", "http://127.0.0.2/x")
                                  << "IMAGE UPLOAD ERROR: 302: ";
    }

    void failedUpload()
    {
        QFETCH(FakeHttpReply, reply);
        QFETCH(QString, error);
        // This route takes the place of the picture service's own answer to new uploads. The reply
        // is captured by value, so the handler keeps its own copy.
        http().route("POST", "/images.xml", [reply](const FakeHttpRequest &) { return reply; });
        const qint64 id = addLocal();
        QSignalSpy failed(m_sync.get(), &ImagesAsyncSynchronizer::uploadError);
        QSignalSpy finished(m_sync.get(), &ImagesAsyncSynchronizer::uploadFinished);
        m_sync->uploadImage(id);
        m_sync->waitForUploads();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(finished.count(), 0);
        QVERIFY2(m_sync->lastError().startsWith(error), qPrintable(m_sync->lastError()));
        QVERIFY(m_sync->lastError().endsWith('\n'));
        qint64 serverId = -1;
        QString url;
        QVERIFY(!m_sync->uploadResult(id, serverId, url));
        // A failed upload must leave the picture without a server id, so that a later attempt
        // posts it as new.
        QCOMPARE(serverIdOf(id), qint64(-1));
    }

    // No picture 99 exists in the fresh database. The failure is found before anything is sent,
    // yet it is reported through the same signal and error text as a failure on the network.
    void missingPictureSendsNothing()
    {
        QSignalSpy failed(m_sync.get(), &ImagesAsyncSynchronizer::uploadError);
        m_sync->uploadImage(99);
        m_sync->waitForUploads();
        QCOMPARE(failed.count(), 1);
        QVERIFY(requestsTo("/images").isEmpty());
        QVERIFY(m_sync->lastError().startsWith("IMAGE UPLOAD ERROR: can't read picture 99"));
    }

    // ---- downloads ----

    void downloadStoresThePictureAndItsLinks()
    {
        const QByteArray links = "\x00\x00\x00\x00 links";
        const qint64 serverId = m_images->add(png(QSize(50, 40)), FakeImagesService::rawDataFor(links));
        const QString src = m_images->src(serverId);
        QSignalSpy finished(m_sync.get(), &ImagesAsyncSynchronizer::downloadFinished);

        m_sync->downloadImage(src, serverId);
        m_sync->waitForDownloads();

        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toLongLong(), serverId);
        QCOMPARE(finished.at(0).at(1).toString(), src);
        qint64 localId = -1;
        QVERIFY2(m_sync->downloadResult(src, localId), qPrintable(m_sync->lastError()));
        QCOMPARE(QImage(m_db->imagePath(localId)).size(), QSize(50, 40));
        QCOMPARE(serverIdOf(localId), serverId);
        QString url;
        QVERIFY(m_db->getServerUrl(localId, url));
        QCOMPARE(url, src);
        QByteArray storedLinks;
        QVERIFY(m_db->getImageAttr(localId, ImagesDatabase::linksAttribute, storedLinks));
        QCOMPARE(storedLinks, links);

        const QList<FakeHttpRequest> sent = requestsTo("/images");
        // One download makes two requests: first the picture itself, then the XML with its
        // auxiliary data.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).path, src);   // the bare path, below the service address
        QCOMPARE(sent.at(1).path, QStringLiteral("/images/%1.xml").arg(serverId));
        QVERIFY(tokenSent(sent.at(0)) && tokenSent(sent.at(1)));
    }

    // A picture address may point to any host, but the token belongs to the service alone. A
    // second HTTP server plays the foreign host and records which headers reach it.
    void foreignPictureAddressGetsNoToken()
    {
        FakeHttpService foreign;
        QVERIFY(foreign.listen());
        foreign.route("GET", "/pics/a.png",
                      [](const FakeHttpRequest &) { return FakeHttpReply::text(200, png(QSize(8, 8)), "image/png"); });
        const QString url = foreign.url("/pics/a.png").toString();
        // Guards the premise of the test: if both servers had the same address, the missing token
        // would prove nothing.
        QVERIFY(!url.startsWith(m_online->host()));

        m_sync->downloadImage(url, 5);
        m_sync->waitForDownloads();

        QCOMPARE(foreign.requests().size(), 1);
        QVERIFY(!foreign.requests().at(0).hasHeader("Authorization"));
        QVERIFY(foreign.requests().at(0).hasHeader("X-CmDesktopClient"));
        qint64 localId = -1;
        QVERIFY(m_sync->downloadResult(url, localId));
        // Its auxiliary data is asked of the service, with the token.
        const QList<FakeHttpRequest> toService = requestsTo("/images/5.xml");
        QCOMPARE(toService.size(), 1);
        QVERIFY(tokenSent(toService.at(0)));
    }

    // The rows fall into three groups: answers whose bytes are no acceptable picture, transfers
    // that fail or are cut off, and addresses refused by their form. The last group has an empty
    // reply, as no request is expected to reach the route.
    void failedDownload_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<FakeHttpReply>("reply");
        QTest::addColumn<QString>("error");
        const QString path = QStringLiteral("/images/9_bad.jpg");
        const QByteArray good = png(QSize(64, 64));
        QTest::newRow("not a picture") << path << FakeHttpReply::text(200, "<html>gone</html>")
                                       << "IMAGE DOWNLOAD ERROR: /images/9_bad.jpg: not a readable picture";
        QTest::newRow("truncated png") << path << FakeHttpReply::text(200, good.left(good.size() / 2))
                                       << "IMAGE DOWNLOAD ERROR: /images/9_bad.jpg: not a readable picture";
        QTest::newRow("0 x 0 pixels") << path << FakeHttpReply::text(200, pngClaiming(0, 0))
                                      << "IMAGE DOWNLOAD ERROR: /images/9_bad.jpg: ";
        // At four bytes a pixel this picture would need 40 GB, so it has to be turned down by its
        // stated size, before memory is set aside for it.
        QTest::newRow("100000 x 100000 pixels")
            << path << FakeHttpReply::text(200, pngClaiming(100000, 100000))
            << "IMAGE DOWNLOAD ERROR: /images/9_bad.jpg: the picture of 100000 x 100000 pixels is too large";
        QTest::newRow("not found") << path << FakeHttpReply::text(404, "no") << "IMAGE DOWNLOAD ERROR: 404: ";
        // The body is 200 * 1024 = 204800 bytes, about twice the 100000 that failedDownload sets
        // as the limit.
        QTest::newRow("larger than the limit")
            << path << FakeHttpReply::text(200, QByteArray(200 * 1024, 'x'))
            << "IMAGE DOWNLOAD ERROR: 200: the answer is larger than 100000 bytes";
        // The gap between the two colons is where the status would stand; a silent peer never
        // sends one. The 0.3 s is the timeout of 300 ms set in failedDownload.
        QTest::newRow("silent peer") << path << FakeHttpReply::noAnswer()
                                     << "IMAGE DOWNLOAD ERROR: : no data transferred for 0.3 s";
        QTest::newRow("local file") << "file:///etc/hostname" << FakeHttpReply()
                                    << "IMAGE DOWNLOAD ERROR: unsupported picture address file:///etc/hostname";
        QTest::newRow("other protocol") << "ftp://127.0.0.1/a.png" << FakeHttpReply()
                                        << "IMAGE DOWNLOAD ERROR: unsupported picture address";
        // It starts with a slash like a path on the service, but two slashes name a host, so it
        // must not be joined to the service address.
        QTest::newRow("host-relative") << "//127.0.0.1/a.png" << FakeHttpReply()
                                       << "IMAGE DOWNLOAD ERROR: unsupported picture address";
    }

    void failedDownload()
    {
        QFETCH(QString, url);
        QFETCH(FakeHttpReply, reply);
        QFETCH(QString, error);
        http().route("GET", "/images/9_bad.jpg", [reply](const FakeHttpRequest &) { return reply; });
        // The limit and the timeout are quoted in the expected errors of the rows above; a change
        // to either value here needs the same change there.
        m_sync->setMaxDownloadBytes(100000);
        m_sync->setTransferTimeout(300);
        QSignalSpy finished(m_sync.get(), &ImagesAsyncSynchronizer::downloadFinished);
        QSignalSpy failed(m_sync.get(), &ImagesAsyncSynchronizer::downloadError);

        m_sync->downloadImage(url, 9);
        m_sync->waitForDownloads();

        QVERIFY2(m_sync->lastError().startsWith(error), qPrintable(m_sync->lastError()));
        QCOMPARE(finished.count(), 0);
        // Unlike a failed upload, a failed download emits no error signal in these cases. It shows
        // only in lastError and in downloadResult returning false.
        QCOMPARE(failed.count(), 0);
        qint64 localId = -1;
        QVERIFY(!m_sync->downloadResult(url, localId));
        // Neither a partial file nor a database row may remain. The flag below starts as true, so
        // a query that leaves it untouched fails the test.
        QVERIFY(QDir(storage()).isEmpty());
        bool has = true;
        QVERIFY(m_db->hasImage(1, has));
        QVERIFY(!has);
        QCOMPARE(m_sync->downloadsInFlight(), 0);
    }

    // The picture matters more than its auxiliary data: whatever is wrong with the second answer,
    // the picture stays stored, simply without the links attribute.
    void brokenAuxiliaryDataKeepsThePicture_data()
    {
        QTest::addColumn<FakeHttpReply>("reply");
        QTest::newRow("not found") << FakeHttpReply::text(404, "no");
        QTest::newRow("not xml") << FakeHttpReply::text(200, "<<<");
        QTest::newRow("no raw-data") << FakeHttpReply::xml("<image><id>1</id></image>");
        QTest::newRow("raw-data not base64 xml") << FakeHttpReply::xml("<image><raw-data>@@@</raw-data></image>");
        // Here the links element is present, but without a layers element the whole document is
        // rejected and the links are not stored.
        QTest::newRow("no layers")
            << FakeHttpReply::xml("<image><raw-data>" + QByteArray("<attr-data><links>QUJD</links></attr-data>").toBase64()
                                  + "</raw-data></image>");
    }

    void brokenAuxiliaryDataKeepsThePicture()
    {
        QFETCH(FakeHttpReply, reply);
        const qint64 serverId = m_images->add(png(QSize(10, 10)));
        http().route("GET", QStringLiteral("/images/%1.xml").arg(serverId),
                     [reply](const FakeHttpRequest &) { return reply; });
        m_sync->downloadImage(m_images->src(serverId), serverId);
        m_sync->waitForDownloads();
        qint64 localId = -1;
        QVERIFY(m_sync->downloadResult(m_images->src(serverId), localId));
        bool has = true;
        QVERIFY(m_db->hasImageAttr(localId, ImagesDatabase::linksAttribute, has));
        QVERIFY(!has);
        // Trouble with the auxiliary data is not reported as an error either.
        QVERIFY(m_sync->lastError().isEmpty());
    }

    void pictureStoredUnderAnotherAddressIsNotStoredTwice()
    {
        const qint64 serverId = m_images->add(png(QSize(10, 10)));
        m_sync->downloadImage(m_images->src(serverId), serverId);
        m_sync->waitForDownloads();
        // The host string ends with a slash, so the leading slash of the path is cut off before
        // the two are joined.
        const QString absolute = m_online->host() + m_images->src(serverId).mid(1);
        m_sync->downloadImage(absolute, serverId);
        m_sync->waitForDownloads();
        // The two start values differ, so the comparison can't succeed by both being left unset.
        qint64 first = -1, second = -2;
        QVERIFY(m_sync->downloadResult(m_images->src(serverId), first));
        QVERIFY(m_sync->downloadResult(absolute, second));
        QCOMPARE(second, first);
        // Both addresses lead to the same local id through the shared server id, and the second
        // download adds no files.
        QCOMPARE(QDir(storage()).entryList(QDir::Files).size(), 2);   // one picture, one preview
    }

    void tenDownloadsRunSixAtATime()
    {
        http().setLatency(50);
        QStringList urls;
        for (int i = 0; i < 10; ++i) {
            const qint64 id = m_images->add(png(QSize(12, 12), QColor(i * 20, 0, 0)));
            urls << m_images->src(id);
            m_sync->downloadImage(urls.last(), id);
        }
        QCOMPARE(m_sync->downloadsInFlight(), ImagesAsyncSynchronizer::maxRequestsInFlight);
        int mostInFlight = 0;
        connect(m_sync.get(), &ImagesAsyncSynchronizer::downloadFinished, this,
                [&] { mostInFlight = qMax(mostInFlight, m_sync->downloadsInFlight()); });
        m_sync->waitForDownloads();
        QVERIFY(mostInFlight <= ImagesAsyncSynchronizer::maxRequestsInFlight);
        QVERIFY(http().maxInFlight() <= ImagesAsyncSynchronizer::maxRequestsInFlight);
        for (const QString &url : urls) {
            qint64 localId = -1;
            QVERIFY2(m_sync->downloadResult(url, localId), qPrintable(url));
        }
        // Ten pictures with two requests each, the picture and its XML, make 20.
        QCOMPARE(requestsTo("/images").size(), 20);
    }

    // The slow picture arrives first and is still being prepared when the quick one is ready:
    // it is stored first all the same, so local ids follow the order of arrival.
    void picturesAreStoredInTheOrderTheyArrive()
    {
        const qint64 slow = m_images->add(slowPng());
        const qint64 quick = m_images->add(png(QSize(8, 8)));
        const QByteArray quickBytes = m_images->picture(quick).bytes;
        // Only the quick picture is held back, by 100 ms, so that the slow one arrives first. The
        // bytes are copied out beforehand because this route answers instead of the picture
        // service.
        http().route("GET", m_images->src(quick), [quickBytes](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, quickBytes, "image/png");
        }, 100);
        QSignalSpy finished(m_sync.get(), &ImagesAsyncSynchronizer::downloadFinished);
        m_sync->downloadImage(m_images->src(slow), slow);
        m_sync->downloadImage(m_images->src(quick), quick);
        m_sync->waitForDownloads();

        qint64 slowId = -1, quickId = -1;
        QVERIFY2(m_sync->downloadResult(m_images->src(slow), slowId), qPrintable(m_sync->lastError()));
        QVERIFY(m_sync->downloadResult(m_images->src(quick), quickId));
        // Local ids grow as pictures are stored, so the smaller id shows which one was stored
        // first.
        QVERIFY2(slowId < quickId, qPrintable(QStringLiteral("%1, %2").arg(slowId).arg(quickId)));
        QCOMPARE(serverIdOf(slowId), slow);
        QCOMPARE(serverIdOf(quickId), quick);
        QCOMPARE(QImage(m_db->imagePath(slowId)).size(), QSize(3000, 2000));
        // The preview is fitted to a height of 1080 with its proportions kept: 3000 * 1080 / 2000
        // = 1620.
        QCOMPARE(QImage(m_db->previewPath(slowId)).size(), QSize(1620, 1080));
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(0).at(0).toLongLong(), slow);
    }

    void destroyedWhileAPictureIsPrepared()
    {
        const qint64 slow = m_images->add(slowPng());
        int signalled = 0;
        connect(m_sync.get(), &ImagesAsyncSynchronizer::downloadFinished, this, [&] { ++signalled; });
        m_sync->downloadImage(m_images->src(slow), slow);
        // The request being recorded only shows that the download has begun; the fixed wait after
        // it gives the answer time to arrive and decoding time to start.
        QVERIFY(QTest::qWaitFor([this] { return !requestsTo("/images").isEmpty(); }));
        QTest::qWait(100);   // the picture has arrived and is being prepared
        // A download counts as in flight until its picture is prepared and stored, not just until
        // the reply has come.
        QCOMPARE(m_sync->downloadsInFlight(), 1);
        m_sync.reset();
        // Leaves the background work time to end and try to deliver its result. Nobody is left to
        // take it, so no signal and no file may follow.
        QTest::qWait(1500);
        QCOMPARE(signalled, 0);
        QCOMPARE(QDir(storage()).entryList(QDir::Files).size(), 0);
    }

    void databaseGoneWhileAPictureIsPrepared()
    {
        const qint64 slow = m_images->add(slowPng());
        m_sync->downloadImage(m_images->src(slow), slow);
        QVERIFY(QTest::qWaitFor([this] { return !requestsTo("/images").isEmpty(); }));
        QTest::qWait(100);
        // The path is copied first because storage() reads it from m_db, which is gone after the
        // next line.
        const QString folder = storage();
        m_db.reset();
        // The wait must still come to an end, with the download failed and its count taken back,
        // although there is nowhere left to store the picture.
        m_sync->waitForDownloads();
        qint64 localId = -1;
        QVERIFY(!m_sync->downloadResult(m_images->src(slow), localId));
        QVERIFY2(m_sync->lastError().contains("the images database is closed"), qPrintable(m_sync->lastError()));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 0);
        QCOMPARE(m_sync->downloadsInFlight(), 0);
    }

    // A listener that spins its own event loop runs while other replies finish: the counts and
    // the queue must come out right however the handlers nest.
    void nestedEventLoopsInListenersKeepTheCounts()
    {
        http().setLatency(30);
        QStringList urls;
        for (int i = 0; i < 9; ++i) {
            const qint64 id = m_images->add(png(QSize(12, 12), QColor(0, i * 20, 0)));
            urls << m_images->src(id);
        }
        const qint64 late = m_images->add(png(QSize(12, 12)));
        bool askedLate = false;
        int mostInFlight = 0;
        connect(m_sync.get(), &ImagesAsyncSynchronizer::downloadFinished, this, [&] {
            mostInFlight = qMax(mostInFlight, m_sync->downloadsInFlight());
            if (!askedLate) {
                // The flag is set before anything else happens, since the wait at the end of this
                // handler lets the handler be entered again. Set later, it would let a nested call
                // ask for the late picture a second time.
                askedLate = true;
                m_sync->downloadImage(m_images->src(late), late);
            }
            // At 40 ms this outlasts the 30 ms latency, so other replies finish while this handler
            // is still on the stack.
            QTest::qWait(40);
        });
        for (int i = 0; i < urls.size(); ++i)
            m_sync->downloadImage(urls.at(i), i + 1);
        // The wait has to cover the late picture too, which a listener asks for while the wait is
        // already running.
        m_sync->waitForDownloads();
        QCOMPARE(m_sync->downloadsInFlight(), 0);
        QVERIFY(mostInFlight <= ImagesAsyncSynchronizer::maxRequestsInFlight);
        urls << m_images->src(late);
        for (const QString &url : urls) {
            qint64 localId = -1;
            QVERIFY2(m_sync->downloadResult(url, localId), qPrintable(url));
        }
    }

    void destroyedWithRepliesInFlight()
    {
        http().setLatency(150);
        for (int i = 0; i < 8; ++i) {
            m_sync->uploadImage(addLocal(QColor(0, 0, i * 20)));
            const qint64 id = m_images->add(png(QSize(6, 6)));
            m_sync->downloadImage(m_images->src(id), id);
        }
        // Uploads and downloads have separate limits: six of each run side by side, and two of
        // each stay queued.
        QCOMPARE(m_sync->uploadsInFlight(), 6);
        QCOMPARE(m_sync->downloadsInFlight(), 6);
        int signalled = 0;
        auto count = [&signalled] { ++signalled; };
        connect(m_sync.get(), &ImagesAsyncSynchronizer::uploadFinished, this, count);
        connect(m_sync.get(), &ImagesAsyncSynchronizer::uploadError, this, count);
        connect(m_sync.get(), &ImagesAsyncSynchronizer::downloadFinished, this, count);
        connect(m_sync.get(), &ImagesAsyncSynchronizer::downloadError, this, count);
        // At this point some transfers are running and others are queued. The 400 ms wait is
        // longer than the latency of 150 ms, so the answers come due with the synchronizer gone,
        // and neither signals nor database changes may result.
        m_sync.reset();
        QTest::qWait(400);
        QCOMPARE(signalled, 0);
        for (qint64 id = 1; id <= 8; ++id)
            QCOMPARE(serverIdOf(id), qint64(-1));
        // Eight local pictures with a preview each make 16 files.
        QCOMPARE(QDir(storage()).entryList(QDir::Files).size(), 16);   // the local pictures only
    }

    void destroyedByAListenerWhileWaiting()
    {
        http().setLatency(50);
        for (int i = 0; i < 8; ++i)
            m_sync->uploadImage(addLocal(QColor(i * 20, i * 20, 0)));
        // Ownership leaves the unique_ptr, as the listener is going to delete the object and
        // cleanup must not do so again. The QPointer turns null on deletion, which the test
        // checks.
        QPointer<ImagesAsyncSynchronizer> sync(m_sync.release());
        connect(sync.data(), &ImagesAsyncSynchronizer::uploadFinished, this, [&] { delete sync.data(); });
        // The object is deleted from its own signal while this call is still on the stack, so
        // after each emit the wait may not touch a member until it knows the object still exists.
        sync->waitForUploads();
        QVERIFY(sync.isNull());
        QTest::qWait(200);
    }

    // ---- waiting, results and settings ----

    void idleWaitsReturnAtOnce()
    {
        QElapsedTimer clock;
        clock.start();
        m_sync->waitForUploads();
        m_sync->waitForDownloads();
        // The bound is loose on purpose for slow machines; it only has to tell an immediate return
        // from a wait for some timeout.
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(http().requests().isEmpty());
    }

    void clearResultsForgetsEverything()
    {
        const qint64 id = addLocal();
        m_sync->uploadImage(id);
        // No picture 98 exists, so this one fails. That leaves a success and an error side by
        // side, and both must be gone after clearResults.
        m_sync->uploadImage(98);
        m_sync->waitForUploads();
        qint64 serverId = -1;
        QString url;
        QVERIFY(m_sync->uploadResult(id, serverId, url));
        QVERIFY(!m_sync->lastError().isEmpty());
        m_sync->clearResults();
        QVERIFY(!m_sync->uploadResult(id, serverId, url));
        QVERIFY(m_sync->lastError().isEmpty());
    }

    void limitsComeFromTheSettings()
    {
        QCOMPARE(m_sync->maxDownloadBytes(), ImagesAsyncSynchronizer::defaultMaxDownloadBytes);
        QCOMPARE(m_sync->transferTimeout(), OnlineService::transferTimeoutMs);
        const QString folder = m_dir->filePath("settings");
        QVERIFY(QDir().mkpath(folder));
        // The temporary QSettings is destroyed at the end of this statement, which writes the file
        // to disk. Kept in a variable, it might not have written anything by the time the folder
        // is read.
        QSettings(folder + "/config.ini", QSettings::IniFormat).setValue("imageDownloadLimitMB", 2);
        ZADEAuth::instance().setup(folder, QString());
        // A new synchronizer is needed because m_sync was created in init, before this
        // configuration existed. The setting is in megabytes and the limit in bytes: 2 * 1024 *
        // 1024 = 2097152.
        ImagesAsyncSynchronizer configured(m_db.get());
        QCOMPARE(configured.maxDownloadBytes(), qint64(2) * 1024 * 1024);
    }
};

// The test class has Q_OBJECT and is declared in a .cpp file, so the moc file included below must
// follow the class; without it the signal and slot tables would be undefined at link time.
LUMENHALL_TEST_MAIN(TestImagesAsyncSynchronizer)
#include "tst_imagesasyncsynchronizer.moc"
