#include "localobjectlinks.h"
#include "newobjectlinkselector.h"
#include "newobjectlinkselectorwidget.h"
#include "objectlinkselector.h"
#include "objectlinkselectorwidget.h"
#include "objectstree.h"
#include "pickersfixture.h"
#include "statepixmaps.h"
#include "testhome.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

const QString host = QStringLiteral("https://service.example/");

// The storages come from the fixture, so every test declares the fixture before the selector:
// locals are destroyed in reverse order, and the selector goes first.
ObjectsTreeSettings treeSettings(PickersFixture &f)
{
    ObjectsTreeSettings settings;
    settings.storages = f.storages();
    settings.documentTypes = {0, 1, 7};
    settings.categoryTypes = {0, 2};
    return settings;
}

// Ties a local id to a service id in the given manager. A serverId of -1 marks an object that was
// never uploaded, which localToServerThroughRecords() relies on.
void pair(IDocumentsStorageManager &manager, qint64 localId, qint64 serverId)
{
    SyncObject record;
    record.localId = localId;
    record.serverId = serverId;
    manager.addSyncObject(record);
}

} // namespace

// Links to the user's own objects: their local forms, their service forms and the conversion
// between them through the sync records, and the tree the user picks them from.
class TestObjectLinkSelector : public QObject
{
    Q_OBJECT
private slots:
    void localLinks_data();
    void localLinks();
    void formatsOfTheThreeKinds();
    void openLinkEmitsByKind_data();
    void openLinkEmitsByKind();
    void serverLinks_data();
    void serverLinks();
    void localToServerThroughRecords();
    void serverToLocalThroughRecords();
    void categoryAndFileConversions();
    void namesAndIcon();
    void widgetFollowsSelectionAndManagers();
    void setLinkSelectsTheObject();
    void searchClearsTheLink();
    void newObjectSelector();
};

// The id column is what parse() must leave behind. It is -1 for each refused link, and also for
// one accepted link whose number does not fit.
void TestObjectLinkSelector::localLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("id");
    QTest::newRow("document") << "document://document/42" << true << qint64(42);
    QTest::newRow("category") << "category://category/7" << true << qint64(7);
    QTest::newRow("file") << "servicefile://file/3" << true << qint64(3);
    QTest::newRow("leading zeros") << "document://document/0042" << true << qint64(42);
    // This is 2^63 - 1, the top of qint64 and so the last number that can be read as an id.
    QTest::newRow("largest") << "document://document/9223372036854775807" << true
                             << qint64(9223372036854775807LL);
    // Form and value are judged apart. Twenty digits have the right form, so the link is accepted,
    // but the number is above 9223372036854775807 and the id becomes -1.
    QTest::newRow("20 digits") << "document://document/12345678901234567890" << true << qint64(-1);
    // QString::toLongLong() would take "-5", "+5" and " 5" as numbers, so these rows hold only if
    // the characters are checked before the conversion.
    QTest::newRow("minus") << "document://document/-5" << false << qint64(-1);
    QTest::newRow("plus") << "document://document/+5" << false << qint64(-1);
    QTest::newRow("space inside") << "document://document/ 5" << false << qint64(-1);
    QTest::newRow("space after") << "document://document/5 " << false << qint64(-1);
    QTest::newRow("space before") << " document://document/5" << false << qint64(-1);
    QTest::newRow("letters") << "document://document/5a" << false << qint64(-1);
    QTest::newRow("hex") << "document://document/0x5" << false << qint64(-1);
    QTest::newRow("empty id") << "document://document/" << false << qint64(-1);
    QTest::newRow("trailing slash") << "document://document/5/" << false << qint64(-1);
    // Scheme and path word are both compared with case.
    QTest::newRow("capitals") << "Document://document/5" << false << qint64(-1);
    QTest::newRow("capital path") << "document://Document/5" << false << qint64(-1);
    // Scheme and path word must name the same kind; each is valid here, but not together.
    QTest::newRow("crossed kinds") << "document://category/5" << false << qint64(-1);
    QTest::newRow("old file prefix") << "file://file/5" << false << qint64(-1);
    // The two bytes are UTF-8 for U+0663, a decimal digit to QChar::isDigit(). Only 0 to 9 count
    // in a link.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("document://document/\xd9\xa3") << false
                                         << qint64(-1);
    QTest::newRow("empty") << "" << false << qint64(-1);
}

// The selector and LocalObjectLinks::parse() must give the same verdict on every row; otherwise a
// link could be accepted in one place and refused in another.
void TestObjectLinkSelector::localLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, accepted);
    QFETCH(qint64, id);
    PickersFixture f;
    ObjectLinkSelector selector(treeSettings(f));
    QCOMPARE(selector.acceptsLink(link), accepted);
    // fixLink() works on its argument in place, so it gets a copy. The text must come back
    // unchanged even when accepted: "0042" is not shortened to "42".
    QString fixed = link;
    QCOMPARE(selector.fixLink(fixed), accepted);
    QCOMPARE(fixed, link);
    LocalObjectLinks::Kind kind;
    // No row expects -2, so the comparison below also proves that parse() writes the id when it
    // returns false.
    qint64 parsed = -2;
    QCOMPARE(LocalObjectLinks::parse(link, kind, parsed), accepted);
    QCOMPARE(parsed, id);
}

// Files break the pattern of the other two kinds: the scheme is servicefile while the path word is
// file, so neither can be derived from the other.
void TestObjectLinkSelector::formatsOfTheThreeKinds()
{
    QCOMPARE(LocalObjectLinks::link(LocalObjectLinks::Document, 5), QStringLiteral("document://document/5"));
    QCOMPARE(LocalObjectLinks::link(LocalObjectLinks::Category, 6), QStringLiteral("category://category/6"));
    QCOMPARE(LocalObjectLinks::link(LocalObjectLinks::File, 7), QStringLiteral("servicefile://file/7"));
    QCOMPARE(LocalObjectLinks::format(LocalObjectLinks::Document), QStringLiteral("document://document/%1"));
    QCOMPARE(LocalObjectLinks::prefix(LocalObjectLinks::File), QStringLiteral("servicefile://"));
}

void TestObjectLinkSelector::openLinkEmitsByKind_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("signal");   // 0 document, 1 category, 2 file, -1 none
    QTest::addColumn<qint64>("id");
    QTest::newRow("document") << "document://document/12" << 0 << qint64(12);
    // 0 is an ordinary id and must be sent on. That is why -1, not 0, has to mean "no id".
    QTest::newRow("category") << "category://category/0" << 1 << qint64(0);
    QTest::newRow("file") << "servicefile://file/9" << 2 << qint64(9);
    // Read as 0 it would open object 0, which is another object.
    QTest::newRow("too large") << "document://document/99999999999999999999" << -1 << qint64(-1);
    QTest::newRow("web") << "http://example.org/" << -1 << qint64(-1);
}

// Each row checks all three signals, so a link that emits the right one and a second one fails
// too. The spies are created before openLink() because they record only later emissions.
void TestObjectLinkSelector::openLinkEmitsByKind()
{
    QFETCH(QString, link);
    QFETCH(int, signal);
    QFETCH(qint64, id);
    PickersFixture f;
    ObjectLinkSelector selector(treeSettings(f));
    QSignalSpy documents(&selector, &ObjectLinkSelector::openDocument);
    QSignalSpy categories(&selector, &ObjectLinkSelector::openCategory);
    QSignalSpy files(&selector, &ObjectLinkSelector::openFile);
    selector.openLink(link, nullptr);
    QSignalSpy *spies[] = {&documents, &categories, &files};
    for (int i = 0; i < 3; ++i) {
        // With signal at -1 no index matches, and all three counts must be 0.
        QCOMPARE(spies[i]->count(), i == signal ? 1 : 0);
        // QCOMPARE leaves the function on failure, so first() is reached only when the spy holds
        // exactly one emission.
        if (i == signal)
            QCOMPARE(spies[i]->first().first().toLongLong(), id);
    }
}

void TestObjectLinkSelector::serverLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("serverUrl");
    QTest::addColumn<qint64>("serverId");   // -1: not a server link
    QTest::newRow("host") << host + "documents/501.html" << host << qint64(501);
    QTest::newRow("root") << "/documents/502.html" << host << qint64(502);
    QTest::newRow("host language") << host + "de/documents/503.html" << host << qint64(503);
    QTest::newRow("root language") << "/en/documents/504.html" << host << qint64(504);
    // The language part in front of the path must be lower-case letters: "de" and "en" pass above,
    // "EN" and "e1" do not.
    QTest::newRow("language capitals") << host + "EN/documents/505.html" << host << qint64(-1);
    QTest::newRow("language digits") << "/e1/documents/505.html" << host << qint64(-1);
    // The address has to end right after ".html"; a shorter ending, a query or a fragment makes it
    // an ordinary web link.
    QTest::newRow("htm") << host + "documents/505.htm" << host << qint64(-1);
    QTest::newRow("query") << host + "documents/505.html?x=1" << host << qint64(-1);
    QTest::newRow("fragment") << "/documents/505.html#top" << host << qint64(-1);
    QTest::newRow("other host") << "https://other.example/documents/505.html" << host << qint64(-1);
    // A link from the root names no host, so it is read the same way whatever the service address
    // is.
    QTest::newRow("other host root") << "/documents/506.html" << "https://other.example/" << qint64(506);
    // A dot in a regular expression matches any character. If the host went into a pattern
    // unescaped, this X would pass for the dot.
    QTest::newRow("dot in host") << "https://serviceXexample/documents/505.html" << host << qint64(-1);
    // Stricter than for local links: there a number beyond qint64 is accepted with id -1, here the
    // whole link is refused.
    QTest::newRow("too large") << "/documents/99999999999999999999.html" << host << qint64(-1);
    QTest::newRow("negative") << "/documents/-5.html" << host << qint64(-1);
    QTest::newRow("no id") << "/documents/.html" << host << qint64(-1);
}

// Takes each link through parsing, recognition and conversion. Refused rows still get a record,
// for 505, the id written in most of those links, so that the refusal must come from the link's
// form and not from a missing record.
void TestObjectLinkSelector::serverLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, serverUrl);
    QFETCH(qint64, serverId);
    PickersFixture f;
    ObjectLinkSelector selector(treeSettings(f));
    // Starts at 0, so a refused row passes only if the parser itself sets -1.
    qint64 parsed = 0;
    QCOMPARE(ObjectLinkSelector::parseServerLink(serverUrl, link, LocalObjectLinks::Document, parsed),
             serverId != -1);
    QCOMPARE(parsed, serverId);
    QCOMPARE(selector.isServerObjectLink(serverUrl, link), serverId != -1);

    // Converted only through a record of that server id.
    pair(f.documents, 77, serverId == -1 ? 505 : serverId);
    // A marker for the out argument: a failed conversion must leave the caller's text as it was.
    QString local = QStringLiteral("untouched");
    QCOMPARE(selector.serverToLocalLink(serverUrl, link, local), serverId != -1);
    QCOMPARE(local, serverId == -1 ? QStringLiteral("untouched") : QStringLiteral("document://document/77"));
}

void TestObjectLinkSelector::localToServerThroughRecords()
{
    PickersFixture f;
    ObjectLinkSelector selector(treeSettings(f));
    pair(f.documents, 10, 1010);
    pair(f.documents, 11, -1);
    QString out = QStringLiteral("untouched");
    QVERIFY(selector.localToServerLink(host, QStringLiteral("document://document/10"), out));
    QCOMPARE(out, host + QStringLiteral("documents/1010.html"));
    // "010" is read as decimal 10 and finds the same record, so the lookup goes by number and not
    // by the link's text.
    QVERIFY(selector.localToServerLink(host, QStringLiteral("document://document/010"), out));
    QCOMPARE(out, host + QStringLiteral("documents/1010.html"));

    // Reset once for all four refusals; the check at the end fails if any one of them wrote to it.
    out = QStringLiteral("untouched");
    // Never uploaded, no record at all, an id too large, not a local link.
    QVERIFY(!selector.localToServerLink(host, QStringLiteral("document://document/11"), out));
    QVERIFY(!selector.localToServerLink(host, QStringLiteral("document://document/12"), out));
    // This is 2^64 + 10. Cut to 64 bits it would become 10, which does have a record, and the link
    // would lead to documents/1010.html.
    QVERIFY(!selector.localToServerLink(host, QStringLiteral("document://document/18446744073709551626"), out));
    QVERIFY(!selector.localToServerLink(host, QStringLiteral("http://example.org/"), out));
    QCOMPARE(out, QStringLiteral("untouched"));
}

// Covers two ways of having no local object: a record without a local id (2020) and no record at
// all (2021). Both must fail, or the result would be a link to an object that does not exist.
void TestObjectLinkSelector::serverToLocalThroughRecords()
{
    PickersFixture f;
    ObjectLinkSelector selector(treeSettings(f));
    SyncObject orphan;
    orphan.serverId = 2020;   // known on the service only: no local object
    f.documents.addSyncObject(orphan);
    QString out = QStringLiteral("untouched");
    QVERIFY(!selector.serverToLocalLink(host, host + QStringLiteral("documents/2020.html"), out));
    QVERIFY(!selector.serverToLocalLink(host, host + QStringLiteral("documents/2021.html"), out));
    QCOMPARE(out, QStringLiteral("untouched"));
}

// Each kind has its own manager and its own path word on the service, categories and files, where
// the local links use the singular.
void TestObjectLinkSelector::categoryAndFileConversions()
{
    PickersFixture f;
    ObjectLinkSelector selector(treeSettings(f));
    SyncObject category;
    category.localId = 3;
    category.serverId = 303;
    QVERIFY(f.categories.addSyncObject(category));
    SyncObject file;
    file.localId = 4;
    file.serverId = 404;
    QVERIFY(f.files.addSyncObject(file));
    QString out;
    QVERIFY(selector.localToServerLink(host, QStringLiteral("category://category/3"), out));
    QCOMPARE(out, host + QStringLiteral("categories/303.html"));
    QVERIFY(selector.localToServerLink(host, QStringLiteral("servicefile://file/4"), out));
    QCOMPARE(out, host + QStringLiteral("files/404.html"));
    // The root form and the language part work for categories just as for documents.
    QVERIFY(selector.serverToLocalLink(host, QStringLiteral("/ru/categories/303.html"), out));
    QCOMPARE(out, QStringLiteral("category://category/3"));
    QVERIFY(selector.serverToLocalLink(host, host + QStringLiteral("files/404.html"), out));
    QCOMPARE(out, QStringLiteral("servicefile://file/4"));
    // The record of one kind never answers for another.
    QVERIFY(!selector.localToServerLink(host, QStringLiteral("document://document/3"), out));
}

void TestObjectLinkSelector::namesAndIcon()
{
    PickersFixture f;
    ObjectLinkSelector selector(treeSettings(f));
    QCOMPARE(selector.title(), QStringLiteral("Select link to object"));
    QCOMPARE(selector.shortName(), QStringLiteral("My object"));
    QVERIFY(!selector.icon().normal.isNull());
    // The creating selector makes new objects and does not take existing links, so it refuses a
    // local and a service link of the usual form.
    NewObjectLinkSelector creator(treeSettings(f));
    QCOMPARE(creator.title(), QStringLiteral("Create new object"));
    QCOMPARE(creator.shortName(), QStringLiteral("Create object"));
    QVERIFY(!creator.acceptsLink(QStringLiteral("document://document/1")));
    QString link = QStringLiteral("document://document/1");
    QVERIFY(!creator.fixLink(link));
    QVERIFY(!creator.isServerObjectLink(host, host + QStringLiteral("documents/1.html")));
}

void TestObjectLinkSelector::widgetFollowsSelectionAndManagers()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    const auto d = f.addDocument(QStringLiteral("d"), {a.id});
    ObjectLinkSelector selector(treeSettings(f));
    // Created without a parent, so the unique_ptr is the sole owner. It is declared last and
    // therefore destroyed before the selector and the fixture.
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = qobject_cast<ObjectLinkSelectorWidget *>(base.get());
    QVERIFY(widget);
    QVERIFY(widget->linkEdit()->isReadOnly());
    QVERIFY(widget->treeWidget()->isHeaderHidden());
    QCOMPARE(widget->objectsTree()->viewMode(), ObjectsSimpleTreeView);
    QVERIFY(widget->link().isEmpty());

    QVERIFY(widget->objectsTree()->documentNode(d.id));
    // Selecting in the tree is enough to set the link; no click or confirmation is needed.
    widget->objectsTree()->showDocumentInPlace(d.id);
    QCOMPARE(widget->link(), LocalObjectLinks::link(LocalObjectLinks::Document, d.id));

    // The tree follows the managers while the widget lives.
    const auto e = f.addDocument(QStringLiteral("e"), {a.id});
    // There is no refresh call in between: the tree must be up to date as soon as the manager call
    // returns.
    QVERIFY(widget->objectsTree()->documentNode(e.id));
    QVERIFY(f.documents.deleteObject(e.id));
    QVERIFY(!widget->objectsTree()->documentNode(e.id));
    const auto b = f.addCategory(QStringLiteral("B"));
    QVERIFY(widget->objectsTree()->categoryNode(b.id));
}

void TestObjectLinkSelector::setLinkSelectsTheObject()
{
    PickersFixture f;
    const auto a = f.addCategory(QStringLiteral("A"));
    const auto d = f.addDocument(QStringLiteral("d"), {a.id});
    ObjectLinkSelector selector(treeSettings(f));
    std::unique_ptr<ILinkSelectorWidget> widget(selector.createWidget(nullptr));
    auto *own = qobject_cast<ObjectLinkSelectorWidget *>(widget.get());
    const QString link = LocalObjectLinks::link(LocalObjectLinks::Document, d.id);
    widget->setLink(link);
    QCOMPARE(widget->link(), link);
    QCOMPARE(own->objectsTree()->selectedDocumentId(), d.id);
    // A link of another sort is ignored, and the earlier selection stays instead of being cleared.
    widget->setLink(QStringLiteral("http://example.org/"));
    QCOMPARE(widget->link(), link);
    // This one has the accepted form but no usable id, so it has to be ignored as well.
    widget->setLink(QStringLiteral("document://document/99999999999999999999"));
    QCOMPARE(widget->link(), link);
}

void TestObjectLinkSelector::searchClearsTheLink()
{
    PickersFixture f;
    // -1 places the document at the root, outside any category.
    const auto d = f.addDocument(QStringLiteral("north trip"), {-1});
    f.addDocument(QStringLiteral("south trip"), {-1});
    ObjectLinkSelector selector(treeSettings(f));
    std::unique_ptr<ILinkSelectorWidget> widget(selector.createWidget(nullptr));
    auto *own = qobject_cast<ObjectLinkSelectorWidget *>(widget.get());
    widget->setLink(LocalObjectLinks::link(LocalObjectLinks::Document, d.id));
    // Without a link at this point, the check for an empty one after the search would prove
    // nothing.
    QVERIFY(!widget->link().isEmpty());
    // The link goes even though the selected document, "north trip", matches the search text.
    own->searchEdit()->setText(QStringLiteral("north"));
    QVERIFY(widget->link().isEmpty());
    own->objectsTree()->showDocumentInPlace(d.id);
    QCOMPARE(widget->link(), LocalObjectLinks::link(LocalObjectLinks::Document, d.id));
}

// A click emits createDocument with an id by reference; the connected code creates the object and
// writes its id there. The widget reads it once the signal returns, so the handler must run
// directly and not queued.
void TestObjectLinkSelector::newObjectSelector()
{
    PickersFixture f;
    NewObjectLinkSelector selector(treeSettings(f));
    std::unique_ptr<ILinkSelectorWidget> widget(selector.createWidget(nullptr));
    auto *creator = qobject_cast<NewObjectLinkSelectorWidget *>(widget.get());
    QVERIFY(creator);
    QSignalSpy accepted(widget.get(), &ILinkSelectorWidget::accept);

    // Cancelled: nothing happens.
    QMetaObject::Connection cancel = connect(&selector, &NewObjectLinkSelector::createDocument, this,
                                             [](qint64 &) {});
    // The handler left the id alone, which counts as cancelling: no link and no accept signal.
    widget->onButtonClicked();
    QVERIFY(widget->link().isEmpty());
    QCOMPARE(accepted.count(), 0);
    disconnect(cancel);

    connect(&selector, &NewObjectLinkSelector::createDocument, this, [&f](qint64 &id) {
        id = f.addDocument(QStringLiteral("new"), {-1}).id;
    });
    widget->onButtonClicked();
    QVERIFY(widget->link().startsWith(QStringLiteral("document://document/")));
    // Counts both clicks, so the cancelled one added nothing.
    QCOMPARE(accepted.count(), 1);
    const QString made = widget->link();
    // Only a newly made object sets this widget's link; setLink() must not replace it.
    widget->setLink(QStringLiteral("document://document/123456"));
    QCOMPARE(widget->link(), made);
}

LUMENHALL_TEST_MAIN(TestObjectLinkSelector)
#include "tst_objectlinkselector.moc"
