/*
 * Runs a DiskStoragesController against real folders in a temporary directory and checks what it
 * remembers. A test usually prepares marker folders and an ini list, builds the controller on the
 * settings folder, then acts through its buttons or through the manager. The outcome is read from
 * three sides: the ini file, the rows of the page's tree, and the call log of the
 * FolderDiskStorageManager. Controllers are locals of the test functions, so they are gone before
 * cleanup() releases the manager they point to.
 */
#include "dialoganswerer.h"
#include "diskstoragescontroller.h"
#include "folderdiskstoragemanager.h"
#include "messagecapture.h"
#include "testhome.h"
#include "zadeeditortranslator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// One element of the ini array. The uid stays text rather than a QUuid so that a test can also
// write values that are not a uid.
struct Entry
{
    QString path;
    QString uid;
};

// An unreadable file and an empty one both give an empty array, so callers compare with content
// that is not empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDiskStoragesController : public QObject
{
    Q_OBJECT
private:
    // Declared before the manager: members are destroyed in reverse order, so the manager goes
    // before the folders it works on.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FolderDiskStorageManager> m_manager;

    QString settings() const { return m_dir->filePath("settings"); }
    QString iniPath() const { return settings() + "/diskstorages.ini"; }
    QString folder(const QString &name) const { return m_dir->filePath(name); }
    // The trailing slash matters. An opened storage is listed and saved with it, while an entry
    // that could not be opened keeps its path as written, so expectations use root() for the first
    // and folder() for the second.
    QString root(const QString &name) const { return folder(name) + "/"; }
    // A folder made a storage on disk; the manager does not know it yet.
    QUuid makeStorage(const QString &name)
    {
        QDir().mkpath(folder(name));
        FolderDiskStorage::createMarker(folder(name));
        // The uid is read back through a temporary storage object, so the manager's call log stays
        // untouched.
        return FolderDiskStorage(folder(name)).uid();
    }
    // Replaces what a previous run would have left. The QSettings object is local, and its
    // destruction writes the file out, so a controller built after this call finds the entries.
    void writeIni(const QList<Entry> &entries)
    {
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.beginGroup("storages");
        // No size is given here; endArray() derives it from the highest index that was set.
        ini.beginWriteArray("storages");
        for (int i = 0; i < entries.size(); ++i) {
            ini.setArrayIndex(i);
            ini.setValue("path", entries.at(i).path);
            ini.setValue("uid", entries.at(i).uid);
        }
        ini.endArray();
        ini.endGroup();
    }
    // A missing file reads as an array of size 0 and gives an empty list.
    QList<Entry> readIni() const
    {
        QList<Entry> entries;
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.beginGroup("storages");
        const int size = ini.beginReadArray("storages");
        for (int i = 0; i < size; ++i) {
            ini.setArrayIndex(i);
            entries.append({ini.value("path").toString(), ini.value("uid").toString()});
        }
        return entries;
    }
    // Passing the uid through QUuid brings it to the braced form. The lines then have the same
    // "uid path" shape as rows(), and one expected list serves for both.
    QStringList iniLines() const
    {
        QStringList lines;
        for (const Entry &e : readIni())
            lines.append(QUuid(e.uid).toString() + ' ' + e.path);
        return lines;
    }
    // Reads the page as the user sees it, one "uid path" string per top-level row. If red is
    // given, the uids of rows with a red background are appended to it; the list is not cleared
    // first.
    static QStringList rows(DiskStoragesController &controller, QStringList *red = nullptr)
    {
        auto *tree = controller.widget()->findChild<QTreeWidget *>();
        QStringList list;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = tree->topLevelItem(i);
            list.append(item->text(0) + ' ' + item->text(1));
            if (red && item->background(0).color() == Qt::red)
                red->append(item->text(0));
        }
        return list;
    }
    // The name is the button's object name and must exist, as the result of the lookup is used
    // unchecked. click() emits its signal before returning, so the effects can be checked on the
    // next line.
    static void click(DiskStoragesController &controller, const char *name)
    {
        controller.widget()->findChild<QPushButton *>(name)->click();
    }
    // A failing QVERIFY leaves only this helper, not the test that called it; the test is still
    // reported as failed.
    static void select(DiskStoragesController &controller, const QUuid &uid)
    {
        auto *tree = controller.widget()->findChild<QTreeWidget *>();
        const auto found = tree->findItems(uid.toString(), Qt::MatchExactly, 0);
        QVERIFY(!found.isEmpty());
        tree->setCurrentItem(found.first());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Only the folder is made. Without writeIni() a controller starts with no ini file at all.
        QVERIFY(QDir().mkpath(settings()));
        m_manager = std::make_unique<FolderDiskStorageManager>();
    }
    void cleanup()
    {
        // The manager is released while its folders still exist.
        m_manager.reset();
        m_dir.reset();
    }

    void missingFileStartsEmpty()
    {
        DiskStoragesController controller(m_manager.get(), settings());
        QVERIFY(controller.unavailable().isEmpty());
        QVERIFY(rows(controller).isEmpty());
        auto *tree = controller.widget()->findChild<QTreeWidget *>();
        // These are the untranslated source texts, so the test relies on no other test leaving a
        // language set.
        QCOMPARE(tree->headerItem()->text(0), QString("Uid"));
        QCOMPARE(tree->headerItem()->text(1), QString("Path"));
        QCOMPARE(tree->columnWidth(0), 400);
        QCOMPARE(controller.widget()->findChild<QPushButton *>("removeStorageButton")->text(),
                 QString("Remove (files are not deleted)"));
    }

    // A known storage that cannot be opened is not forgotten: it stays in the ini file and is
    // shown in red, so it can come back when its folder does.
    void reopensKnownAndKeepsMissingInRed()
    {
        const QUuid present = makeStorage("present");
        const QUuid gone = QUuid::createUuid();
        writeIni({{folder("present"), present.toString()}, {folder("gone"), gone.toString()}});
        DiskStoragesController controller(m_manager.get(), settings());
        // Only the storage that is present counts as open; the other is reported by unavailable().
        QCOMPARE(m_manager->storages().size(), 1);
        QCOMPARE(controller.unavailable(), (QMap<QUuid, QString>{{gone, folder("gone")}}));
        QStringList red;
        QCOMPARE(rows(controller, &red),
                 (QStringList{present.toString() + ' ' + root("present"),
                              gone.toString() + ' ' + folder("gone")}));
        QCOMPARE(red, QStringList{gone.toString()});
        QCOMPARE(iniLines(), (QStringList{present.toString() + ' ' + root("present"),
                                          gone.toString() + ' ' + folder("gone")}));
        // The uid is written as a typed value, read back as text.
        QVERIFY(fileBytes(iniPath()).contains("@Variant("));
    }

    // The uid alone decides whether an entry survives. With a valid one it is kept as unavailable,
    // even if its path is empty or leads nowhere; without one it is dropped with a log message.
    void badEntriesAreSkipped_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("kept");
        QTest::newRow("empty uid") << "somewhere" << "" << false;
        QTest::newRow("invalid uid") << "somewhere" << "not-a-uuid" << false;
        QTest::newRow("null uid") << "somewhere" << QUuid().toString() << false;
        QTest::newRow("empty path") << "" << "{3b0e1c61-5a5c-4c6e-9a36-1c2f6f1a0d77}" << true;
        QTest::newRow("missing folder") << "deleted" << "{3b0e1c61-5a5c-4c6e-9a36-1c2f6f1a0d77}" << true;
        QTest::newRow("folder without storage") << "plain" << "{3b0e1c61-5a5c-4c6e-9a36-1c2f6f1a0d77}" << true;
    }
    void badEntriesAreSkipped()
    {
        QFETCH(QString, path);
        QFETCH(QString, uid);
        QFETCH(bool, kept);
        QDir().mkpath(folder("plain"));
        // An empty path has to stay empty, because folder("") would give the temporary directory
        // itself.
        const QString fullPath = path.isEmpty() ? QString() : folder(path);
        const QUuid good = makeStorage("good");
        writeIni({{fullPath, uid}, {folder("good"), good.toString()}});
        // Capturing starts before the controller exists, since the entries are read and reported
        // while it is constructed.
        MessageCapture log;
        DiskStoragesController controller(m_manager.get(), settings());
        // The good entry was written second but is expected first: open storages are listed ahead
        // of unavailable ones.
        QStringList expected{good.toString() + ' ' + root("good")};
        if (kept)
            expected.append(QUuid(uid).toString() + ' ' + fullPath);
        else
            QVERIFY(log.all().contains("without a valid uid"));
        QCOMPARE(iniLines(), expected);
        QCOMPARE(rows(controller), expected);
        // "open " is the log entry for an empty path. Such an entry is kept without being passed
        // to the manager.
        if (path.isEmpty())
            QVERIFY(!m_manager->calls.contains("open "));
    }

    // Three entries lead to one folder: two equal ones and a third with a trailing slash and
    // another uid. One line remains. The stale uid is not kept as unavailable, because its folder
    // already belongs to an open storage.
    void sameFolderTwice()
    {
        const QUuid uid = makeStorage("twice");
        const QUuid stale = QUuid::createUuid();
        writeIni({{folder("twice"), uid.toString()}, {folder("twice"), uid.toString()},
                  {folder("twice") + "/", stale.toString()}});
        MessageCapture log;
        DiskStoragesController controller(m_manager.get(), settings());
        QCOMPARE(m_manager->storages().size(), 1);
        QCOMPARE(iniLines(), QStringList{uid.toString() + ' ' + root("twice")});
        QVERIFY(log.all().contains("holds another open storage"));
    }

    void notAnIniFileIsLeftAlone()
    {
        static const char garbageBytes[] = "\x89PNG\r\n\x1a\n\x00\x00[[[storages\xff\xfe=\n=";
        // The length is passed explicitly because the data has zero bytes inside; minus one leaves
        // out only the terminator of the literal.
        const QByteArray garbage(garbageBytes, sizeof garbageBytes - 1);
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
        file.close();
        {
            // The inner scope destroys the controller before the bytes are compared, so a write
            // during destruction would be noticed too.
            DiskStoragesController controller(m_manager.get(), settings());
            QVERIFY(controller.unavailable().isEmpty());
            QVERIFY(rows(controller).isEmpty());
        }
        QCOMPARE(fileBytes(iniPath()), garbage);
    }

    void findExistingOnDisk()
    {
        const QUuid uid = makeStorage("found");
        QDir().mkpath(folder("plain"));
        DiskStoragesController controller(m_manager.get(), settings());
        // One answer per click, in order: a folder without a marker, a storage, and an empty
        // string for a cancelled choice.
        QStringList answers{folder("plain"), folder("found"), QString()};
        controller.setDirectoryChooser([&answers](QWidget *) { return answers.takeFirst(); });
        click(controller, "openStorageButton");   // not a storage: nothing changes
        QVERIFY(readIni().isEmpty());
        click(controller, "openStorageButton");
        QCOMPARE(iniLines(), QStringList{uid.toString() + ' ' + root("found")});
        QCOMPARE(rows(controller), QStringList{uid.toString() + ' ' + root("found")});
        click(controller, "openStorageButton");   // cancelled
        // Two of the three clicks reached the manager; the cancelled one did not.
        QCOMPARE(m_manager->calls.filter("open").size(), 2);
    }

    void createMakesAndRemembers()
    {
        QDir().mkpath(folder("new/inner"));
        DiskStoragesController controller(m_manager.get(), settings());
        QStringList answers{folder("new"), folder("new/inner")};
        controller.setDirectoryChooser([&answers](QWidget *) { return answers.takeFirst(); });
        click(controller, "createStorageButton");
        QCOMPARE(m_manager->storages().size(), 1);
        const QUuid uid = m_manager->storages().first()->uid();
        QCOMPARE(iniLines(), QStringList{uid.toString() + ' ' + root("new")});
        // A folder inside a storage is covered by it: nothing is created.
        click(controller, "createStorageButton");
        // Still one create call after two clicks, and the inner folder gets no marker.
        QCOMPARE(m_manager->calls.filter("create").size(), 1);
        QVERIFY(!QFile::exists(folder("new/inner/") + FolderDiskStorage::markerName));
    }

    // The outer storage is on disk but unknown to the manager when the button is clicked. Choosing
    // a folder inside it must find and open the outer one instead of nesting a new storage.
    void createInsideAClosedStorageOpensIt()
    {
        const QUuid outer = makeStorage("outer");
        QDir().mkpath(folder("outer/inner"));
        DiskStoragesController controller(m_manager.get(), settings());
        controller.setDirectoryChooser([this](QWidget *) { return folder("outer/inner"); });
        click(controller, "createStorageButton");
        QVERIFY(m_manager->calls.filter("create").isEmpty());
        QCOMPARE(iniLines(), QStringList{outer.toString() + ' ' + root("outer")});
    }

    // The answer travels as an int and is turned back into a button in the test. The "red" row
    // covers an entry whose folder does not exist.
    void removeAsksAndForgets_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("answer");
        QTest::newRow("open, yes") << true << int(QMessageBox::Yes);
        QTest::newRow("open, no") << true << int(QMessageBox::No);
        QTest::newRow("red, yes") << false << int(QMessageBox::Yes);
    }
    void removeAsksAndForgets()
    {
        QFETCH(bool, open);
        QFETCH(int, answer);
        QDir().mkpath(folder("files"));
        QFile userFile(folder("files/keep.txt"));
        QVERIFY(userFile.open(QIODevice::WriteOnly));
        userFile.write("the user's file");
        userFile.close();
        // In the red case "files" is only an ordinary folder, and the entry points to "vanished"
        // with a uid of its own.
        const QUuid uid = open ? makeStorage("files") : QUuid::createUuid();
        writeIni({{open ? folder("files") : folder("vanished"), uid.toString()}});
        DiskStoragesController controller(m_manager.get(), settings());
        controller.widget()->show();
        click(controller, "removeStorageButton");   // nothing selected: no question
        select(controller, uid);
        DialogAnswerer answers;
        // The answer is queued before the click, because the click does not return until the
        // question has been closed.
        answers.pressButton(QMessageBox::StandardButton(answer));
        click(controller, "removeStorageButton");
        // Nothing pending means that the question did appear and took the answer.
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.unexpectedCount(), 0);
        QCOMPARE(answers.lastSeen().title, QString("Delete storage?"));
        QCOMPARE(answers.lastSeen().text, QString("Are you sure?"));
        const bool removed = answer == QMessageBox::Yes;
        QCOMPARE(readIni().isEmpty(), removed);
        QCOMPARE(rows(controller).isEmpty(), removed);
        // The manager is asked to remove an unavailable storage as well: the "red, yes" row also
        // expects one call.
        QCOMPARE(m_manager->calls.filter("remove").size(), removed ? 1 : 0);
        QVERIFY(QFile::exists(folder("files/keep.txt")));
        // Confirming takes away the marker, which makes the folder an ordinary one again; the
        // user's file stays either way.
        if (open)
            QCOMPARE(QFile::exists(root("files") + FolderDiskStorage::markerName), !removed);
    }

    void storagesOpenedElsewhereAreRemembered()
    {
        const QUuid uid = makeStorage("elsewhere");
        DiskStoragesController controller(m_manager.get(), settings());
        // Makes the page beforehand, so the rows below show that an existing page follows the
        // manager.
        controller.widget();
        // Neither "some" nor the file exists; the storage is found from the path, through the
        // folder above that has the marker.
        QVERIFY(m_manager->storageForPath(folder("elsewhere/some/file.txt")));
        QCOMPARE(iniLines(), QStringList{uid.toString() + ' ' + root("elsewhere")});
        QCOMPARE(rows(controller), QStringList{uid.toString() + ' ' + root("elsewhere")});
        // The next run opens it again.
        FolderDiskStorageManager nextRun;
        DiskStoragesController again(&nextRun, settings());
        QCOMPARE(nextRun.storages().size(), 1);
    }

    // The page can be deleted from outside. The controller must then notice, build another and
    // connect that one to later changes, rather than return the old pointer.
    void pageIsMadeAgainAfterDeletion()
    {
        DiskStoragesController controller(m_manager.get(), settings());
        QWidget *page = controller.widget();
        QCOMPARE(controller.widget(), page);
        delete page;
        QWidget *second = controller.widget();
        QVERIFY(second);
        QVERIFY(second->findChild<QTreeWidget *>());
        makeStorage("late");
        m_manager->openStorage(folder("late"));
        QCOMPARE(rows(controller).size(), 1);
    }

    void languageChangeRetranslates()
    {
        DiskStoragesController controller(m_manager.get(), settings());
        auto *button = controller.widget()->findChild<QPushButton *>("openStorageButton");
        // The language stays the same for the first event, so a wrong text is put in to make the
        // retranslation visible.
        button->setText("stale");
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(controller.widget(), &change);
        QCOMPARE(button->text(), QString("Find existing on disk"));
        ZADEEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        QApplication::sendEvent(controller.widget(), &change);
        // Reset comes before the comparison: a failing QCOMPARE returns at once and would leave
        // Russian set for the tests that follow.
        ZADEEditorTranslator::instance()->reset();
        QCOMPARE(button->text(), QString("Найти существующее на диске"));
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included after
// it.
LUMENHALL_TEST_MAIN(TestDiskStoragesController)
#include "tst_diskstoragescontroller.moc"
