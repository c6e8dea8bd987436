/*
 * Prepares two category conflicts and a downloaded document before each test, then opens the
 * viewer on the logs those runs left in the fixture. Row counts are mostly compared with the logs
 * or with a count taken before a click, not with fixed numbers. A click on a row's button rebuilds
 * the page, and the replaced row is deleted later, so the tests call settle() and look rows up
 * again instead of keeping pointers to them. Outcomes are read from row labels, and also from the
 * stored objects where a click could have changed them.
 */
#include "fixturestoragesfactory.h"
#include "objectssynchronizer.h"
#include "synclogviewer.h"
#include "synclogvieweritem.h"
#include "testhome.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

// The sync log viewer over the records of real runs against the in-memory service, in which
// both sides changed some categories (real CONFLICT rows) and the service changed a document.
// "U" and "D" are clicked as the user does and checked on the service and the local storage.
class TestSyncLogViewer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsEveryRecordOnItsPage();
    void rowShowsRecordAsTyped();
    void pageButtonsSwitchPages();
    void uploadSettlesConflictOnTheService();
    void downloadSettlesConflictLocally();
    void conflictWithoutRecordOnlyRefreshes();
    void rowsWithoutIdsDoNothing();
    void noConflictsNoNotice();

private:
    // A category on both sides whose title both sides then changed.
    SyncObject conflictingCategory(const QString &title);
    void runCategories();
    SyncLogViewerItem *conflictRow(SyncLogViewer &viewer, qint64 localId);
    QStringList labelTexts(SyncLogViewerItem *item) const;
    // Delivers the pending deferred deletes of all objects, as the receiver is null. No event loop
    // runs between the steps of a test, so without this call a replaced row would stay alive.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The factory is built on a raw pointer to the fixture. It is therefore declared after it, so
    // that member destruction, which goes in reverse order, releases the factory first.
    std::unique_ptr<ManagersFixture> f;
    std::unique_ptr<FixtureStoragesFactory> factory;
    // The sync records of "Travel" and "Work" as they were when paired. The tests use them for
    // their local and server ids, which lead to the two copies of each category.
    SyncObject m_first;
    SyncObject m_second;
};

void TestSyncLogViewer::init()
{
    f.reset(new ManagersFixture);
    QVERIFY(f->isReady());
    factory.reset(new FixtureStoragesFactory(f.get()));
    // Both conflicts must be in place before runCategories(), because the CONFLICT rows are
    // written by the run that finds both sides changed.
    m_first = conflictingCategory(QStringLiteral("Travel"));
    m_second = conflictingCategory(QStringLiteral("Work"));
    runCategories();
    // The service changed a document: one DOWNLOADED row.
    f->pairedDocument("local", QStringLiteral("From the service"), "server");
    ObjectsSynchronizer<BaseDocumentDescr> documents(&f->documents);
    QVERIFY2(documents.sync(), qPrintable(documents.lastError()));
}

void TestSyncLogViewer::cleanup()
{
    // The factory goes before the fixture it points to; the other order would leave it with a
    // dangling pointer.
    factory.reset();
    f.reset();
}

SyncObject TestSyncLogViewer::conflictingCategory(const QString &title)
{
    // Makes the two sides disagree: for "Travel" the local title becomes "Travel here" and the one
    // on the service "Travel there". The distinct endings let a later check tell which side won.
    SyncObject record = f->pairedCategory(title);
    BaseCategoryDescr local;
    // The id is set first because getObjectDescr() looks the category up by it and fills in the
    // rest. Writing the same descriptor back then changes the title and keeps the other loaded
    // values.
    local.id = record.localId;
    f->categoriesSql.getObjectDescr(local);
    local.title = title + QStringLiteral(" here");
    f->categoriesSql.setObjectDescr(local);
    BaseCategoryDescr remote = f->categoriesServer.object(record.serverId);
    remote.title = title + QStringLiteral(" there");
    // The counter moves on by one together with the title, so the service's copy carries a higher
    // number than before the change.
    remote.counter += 1;
    f->categoriesServer.replace(remote);
    return record;
}

void TestSyncLogViewer::runCategories()
{
    ObjectsSynchronizer<BaseCategoryDescr> sync(&f->categories);
    QVERIFY2(sync.sync(), qPrintable(sync.lastError()));
}

SyncLogViewerItem *TestSyncLogViewer::conflictRow(SyncLogViewer &viewer, qint64 localId)
{
    for (SyncLogViewerItem *item : viewer.categoriesItems()) {
        // The id alone is not enough, as a settled record can also have an UPLOADED or DOWNLOADED
        // row with the same local id. Having an upload button is what tells the conflict row
        // apart. The result is null when no row fits both conditions.
        if (item->localId() == localId && item->uploadButton())
            return item;
    }
    return nullptr;
}

QStringList TestSyncLogViewer::labelTexts(SyncLogViewerItem *item) const
{
    QStringList texts;
    // Callers depend on the order of the labels: type name, title, local id, server id, message.
    // Taking direct children alone keeps labels nested in other widgets out of the list.
    for (QLabel *label : item->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        texts << label->text();
        // The marker adds an extra entry after the label's text, so a comparison with an exact
        // list fails as soon as one label is not set to plain text.
        if (label->textFormat() != Qt::PlainText)
            texts << QStringLiteral("(not plain)");
    }
    return texts;
}

void TestSyncLogViewer::showsEveryRecordOnItsPage()
{
    const QList<SyncLogRecord> categories = f->categories.syncLog();
    int conflicts = 0;
    // Each comparison adds 1 or 0, so the sum is the number of CONFLICT records. It must be 2, one
    // for each category changed in init().
    for (const SyncLogRecord &r : categories)
        conflicts += r.type == SyncLogRecord::CONFLICT;
    QCOMPARE(conflicts, 2);

    SyncLogViewer viewer(factory.get());
    viewer.show();
    QCOMPARE(viewer.categoriesItems().size(), categories.size());
    QCOMPARE(viewer.documentsItems().size(), f->documents.syncLog().size());
    QCOMPARE(viewer.filesItems().size(), 0);
    // Record i is checked against row i, which also fixes that the page keeps the order of the
    // log.
    for (int i = 0; i < categories.size(); ++i) {
        SyncLogViewerItem *item = viewer.categoriesItems().at(i);
        const bool conflict = categories.at(i).type == SyncLogRecord::CONFLICT;
        // Both buttons exist on a CONFLICT row and both are null on other rows. conflictRow()
        // relies on this.
        QCOMPARE(item->uploadButton() != nullptr, conflict);
        QCOMPARE(item->downloadButton() != nullptr, conflict);
        if (conflict) {
            QCOMPARE(item->uploadButton()->text(), QStringLiteral("U"));
            QCOMPARE(item->uploadButton()->toolTip(), QStringLiteral("Upload"));
            QCOMPARE(item->downloadButton()->text(), QStringLiteral("D"));
            QCOMPARE(item->downloadButton()->toolTip(), QStringLiteral("Download"));
            QVERIFY(item->uploadButton()->property("styleExButton").toBool());
        }
    }
    // One DOWNLOADED row is enough here; the check does not depend on where it stands among the
    // document rows.
    bool downloaded = false;
    for (SyncLogViewerItem *item : viewer.documentsItems())
        downloaded = downloaded || labelTexts(item).first() == QLatin1String("DOWNLOADED");
    QVERIFY(downloaded);
    QVERIFY(viewer.hasConflicts());
    QCOMPARE(viewer.findChild<QLabel *>("conflictsLabel")->text(),
             QStringLiteral("Has conflicting objects!"));
    QCOMPARE(viewer.findChild<QPushButton *>("filesButton")->text(), QStringLiteral("Files (0)"));
    QCOMPARE(viewer.findChild<QPushButton *>("categoriesButton")->text(),
             QStringLiteral("Categories (%1)").arg(categories.size()));
    QCOMPARE(viewer.findChild<QPushButton *>("documentsButton")->text(),
             QStringLiteral("Documents (%1)").arg(f->documents.syncLog().size()));
}

void TestSyncLogViewer::rowShowsRecordAsTyped()
{
    // The strings hold tags, an entity and a line break. QLabel::text() returns the string it was
    // given whatever the text format is, so equal text alone would not prove that markup is left
    // uninterpreted; the marker from labelTexts() covers that.
    const QString title = QStringLiteral("<b>Bold</b>\nnext line");
    const QString message = QStringLiteral("<a href=\"x\">link</a> &lt;");
    // The entries are appended before the viewer is built, and the rows are read without any
    // refresh. The single id 12 is the local one, so the row shows "serverId: -1".
    f->files.appendToSyncLog(SyncLogRecord(message, SyncLogRecord::SERVER_ERROR, 12, title));
    f->files.appendToSyncLog(SyncLogRecord(QStringLiteral("sync stopped"), SyncLogRecord::SYNC_ERROR));
    f->files.appendToSyncLog(SyncLogRecord(QStringLiteral("x"), SyncLogRecord::ID_RESERVED));
    SyncLogViewer viewer(factory.get());
    QCOMPARE(labelTexts(viewer.filesItems().at(0)),
             (QStringList{"SERVER_ERROR", title, "locaId: 12", "serverId: -1", message}));
    QCOMPARE(labelTexts(viewer.filesItems().at(1)),
             (QStringList{"SYNC_ERROR", "", "locaId: -1", "serverId: -1", "sync stopped"}));
    // A type without a name still gets its label, with empty text, so the positions of the labels
    // after it do not shift.
    QCOMPARE(labelTexts(viewer.filesItems().at(2)).first(), QString());
    QCOMPARE(viewer.filesItems().at(0)->frameShape(), QFrame::StyledPanel);
    QCOMPARE(viewer.filesItems().at(0)->frameShadow(), QFrame::Raised);
}

void TestSyncLogViewer::pageButtonsSwitchPages()
{
    SyncLogViewer viewer(factory.get());
    viewer.show();
    auto *pages = viewer.findChild<QStackedWidget *>();
    auto *files = viewer.findChild<QPushButton *>("filesButton");
    auto *categories = viewer.findChild<QPushButton *>("categoriesButton");
    auto *documents = viewer.findChild<QPushButton *>("documentsButton");
    // Pages are numbered files 0, categories 1, documents 2, and a new viewer opens on files.
    // After each switch exactly one of the three buttons is checked.
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(files->isChecked() && !categories->isChecked() && !documents->isChecked());
    QTest::mouseClick(documents, Qt::LeftButton);
    QCOMPARE(pages->currentIndex(), 2);
    QVERIFY(!files->isChecked() && !categories->isChecked() && documents->isChecked());
    QTest::mouseClick(categories, Qt::LeftButton);
    QCOMPARE(pages->currentIndex(), 1);
    QVERIFY(!files->isChecked() && categories->isChecked() && !documents->isChecked());
    // Clicking the checked one keeps it checked.
    QTest::mouseClick(categories, Qt::LeftButton);
    QVERIFY(categories->isChecked());
}

void TestSyncLogViewer::uploadSettlesConflictOnTheService()
{
    SyncLogViewer viewer(factory.get());
    viewer.show();
    // The viewer opens on the files page, so the categories page is brought to the front before
    // one of its rows is clicked.
    viewer.onCatsClicked();
    const QString countText = viewer.findChild<QPushButton *>("categoriesButton")->text();
    const int rowsBefore = viewer.categoriesItems().size();
    SyncLogViewerItem *row = conflictRow(viewer, m_first.localId);
    QVERIFY(row);
    // QPointer turns null when the widget is deleted. That lets the test tell a row that is hidden
    // but alive from one that is gone, where a raw pointer would dangle.
    QPointer<SyncLogViewerItem> clicked(row);
    // The click rebuilds the page under the row's own button.
    QTest::mouseClick(row->uploadButton(), Qt::LeftButton);
    // The clicked row outlives its click, hidden, and goes once control is back.
    QVERIFY(!clicked.isNull());
    // The button is still handling its own click while the page is rebuilt, so deleting its row at
    // once would pull the object from under the running handler. The row is hidden and dropped
    // from the item list first.
    QVERIFY(clicked->isHidden());
    QVERIFY(!viewer.categoriesItems().contains(clicked.data()));
    settle();
    QVERIFY(clicked.isNull());

    // Upload lets the local side win: "Travel here" replaces "Travel there" on the service. The
    // second conflict was not clicked and keeps its service title.
    QCOMPARE(f->categoriesServer.object(m_first.serverId).title, QStringLiteral("Travel here"));
    QCOMPARE(f->categoriesServer.object(m_second.serverId).title, QStringLiteral("Work there"));
    // Settling adds a row at the end of the page, while the number on the page button stays as it
    // was before the click.
    QCOMPARE(viewer.categoriesItems().size(), rowsBefore + 1);
    QCOMPARE(labelTexts(viewer.categoriesItems().last()).first(), QStringLiteral("UPLOADED"));
    QCOMPARE(viewer.findChild<QPushButton *>("categoriesButton")->text(), countText);
    QVERIFY(!viewer.findChild<QWidget *>("categoriesContent")->findChildren<SyncLogViewerItem *>()
                 .contains(clicked.data()));
}

void TestSyncLogViewer::downloadSettlesConflictLocally()
{
    SyncLogViewer viewer(factory.get());
    viewer.show();
    SyncLogViewerItem *row = conflictRow(viewer, m_second.localId);
    QVERIFY(row);
    // Download is the opposite direction: the service's "Work there" replaces the local "Work
    // here".
    QTest::mouseClick(row->downloadButton(), Qt::LeftButton);
    settle();
    BaseCategoryDescr local;
    local.id = m_second.localId;
    QVERIFY(f->categoriesSql.getObjectDescr(local));
    QCOMPARE(local.title, QStringLiteral("Work there"));
    QCOMPARE(labelTexts(viewer.categoriesItems().last()).first(), QStringLiteral("DOWNLOADED"));
    // The other conflict is untouched on both sides.
    local.id = m_first.localId;
    QVERIFY(f->categoriesSql.getObjectDescr(local));
    QCOMPARE(local.title, QStringLiteral("Travel here"));
    QCOMPARE(f->categoriesServer.object(m_first.serverId).title, QStringLiteral("Travel there"));
}

void TestSyncLogViewer::conflictWithoutRecordOnlyRefreshes()
{
    SyncLogViewer viewer(factory.get());
    viewer.show();
    // Removes the record that links the two copies, but neither copy nor the log entry. The row
    // therefore still has its ids and buttons while the lookup behind them finds nothing.
    QVERIFY(f->categories.removeSyncObjectByLocalId(m_first.localId));
    const int rowsBefore = viewer.categoriesItems().size();
    QTest::mouseClick(conflictRow(viewer, m_first.localId)->uploadButton(), Qt::LeftButton);
    settle();
    // The row is looked up again because the first click rebuilt the page, and settle() has since
    // deleted the old row.
    QTest::mouseClick(conflictRow(viewer, m_first.localId)->downloadButton(), Qt::LeftButton);
    settle();
    // An unchanged row count shows that the clicks logged no outcome, and the titles below show
    // that neither side was written.
    QCOMPARE(viewer.categoriesItems().size(), rowsBefore);
    QCOMPARE(f->categoriesServer.object(m_first.serverId).title, QStringLiteral("Travel there"));
    BaseCategoryDescr local;
    local.id = m_first.localId;
    QVERIFY(f->categoriesSql.getObjectDescr(local));
    QCOMPARE(local.title, QStringLiteral("Travel here"));
}

void TestSyncLogViewer::rowsWithoutIdsDoNothing()
{
    // A server-only record has local id -1: a row without ids must not reach it.
    SyncObject serverOnly;
    serverOnly.serverId = f->categoriesServer.put(BaseCategoryDescr());
    serverOnly.isNewServer = true;
    QVERIFY(f->categories.addSyncObject(serverOnly));
    // The entry is given no ids, so both are -1, yet its CONFLICT type still brings the two
    // buttons. A lookup by local id -1 would match the server-only record added above.
    f->categories.appendToSyncLog(SyncLogRecord(QStringLiteral("Conflict"), SyncLogRecord::CONFLICT));
    SyncLogViewer viewer(factory.get());
    viewer.show();
    SyncLogViewerItem *row = viewer.categoriesItems().last();
    QVERIFY(row->uploadButton());
    // Skips the type name and the title and takes the two id labels, at positions 2 and 3.
    QCOMPARE(labelTexts(row).mid(2, 2), (QStringList{"locaId: -1", "serverId: -1"}));
    const int rowsBefore = viewer.categoriesItems().size();
    QTest::mouseClick(row->uploadButton(), Qt::LeftButton);
    settle();
    QTest::mouseClick(viewer.categoriesItems().last()->downloadButton(), Qt::LeftButton);
    settle();
    QCOMPARE(viewer.categoriesItems().size(), rowsBefore);
    QList<BaseCategoryDescr> locals;
    QVERIFY(f->categoriesSql.getObjects(locals));
    // The two local categories are those from init(). A third would mean that a click had brought
    // the server-only one over.
    QCOMPARE(locals.size(), 2);
}

void TestSyncLogViewer::noConflictsNoNotice()
{
    runCategories();   // a new run empties the list; both conflicts are reported again
    f->categories.clearSyncLogList();
    f->documents.clearSyncLogList();
    SyncLogViewer viewer(factory.get());
    QVERIFY(!viewer.hasConflicts());
    // With no conflicts the notice label still exists, with empty text.
    QCOMPARE(viewer.findChild<QLabel *>("conflictsLabel")->text(), QString());
    QCOMPARE(viewer.findChild<QPushButton *>("categoriesButton")->text(),
             QStringLiteral("Categories (0)"));
}

LUMENHALL_TEST_MAIN(TestSyncLogViewer)
#include "tst_synclogviewer.moc"
