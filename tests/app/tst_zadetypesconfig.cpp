#include "diskcategoriesstoragemanager.h"
#include "diskdocumentsstoragemanager.h"
#include "editordocument.h"
#include "imagesdatabase.h"
#include "memoryserverstorage.h"
#include "readonlypath.h"
#include "sqlcategoriesstorage.h"
#include "sqldocumentsstorage.h"
#include "testhome.h"
#include "zadeeditortranslator.h"
#include "zadetypesconfig.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the rich-text row that the document data kinds bring: the HTML in an
// EditorDocument archive.
class HtmlTestKind final : public DocumentDataKind
{
public:
    BaseData *createData() const override { return new EditorDocument; }
    bool write(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data, QPixmap &, QString &,
               const QString &filePath, QString &error) override
    {
        auto *document = dynamic_cast<EditorDocument *>(data);
        QFile file(filePath);
        if (!document || !file.open(QIODevice::WriteOnly)) {
            error = QStringLiteral("can't open file");
            return false;
        }
        return document->writeToDevice(&file);
    }
    bool read(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data,
              const QString &filePath, QString &error) override
    {
        auto *document = dynamic_cast<EditorDocument *>(data);
        QFile file(filePath);
        if (!document || !file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("can't open file");
            return false;
        }
        return document->readFromDevice(&file);
    }
};

// A documents storage over SQLite with its manager and an images database, as one stack of
// the factory has them, on the table under test.
struct Stack
{
    explicit Stack(ZADETypesConfig *types) : types(types)
    {
        documentsSql.open(dir.filePath(QStringLiteral("Documents")));
        categoriesSql.open(dir.filePath(QStringLiteral("Categories")));
        documents.openSyncDb(dir.filePath(QStringLiteral("DocumentsSync")), true, false);
        categories.openSyncDb(dir.filePath(QStringLiteral("CategoriesSync")), true, false);
        images.open(dir.filePath(QStringLiteral("Images")), true);
        types->setStorages(StoragesSet(&documents, &categories, nullptr, &images, types));
    }

    qint64 addPicture(QRgb colour)
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        qint64 id = -1;
        images.addImage(id, QPixmap::fromImage(image), QPixmap());
        return id;
    }
    QString src(qint64 id) const { return QUrl::fromLocalFile(images.imagePath(id)).toString(); }
    bool exists(qint64 id)
    {
        bool found = false;
        return images.hasImage(id, found) && found;
    }
    qint64 addDocument(qint64 type, const QByteArray &html)
    {
        BaseDocumentDescr descr;
        descr.title = QStringLiteral("doc");
        descr.type = type;
        if (!documents.addObject(descr))
            return -1;
        EditorDocument content(html);
        return documents.setObjectData(descr, &content) ? descr.id : -1;
    }

    ZADETypesConfig *types;
    QTemporaryDir dir;
    SqlDocumentsStorage documentsSql{types};
    SqlCategoriesStorage categoriesSql{types};
    MemoryServerStorage<BaseDocumentDescr> documentsServer;
    MemoryServerStorage<BaseCategoryDescr> categoriesServer;
    DiskCategoriesStorageManager categories{&categoriesSql, &categoriesServer, types};
    DiskDocumentsStorageManager documents{&documentsSql, &documentsServer, types, &categories};
    ImagesDatabase images;
};

// A data kind for a module type that a test registers.
class ModuleTestKind final : public DocumentDataKind
{
public:
    BaseData *createData() const override { return new RawData("module"); }
};

} // namespace

class TestZADETypesConfig : public QObject
{
    Q_OBJECT

private slots:
    void listsFollowTheTable();
    void moduleTypesJoinOnceRegistered();
    void documentIcons_data();
    void documentIcons();
    void categoryAndFileIcons();
    void missingIconResourceIsNull();
    void dataObjectsPerKind();
    void unknownTypesFailDataOperations_data();
    void unknownTypesFailDataOperations();
    void placeholderRow();
    void serviceConversionsNeedStorages();
    void errorsAreTranslated();
    void matchTests();
    void previewAndCheckSucceed();

    void releaseRemovesPicturesOfRichText();
    void releaseLeavesOtherTypesAlone_data();
    void releaseLeavesOtherTypesAlone();
    void releaseIgnoresForeignSources_data();
    void releaseIgnoresForeignSources();
    void quotePictureSurvivesItsSourceDeletion();
    void failedDeleteKeepsPictures();
    void unreadableOtherDocumentKeepsPictures();
};

void TestZADETypesConfig::listsFollowTheTable()
{
    ZADETypesConfig table;
    QCOMPARE(table.documentTypes(), (QList<qint64>{0, 1, 7, 4, 5, 8, 12, 13, 14, 17}));
    QCOMPARE(table.categoryTypes(), (QList<qint64>{0, 1, 2, 3}));
    QCOMPARE(table.fileTypes(), QList<qint64>{0});
    QCOMPARE(table.creatableDocumentTypes(), (QList<qint64>{0, 5, 7, 17}));
    QCOMPARE(table.creatableDocumentTypeNames(),
             (QStringList{"Multimedia document", "Internet bookmark", "Document template",
                          "Category navigation document"}));
    QCOMPARE(table.creatableCategoryTypes(), (QList<qint64>{0, 2}));
    QCOMPARE(table.creatableCategoryTypeNames(), (QStringList{"Plain category", "Knowledge database"}));
    QVERIFY(!table.documentTypes().contains(ZADETypesConfig::placeholderType));
}

void TestZADETypesConfig::moduleTypesJoinOnceRegistered()
{
    QVERIFY(!ZADETypesConfig::registerModuleType(5, [] { return std::make_unique<ModuleTestKind>(); }));
    QVERIFY(!ZADETypesConfig::registerModuleType(6, nullptr));
    for (qint64 type : {6, 9, 16})
        QVERIFY(ZADETypesConfig::registerModuleType(type, [] { return std::make_unique<ModuleTestKind>(); }));
    {
        ZADETypesConfig table;
        QCOMPARE(table.documentTypes(), (QList<qint64>{0, 1, 7, 6, 4, 5, 8, 9, 12, 13, 14, 17, 16}));
        QCOMPARE(table.creatableDocumentTypes(), (QList<qint64>{0, 5, 6, 9, 7, 17, 16}));
        QCOMPARE(table.creatableDocumentTypeNames().size(), 7);
        QCOMPARE(table.creatableDocumentTypeNames().at(2), QStringLiteral("Math data"));
        QCOMPARE(table.creatableDocumentTypeNames().at(3), QStringLiteral("Math document"));
        QCOMPARE(table.creatableDocumentTypeNames().at(6), QStringLiteral("Iot dashboard"));
        std::unique_ptr<BaseData> data(table.createDocumentData(9));
        QVERIFY(dynamic_cast<RawData *>(data.get()));
    }
    for (qint64 type : {6, 9, 16})
        ZADETypesConfig::unregisterModuleType(type);
    ZADETypesConfig table;
    QVERIFY(!table.documentTypes().contains(6));
    std::unique_ptr<BaseData> data(table.createDocumentData(9));
    QVERIFY(!dynamic_cast<RawData *>(data.get()));
}

void TestZADETypesConfig::documentIcons_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("icon");
    const QString document = QStringLiteral(":/velmeditor/style/objects_types/common_document.png");
    const QString meteo = QStringLiteral(":/math/meteoserver.png");
    QTest::newRow("0") << qint64(0) << document;
    QTest::newRow("1") << qint64(1) << document;
    QTest::newRow("7") << qint64(7) << document;
    QTest::newRow("17") << qint64(17) << document;
    QTest::newRow("5") << qint64(5) << QStringLiteral(":/velmeditor/style/objects_types/inet_bookmark.png");
    QTest::newRow("6") << qint64(6) << QStringLiteral(":/velmeditor/style/objects_types/graphic.png");
    QTest::newRow("8") << qint64(8) << meteo;
    QTest::newRow("9") << qint64(9) << meteo;
    QTest::newRow("16") << qint64(16) << QStringLiteral(":/velmeditor/style/objects_types/iot.png");
    QTest::newRow("note") << qint64(4) << QString();
    QTest::newRow("todo") << qint64(12) << QString();
    QTest::newRow("quote") << qint64(14) << QString();
    QTest::newRow("placeholder") << qint64(-4) << QString();
    QTest::newRow("99") << qint64(99) << QString();
    QTest::newRow("negative") << qint64(-7) << QString();
}

void TestZADETypesConfig::documentIcons()
{
    QFETCH(qint64, type);
    QFETCH(QString, icon);
    ZADETypesConfig table;
    const QPixmap pixmap = table.documentTypeIcon(type);
    if (icon.isEmpty()) {
        QVERIFY(pixmap.isNull());
        return;
    }
    QVERIFY(!pixmap.isNull());
    QVERIFY(pixmap.width() <= 48 && pixmap.height() <= 48);
    QCOMPARE(pixmap.toImage(), QPixmap(icon).scaled(48, 48, Qt::KeepAspectRatio).toImage());
}

void TestZADETypesConfig::categoryAndFileIcons()
{
    ZADETypesConfig table;
    const QImage folder = table.categoryTypeIcon(0).toImage();
    QVERIFY(!folder.isNull());
    QCOMPARE(table.categoryTypeIcon(3).toImage(), folder);
    QCOMPARE(table.categoryTypeIcon(99).toImage(), folder);
    QVERIFY(table.fileTypeIcon(0).isNull());
    QCOMPARE(table.documentTypeIcon(8).toImage(), table.documentTypeIcon(9).toImage());
}

void TestZADETypesConfig::missingIconResourceIsNull()
{
    QVERIFY(ZADETypesConfig::loadIcon(QStringLiteral(":/velmeditor/style/objects_types/none.png")).isNull());
    QVERIFY(!ZADETypesConfig::loadIcon(QStringLiteral(":/velmeditor/style/objects_types/iot.png")).isNull());
}

void TestZADETypesConfig::dataObjectsPerKind()
{
    ZADETypesConfig table;
    for (qint64 type : {0, 4, 99, -4, -1}) {
        std::unique_ptr<BaseData> data(table.createDocumentData(type));
        QVERIFY(data);
        QVERIFY(!dynamic_cast<RawData *>(data.get()));
    }
    std::unique_ptr<BaseData> category(table.createCategoryData(2));
    QVERIFY(category && !dynamic_cast<RawData *>(category.get()));
    std::unique_ptr<BaseData> file(table.createFileData(0));
    auto *raw = dynamic_cast<RawData *>(file.get());
    QVERIFY(raw && raw->data.isEmpty());
}

void TestZADETypesConfig::unknownTypesFailDataOperations_data()
{
    QTest::addColumn<qint64>("type");
    QTest::newRow("99") << qint64(99);
    QTest::newRow("-1") << qint64(-1);
    QTest::newRow("-5") << qint64(-5);
    QTest::newRow("category code 2") << qint64(2);
}

void TestZADETypesConfig::unknownTypesFailDataOperations()
{
    QFETCH(qint64, type);
    ZADETypesConfig table;
    Stack stack(&table);
    BaseDocumentDescr descr;
    descr.type = type;
    std::unique_ptr<BaseData> data(table.createDocumentData(type));
    const QString unknown = QStringLiteral("unknown document type");
    const QString path = stack.dir.filePath(QStringLiteral("content.bin"));
    QPixmap preview;
    QString pretext;
    QVERIFY(!table.writeDocumentData(descr, data.get(), preview, pretext, path));
    QCOMPARE(table.lastError(), unknown);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!table.readDocumentData(descr, data.get(), path));
    QCOMPARE(table.lastError(), unknown);
    QByteArray content("kept"), binary("kept");
    QVERIFY(!table.dataToServerFormat(descr, data.get(), content, binary));
    QCOMPARE(table.lastError(), unknown);
    QCOMPARE(content, QByteArray("kept"));
    QVERIFY(!table.dataFromServerFormat(descr, data.get(), content, binary));
    QCOMPARE(table.lastError(), unknown);
    RawData raw("kept");
    QVERIFY(!table.exportDataToRaw(descr, data.get(), &raw));
    QCOMPARE(table.lastError(), unknown);
    QVERIFY(!table.importDataFromRaw(descr, data.get(), &raw));
    QCOMPARE(table.lastError(), unknown);
    QCOMPARE(raw.data, QByteArray("kept"));
    QVERIFY(table.releaseDocumentResources(descr, data.get()));
}

void TestZADETypesConfig::placeholderRow()
{
    ZADETypesConfig table;
    Stack stack(&table);
    BaseDocumentDescr descr;
    descr.type = ZADETypesConfig::placeholderType;
    std::unique_ptr<BaseData> data(table.createDocumentData(descr.type));
    const QString path = stack.dir.filePath(QStringLiteral("placeholder.bin"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older bytes");
    }
    QPixmap preview(4, 4);
    QString pretext = QStringLiteral("old");
    QVERIFY(table.writeDocumentData(descr, data.get(), preview, pretext, path));
    QCOMPARE(QFileInfo(path).size(), qint64(0));
    QVERIFY(preview.isNull());
    QVERIFY(pretext.isEmpty());
    QVERIFY(table.readDocumentData(descr, data.get(), path));
    QVERIFY(table.readDocumentData(descr, data.get(), path + QStringLiteral(".missing")));

    QByteArray content("kept"), binary("kept");
    QVERIFY(table.dataToServerFormat(descr, data.get(), content, binary));
    QCOMPARE(content, QByteArray("kept"));
    QCOMPARE(binary, QByteArray("kept"));
    QVERIFY(!table.dataFromServerFormat(descr, data.get(), content, binary));
    QCOMPARE(table.lastError(), QStringLiteral("unknown document type"));
    RawData raw;
    QVERIFY(!table.exportDataToRaw(descr, data.get(), &raw));
    QCOMPARE(table.lastError(), QStringLiteral("unknown document type"));
    QVERIFY(!table.importDataFromRaw(descr, data.get(), &raw));

    // A file that cannot be opened fails without a text.
    QVERIFY(!table.writeDocumentData(descr, data.get(), preview, pretext,
                                     stack.dir.filePath(QStringLiteral("no/such/folder/x.bin"))));
    QVERIFY(table.lastError().isEmpty());
}

void TestZADETypesConfig::serviceConversionsNeedStorages()
{
    ZADETypesConfig table;
    BaseDocumentDescr descr;
    QByteArray content, binary;
    for (qint64 type : {0, 4, -4, 99}) {
        descr.type = type;
        std::unique_ptr<BaseData> data(table.createDocumentData(type));
        QVERIFY(!table.dataToServerFormat(descr, data.get(), content, binary));
        QCOMPARE(table.lastError(), QStringLiteral("internal error"));
        QVERIFY(!table.dataFromServerFormat(descr, data.get(), content, binary));
        QCOMPARE(table.lastError(), QStringLiteral("internal error"));
    }
}

void TestZADETypesConfig::errorsAreTranslated()
{
    ZADEEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian));
    ZADETypesConfig table;
    BaseDocumentDescr descr;
    descr.type = 99;
    RawData raw;
    QVERIFY(!table.exportDataToRaw(descr, &raw, &raw));
    const QString error = table.lastError();
    ZADEEditorTranslator::instance()->reset();
    QCOMPARE(error, QString::fromUtf8("неизвестный тип документа"));
}

void TestZADETypesConfig::matchTests()
{
    ZADETypesConfig table;
    BaseDocumentDescr document;
    document.title = QStringLiteral("Trip");
    document.keywords = QStringList{"north", "xabcx"};
    document.description = QStringLiteral("long way");
    QVERIFY(table.documentMatches(document, QString()));
    QVERIFY(table.documentMatches(document, QStringLiteral("ABC")));
    QVERIFY(table.documentMatches(document, QStringLiteral("WAY")));
    QVERIFY(!table.documentMatches(document, QStringLiteral("south")));
    BaseCategoryDescr category;
    category.title = QStringLiteral("Travel");
    QVERIFY(table.categoryMatches(category, QStringLiteral("trav")));
    BaseFileDescr file;
    file.description = QStringLiteral("map of the hills");
    QVERIFY(table.fileMatches(file, QStringLiteral("HILLS")));
}

void TestZADETypesConfig::previewAndCheckSucceed()
{
    ZADETypesConfig table;
    BaseDocumentDescr descr;
    QPixmap preview(2, 2);
    QString pretext = QStringLiteral("x");
    QVERIFY(table.readDocumentPreview(descr, nullptr, preview, pretext, QString()));
    QVERIFY(preview.isNull() && pretext.isEmpty());
    QVERIFY(table.checkDocumentFile(descr, nullptr, QString()));
    QVERIFY(table.lastError().isEmpty());
}

void TestZADETypesConfig::releaseRemovesPicturesOfRichText()
{
    ZADETypesConfig table;
    table.setDataKind(0, std::make_unique<HtmlTestKind>());
    Stack stack(&table);
    const qint64 first = stack.addPicture(qRgb(200, 0, 0));
    const qint64 second = stack.addPicture(qRgb(0, 200, 0));
    QVERIFY(first != -1 && second != -1);
    const QByteArray html = "<p><img src=\"" + stack.src(first).toUtf8() + "\"/>text<img src=\""
        + stack.src(second).toUtf8() + "\"/></p>";
    const qint64 id = stack.addDocument(0, html);
    QVERIFY(id != -1);
    QVERIFY(stack.documents.deleteObject(id));
    QVERIFY(!stack.exists(first));
    QVERIFY(!stack.exists(second));
}

void TestZADETypesConfig::releaseLeavesOtherTypesAlone_data()
{
    QTest::addColumn<qint64>("type");
    QTest::newRow("note") << qint64(4);
    QTest::newRow("quote") << qint64(14);
    QTest::newRow("to-do") << qint64(12);
}

void TestZADETypesConfig::releaseLeavesOtherTypesAlone()
{
    QFETCH(qint64, type);
    ZADETypesConfig table;
    Stack stack(&table);
    const qint64 picture = stack.addPicture(qRgb(0, 0, 200));
    BaseDocumentDescr descr;
    descr.type = type;
    EditorDocument document("<img src=\"" + stack.src(picture).toUtf8() + "\"/>");
    QVERIFY(table.releaseDocumentResources(descr, &document));
    QVERIFY(stack.exists(picture));
}

void TestZADETypesConfig::releaseIgnoresForeignSources_data()
{
    QTest::addColumn<QString>("src");
    QTest::newRow("http") << QStringLiteral("http://127.0.0.1/Storage/{id}.png");
    QTest::newRow("other folder") << QStringLiteral("file:///elsewhere/Storage/{id}.png");
    QTest::newRow("other storage") << QStringLiteral("file://{storage}/../../OtherImages/Storage/{id}.png");
    QTest::newRow("unknown id") << QStringLiteral("file://{storage}/987654.png");
    QTest::newRow("no parse") << QString();
}

void TestZADETypesConfig::releaseIgnoresForeignSources()
{
    QFETCH(QString, src);
    ZADETypesConfig table;
    Stack stack(&table);
    const qint64 picture = stack.addPicture(qRgb(10, 20, 30));
    BaseDocumentDescr descr;
    descr.type = 0;
    EditorDocument document;
    if (!src.isEmpty())
        document.html = "<img src=\""
            + QString(src).replace(QStringLiteral("{id}"), QString::number(picture))
                  .replace(QStringLiteral("{storage}"), stack.images.storagePath())
                  .toUtf8()
            + "\"/>";
    else
        document.html = "<img src=\"\x01\x02";
    const QString before = table.lastError();
    QVERIFY(table.releaseDocumentResources(descr, &document));
    QCOMPARE(table.lastError(), before);
    QVERIFY(stack.exists(picture));
}

void TestZADETypesConfig::quotePictureSurvivesItsSourceDeletion()
{
    ZADETypesConfig table;
    table.setDataKind(0, std::make_unique<HtmlTestKind>());
    table.setDataKind(14, std::make_unique<HtmlTestKind>());
    Stack stack(&table);
    const qint64 quoted = stack.addPicture(qRgb(1, 2, 3));
    const qint64 alone = stack.addPicture(qRgb(4, 5, 6));
    const QByteArray quotedImg = "<img src=\"" + stack.src(quoted).toUtf8() + "\"/>";
    const qint64 source = stack.addDocument(0, "<p>" + quotedImg + "<img src=\""
                                                   + stack.src(alone).toUtf8() + "\"/></p>");
    const qint64 quote = stack.addDocument(14, "<blockquote>" + quotedImg + "</blockquote>");
    QVERIFY(source != -1 && quote != -1);

    QVERIFY(stack.documents.deleteObject(source));
    QVERIFY(stack.exists(quoted));
    QVERIFY(!stack.exists(alone));
}

void TestZADETypesConfig::failedDeleteKeepsPictures()
{
    ZADETypesConfig table;
    table.setDataKind(0, std::make_unique<HtmlTestKind>());
    Stack stack(&table);
    const qint64 picture = stack.addPicture(qRgb(7, 8, 9));
    const qint64 id = stack.addDocument(0, "<img src=\"" + stack.src(picture).toUtf8() + "\"/>");
    QVERIFY(id != -1);
    {
        ReadOnlyPath locked(stack.dir.filePath(QStringLiteral("Documents/Storage")));
        if (!locked.isActive())
            QSKIP("cannot make a folder read-only here");
        QVERIFY(!stack.documents.deleteObject(id));
    }
    QVERIFY(stack.exists(picture));
}

void TestZADETypesConfig::unreadableOtherDocumentKeepsPictures()
{
    ZADETypesConfig table;
    table.setDataKind(0, std::make_unique<HtmlTestKind>());
    Stack stack(&table);
    const qint64 picture = stack.addPicture(qRgb(9, 9, 9));
    const qint64 id = stack.addDocument(0, "<img src=\"" + stack.src(picture).toUtf8() + "\"/>");
    // A template whose content this table cannot read may show the picture too.
    table.setDataKind(7, std::make_unique<HtmlTestKind>());
    QVERIFY(stack.addDocument(7, "<p>no pictures known</p>") != -1);
    table.setDataKind(7, nullptr);
    QVERIFY(stack.documents.deleteObject(id));
    QVERIFY(stack.exists(picture));
}

LUMENHALL_TEST_MAIN(TestZADETypesConfig)
#include "tst_zadetypesconfig.moc"
