/*
 * Runs the application's types tables against a fake HTTP service and checks what they store, send
 * and log. Before each test a user is signed in on a fresh temporary directory and a storage
 * factory is built, whose user and buffer stacks the tests then drive. Synchronisation tests put
 * content on one side, call syncAll and look for it on the other through the local and service ids
 * kept in sync records. The package, link and registration tests call the tables directly, without
 * a sync run. Module registration outlives a table, so it is undone both before and after each
 * test.
 */
#include "documentformsfixture.h"
#include "editordocument.h"
#include "fakeimagesservice.h"
#include "fakesigninservice.h"
#include "fakexmlservice.h"
#include "formsdatakind.h"
#include "idocumentsstoragemanager.h"
#include "ilinkselector.h"
#include "statepixmaps.h"
#include "lxmlhtmldocument.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadestoragesfactory.h"
#include "zadetypesconfig.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char *const email = "ann@example.org";
const char *const password = "secret";

// The data of a test-only module for the registration point.
class ModuleData : public BaseData
{
public:
    QByteArray payload;
};

// One reader and one writer serve both pairs of conversions, and they copy the payload unchanged.
// A test can therefore compare the bytes that come out with the bytes it put in.
void registerTestGraphics()
{
    // The cast is unchecked: it relies on the data object having been made by the creator
    // registered below, which returns a ModuleData.
    auto reader = [](BaseData &data, const QByteArray &in) {
        static_cast<ModuleData &>(data).payload = in;
        return true;
    };
    auto writer = [](const BaseData &data, QByteArray &out) {
        out = static_cast<const ModuleData &>(data).payload;
        return true;
    };
    // The order is creator, then writer and reader for one form, then writer and reader for the
    // other. Swapping a pair would not match the signatures, since the reader takes its data as
    // non-const.
    registerGraphicDocuments({[] { return new ModuleData; }, writer, reader, writer, reader});
}

// A selector of the test's own: "own://N" locally, "<host>own/N.html" on the service.
class OwnLinks final : public ILinkSelector
{
public:
    StatePixmaps icon() override { return StatePixmaps(); }
    QString title() override { return QStringLiteral("Own"); }
    QString shortName() override { return QStringLiteral("own"); }
    ILinkSelectorWidget *createWidget(QWidget *) override { return nullptr; }
    bool acceptsLink(const QString &link) override { return link.startsWith(QLatin1String("own://")); }
    // Returning false leaves the link as it was typed.
    bool fixLink(QString &) override { return false; }
    void openLink(const QString &, QWidget *) override {}
    bool isServerObjectLink(const QString &host, const QString &link) override
    {
        // The host is joined to "own/" with no separator, so it has to end in a slash, here and in
        // both conversions below.
        return link.startsWith(host + QStringLiteral("own/"));
    }
    bool localToServerLink(const QString &host, const QString &local, QString &server) override
    {
        server = host + QStringLiteral("own/") + local.mid(6) + QStringLiteral(".html");
        return true;
    }
    bool serverToLocalLink(const QString &host, const QString &server, QString &local) override
    {
        local = QStringLiteral("own://") + server.mid(host.size() + 4).chopped(5);
        return true;
    }
};

} // namespace

// The application's types table on the storage stacks the factory builds, against the fake
// service with its images interface: documents of each type synchronised both ways, packages
// moved from the user's stack into the local buffer, and the registration of module types.
class TestTypesTableForms : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Borrowed from m_httpOwner, and passed as a plain pointer to the three fakes below. It is
    // valid from init until cleanup resets the owner.
    FakeHttpService *m_http = nullptr;
    std::unique_ptr<FakeHttpService> m_httpOwner;
    std::unique_ptr<FakeSignInService> m_signIn;
    std::unique_ptr<FakeXmlService> m_xml;
    std::unique_ptr<FakeImagesService> m_images;
    std::unique_ptr<ZADEStoragesFactory> m_factory;
    // Log lines that the factory has emitted since the end of init; tests join them to explain a
    // failure.
    QStringList m_lines;

    IDocumentsStorageManager *documents() { return m_factory->documentsManager(); }
    // Finds the local document that a sync run made for a service id. Without a sync record the
    // description is returned as constructed, with id -1, and callers use that to tell that the
    // document did not arrive.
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

private slots:
    void init()
    {
        // Has to come before the factory is built: a types table takes in the registered modules
        // when it is made, so a leftover registration would give these tables a type that the
        // tests expect to be unknown.
        unregisterModuleDocuments();
        m_dir = std::make_unique<QTemporaryDir>();
        ZADEAuth::resetInstance();
        ZADEAuth &auth = ZADEAuth::instance();
        auth.setTransferTimeout(3000);
        // Set before the login, so that the user's files go under the temporary directory.
        auth.setUsersRoot(m_dir->path() + QStringLiteral("/users/"));
        m_httpOwner = std::make_unique<FakeHttpService>();
        m_http = m_httpOwner.get();
        // The service must be listening before its address is handed to the sign-in below.
        QVERIFY(m_http->listen());
        m_signIn = std::make_unique<FakeSignInService>(m_http);
        m_xml = std::make_unique<FakeXmlService>(m_http);
        m_images = std::make_unique<FakeImagesService>(m_http);
        m_signIn->addUser(email, password, 17);
        auth.setHost(m_signIn->hostUrl().toString());
        QVERIFY(auth.loginNetworkUserChecked(m_signIn->hostUrl().toString(), email, password,
                                             false, false));
        // Built after the login, so the storages are set up with a user already signed in.
        m_factory = std::make_unique<ZADEStoragesFactory>(m_dir->path() + QStringLiteral("/settings/"));
        connect(m_factory.get(), &ZADEStoragesFactory::writeToSyncLog, this,
                [this](const QString &html) { m_lines << html; });
        m_factory->setOnline(true);
        // Drops whatever was logged while going online, so the tests see the lines of their own
        // sync run.
        m_lines.clear();
    }
    void cleanup()
    {
        // The factory goes first, while the service, the signed-in user and the directory it works
        // with still exist. The fakes go before the HTTP service whose pointer they hold, and the
        // directory goes after everything that may have files in it.
        m_factory.reset();
        ZADEAuth::resetInstance();
        m_images.reset();
        m_xml.reset();
        m_signIn.reset();
        m_httpOwner.reset();
        m_dir.reset();
        unregisterModuleDocuments();
    }

    void serviceDocumentsArriveTypeByType()
    {
        const qint64 picture = m_images->add(encodedPicture(QSize(40, 30), "jpg"));
        const qint64 rich = m_xml->add(FakeXmlService::Documents, {{"title", "Trip"}, {"types", "1"}});
        // The image carries the service's id in data-id. After the sync the stored text has to
        // name the local copy in data-local-id instead.
        m_xml->setContent(rich, "<p>look <img src=\"" + m_images->src(picture).toUtf8()
                                    + "\" data-id=\"" + QByteArray::number(picture) + "\"></p>");
        const qint64 note = m_xml->add(FakeXmlService::Documents, {{"title", "Note"}, {"types", "4"}});
        m_xml->setContent(note, "<p>one</p><p>two</p>");
        const qint64 graphic = m_xml->add(FakeXmlService::Documents, {{"title", "Plot"}, {"types", "6"}});
        m_xml->setContent(graphic, "<p>table</p>");

        m_factory->syncAll();
        const QString log = m_lines.join(QLatin1Char('\n'));

        const BaseDocumentDescr trip = localOf(rich);
        QVERIFY2(trip.id != -1, qPrintable(log));
        EditorDocument html;
        QVERIFY(documents()->getObjectData(trip, &html));
        LXmlHtmlDocument doc;
        QVERIFY(doc.parse(html.html));
        // The caller owns the node that findFirstElement returns, hence the unique_ptr.
        std::unique_ptr<LXmlHtmlNode> img(doc.findFirstElement("img"));
        const qint64 localPicture = img->attr("data-local-id").toLongLong();
        qint64 serverId = -1;
        // Closes the circle: the local id written into the text must lead back, through the images
        // database, to the id the service gave the picture.
        QVERIFY(m_factory->imagesDatabase()->getServerId(localPicture, serverId));
        QCOMPARE(serverId, picture);

        const BaseDocumentDescr noteDescr = localOf(note);
        NoteData noteData;
        QVERIFY(documents()->getObjectData(noteDescr, &noteData));
        // A note is plain text: the paragraph tags are dropped and nothing is put between the two
        // paragraphs, so "one" and "two" become "onetwo".
        QCOMPARE(noteData.text, QStringLiteral("onetwo"));

        // The graphics module is absent: its document stays on the service, the log says why
        // and the run went on with the others.
        QCOMPARE(localOf(graphic).id, qint64(-1));
        QVERIFY2(log.contains(QLatin1String("Unknown object type")), qPrintable(log));
        QVERIFY(!log.contains(QLatin1String("<h2>")));
    }

    void localDocumentsGoUpWithTheirPictures()
    {
        ImagesDatabase *images = m_factory->imagesDatabase();
        qint64 pictureId = -1;
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        // addImage writes the new picture's id into pictureId, which starts at -1; the text below
        // needs that id.
        QVERIFY(images->addImage(pictureId, QPixmap::fromImage(image), QPixmap()));
        BaseDocumentDescr rich;
        rich.title = QStringLiteral("Pictured");
        rich.type = 0;
        QVERIFY(documents()->addObject(rich));
        EditorDocument html("<p><img src=\"" + QUrl::fromLocalFile(images->previewPath(pictureId)).toEncoded()
                            + "\" data-local-id=\"" + QByteArray::number(pictureId) + "\"></p>");
        QVERIFY2(documents()->setObjectData(rich, &html), qPrintable(documents()->lastError()));
        // A document without content must also reach the service, and not be passed over because
        // there is nothing to send.
        BaseDocumentDescr empty;
        empty.title = QStringLiteral("Empty");
        empty.type = 0;
        QVERIFY(documents()->addObject(empty));
        EditorDocument nothing;
        QVERIFY(documents()->setObjectData(empty, &nothing));

        m_factory->syncAll();
        const QString log = m_lines.join(QLatin1Char('\n'));
        for (qint64 id : {rich.id, empty.id}) {
            SyncObject record;
            record.localId = id;
            // A sync record alone is not enough: the document counts as sent once the record holds
            // a service id.
            QVERIFY2(documents()->getSyncObjectByLocalId(record) && record.hasServerId(), qPrintable(log));
        }
        SyncObject record;
        record.localId = rich.id;
        documents()->getSyncObjectByLocalId(record);
        QCOMPARE(m_images->size(), 1);
        // The picture is the first one this fresh fake receives, so its service id is 1. The local
        // id means nothing on the service and must be gone from the uploaded text.
        QVERIFY(m_xml->content(record.serverId).contains("data-id=\"1\""));
        QVERIFY(!m_xml->content(record.serverId).contains("data-local-id"));
    }

    void packagesMoveDocumentsIntoTheBuffer()
    {
        ImagesDatabase *images = m_factory->imagesDatabase();
        qint64 pictureId = -1;
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(images->addImage(pictureId, QPixmap::fromImage(image), QPixmap()));
        BaseDocumentDescr descr;
        descr.type = 0;
        // The image has just a file address and no data-local-id, so the export has to recognise
        // the picture by its path.
        EditorDocument html("<p>moved <img src=\"" + QUrl::fromLocalFile(images->previewPath(pictureId)).toEncoded()
                            + "\"></p>");
        RawData package;
        ITypesConfig *user = m_factory->typesConfig();
        ITypesConfig *buffer = m_factory->bufferTypesConfig();
        // The picture must travel inside the package, because the buffer has an images database of
        // its own and can't look up the user's ids.
        QVERIFY2(user->exportDataToRaw(descr, &html, &package), qPrintable(user->lastError()));
        std::unique_ptr<BaseData> data(buffer->createDocumentData(0));
        QVERIFY2(buffer->importDataFromRaw(descr, data.get(), &package), qPrintable(buffer->lastError()));
        auto *moved = dynamic_cast<EditorDocument *>(data.get());
        QVERIFY(moved);
        LXmlHtmlDocument doc;
        QVERIFY(doc.parse(moved->html));
        std::unique_ptr<LXmlHtmlNode> img(doc.findFirstElement("img"));
        const qint64 inBuffer = img->attr("data-local-id").toLongLong();
        bool exists = false;
        // hasImage returns whether the query worked and reports the answer through its second
        // argument, so both have to be true.
        QVERIFY(m_factory->bufferImagesDatabase()->hasImage(inBuffer, exists) && exists);
        // The size of the original, 12 by 8, shows that the buffer's file holds the picture itself
        // and not just a record of it.
        QCOMPARE(QImage(m_factory->bufferImagesDatabase()->imagePath(inBuffer)).size(), QSize(12, 8));
        // The address is rewritten as well: it must point into the buffer's storage, or the text
        // would still depend on the user's file.
        QVERIFY(QUrl(QString::fromUtf8(img->attr("src"))).toLocalFile()
                    .startsWith(m_factory->bufferImagesDatabase()->storagePath()));

        RawData bad("not a package");
        QVERIFY(!buffer->importDataFromRaw(descr, data.get(), &bad));
        QCOMPARE(buffer->lastError(), QStringLiteral("can't read document package"));
    }

    void linksTravelThroughTheTablesSelectors()
    {
        OwnLinks own;
        // The list of selectors belongs to the concrete class and not to the interface, hence the
        // cast.
        auto *types = qobject_cast<ZADETypesConfig *>(m_factory->typesConfig());
        types->linkSelectors << &own;
        BaseDocumentDescr descr;
        descr.type = 7;
        EditorDocument doc("<p><a href=\"own://12\">mine</a> <a href=\"https://x.example/\">web</a></p>");
        QByteArray content;
        QByteArray binary;
        QVERIFY2(types->dataToServerFormat(descr, &doc, content, binary), qPrintable(types->lastError()));
        const QString host = ZADEAuth::instance().host();
        QVERIFY2(content.contains("href=\"" + host.toUtf8() + "own/12.html\""), content.constData());
        // No selector accepts the web address, so it passes through untouched.
        QVERIFY(content.contains("href=\"https://x.example/\""));
        EditorDocument back;
        QVERIFY(types->dataFromServerFormat(descr, &back, content, QByteArray()));
        QVERIFY(back.html.contains("href=\"own://12\""));

        // The buffer's table has no selectors here: links pass as they are.
        ITypesConfig *buffer = m_factory->bufferTypesConfig();
        // The same document goes through the other table, and content is overwritten with its
        // result.
        QVERIFY(buffer->dataToServerFormat(descr, &doc, content, binary));
        QVERIFY(content.contains("href=\"own://12\""));
    }

    void registeredModuleTypeJoinsNewTables()
    {
        // Made before the registration on purpose; the end of the test uses it again to show that
        // existing tables do not change.
        ZADETypesConfig before;
        QVERIFY(!before.documentTypes().contains(6));
        QVERIFY(!before.creatableDocumentTypes().contains(6));
        registerTestGraphics();
        ZADETypesConfig after;
        // The registered type takes its place between 7 and 4 rather than at the end, so the order
        // is part of the check.
        QCOMPARE(after.documentTypes(), (QList<qint64>{0, 1, 7, 6, 4, 5, 8, 12, 13, 14, 17}));
        // The lists of creatable types and of their names run in parallel: the index of type 6 in
        // one finds its name in the other.
        QCOMPARE(after.creatableDocumentTypeNames().at(after.creatableDocumentTypes().indexOf(6)),
                 QStringLiteral("Math data"));
        std::unique_ptr<BaseData> data(after.createDocumentData(6));
        // The cast succeeds only if the table used the registered creator, as no other code makes
        // a ModuleData.
        auto *module = dynamic_cast<ModuleData *>(data.get());
        QVERIFY(module);
        module->payload = "cells";
        BaseDocumentDescr descr;
        descr.type = 6;
        RawData raw;
        QVERIFY(after.exportDataToRaw(descr, module, &raw));
        QCOMPARE(raw.data, QByteArray("cells"));
        // Tables made before the module registered keep answering as for an unknown type.
        QVERIFY(!before.exportDataToRaw(descr, module, &raw));
        QCOMPARE(before.lastError(), QStringLiteral("unknown document type"));
    }
};

LUMENHALL_TEST_MAIN(TestTypesTableForms)
#include "tst_typestableforms.moc"
