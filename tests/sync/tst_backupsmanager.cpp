/*
 * Drives the backups dialog through object names and simulated clicks, then compares what it shows
 * with what the storages hold. Each test starts from one document titled Diary with the content
 * "first words", and opens its own dialog over the same managers that the checks query. Modal
 * boxes are met by a scripted answerer, so the answers a click needs are queued before that click.
 * Failures come from faults set in the local storage, from flags of the types table, or from a
 * damaged backup file on disk.
 */
#include "backupsmanager.h"
#include "dialoganswerer.h"
#include "iconchangingbutton.h"
#include "managersfixture.h"
#include "testhome.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The backups dialog over real SQLite storages, record stores and managers: listing, making,
// removing and restoring backups offscreen, with the title input and the question answered,
// and every failure shown with the manager's reason while the document stays as it was.
class TestBackupsManager : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after each test function, and around each row of a
    // data-driven one, so no row sees the backups, faults or queued answers of another.
    void init();
    void cleanup();

    void documentWithoutBackupsShowsNothing();
    void layoutAndTexts();
    void makeListsNewestFirstAndShowsTitlesAsTyped();
    void cancelledTitleStillMakesBackup();
    void removeAsksFirst_data();
    void removeAsksFirst();
    void restoreKeepsUnsavedStateFirst();
    void restoreOfPresentStateMakesNoAutomaticBackup();
    void failedMakeIsShown();
    void failedRemoveIsShown();
    void failedAutomaticBackupStopsRestore();
    void failedDataWritePutsDescriptorBack();
    void unreadableBackupStopsRestore_data();
    void unreadableBackupStopsRestore();

private:
    std::unique_ptr<BackupsManager> openDialog();
    QTreeWidget *tree(BackupsManager &dialog) { return dialog.findChild<QTreeWidget *>("tree"); }
    void click(BackupsManager &dialog, const char *name);
    void select(BackupsManager &dialog, const QString &title);
    void setContent(const QByteArray &content, const QString &title = QString());
    QString backupDataPath(const QByteArray &backupId) const;
    // The warnings met since the last clear, as their texts.
    QStringList warnings() const;

    std::unique_ptr<ManagersFixture> f;
    std::unique_ptr<DialogAnswerer> answerer;
    // The descriptor as init got it. Only its id is used later: setContent changes the stored
    // title and content but not this copy.
    BaseDocumentDescr m_doc;
};

void TestBackupsManager::init()
{
    // The dialog is given pointers into the fixture, which therefore has to outlive it. Each test
    // holds its dialog in a local variable, gone before cleanup runs.
    f.reset(new ManagersFixture);
    QVERIFY(f->isReady());
    answerer.reset(new DialogAnswerer);
    m_doc = f->addLocalDocument(QStringLiteral("Diary"), "first words");
}

void TestBackupsManager::cleanup()
{
    // An answer that was queued but never asked for fails the test here, so a question the dialog
    // left out is noticed even where the test doesn't look for it.
    QCOMPARE(answerer->pending(), 0);
    answerer.reset();
    f.reset();
}

std::unique_ptr<BackupsManager> TestBackupsManager::openDialog()
{
    // The set takes the addresses of the fixture's members, so a change made by the dialog is
    // visible to the checks at once, without a reload.
    const StoragesSet storages(&f->documents, &f->categories, &f->files, nullptr, &f->types);
    auto dialog = std::make_unique<BackupsManager>(m_doc.id, storages);
    // Unlike exec, show returns at once: the test keeps control and can click while the dialog is
    // open.
    dialog->show();
    return dialog;
}

// The click is delivered synchronously. When it returns, the button's slot has finished, along
// with the modal boxes it ran, so the caller can check results on the next line.
void TestBackupsManager::click(BackupsManager &dialog, const char *name)
{
    auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
    // A failed check leaves only this helper; the calling test runs on, already marked as failed.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Looks the title up in column 1 by exact match and leaves just that row selected. With equal
// titles the topmost row is taken, so tests give their backups different ones.
void TestBackupsManager::select(BackupsManager &dialog, const QString &title)
{
    const QList<QTreeWidgetItem *> items = tree(dialog)->findItems(title, Qt::MatchExactly, 1);
    QVERIFY2(!items.isEmpty(), qPrintable(title));
    tree(dialog)->clearSelection();
    items.first()->setSelected(true);
}

// Changes the document through the manager. An empty title means that the stored one stays;
// otherwise the descriptor is written before the content.
void TestBackupsManager::setContent(const QByteArray &content, const QString &title)
{
    BaseDocumentDescr descr = f->localDocument(m_doc.id);
    if (!title.isEmpty()) {
        descr.title = title;
        QVERIFY(f->documents.setObjectDescr(descr));
    }
    RawData data(content);
    QVERIFY(f->documents.setObjectData(descr, &data));
}

// For document 5 and backup id "abc" the path ends in /Storage/5_backups/abc/backup.data. The
// storage's folder layout is repeated here by hand and has to follow it.
QString TestBackupsManager::backupDataPath(const QByteArray &backupId) const
{
    return f->localPath(QStringLiteral("Documents")) + QStringLiteral("/Storage/")
        + QString::number(m_doc.id) + QStringLiteral("_backups/") + QString::fromLatin1(backupId)
        + QStringLiteral("/backup.data");
}

QStringList TestBackupsManager::warnings() const
{
    QStringList out;
    for (const DialogAnswerer::Seen &seen : answerer->seen()) {
        if (seen.className == QLatin1String("QMessageBox") && seen.title == QLatin1String("Error!")) {
            out << seen.text;
            // A box in another text format adds a second entry. Comparing with a list of one text
            // therefore also proves that a reason such as "disk <full>" was not shown as markup.
            if (seen.textFormat != Qt::PlainText)
                out << QStringLiteral("(not plain text)");
        }
    }
    return out;
}

void TestBackupsManager::documentWithoutBackupsShowsNothing()
{
    auto dialog = openDialog();
    QCOMPARE(tree(*dialog)->topLevelItemCount(), 0);
    // With no row to act on, both clicks must end without a question or a warning; either would
    // turn up in seen().
    click(*dialog, "restoreButton");
    click(*dialog, "removeButton");
    QVERIFY(answerer->seen().isEmpty());
    QCOMPARE(f->localContent(m_doc.id), QByteArray("first words"));
}

void TestBackupsManager::layoutAndTexts()
{
    auto dialog = openDialog();
    QCOMPARE(dialog->findChild<IconChangingButton *>("makeButton")->buttonText(),
             QStringLiteral("Make backup"));
    QCOMPARE(dialog->findChild<IconChangingButton *>("removeButton")->buttonText(),
             QStringLiteral("Remove backup"));
    QCOMPARE(dialog->findChild<IconChangingButton *>("restoreButton")->buttonText(),
             QStringLiteral("Restore from backup"));
    auto *close = dialog->findChild<QPushButton *>("closeButton");
    QCOMPARE(close->text(), QStringLiteral("Close"));
    // A property that was never set reads as an invalid QVariant, which is false, so this fails if
    // the dialog doesn't set it.
    QVERIFY(close->property("styleExButton").toBool());
    QCOMPARE(tree(*dialog)->headerItem()->text(0), QStringLiteral("Date"));
    QCOMPARE(tree(*dialog)->headerItem()->text(1), QStringLiteral("Title"));
    QCOMPARE(tree(*dialog)->columnWidth(0), 200);
    QTest::mouseClick(close, Qt::LeftButton);
    // The close button accepts the dialog; a result of Rejected would fail here.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

void TestBackupsManager::makeListsNewestFirstAndShowsTitlesAsTyped()
{
    auto dialog = openDialog();
    // Tags, an entity and a line break in one title: the cell must hold the typed characters,
    // neither unescaped nor cut at the first line.
    const QString markup = QStringLiteral("<b>bold</b> &amp;\nsecond line");
    answerer->enterText(QStringLiteral("older"));
    click(*dialog, "makeButton");
    // Puts 20 ms between the two backups, since the order checked below is a matter of time.
    QTest::qWait(20);
    // The content has to differ too: the storage names a backup by the state it keeps and would
    // merge two backups of the same state.
    setContent("second words");
    answerer->enterText(markup);
    click(*dialog, "makeButton");

    QCOMPARE(answerer->seen().size(), 2);
    QCOMPARE(answerer->seen().first().title, QStringLiteral("Backup title"));
    QCOMPARE(answerer->seen().first().text, QStringLiteral("Title (can be empty)"));
    QTreeWidget *list = tree(*dialog);
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(1), markup);
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("older"));
    const DocumentBackup newest = dialog->backups().first();
    QCOMPARE(list->topLevelItem(0)->text(0), newest.date.toString("dd.MM.yyyy hh:mm"));
    // The date text stops at minutes, so both rows can read the same. The id kept in the row is
    // what tells the backups apart.
    QCOMPARE(list->topLevelItem(0)->data(0, Qt::UserRole).toByteArray(), newest.id);
    QCOMPARE(f->backups(m_doc.id).size(), 2);
    QVERIFY(warnings().isEmpty());
}

void TestBackupsManager::cancelledTitleStillMakesBackup()
{
    auto dialog = openDialog();
    // The false makes the answerer cancel the input. The dialog takes that as an empty title, not
    // as giving up the backup.
    answerer->enterText(QString(), false);
    click(*dialog, "makeButton");
    QCOMPARE(tree(*dialog)->topLevelItemCount(), 1);
    QCOMPARE(tree(*dialog)->topLevelItem(0)->text(1), QString());
    QCOMPARE(f->backups(m_doc.id).size(), 1);
}

void TestBackupsManager::removeAsksFirst_data()
{
    // The answer travels as an int and is cast back to a button in the test; left is how many of
    // the one backup made remain.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("no keeps it") << int(QMessageBox::No) << 1;
    QTest::newRow("yes removes it") << int(QMessageBox::Yes) << 0;
}

void TestBackupsManager::removeAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    auto dialog = openDialog();
    answerer->enterText(QStringLiteral("keep me?"));
    click(*dialog, "makeButton");
    select(*dialog, QStringLiteral("keep me?"));
    answerer->pressButton(QMessageBox::StandardButton(answer));
    click(*dialog, "removeButton");
    // The last box seen is the question; the one before it was the title input.
    const DialogAnswerer::Seen question = answerer->seen().last();
    QCOMPARE(question.title, QStringLiteral("Sure?"));
    QCOMPARE(question.text, QStringLiteral("Delete backup?"));
    // Row and stored backup are counted separately, so a backup that vanished only from the list
    // would be caught.
    QCOMPARE(tree(*dialog)->topLevelItemCount(), left);
    QCOMPARE(f->backups(m_doc.id).size(), left);
}

void TestBackupsManager::restoreKeepsUnsavedStateFirst()
{
    auto dialog = openDialog();
    answerer->enterText(QStringLiteral("first"));
    click(*dialog, "makeButton");
    setContent("unsaved words", QStringLiteral("Diary, later"));
    SyncObject record = f->documentRecord(m_doc.id);
    // Clearing the flags first means that flags found set after the restore were set by the
    // restore itself.
    record.isModifiedLocalDescr = record.isModifiedLocalData = false;
    QVERIFY(f->documents.updateSyncObjectByLocalId(record));

    select(*dialog, QStringLiteral("first"));
    click(*dialog, "restoreButton");

    QVERIFY(warnings().isEmpty());
    QCOMPARE(f->localContent(m_doc.id), QByteArray("first words"));
    QCOMPARE(f->localDocument(m_doc.id).title, QStringLiteral("Diary"));
    record = f->documentRecord(m_doc.id);
    // A restore counts as a local change of both descriptor and content, to be sent to the server
    // like any edit.
    QVERIFY(record.isModifiedLocalDescr);
    QVERIFY(record.isModifiedLocalData);
    // The unsaved state went into a backup of its own first.
    QCOMPARE(tree(*dialog)->topLevelItemCount(), 2);
    QCOMPARE(tree(*dialog)->topLevelItem(0)->text(1),
             QStringLiteral("created automatically while restoring other backup"));
    BackupData kept;
    // The list is newest first, so its first entry is the automatic backup. It must hold the words
    // that the restore replaced.
    QVERIFY(f->documents.getBackupData(m_doc.id, dialog->backups().first().id, kept));
    QCOMPARE(kept.data, QByteArray("unsaved words"));
}

void TestBackupsManager::restoreOfPresentStateMakesNoAutomaticBackup()
{
    auto dialog = openDialog();
    answerer->enterText(QStringLiteral("now"));
    click(*dialog, "makeButton");
    select(*dialog, QStringLiteral("now"));
    click(*dialog, "restoreButton");
    QVERIFY(warnings().isEmpty());
    // The document still equals the chosen backup, so restoring loses nothing and the count stays
    // at one.
    QCOMPARE(f->backups(m_doc.id).size(), 1);
    QCOMPARE(f->localContent(m_doc.id), QByteArray("first words"));
}

void TestBackupsManager::failedMakeIsShown()
{
    auto dialog = openDialog();
    // The angle brackets in the reason show whether the warning treats it as plain text.
    f->documentsLocal.faults().failOn(FaultyDocumentsStorage::MakeBackup,
                                      QStringLiteral("disk <full>"));
    answerer->enterText(QStringLiteral("lost"));
    // Answers are used in the order queued: the title input comes first, then the warning's
    // button.
    answerer->pressButton(QMessageBox::Ok);
    click(*dialog, "makeButton");
    QCOMPARE(warnings(), QStringList{"Can't make backup: disk <full>"});
    QCOMPARE(tree(*dialog)->topLevelItemCount(), 0);

    // Lifts the storage fault, so the second failure can come only from the export of the content.
    f->documentsLocal.faults().clear();
    f->types.failExport = true;
    answerer->enterText(QStringLiteral("lost too"));
    answerer->pressButton(QMessageBox::Ok);
    click(*dialog, "makeButton");
    QCOMPARE(warnings().size(), 2);
    QCOMPARE(f->backups(m_doc.id).size(), 0);
}

void TestBackupsManager::failedRemoveIsShown()
{
    auto dialog = openDialog();
    answerer->enterText(QStringLiteral("stays"));
    click(*dialog, "makeButton");
    // Set after the backup was made, so only the removal is hit. The row must stay, because the
    // storage still has the backup.
    f->documentsLocal.faults().failOn(FaultyDocumentsStorage::RemoveBackup,
                                      QStringLiteral("busy"));
    select(*dialog, QStringLiteral("stays"));
    answerer->pressButton(QMessageBox::Yes);
    answerer->pressButton(QMessageBox::Ok);
    click(*dialog, "removeButton");
    QCOMPARE(warnings(), QStringList{"Can't remove backup: busy"});
    QCOMPARE(tree(*dialog)->topLevelItemCount(), 1);
    QCOMPARE(f->backups(m_doc.id).size(), 1);
}

void TestBackupsManager::failedAutomaticBackupStopsRestore()
{
    auto dialog = openDialog();
    answerer->enterText(QStringLiteral("first"));
    click(*dialog, "makeButton");
    setContent("unsaved words", QStringLiteral("Diary, later"));
    const BaseDocumentDescr before = f->localDocument(m_doc.id);

    // Only making a backup fails; the restore's own writes would succeed. Unchanged content thus
    // proves that the restore stopped before them.
    f->documentsLocal.faults().failOn(FaultyDocumentsStorage::MakeBackup, QStringLiteral("no room"));
    select(*dialog, QStringLiteral("first"));
    answerer->pressButton(QMessageBox::Ok);
    click(*dialog, "restoreButton");

    QCOMPARE(warnings(), QStringList{"Can't make backup: no room"});
    QCOMPARE(f->localContent(m_doc.id), QByteArray("unsaved words"));
    QVERIFY(f->localDocument(m_doc.id).equals(before));
}

void TestBackupsManager::failedDataWritePutsDescriptorBack()
{
    auto dialog = openDialog();
    answerer->enterText(QStringLiteral("first"));
    click(*dialog, "makeButton");
    setContent("second words", QStringLiteral("Diary, later"));
    // With the present state already backed up, the restore makes no automatic backup, and the
    // refused content write is the failure it meets.
    answerer->enterText(QStringLiteral("second"));
    click(*dialog, "makeButton");

    f->documentsLocal.faults().failOn(FaultyDocumentsStorage::SetObjectData,
                                      QStringLiteral("write refused"));
    select(*dialog, QStringLiteral("first"));
    answerer->pressButton(QMessageBox::Ok);
    click(*dialog, "restoreButton");

    QCOMPARE(warnings().size(), 1);
    QVERIFY2(warnings().first().startsWith(QStringLiteral("Can't restore backup: ")),
             qPrintable(warnings().first()));
    QVERIFY(warnings().first().contains(QStringLiteral("write refused")));
    QCOMPARE(f->localContent(m_doc.id), QByteArray("second words"));
    // The restore had to undo its descriptor write: without that, the title would be "Diary" from
    // the backup over the content "second words".
    QCOMPARE(f->localDocument(m_doc.id).title, QStringLiteral("Diary, later"));
}

void TestBackupsManager::unreadableBackupStopsRestore_data()
{
    QTest::addColumn<bool>("truncate");
    QTest::newRow("truncated backup.data") << true;
    QTest::newRow("content the types table refuses") << false;
}

void TestBackupsManager::unreadableBackupStopsRestore()
{
    QFETCH(bool, truncate);
    auto dialog = openDialog();
    answerer->enterText(QStringLiteral("first"));
    click(*dialog, "makeButton");
    setContent("unsaved words", QStringLiteral("Diary, later"));
    const BaseDocumentDescr before = f->localDocument(m_doc.id);
    const SyncObject recordBefore = f->documentRecord(m_doc.id);

    if (truncate) {
        // Cutting the file to half its size damages the backup itself; in the other row the file
        // is whole and the types table refuses its content.
        QFile file(backupDataPath(dialog->backups().first().id));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() / 2));
    } else {
        f->types.failImport = true;
    }
    select(*dialog, QStringLiteral("first"));
    answerer->pressButton(QMessageBox::Ok);
    click(*dialog, "restoreButton");

    QCOMPARE(warnings().size(), 1);
    // The prefix has no colon here, so it fits the message of either row.
    QVERIFY2(warnings().first().startsWith(QStringLiteral("Can't restore backup")),
             qPrintable(warnings().first()));
    QCOMPARE(f->localContent(m_doc.id), QByteArray("unsaved words"));
    QVERIFY(f->localDocument(m_doc.id).equals(before));
    const SyncObject recordAfter = f->documentRecord(m_doc.id);
    // An equal counter tells more than equal content: the document was not written and then put
    // back, it was not written at all.
    QCOMPARE(recordAfter.localCounter, recordBefore.localCounter);
    QCOMPARE(recordAfter.isModifiedLocalData, recordBefore.isModifiedLocalData);
    // Nothing was written, not even the automatic backup.
    QCOMPARE(f->backups(m_doc.id).size(), 1);
}

LUMENHALL_TEST_MAIN(TestBackupsManager)
#include "tst_backupsmanager.moc"
