/*
 * Checks file links in three forms: file URLs, storage links that hold a storage's uid and a path
 * relative to its root, and links claimed by an upload plugin. Every test starts with a new
 * temporary folder and a new storage manager, and builds its selector with a plugin list or with
 * null. What openLink() does is seen from two sides: a handler for the file scheme collects the
 * files that would be opened, and the dialog answerer presses the button of a warning. That button
 * must be queued before the call, since a dialog nobody expected fails the test in cleanup().
 */
#include "dialoganswerer.h"
#include "diskstoragemanager.h"
#include "filelinkselector.h"
#include "filelinkselectorwidget.h"
#include "fsbrowser.h"
#include "ftpuploadplugin.h"
#include "ifileuploadplugin.h"
#include "ifileuploadpluginsstorage.h"
#include "testhome.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {

// Stands for any upload plugin: answers what it is told and records what it was asked.
class RecordingPlugin final : public IFileUploadPlugin
{
public:
    void init(IFilePluginSettings *) override {}
    void release() override {}
    // Records the path and hands out the address even when it reports failure. That lets a test
    // check that the widget goes by the returned flag and does not take the address of a failed
    // upload.
    bool upload(const QString &localPath, QString &url) override
    {
        uploaded << localPath;
        url = answer;
        return succeeds;
    }
    QUuid uid() override { return QUuid(QStringLiteral("{6d0b9f3c-2f59-4d7e-9a39-3c1f4f2d8a11}")); }
    qint64 version() override { return 1; }
    QPixmap icon() override { return QPixmap(); }
    QString description() override { return QStringLiteral("Uploads for the test"); }
    QString shortName() override { return QStringLiteral("Test"); }
    QString title() override { return QStringLiteral("Test plugin"); }
    void showSettings() override {}
    // Claims links by their prefix alone, so an ftp address is not handled by this plugin.
    bool canHandle(const QString &url) override { return url.startsWith(QStringLiteral("test-upload:")); }

    QStringList uploaded;
    // This and the flag below are changed by a test between uploads to play a failure or a success
    // without an address.
    QString answer = QStringLiteral("test-upload://copy/1");
    bool succeeds = true;
};

// Holds plain pointers to plugins that live on the test's stack. The list is public so that a test
// can add a plugin later and build another selector on it.
class PluginList final : public IFileUploadPluginsStorage
{
public:
    QList<IFileUploadPlugin *> plugins() override { return list; }
    QList<IFileUploadPlugin *> list;
};

// Catches what would be opened with the desktop's applications.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    // The slot is named by a string, so renaming open() would still compile but no longer catch
    // anything.
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The handler is registered for the whole process with a pointer to this object, so it has to
    // be removed before the object goes.
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// Creates missing parent folders first, so a test can name a nested path directly. Success means
// that every byte was written.
bool writeFile(const QString &path, const QByteArray &data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

class TestFileLinkSelector : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void acceptsLinks_data();
    void acceptsLinks();
    void fixesPlainPaths_data();
    void fixesPlainPaths();
    void ftpLinksNeedAPluginThatHandlesThem();
    void makesStorageLinksThatSurviveAMove();
    void storageLinkKeepsOddNames();
    void storageLinksStayInsideTheRoot_data();
    void storageLinksStayInsideTheRoot();
    void openWarnsForMissingFilesAndBadLinks_data();
    void openWarnsForMissingFilesAndBadLinks();
    void widgetPicksFilesAndUploads();
    void widgetWithoutPluginsHasAnEmptyToolbar();
    void widgetTakesOnlyFileLinks();

private:
    // Only joins the name to the test folder; it creates nothing on disk.
    QString storagePath(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<OpenedFiles> m_opened;
};

void TestFileLinkSelector::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Drops the storages that an earlier test left in the shared manager. The new instance is then
    // registered, because the interface would otherwise still refer to the old one.
    DiskStorageManager::resetInstance();
    IDiskStorageManager::setRegistered(DiskStorageManager::instance());
    m_answers = std::make_unique<DialogAnswerer>();
    m_opened = std::make_unique<OpenedFiles>();
}

void TestFileLinkSelector::cleanup()
{
    // Has to come before the answerer is destroyed, as this count is what catches a warning that a
    // test did not expect.
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    m_opened.reset();
    // Unregistered before the reset, so that the interface does not point to a destroyed manager.
    IDiskStorageManager::setRegistered(nullptr);
    DiskStorageManager::resetInstance();
    // Destroying the QTemporaryDir deletes the folder, so it goes last, after the manager that may
    // have storages in it.
    m_dir.reset();
}

void TestFileLinkSelector::acceptsLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("accepted");
    // For file URLs the target must exist, and a folder will do as well as a file.
    QTest::newRow("missing file") << fileUrl(QStringLiteral("/nonexistent/nothing.txt")) << false;
    QTest::newRow("existing folder") << fileUrl(QDir::tempPath()) << true;
    // The uid is random and no storage with it is open. Such a link is judged by its form alone: a
    // valid uid and a path that is not empty.
    QTest::newRow("storage link") << FileLinkSelector::storageLink(QUuid::createUuid(), "a/b.txt") << true;
    // %7B and %7D are encoded braces, so the uid reads "{not-a-uuid}" and cannot be parsed.
    QTest::newRow("malformed uid") << "storagefile://file?uid=%7Bnot-a-uuid%7D&relPath=a.txt" << false;
    QTest::newRow("null uid") << FileLinkSelector::storageLink(QUuid(), "a.txt") << false;
    QTest::newRow("no relPath") << FileLinkSelector::storageLink(QUuid::createUuid(), QString()) << false;
    QTest::newRow("mailto") << "mailto:ann@example.org" << false;
    QTest::newRow("web") << "https://example.org/" << false;
    // The path exists but is not a link yet; fixLink() has to turn it into a file URL first.
    QTest::newRow("plain path") << QDir::tempPath() << false;
    // Accepted only because the test's plugin claims the prefix.
    QTest::newRow("test plugin") << "test-upload://copy/1" << true;
}

void TestFileLinkSelector::acceptsLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, accepted);
    RecordingPlugin plugin;
    PluginList plugins;
    plugins.list << &plugin;
    FileLinkSelector selector(&plugins);
    QCOMPARE(selector.acceptsLink(link), accepted);
}

void TestFileLinkSelector::fixesPlainPaths_data()
{
    QTest::addColumn<QString>("name");   // inside the test folder; empty: the folder itself
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("existing file") << "a file.txt" << true << true;
    QTest::newRow("existing folder") << QString() << true << true;
    QTest::newRow("missing file") << "missing.txt" << false << false;
}

void TestFileLinkSelector::fixesPlainPaths()
{
    QFETCH(QString, name);
    QFETCH(bool, create);
    QFETCH(bool, fixed);
    // An empty name stands for the test folder, which init() has already made, so nothing has to
    // be written for that row.
    const QString path = name.isEmpty() ? m_dir->path() : m_dir->filePath(name);
    if (create && !name.isEmpty())
        QVERIFY(writeFile(path));
    FileLinkSelector selector(nullptr);
    QString link = path;
    QCOMPARE(selector.fixLink(link), fixed);
    // On failure the text must stay exactly as typed; on success it becomes the file URL.
    QCOMPARE(link, fixed ? fileUrl(path) : path);
    if (fixed)
        QVERIFY(selector.acceptsLink(link));
    // Has a scheme of its own, so it must not be taken for a path.
    QString mail = QStringLiteral("mailto:ann@example.org");
    QVERIFY(!selector.fixLink(mail));
}

void TestFileLinkSelector::ftpLinksNeedAPluginThatHandlesThem()
{
    const QString ftp = QStringLiteral("ftp://127.0.0.1/pub/a.txt");
    QVERIFY(!FileLinkSelector(nullptr).acceptsLink(ftp));
    FtpUploadPlugin ftpPlugin;
    RecordingPlugin other;
    PluginList plugins;
    // A list that is not empty is not enough: no plugin in it handles ftp yet.
    plugins.list << &other;
    QVERIFY(!FileLinkSelector(&plugins).acceptsLink(ftp));
    // The same list now also holds the ftp plugin, and the selector built from it accepts the
    // address.
    plugins.list << &ftpPlugin;
    QVERIFY(FileLinkSelector(&plugins).acceptsLink(ftp));
}

void TestFileLinkSelector::makesStorageLinksThatSurviveAMove()
{
    const QString root = storagePath(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(root));
    QVERIFY(DiskStorageManager::instance()->createStorage(root));
    const QString file = root + QStringLiteral("/2026/trip.jpg");
    QVERIFY(writeFile(file));
    // Outside every storage a path keeps its file URL.
    const QString outside = storagePath(QStringLiteral("loose.txt"));
    QVERIFY(writeFile(outside));
    QCOMPARE(FileLinkSelector::makeLink(outside), fileUrl(outside));

    const QString link = FileLinkSelector::makeLink(file);
    QVERIFY2(link.startsWith(QStringLiteral("storagefile://file?")), qPrintable(link));
    const QUrlQuery query{QUrl(link)};
    // The storage is looked up by a file inside it, so this is the uid that the link has to carry.
    const QUuid uid = DiskStorageManager::instance()->storageForPath(file)->uid();
    QCOMPARE(QUuid(query.queryItemValue(QStringLiteral("uid"))), uid);
    // Read fully decoded, because the separator may be escaped in the query. With the root at
    // photos, the file photos/2026/trip.jpg gives "2026/trip.jpg".
    QCOMPARE(query.queryItemValue(QStringLiteral("relPath"), QUrl::FullyDecoded), QStringLiteral("2026/trip.jpg"));

    // The folder moves; the storage is closed and found again at its new place.
    DiskStorageManager::resetInstance();
    IDiskStorageManager::setRegistered(DiskStorageManager::instance());
    const QString moved = storagePath(QStringLiteral("archive/photos"));
    // QDir::rename() does not create the folder it moves into, so "archive" is made first.
    QVERIFY(QDir().mkpath(storagePath(QStringLiteral("archive"))));
    QVERIFY(QDir().rename(root, moved));
    FileLinkSelector selector(nullptr);
    // The link is still accepted although the manager knows no storage at this point; only opening
    // needs the storage.
    QVERIFY(selector.acceptsLink(link));
    m_answers->pressButton(QMessageBox::Ok);
    selector.openLink(link, nullptr);
    QVERIFY(m_answers->waitUntilAnswered());
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Can't find storage by id"));
    // Opened from its new place, the storage must answer to the same uid, or the old link would
    // not find it below.
    QVERIFY(DiskStorageManager::instance()->openStorage(moved));
    selector.openLink(link, nullptr);
    // A list of exactly one file also shows that the first attempt, which ended in a warning,
    // opened nothing.
    QCOMPARE(m_opened->opened, QList<QUrl>{QUrl::fromLocalFile(moved + QStringLiteral("/2026/trip.jpg"))});
}

void TestFileLinkSelector::storageLinkKeepsOddNames()
{
    const QString root = storagePath(QStringLiteral("odd"));
    QVERIFY(QDir().mkpath(root));
    QVERIFY(DiskStorageManager::instance()->createStorage(root));
    // Characters that could break a link's query: "&" separates items, "#" starts the fragment,
    // "%" starts an escape and "+" is sometimes read as a blank. A Cyrillic letter is added to
    // them.
    const QString name = QStringLiteral("a&b #1 50% +x=ё.txt");
    QVERIFY(writeFile(root + QLatin1Char('/') + name));
    const QString link = FileLinkSelector::makeLink(root + QLatin1Char('/') + name);
    QString path;
    // The way back: the link must lead to the very path it was made from.
    QCOMPARE(FileLinkSelector::storageFilePath(link, path), FileLinkSelector::PathFound);
    QCOMPARE(path, QDir::cleanPath(root + QLatin1Char('/') + name));
    FileLinkSelector(nullptr).openLink(link, nullptr);
    QCOMPARE(m_opened->opened.size(), 1);
    QCOMPARE(m_opened->opened.at(0).toLocalFile(), path);
}

void TestFileLinkSelector::storageLinksStayInsideTheRoot_data()
{
    QTest::addColumn<QString>("relPath");   // raw, as it would stand in the link's query
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("warning");
    const QString notOpened = QStringLiteral("Can't open file,check if file exists");
    QTest::newRow("parent") << "../secret.txt" << int(FileLinkSelector::PathOutsideStorage) << notOpened;
    // Goes down one level and up two, so it cleans to "../secret.txt".
    QTest::newRow("deep parent") << "sub/../../secret.txt" << int(FileLinkSelector::PathOutsideStorage) << notOpened;
    // %2E is a dot and %2F a slash, so this decodes to "../secret.txt". The check has to look at
    // the decoded path.
    QTest::newRow("encoded parent") << "%2E%2E%2Fsecret.txt" << int(FileLinkSelector::PathOutsideStorage) << notOpened;
    // Names the storage folder and no file in it, which counts as outside.
    QTest::newRow("root itself") << "." << int(FileLinkSelector::PathOutsideStorage) << notOpened;
    // The leading slash does not lead to the root of the disk: the path becomes store/secret.txt.
    // No such file exists, hence the same warning.
    QTest::newRow("absolute stays under the root") << "%2Fsecret.txt" << int(FileLinkSelector::PathFound) << notOpened;
    // PathFound only says that the path lies inside the storage. Whether the file exists shows
    // when it is opened.
    QTest::newRow("missing inside") << "nothing.txt" << int(FileLinkSelector::PathFound) << notOpened;
    QTest::newRow("no relPath") << "" << int(FileLinkSelector::NoStorageInLink)
                                << QStringLiteral("Can't detect storage from link");
}

void TestFileLinkSelector::storageLinksStayInsideTheRoot()
{
    QFETCH(QString, relPath);
    QFETCH(int, result);
    QFETCH(QString, warning);
    const QString root = storagePath(QStringLiteral("store"));
    QVERIFY(QDir().mkpath(root));
    QVERIFY(DiskStorageManager::instance()->createStorage(root));
    // Lies beside the storage folder and really exists, so the "parent" rows are refused for where
    // they point and not because the file is missing.
    QVERIFY(writeFile(storagePath(QStringLiteral("secret.txt"))));
    const QUuid uid = DiskStorageManager::instance()->storageByRoot(root + QLatin1Char('/'))
                          ? DiskStorageManager::instance()->storageByRoot(root + QLatin1Char('/'))->uid()
                          : DiskStorageManager::instance()->storageForPath(root)->uid();
    // Put together by hand, since the rows hold the relative path as raw query text, with its
    // escapes already in place.
    const QString link = QStringLiteral("storagefile://file?uid=") + uid.toString() + QStringLiteral("&relPath=") + relPath;
    QString path;
    QCOMPARE(int(FileLinkSelector::storageFilePath(link, path)), result);
    // The slash after the root matters: without it a neighbour such as "store2" would pass too.
    if (result == FileLinkSelector::PathFound)
        QVERIFY(path.startsWith(root + QLatin1Char('/')));
    m_answers->pressButton(QMessageBox::Ok);
    FileLinkSelector(nullptr).openLink(link, nullptr);
    QVERIFY(m_answers->waitUntilAnswered());
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Warning!"));
    QCOMPARE(m_answers->lastSeen().text, warning);
    QVERIFY(m_opened->opened.isEmpty());
}

void TestFileLinkSelector::openWarnsForMissingFilesAndBadLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("warning");   // empty: none
    QTest::newRow("missing file") << fileUrl("/nonexistent/x.txt") << "Can't open file,check if file exists";
    QTest::newRow("malformed uid") << "storagefile://file?uid=xyz&relPath=a" << "Can't detect storage from link";
    // Well formed, but no open storage has this uid, so the message differs from that of a
    // malformed uid.
    QTest::newRow("unknown storage") << FileLinkSelector::storageLink(QUuid::createUuid(), "a.txt")
                                     << "Can't find storage by id";
    // An address that is none of the three forms is passed over without a warning, and no file is
    // opened.
    QTest::newRow("web address") << "https://example.org/" << QString();
}

void TestFileLinkSelector::openWarnsForMissingFilesAndBadLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, warning);
    // Queued only for rows that expect a warning. In the other rows a dialog counts as unexpected
    // and fails in cleanup().
    if (!warning.isEmpty())
        m_answers->pressButton(QMessageBox::Ok);
    FileLinkSelector(nullptr).openLink(link, nullptr);
    if (!warning.isEmpty()) {
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(m_answers->lastSeen().text, warning);
    }
    QVERIFY(m_opened->opened.isEmpty());
}

void TestFileLinkSelector::widgetPicksFilesAndUploads()
{
    const QString file = storagePath(QStringLiteral("pick/report.txt"));
    QVERIFY(writeFile(file));
    RecordingPlugin plugin;
    PluginList plugins;
    plugins.list << &plugin;
    FileLinkSelector selector(&plugins);
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = qobject_cast<FileLinkSelectorWidget *>(base.get());
    QVERIFY(widget);
    QCOMPARE(widget->uploadActions().size(), 1);
    QCOMPARE(widget->uploadActions().at(0)->text(), QStringLiteral("Test"));

    // Nothing chosen: the upload does nothing.
    widget->uploadActions().at(0)->trigger();
    QVERIFY(plugin.uploaded.isEmpty());

    // A double click on the file in the browser takes its file URL.
    widget->resize(800, 600);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QVERIFY(widget->browser()->setDirectory(QDir(storagePath(QStringLiteral("pick")))));
    QListWidget *list = widget->browser()->listWidget();
    QListWidgetItem *item = nullptr;
    // The list is searched again on each try, because its items may appear only after
    // setDirectory() has returned. The item found is kept for the clicks below.
    QTRY_VERIFY_WITH_TIMEOUT((item = [&]() -> QListWidgetItem * {
                                  const auto found = list->findItems(QStringLiteral("report.txt"), Qt::MatchExactly);
                                  return found.isEmpty() ? nullptr : found.first();
                              }()) != nullptr, 5000);
    // An item outside the visible part would have a rectangle outside the viewport, and the clicks
    // would miss it.
    list->scrollToItem(item);
    const QPoint centre = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTRY_COMPARE_WITH_TIMEOUT(widget->link(), fileUrl(file), 5000);

    // A failed upload and one without an address keep the link.
    plugin.succeeds = false;
    widget->uploadActions().at(0)->trigger();
    QCOMPARE(widget->link(), fileUrl(file));
    plugin.succeeds = true;
    // The other half: success is reported but the address is empty, and that must not wipe the
    // link.
    plugin.answer.clear();
    widget->uploadActions().at(0)->trigger();
    QCOMPARE(widget->link(), fileUrl(file));
    plugin.answer = QStringLiteral("test-upload://copy/9");
    widget->uploadActions().at(0)->trigger();
    QCOMPARE(widget->link(), QStringLiteral("test-upload://copy/9"));
    // Four uploads were triggered after the pick or before it, but the one with nothing chosen
    // never reached the plugin. The other three each got the local path, since the link was still
    // the file URL.
    QCOMPARE(plugin.uploaded, (QStringList{file, file, file}));
}

void TestFileLinkSelector::widgetWithoutPluginsHasAnEmptyToolbar()
{
    FileLinkSelector selector(nullptr);
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<FileLinkSelectorWidget *>(base.get());
    QVERIFY(widget->toolBar()->actions().isEmpty());
    // With opening switched off, a double click on a file can serve to pick it.
    QVERIFY(!widget->browser()->openExternally());
    // Unlike in the web tab, the address is not typed here but comes from the browser or an
    // upload.
    QVERIFY(widget->linkEdit()->isReadOnly());
}

void TestFileLinkSelector::widgetTakesOnlyFileLinks()
{
    const QString file = storagePath(QStringLiteral("docs/a.txt"));
    QVERIFY(writeFile(file));
    FileLinkSelector selector(nullptr);
    std::unique_ptr<ILinkSelectorWidget> base(selector.createWidget(nullptr));
    auto *widget = static_cast<FileLinkSelectorWidget *>(base.get());
    // The selector accepts a link of this form, but the widget does not show it: its field stays
    // empty.
    widget->setLink(FileLinkSelector::storageLink(QUuid::createUuid(), "a.txt"));
    QVERIFY(widget->link().isEmpty());
    // A file URL alone is not enough either; the file has to exist.
    widget->setLink(fileUrl(storagePath(QStringLiteral("docs/missing.txt"))));
    QVERIFY(widget->link().isEmpty());
    widget->setLink(fileUrl(file));
    QCOMPARE(widget->link(), fileUrl(file));
    // Taking the link also moves the browser to the file's folder. Both paths are cleaned so that
    // only the folder itself is compared.
    QCOMPARE(QDir::cleanPath(widget->browser()->currentDir().absolutePath()),
             QDir::cleanPath(storagePath(QStringLiteral("docs"))));
}

LUMENHALL_TEST_MAIN(TestFileLinkSelector)
#include "tst_filelinkselector.moc"
