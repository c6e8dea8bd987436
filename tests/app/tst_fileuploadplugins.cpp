/*
 * Tests the loading and unloading of upload plugins and the settings store each of them gets.
 * Before a test the manager, the built-in maker and the event list are reset, and two local users
 * are created in a temporary folder. Library plugins report their life through a property of the
 * application object, the built-in one through a list it is handed, so the order of calls can be
 * compared exactly. The settings tests log users in and out and watch a store move between memory
 * and the user's own file.
 */
#include "fileuploadpluginsmanager.h"
#include "fileuploadpluginsqlsettings.h"
#include "ifileuploadplugin.h"
#include "messagecapture.h"
#include "readonlypath.h"
#include "testhome.h"
#include "zadeauth.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QUuid testPluginUid(QStringLiteral(TEST_PLUGIN_UID));

// The list lives in a dynamic property of qApp, which the test and the separately loaded libraries
// can both reach. A property never set gives an empty list.
QStringList pluginEvents()
{
    return qApp->property("testUploadPluginEvents").toStringList();
}

void clearPluginEvents()
{
    qApp->setProperty("testUploadPluginEvents", QStringList());
}

QStringList titles(const QList<IFileUploadPlugin *> &plugins)
{
    QStringList list;
    for (IFileUploadPlugin *plugin : plugins)
        list.append(plugin->title());
    return list;
}

// The program's own plugin, as the built-in slot receives it.
class BuiltInPlugin final : public IFileUploadPlugin
{
public:
    // The list is borrowed, not owned, and the destructor still writes to it, so it must outlive
    // the plugin.
    explicit BuiltInPlugin(QStringList *events) : m_events(events) {}
    ~BuiltInPlugin() override { m_events->append("delete:built-in"); }
    void init(IFilePluginSettings *settings) override
    {
        // A null store is recorded under another text, so a comparison with "init:built-in" also
        // proves that settings were passed.
        m_events->append(settings ? "init:built-in" : "init without settings");
    }
    void release() override { m_events->append("release:built-in"); }
    bool upload(const QString &, QString &) override { return false; }
    QUuid uid() override { return QUuid("{7c6bfbd1-14a1-4366-84bc-d7613633aa57}"); }
    qint64 version() override { return 1; }
    QPixmap icon() override { return QPixmap(); }
    QString description() override { return "built-in"; }
    QString shortName() override { return "built-in"; }
    QString title() override { return "Built-in plugin"; }
    void showSettings() override {}
    bool canHandle(const QString &) override { return false; }

private:
    QStringList *m_events;
};

} // namespace

class TestFileUploadPlugins : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    ZADEAuth &auth() { return ZADEAuth::instance(); }
    // The parts are simply joined, so userDir has to end with a slash. The uid goes in without
    // braces, as in the name the store gives its file.
    QString userFile(const QString &userDir) const
    {
        return userDir + "plugins/file_upload/" + testPluginUid.toString(QUuid::WithoutBraces)
               + ".sqlite";
    }
    // Logs out first, so a change from ann to bob passes through the state with no user.
    bool login(const QString &name)
    {
        auth().logout();
        return auth().loginLocalUser(name, "password", false, false);
    }

private slots:
    // The manager goes before the event list is cleared, because its plugins write release and
    // delete events while it is destroyed. The users root is set before the accounts are made,
    // which keeps them inside the temporary folder.
    void init()
    {
        FileUploadPluginsManager::resetInstance();
        FileUploadPluginsManager::setBuiltInPluginMaker(nullptr);
        clearPluginEvents();
        ZADEAuth::resetInstance();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        auth().setUsersRoot(m_dir->filePath("users"));
        auth().setup(m_dir->filePath("settings"), QString());
        QVERIFY(auth().createLocalUser("ann", "password", true));
        QVERIFY(auth().createLocalUser("bob", "password", true));
    }
    // The folder is removed last, after the manager and the login that work with files in it are
    // gone.
    void cleanup()
    {
        FileUploadPluginsManager::resetInstance();
        FileUploadPluginsManager::setBuiltInPluginMaker(nullptr);
        ZADEAuth::resetInstance();
        m_dir.reset();
    }

    void loadsThePluginsBesideTheProgram()
    {
        // The capture must exist before the first instance() call, since the libraries are loaded,
        // and the complaints logged, on the way to that first list.
        MessageCapture log;
        FileUploadPluginsManager *manager = FileUploadPluginsManager::instance();
        QCOMPARE(FileUploadPluginsManager::instance(), manager);
        const QList<IFileUploadPlugin *> plugins = manager->plugins();
        const QStringList loaded = titles(plugins);
        // Two libraries report the test plugin's uid; whichever comes first in the folder
        // listing is kept.
        QCOMPARE(loaded.size(), 2);
        QVERIFY(loaded.contains("Other upload plugin"));
        // With two bools, != means exactly one of them: both titles loaded fails here, and so does
        // neither.
        QVERIFY(loaded.contains("Test upload plugin") != loaded.contains("Same uid copy"));
        QVERIFY(!loaded.contains("Nested plugin"));
        const QString all = log.all();
        // Four ways to be left out are told apart by their messages: a file that is no loadable
        // library, a library without the entry point, an entry point that returns nothing, and a
        // uid already taken.
        QVERIFY2(all.contains("can't load") && all.contains("bogus.so"), qPrintable(all));
        QVERIFY(all.contains("no plugin entry point in") && all.contains("noentry"));
        QVERIFY(all.contains("made no plugin") && all.contains("nullentry"));
        QVERIFY(all.contains("is loaded already"));

        // The skipped copy was released and deleted without ever being set up.
        const QString skipped = loaded.contains("Test upload plugin") ? "Same uid copy"
                                                                      : "Test upload plugin";
        // The filter keeps every event that contains the title, so an "init:" entry for the
        // skipped copy would make the lists differ.
        QCOMPARE(pluginEvents().filter(skipped),
                 (QStringList{"release:" + skipped, "delete:" + skipped}));
        for (const QString &title : loaded)
            QCOMPARE(pluginEvents().filter(title), QStringList{"init:" + title});

        // settingsAt() and plugins() share one index, and the connection name is derived from the
        // uid of the plugin at that index.
        for (int i = 0; i < plugins.size(); ++i) {
            QCOMPARE(manager->settingsAt(i)->connectionName(),
                     "file_upload_" + plugins.at(i)->uid().toString(QUuid::WithoutBraces));
        }
    }

    // Both copies of the test plugin would use the same connection name, so dropping the second
    // must not close or remove the connection of the first.
    void pluginOfATakenUidLeavesTheFirstWorking()
    {
        FileUploadPluginsManager *manager = FileUploadPluginsManager::instance();
        const QList<IFileUploadPlugin *> plugins = manager->plugins();
        int index = -1;
        for (int i = 0; i < plugins.size(); ++i) {
            if (plugins.at(i)->uid() == testPluginUid)
                index = i;
        }
        QVERIFY(index >= 0);
        // The false keeps database() from opening the connection itself; otherwise isOpen() would
        // tell nothing about the state the manager left it in.
        QVERIFY(QSqlDatabase::database(manager->settingsAt(index)->connectionName(), false)
                    .isOpen());
        manager->settingsAt(index)->setValue("base", "test-upload://files/");
        QString url;
        QVERIFY(plugins.at(index)->upload("/tmp/some/report.pdf", url));
        QCOMPARE(url, QString("test-upload://files/report.pdf"));
    }

    void destructionReleasesEveryPluginInOrder()
    {
        QStringList builtInEvents;
        // The maker has to be set before instance() builds the manager. Its plugin then comes
        // after the two from the folder, giving three.
        FileUploadPluginsManager::setBuiltInPluginMaker(
            [&builtInEvents] { return new BuiltInPlugin(&builtInEvents); });
        const QStringList loaded = titles(FileUploadPluginsManager::instance()->plugins());
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded.last(), QString("Built-in plugin"));
        QCOMPARE(builtInEvents, QStringList{"init:built-in"});
        // Drops the init events, so that what is compared below comes from the destruction alone.
        clearPluginEvents();
        FileUploadPluginsManager::resetInstance();
        // Each plugin is deleted right after its own release, in the order of loading; releasing
        // all first and deleting afterwards would fail.
        QCOMPARE(pluginEvents(), (QStringList{"release:" + loaded.at(0), "delete:" + loaded.at(0),
                                              "release:" + loaded.at(1), "delete:" + loaded.at(1)}));
        QCOMPARE(builtInEvents,
                 (QStringList{"init:built-in", "release:built-in", "delete:built-in"}));
        QVERIFY(!QSqlDatabase::contains("file_upload_" + testPluginUid.toString(QUuid::WithoutBraces)));
    }

    void folderWithoutPlugins_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("no folder") << false;
        QTest::newRow("empty folder") << true;
    }
    void folderWithoutPlugins()
    {
        QFETCH(bool, exists);
        const QString folder = m_dir->filePath("plugins/file_upload");
        if (exists)
            QVERIFY(QDir().mkpath(folder));
        // The maker is still null here, as init() left it, so the list is empty. Setting one
        // afterwards matters to the next manager only.
        FileUploadPluginsManager manager(folder);
        QVERIFY(manager.plugins().isEmpty());
        QStringList builtInEvents;
        FileUploadPluginsManager::setBuiltInPluginMaker(
            [&builtInEvents] { return new BuiltInPlugin(&builtInEvents); });
        // Declared after builtInEvents and therefore destroyed before it, so the plugin can still
        // record its release and deletion.
        FileUploadPluginsManager withBuiltIn(folder);
        QCOMPARE(titles(withBuiltIn.plugins()), QStringList{"Built-in plugin"});
    }

    // One store object lives through all the logins below and has to change its database by itself
    // each time the user changes.
    void settingsFollowTheUser()
    {
        FileUploadPluginSqlSettings settings(testPluginUid);
        QCOMPARE(settings.databaseName(), QString(":memory:"));
        settings.setValue("before login", "gone");
        QCOMPARE(settings.value("before login"), QVariant("gone"));

        QVERIFY(login("ann"));
        const QString annDir = auth().userDir();
        QCOMPARE(settings.databaseName(), QDir(annDir).absoluteFilePath(
                                              "plugins/file_upload/"
                                              + testPluginUid.toString(QUuid::WithoutBraces)
                                              + ".sqlite"));
        // What was written without a user is dropped at login and not carried into ann's file.
        QVERIFY(!settings.value("before login").isValid());
        QVERIFY(settings.keys().isEmpty());
        settings.setValue("server", "ann's server");

        QVERIFY(login("bob"));
        QVERIFY(!settings.value("server").isValid());
        settings.setValue("server", "bob's server");

        auth().logout();
        QCOMPARE(settings.databaseName(), QString(":memory:"));
        QVERIFY(!settings.value("server").isValid());

        QVERIFY(login("ann"));
        // The value was last written two user changes ago, so it can only come from ann's file.
        QCOMPARE(settings.value("server"), QVariant("ann's server"));
        QVERIFY(QFile::exists(userFile(annDir)));

        // A store made while someone is logged in binds to that user at once.
        FileUploadPluginSqlSettings later(QUuid("{11111111-2222-3333-4444-555555555555}"));
        QVERIFY(later.databaseName().startsWith(QDir(annDir).absolutePath()));
    }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QVariant(QString("ftp://host/ä – 李"));
        // An empty text has to come back as a valid value, distinct from a key that was never set.
        QTest::newRow("empty text") << QVariant(QString(""));
        QTest::newRow("integer") << QVariant(qlonglong(-1234567890123LL));
        QTest::newRow("real") << QVariant(2.5);
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end. The 16 bytes are three escaped ones, twelve characters of text and the
        // literal's closing zero.
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff zero inside", 16));
    }
    void valuesRoundTrip()
    {
        QFETCH(QVariant, value);
        QVERIFY(login("ann"));
        {
            // The inner scope destroys the first store, so the second one has to read the value
            // from the user's file.
            FileUploadPluginSqlSettings settings(testPluginUid);
            settings.setValue("key", value);
        }
        FileUploadPluginSqlSettings settings(testPluginUid);
        const QVariant back = settings.value("key");
        QVERIFY(back.isValid());
        if (value.type() == QVariant::ByteArray)
            QCOMPARE(back.toByteArray(), value.toByteArray());
        else if (value.type() == QVariant::String)
            QCOMPARE(back.toString(), value.toString());
        else
            QCOMPARE(back.toDouble(), value.toDouble());
    }

    void setReplacesAndRemoveForgets()
    {
        QVERIFY(login("ann"));
        FileUploadPluginSqlSettings settings(testPluginUid);
        QVERIFY(!settings.value("never set").isValid());
        settings.setValue("a", 1);
        settings.setValue("a", 2);
        settings.setValue("b", "x");
        QCOMPARE(settings.keys().size(), 2);
        QCOMPARE(settings.value("a").toInt(), 2);
        settings.remove("a");
        QCOMPARE(settings.keys(), QStringList{"b"});
        // Quote, semicolons and dashes have to be taken as plain characters of the key; the value
        // must be found again under the very same text.
        settings.setValue("it's; drop table tblSett;--", "quoted");
        QCOMPARE(settings.value("it's; drop table tblSett;--"), QVariant("quoted"));
    }

    void unusableUserFileFallsBackToMemory_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("damaged database") << "damaged";
        QTest::newRow("unwritable user folder") << "unwritable";
    }
    void unusableUserFileFallsBackToMemory()
    {
        QFETCH(QString, damage);
        QVERIFY(login("ann"));
        // The folder is learned while ann is logged in; she is logged out again so that the damage
        // is done before any store opens her file.
        const QString annDir = auth().userDir();
        auth().logout();
        std::unique_ptr<ReadOnlyPath> lock;
        QByteArray garbage;
        if (damage == "damaged") {
            QVERIFY(QDir().mkpath(annDir + "plugins/file_upload"));
            // 49 characters repeated 200 times make 9800 bytes, all of them text and no database
            // header.
            garbage = QByteArray("This is no database, but it might be the user's. ").repeated(200);
            QFile file(userFile(annDir));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        } else {
            QVERIFY(QDir().mkpath(annDir));
            lock = std::make_unique<ReadOnlyPath>(annDir);
            // Without a working lock the store could create its file, and the fallback would not
            // be tested.
            if (!lock->isActive())
                QSKIP("can't make the folder unwritable here");
        }
        // Made while nobody is logged in, so it starts in memory and meets the unusable file only
        // at the login below, with the log capture already in place.
        FileUploadPluginSqlSettings settings(testPluginUid);
        MessageCapture log;
        QVERIFY(login("ann"));
        QVERIFY2(log.all().contains("kept in memory"), qPrintable(log.all()));
        QCOMPARE(settings.databaseName(), QString(":memory:"));
        settings.setValue("k", "v");
        QCOMPARE(settings.value("k"), QVariant("v"));
        // The folder is made writable again before its content is checked and the temporary folder
        // is removed.
        lock.reset();
        if (damage == "damaged") {
            QFile file(userFile(annDir));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The fallback must leave the unreadable file as it is, byte for byte, since it may
            // still be of use to its owner.
            QCOMPARE(file.readAll(), garbage);
        } else {
            QVERIFY(!QFile::exists(userFile(annDir)));
        }
    }
};

LUMENHALL_TEST_MAIN(TestFileUploadPlugins)
#include "tst_fileuploadplugins.moc"
