/*
 * Drives the file dialog against a real file manager on a fixture, both through its buttons and by
 * calling its slots directly. A file is taken either from the list, whose rows hold the file id
 * under Qt::UserRole, or by adding one whose path comes from a replaceable chooser function.
 * Success shows as an accepted result plus the id in selectedFileId(); a refusal leaves that id at
 * -1. The add tests also look into the storage, since a refused file must leave nothing behind
 * there.
 */
#include "pickersfixture.h"
#include "servicefileselectdialog.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// Taking a stored file from the flat list, or adding one from the file system through an
// injected chooser, so that no native dialog opens.
class TestServiceFileSelectDialog : public QObject
{
    Q_OBJECT
private slots:
    void listsFilesAndFollowsTheManager();
    void onlyUnlinkedLeavesOutLinkedFiles();
    void doubleClickTakesOnlyUsableIds_data();
    void doubleClickTakesOnlyUsableIds();
    void okTakesTheSelectedFile();
    void addedFileIsStoredListedAndReturned();
    void refusedAddsKeepTheDialogOpenAndStoreNothing_data();
    void refusedAddsKeepTheDialogOpenAndStoreNothing();
    void refusedContentTakesTheNewFileBack();
};

namespace {

// Counts through the manager and not through the dialog's list, so a leftover entry is noticed
// even if the dialog does not show it.
int storedFiles(PickersFixture &f)
{
    QList<BaseFileDescr> list;
    f.files.getObjects(list);
    return list.size();
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace

void TestServiceFileSelectDialog::listsFilesAndFollowsTheManager()
{
    PickersFixture f;
    const auto a = f.addFile(QStringLiteral("a.txt"));
    ServiceFileSelectDialog dialog(&f.files, false);
    QCOMPARE(dialog.list()->topLevelItemCount(), 1);
    QCOMPARE(dialog.list()->topLevelItem(0)->text(0), QStringLiteral("a.txt"));
    QCOMPARE(dialog.list()->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), a.id);
    // The dialog already exists here, so the new row, like the one removed below, can only come
    // from the dialog following the manager's changes.
    const auto b = f.addFile(QStringLiteral("b.txt"));
    QCOMPARE(dialog.list()->topLevelItemCount(), 2);
    QVERIFY(f.files.deleteObject(a.id));
    QCOMPARE(dialog.list()->topLevelItemCount(), 1);
    QCOMPARE(dialog.list()->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), b.id);
    for (QPushButton *button : {dialog.okButton(), dialog.addButton(), dialog.cancelButton()})
        QVERIFY(button->property("styleExButton").toBool());
    QCOMPARE(dialog.addButton()->text(), QStringLiteral("Add new from filesystem"));
}

void TestServiceFileSelectDialog::onlyUnlinkedLeavesOutLinkedFiles()
{
    PickersFixture f;
    const auto d = f.addDocument(QStringLiteral("d"), {-1});
    // Passing d's id links this file to the document; free.txt has no document, so it is the one
    // row left when the dialog is asked for unlinked files only.
    f.addFile(QStringLiteral("linked.txt"), d.id);
    f.addFile(QStringLiteral("free.txt"));
    ServiceFileSelectDialog dialog(&f.files, true);
    QCOMPARE(dialog.list()->topLevelItemCount(), 1);
    QCOMPARE(dialog.list()->topLevelItem(0)->text(0), QStringLiteral("free.txt"));
}

void TestServiceFileSelectDialog::doubleClickTakesOnlyUsableIds_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<bool>("taken");
    QTest::newRow("-1") << QVariant(qint64(-1)) << false;
    QTest::newRow("not a number") << QVariant(QStringLiteral("seven")) << false;
    QTest::newRow("nothing") << QVariant() << false;
    // A usable id may be a number or text that converts to one: 42 and "42" are both taken as 42,
    // while "seven" does not convert and -1 means no file.
    QTest::newRow("id") << QVariant(qint64(42)) << true;
    QTest::newRow("id as text") << QVariant(QStringLiteral("42")) << true;
}

void TestServiceFileSelectDialog::doubleClickTakesOnlyUsableIds()
{
    QFETCH(QVariant, id);
    QFETCH(bool, taken);
    PickersFixture f;
    ServiceFileSelectDialog dialog(&f.files, false);
    // Built with the list as parent, the item is appended to it and owned by it. The fixture has
    // no files, so this made-up row is the only one.
    auto *item = new QTreeWidgetItem(dialog.list());
    item->setData(0, Qt::UserRole, id);
    // A null item has to be ignored, and must not hinder the real double click that follows.
    dialog.onTreeItemDClicked(nullptr);
    dialog.onTreeItemDClicked(item);
    // A QDialog that was never finished has the result Rejected, so the comparison also works for
    // rows where nothing happens.
    QCOMPARE(dialog.result() == QDialog::Accepted, taken);
    QCOMPARE(dialog.selectedFileId(), taken ? qint64(42) : qint64(-1));
}

void TestServiceFileSelectDialog::okTakesTheSelectedFile()
{
    PickersFixture f;
    f.addFile(QStringLiteral("a.txt"));
    const auto b = f.addFile(QStringLiteral("b.txt"));
    ServiceFileSelectDialog dialog(&f.files, false);
    // exec() blocks until the dialog closes, so the clicks are queued beforehand and run inside
    // its event loop.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.okButton()->click();   // nothing selected: stays open
        QVERIFY(dialog.isVisible());
        // Row 1 is b.txt, the second file added; choosing it and not row 0 shows that the
        // selection decides, not the first entry.
        dialog.list()->topLevelItem(1)->setSelected(true);
        dialog.okButton()->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedFileId(), b.id);
}

void TestServiceFileSelectDialog::addedFileIsStoredListedAndReturned()
{
    PickersFixture f;
    QTemporaryDir source;
    const QString path = writeFile(source, QStringLiteral("report.pdf"), "%PDF content");
    ServiceFileSelectDialog dialog(&f.files, true);
    QWidget *askedWith = nullptr;
    // The lambda notes which parent it is given: the dialog must pass itself, so that a native
    // chooser would open on top of it.
    dialog.setOpenFileChooser([&](QWidget *parent) {
        askedWith = parent;
        return path;
    });
    dialog.onAddFileClicked();
    QCOMPARE(askedWith, &dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    BaseFileDescr stored;
    // Only the id is filled in; getObjectDescr looks the rest up, so title and document come from
    // the storage and not from the dialog.
    stored.id = dialog.selectedFileId();
    QVERIFY(f.files.getObjectDescr(stored));
    QCOMPARE(stored.title, QStringLiteral("report.pdf"));
    QCOMPARE(stored.documentId, qint64(-1));
    RawData data;
    QVERIFY(f.files.getObjectData(stored, &data));
    QCOMPARE(data.data, QByteArray("%PDF content"));
    // This dialog lists unlinked files only, and the added file is stored with document -1, so it
    // has to appear in the list.
    QCOMPARE(dialog.list()->topLevelItemCount(), 1);
}

void TestServiceFileSelectDialog::refusedAddsKeepTheDialogOpenAndStoreNothing_data()
{
    QTest::addColumn<QString>("name");   // file under the source folder; "" for a cancel
    QTest::addColumn<QString>("kind");
    QTest::newRow("chooser cancelled") << QString() << QStringLiteral("cancel");
    QTest::newRow("file vanished") << QStringLiteral("gone.txt") << QStringLiteral("missing");
    // A folder of that name exists, so the path is found, but it cannot be opened and read as a
    // file.
    QTest::newRow("cannot be read") << QStringLiteral("folder") << QStringLiteral("folder");
    // On Unix a backslash is an ordinary character in a file name, so the file can be created and
    // the refusal is left to the title.
    QTest::newRow("name refused as title") << QStringLiteral("back\\slash.txt") << QStringLiteral("file");
    QTest::newRow("too large") << QStringLiteral("big.bin") << QStringLiteral("large");
}

void TestServiceFileSelectDialog::refusedAddsKeepTheDialogOpenAndStoreNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    PickersFixture f;
    QTemporaryDir source;
    QString path;
    if (kind == QLatin1String("missing"))
        path = source.filePath(name);
    else if (kind == QLatin1String("folder")) {
        path = source.filePath(name);
        QDir(source.path()).mkdir(name);
    } else if (kind != QLatin1String("cancel"))
        path = writeFile(source, name, QByteArray(4096, 'x'));
    ServiceFileSelectDialog dialog(&f.files, false);
    dialog.setOpenFileChooser([&](QWidget *) { return path; });
    if (kind == QLatin1String("large"))
        dialog.setMaxFileSize(4095);
    dialog.onAddFileClicked();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.selectedFileId(), qint64(-1));
    QCOMPARE(storedFiles(f), 0);
}

void TestServiceFileSelectDialog::refusedContentTakesTheNewFileBack()
{
    PickersFixture f;
    QTemporaryDir source;
    const QString path = writeFile(source, QStringLiteral("data.txt"), "content");
    // Only storing the content fails, a step that needs an entry to write to. That new entry has
    // to be gone afterwards, from the storage and from the list.
    f.filesLocal.faults().failOn(FaultyFilesStorage::SetObjectData, QStringLiteral("disk full"));
    ServiceFileSelectDialog dialog(&f.files, false);
    dialog.setOpenFileChooser([&](QWidget *) { return path; });
    dialog.onAddFileClicked();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.selectedFileId(), qint64(-1));
    QCOMPARE(storedFiles(f), 0);
    QCOMPARE(dialog.list()->topLevelItemCount(), 0);

    // Once the storage takes content again, the same file goes in.
    f.filesLocal.faults().clear();
    // Same dialog, same path: the failed attempt must not leave a state behind that blocks a
    // second one. Exactly one stored file shows that nothing was doubled.
    dialog.onAddFileClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(storedFiles(f), 1);
}

LUMENHALL_TEST_MAIN(TestServiceFileSelectDialog)
#include "tst_servicefileselectdialog.moc"
