// The application record, the start-up routine inside one process (settings, style sheet and
// the locale of every module translator) and the shell's resources; the run routine
// is tested with the main window.

#include "applicationcontext.h"
#include "dataprotection.h"
#include "diskstoragemanager.h"
#include "documentmoduleformats.h"
#include "iotexportsettings.h"
#include "iphotoalbumviewer.h"
#include "mainmoduleresources.h"
#include "mapsserversettings.h"
#include "moduletranslator.h"
#include "moduletranslators.h"
#include "singleinstance.h"
#include "testhome.h"
#include "zadeeditorsettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Most tests here follow one pattern: makeContext() gives a fresh settings folder, the test writes
// settings.ini into it if needed, startUp() runs, and the process-wide objects it fed are read
// back. Those objects outlive a test, so init() and cleanup() put back what start-up changes for
// everyone, and tests touching further modules reset these themselves.
class TestApplicationContext : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for data-driven ones
    // around each row, so a second row again starts from the reset state.
    void init();
    void cleanup();

    // Qt Test pairs a slot with its _data slot by name: the _data slot fills the table first, then
    // the test runs once per row. Renaming one of the two means renaming the other.
    void settingsDirIsAbsoluteWithOneSlash_data();
    void settingsDirIsAbsoluteWithOneSlash();
    void entryPointValues();
    void aboutTextNamesVersionsAndProjects();

    void startUpGivesEveryTranslatorTheStoredLocale_data();
    void startUpGivesEveryTranslatorTheStoredLocale();
    void startUpAppliesTheStyleSheet();
    void startUpHandsTheEntropyToTheDataProtection();
    void startUpHandsTheMapSourcesToTheMapsModule();
    void startUpHandsTheExportTargetsToTheIotModule();
    void laterLocaleChangeReachesEveryTranslator();
    void translatorsAreWiredInStartUpOrder();

    void shellResourcesLoad_data();
    void shellResourcesLoad();
    void moduleTranslationFilesAreInTheirPrefix_data();
    void moduleTranslationFilesAreInTheirPrefix();


private:
    // A context over a fresh settings folder, with the guard kept inside the test folder.
    ApplicationContext makeContext(const QString &name);
    // settingsDir must end with a slash, because the file name is appended directly;
    // setSettingsDir() leaves it that way.
    void writeStoredLocale(const QString &settingsDir, const QLocale &locale);

    // Shared by the whole test object and removed with it. Tests stay apart by the subfolder name
    // they pass to makeContext(), so a new test needs a name of its own, or it would read settings
    // another one left.
    QTemporaryDir m_dir;
    // Both values are taken in init() and handed back in cleanup(), since start-up replaces them
    // for the whole process.
    QtMessageHandler m_testHandler = nullptr;
    QString m_appName;
};

void TestApplicationContext::init()
{
    // start-up installs the program's message handler; the test's own is put back afterwards.
    m_testHandler = qInstallMessageHandler(nullptr);
    // Qt has no plain getter for the handler: installing nullptr returns the current one but also
    // switches to Qt's default. Putting it back at once keeps the test's own output working until
    // start-up replaces it.
    qInstallMessageHandler(m_testHandler);
    m_appName = QCoreApplication::applicationName();
    // Start-up refuses root unless the web engine's sandbox is turned off on purpose (the
    // process test sees the refusal).
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void TestApplicationContext::cleanup()
{
    // The handler goes back first, so messages from the remaining steps already reach the test's
    // log.
    qInstallMessageHandler(m_testHandler);
    // The guard is stopped before the next makeContext() points it at another lock folder.
    SingleInstance::instance()->stop();
    ZADEEditorSettings::instance()->reset();
    const QList<ModuleTranslator *> translators = moduleTranslators();
    // The translators are shared objects too. Without this, the German or Russian set by one test
    // would still be there in the next.
    for (ModuleTranslator *translator : translators)
        translator->reset();
    // An application-wide sheet would also style widgets made by later tests.
    qApp->setStyleSheet(QString());
    QCoreApplication::setApplicationName(m_appName);
}

ApplicationContext TestApplicationContext::makeContext(const QString &name)
{
    ApplicationContext context;
    context.applicationName = QStringLiteral("LumenhallTest");
    context.setSettingsDir(m_dir.filePath(name + QStringLiteral("/.LumenhallApp")));
    // The lock folder belongs to the one SingleInstance, not to the returned context, so the
    // latest makeContext() call decides it. For the name "maps" the lock lies in maps/run, beside
    // maps/.LumenhallApp.
    SingleInstance::instance()->setLockFolder(m_dir.filePath(name + QStringLiteral("/run")));
    return context;
}

void TestApplicationContext::writeStoredLocale(const QString &settingsDir, const QLocale &locale)
{
    // The QSettings object writes the file when it goes out of scope at the end of this method, so
    // the locale is on disk before the caller runs startUp().
    QSettings file(settingsDir + QStringLiteral("settings.ini"), QSettings::IniFormat);
    file.setValue(QStringLiteral("locale"), locale);
}

void TestApplicationContext::settingsDirIsAbsoluteWithOneSlash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // Relative paths are resolved against the current folder, so the expected text is built from
    // it at run time. "a/../b/./c" becomes the current folder plus "/b/c/": "a/.." cancels out and
    // "." drops away.
    const QString cwd = QDir::currentPath();
    QTest::newRow("relative") << "conf" << cwd + "/conf/";
    QTest::newRow("dot-dot") << "a/../b/./c" << cwd + "/b/c/";
    QTest::newRow("absolute") << "/var/tmp/x" << "/var/tmp/x/";
    QTest::newRow("trailing slash kept single") << "/var/tmp/x/" << "/var/tmp/x/";
    QTest::newRow("doubled slashes") << "/var//tmp///x//" << "/var/tmp/x/";
    // The root is the edge case where path and closing slash are the same character; appending one
    // blindly would give "//".
    QTest::newRow("root") << "/" << "/";
}

void TestApplicationContext::settingsDirIsAbsoluteWithOneSlash()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    ApplicationContext context;
    context.setSettingsDir(path);
    QCOMPARE(context.settingsDir, expected);
}

void TestApplicationContext::entryPointValues()
{
    // Clears a maker that may be registered already, so the check below can pass only if
    // fillApplicationContext() registers one.
    PhotoAlbums::setPhotoAlbumViewerMaker(nullptr);
    ApplicationContext context;
    fillApplicationContext(context);
    // The editors built later offer their album actions.
    QVERIFY(PhotoAlbums::hasPhotoAlbumViewer());
    QCOMPARE(context.applicationName, QStringLiteral("LUMENHALL"));
    QCOMPARE(context.settingsDir, QDir::homePath() + QStringLiteral("/.LumenhallApp/"));
    QVERIFY(context.serverUrl.startsWith(QStringLiteral("https://")));
    QVERIFY(context.serverUrl.endsWith(QLatin1Char('/')));
    QCOMPARE(context.aboutText, applicationAboutText());
}

void TestApplicationContext::aboutTextNamesVersionsAndProjects()
{
    const QString text = applicationAboutText();
    QVERIFY(text.startsWith(QStringLiteral("<pre>Lumenhall application\n")));
    QVERIFY(text.endsWith(QStringLiteral("</pre>")));
    QVERIFY(text.contains(QStringLiteral("\nversion=1.4.20\nbuild=1617171977775116560\n")));
    // QT_VERSION_STR is joined to the neighbouring literals at compile time, so the expected
    // version is the one this test was built with.
    QVERIFY(text.contains(QStringLiteral("<a href=\"about:qt\">" QT_VERSION_STR "</a>")));
    QVERIFY(text.contains(QStringLiteral("Support: <a href=\"mailto:")));
    // The fragments begin at the ">" that closes the opening link tag. They pin the link's text
    // and what follows it, but leave the address free to change. The second argument of QVERIFY2
    // names the fragment that failed.
    for (const char *project : {">Qwt</a> library,<br/>", ">CKEditor</a> library,<br/>",
                                ">OpenStreetMap</a> maps<br/>"})
        QVERIFY2(text.contains(QLatin1String(project)), project);
}

void TestApplicationContext::startUpGivesEveryTranslatorTheStoredLocale_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("expected");
    // With stored false the locale column is not used; the row states that start-up falls back to
    // English when settings.ini holds no locale.
    QTest::newRow("nothing stored") << false << QLocale() << int(QLocale::English);
    QTest::newRow("russian stored") << true << QLocale(QLocale::Russian) << int(QLocale::Russian);
}

void TestApplicationContext::startUpGivesEveryTranslatorTheStoredLocale()
{
    QFETCH(bool, stored);
    QFETCH(QLocale, locale);
    QFETCH(int, expected);
    // The row's tag becomes the folder name, so the Russian settings.ini of one row is not seen by
    // the other.
    ApplicationContext context = makeContext(QString::fromLatin1(QTest::currentDataTag()));
    if (stored) {
        QVERIFY(QDir().mkpath(context.settingsDir));
        writeStoredLocale(context.settingsDir, locale);
    }
    // Every translator starts from something else, so only start-up can have set it.
    const QList<ModuleTranslator *> translators = moduleTranslators();
    for (ModuleTranslator *translator : translators)
        translator->setLocale(QLocale(QLocale::German));
    // Set here so that the check after start-up shows startUp() removing it from the environment;
    // if it were never set, that check would prove nothing.
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "9222");

    // -1 means that start-up succeeded and the program may go on; callers treat other values as
    // the exit code to end with.
    QCOMPARE(context.startUp(), -1);

    for (ModuleTranslator *translator : translators)
        QVERIFY2(translator->locale().language() == expected, translator->metaObject()->className());
    QVERIFY(QFileInfo(context.settingsDir).isDir());
    QCOMPARE(ZADEEditorSettings::instance()->settingsDir(), context.settingsDir);
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("LumenhallTest"));
    QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
    // The browser's disk storages are there for the settings page.
    QCOMPARE(IDiskStorageManager::registered(), DiskStorageManager::instance());
    // The modules' document kinds, IoT dashboards among them, are there for the types tables.
    for (qint64 type : {DocumentModuleFormats::graphicType, DocumentModuleFormats::mathType,
                        DocumentModuleFormats::iotType})
        QVERIFY(DocumentModuleFormats::isRegistered(type));
}

void TestApplicationContext::startUpHandsTheEntropyToTheDataProtection()
{
    // cleanup() does not touch DataProtection, so this test resets it before and after. The key
    // folder is set again after the reset to keep the keys inside the test folder.
    DataProtection::reset();
    DataProtection::setKeyFolder(m_dir.filePath(QStringLiteral("entropy/keys")));
    ApplicationContext context = makeContext(QStringLiteral("entropy"));
    // The temporary QSettings is destroyed at the end of this statement, which writes the file
    // before startUp() reads it.
    QSettings(context.settingsDir + QStringLiteral("settings.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("dataProtectionEntropy"), QStringLiteral("SiteEntropy"));
    // Shows that neither the reset nor makeContext() supplies an entropy, so the one found after
    // startUp() came from start-up.
    QVERIFY(!DataProtection::hasEntropy());
    QCOMPARE(context.startUp(), -1);
    QVERIFY(DataProtection::hasEntropy());
    QByteArray sealed;
    // Sealed with whatever entropy start-up installed. Opening it after setting "SiteEntropy" by
    // hand proves that the stored value was used.
    QVERIFY(DataProtection::protect("x", sealed));
    QByteArray plain;
    DataProtection::setEntropy("SiteEntropy");
    QVERIFY(DataProtection::unprotect(sealed, plain));
    // The counter-check: a settings object that has loaded no file gives a different entropy, and
    // with it the same sealed bytes must not open. Without this step the test would also pass if
    // the entropy were ignored.
    DataProtection::setEntropy(ZADEEditorSettings().dataProtectionEntropy());
    QVERIFY(!DataProtection::unprotect(sealed, plain));
    DataProtection::reset();
}

void TestApplicationContext::startUpHandsTheMapSourcesToTheMapsModule()
{
    OSMaps::MapsServerSettings::reset();
    DataProtection::reset();
    DataProtection::setKeyFolder(m_dir.filePath(QStringLiteral("maps/keys")));
    ApplicationContext context = makeContext(QStringLiteral("maps"));
    QSettings file(context.settingsDir + QStringLiteral("settings.ini"), QSettings::IniFormat);
    file.setValue(QStringLiteral("tileServerUrl"), QStringLiteral("https://tiles.example"));
    file.setValue(QStringLiteral("staticMapUrl"), QStringLiteral("https://static.example"));
    file.setValue(QStringLiteral("staticMapKey"), QStringLiteral("SiteKey"));
    // file stays alive until the end of the test, so its destructor would write too late; sync()
    // puts the values on disk before startUp() reads them.
    file.sync();
    QCOMPARE(context.startUp(), -1);
    const OSMaps::MapsServerSettings maps = OSMaps::MapsServerSettings::current();
    QCOMPARE(maps.tileServerUrl, QStringLiteral("https://tiles.example"));
    QCOMPARE(maps.staticMapUrl, QStringLiteral("https://static.example"));
    QCOMPARE(maps.staticMapKey, QStringLiteral("SiteKey"));
    // The older file's clear key is written back protected.
    QFile written(context.settingsDir + QStringLiteral("settings.ini"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // Two checks are needed: the raw bytes must no longer hold the clear key, and the entry must
    // still exist with the protected prefix, so a key that was simply dropped fails too.
    QVERIFY(!bytes.contains("SiteKey"));
    QVERIFY(QSettings(written.fileName(), QSettings::IniFormat)
                .value(QStringLiteral("staticMapKey"))
                .toString()
                .startsWith(QLatin1String("!crypted!:")));
    // The map sources are process-wide and not covered by cleanup(), so they are put back here.
    OSMaps::MapsServerSettings::reset();
    DataProtection::reset();
}

void TestApplicationContext::startUpHandsTheExportTargetsToTheIotModule()
{
    IotExportSettings::reset();
    // Confirms the starting value, so the 5001 read after start-up can only come from the file.
    QCOMPARE(IotExportSettings::current().agentPort, IotExportSettings::defaultAgentPort);
    ApplicationContext again = makeContext(QStringLiteral("iot"));
    QSettings file(again.settingsDir + QStringLiteral("settings.ini"), QSettings::IniFormat);
    file.setValue(QStringLiteral("iotAgentPort"), 5001);
    file.setValue(QStringLiteral("iotChannelHost"), QStringLiteral("127.0.0.1:8443"));
    file.setValue(QStringLiteral("iotServiceCookieDomain"), QStringLiteral("service.example"));
    file.sync();
    QCOMPARE(again.startUp(), -1);
    const IotExportSettings iot = IotExportSettings::current();
    // The setting is stored as an int, while the comparison is made as quint16; the cast gives
    // QCOMPARE the same type on both sides.
    QCOMPARE(iot.agentPort, quint16(5001));
    QCOMPARE(iot.channelHost, QStringLiteral("127.0.0.1:8443"));
    QCOMPARE(iot.serviceCookieDomain, QStringLiteral("service.example"));
    IotExportSettings::reset();
}

void TestApplicationContext::startUpAppliesTheStyleSheet()
{
    ApplicationContext context = makeContext(QStringLiteral("style"));
    QCOMPARE(context.startUp(), -1);
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("styleExLabel")));

    // The sheet's selectors match the dynamic properties the widgets set.
    QLabel plain;
    QLabel styled;
    // The property must be set before the label is polished. Qt matches style sheet selectors at
    // that point and does not look again by itself when a dynamic property changes later. The
    // plain label shows that the bold font comes from the property and not from a rule for all
    // labels.
    styled.setProperty("styleExLabel", true);
    plain.ensurePolished();
    styled.ensurePolished();
    QVERIFY(!plain.font().bold());
    QVERIFY(styled.font().bold());
}

void TestApplicationContext::laterLocaleChangeReachesEveryTranslator()
{
    ApplicationContext context = makeContext(QStringLiteral("change"));
    QCOMPARE(context.startUp(), -1);
    // Changed only after startUp() has returned, so this tests the lasting link from the settings
    // to the translators and not the first hand-over.
    ZADEEditorSettings::instance()->setLocale(QLocale(QLocale::Russian));
    const QList<ModuleTranslator *> translators = moduleTranslators();
    for (ModuleTranslator *translator : translators) {
        QVERIFY2(translator->locale().language() == QLocale::Russian,
                 translator->metaObject()->className());
    }
}

void TestApplicationContext::translatorsAreWiredInStartUpOrder()
{
    // The order is also relied on by moduleTranslationFilesAreInTheirPrefix_data(), whose file
    // table is matched by position. Adding or moving a translator means changing both lists in the
    // same way.
    const QStringList expected = {
        "ZADEEditorTranslator", "StoriesTranslator", "OSMaps::OSMapsTranslator",
        "QBrows::QBrowsTranslator", "EditorTranslator", "ImageEditorTranslator",
        "ZADEAuthTranslator", "CommonsTranslator", "TracksTranslator", "GeoNotesTranslator", "ZADEStoragesTranslator",
        "InetBookmarksTranslator", "GraphicsTranslator", "CalendarTranslator", "NotesTranslator",
        "PhotoAlbums::PhotoAlbumsTranslator",
    };
    QStringList names;
    const QList<ModuleTranslator *> translators = moduleTranslators();
    for (ModuleTranslator *translator : translators)
        names << QString::fromLatin1(translator->metaObject()->className());
    QCOMPARE(names, expected);
}

void TestApplicationContext::shellResourcesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("animated");
    QTest::newRow("splash") << ":/velmeditor/style/wait.png" << QSize(480, 300) << false;
    QTest::newRow("tear-down splash") << ":/velmeditor/wait.png" << QSize(480, 300) << false;
    QTest::newRow("loading animation") << ":/velmeditor/loading.gif" << QSize(128, 128) << true;
    QTest::newRow("window icon") << ":/velmeditor/style/main_icon.ico" << QSize(32, 32) << false;
}

void TestApplicationContext::shellResourcesLoad()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(bool, animated);
    // Must come before the reader first opens the path, which happens in canRead().
    registerMainModuleResources();
    QImageReader reader(path);
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(reader.size(), size);
    // Counts decoded frames instead of trusting the format's own claim. A still format leaves the
    // loop after one frame, so frames > 1 is false; the GIF is read until nothing is left and must
    // yield at least two.
    int frames = 0;
    while (reader.canRead()) {
        QVERIFY2(!reader.read().isNull(), qPrintable(reader.errorString()));
        ++frames;
        if (!reader.supportsAnimation())
            break;
    }
    QCOMPARE(frames > 1, animated);
}

void TestApplicationContext::moduleTranslationFilesAreInTheirPrefix_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("englishFile");
    QTest::addColumn<bool>("shipped");
    // Entry i belongs to moduleTranslators().at(i), and the prefix need not resemble the class
    // name: index 12, ":/math/", is the GraphicsTranslator. The flag tells whether the English
    // file must exist in the resources, which is separate from the path the translator reports.
    const QList<QPair<QString, bool>> files = {
        {":/velmeditor/langs/eng.qm", true}, {":/stories/langs/eng.qm", true},
        {":/osm/langs/eng.qm", true},        {":/qbrows/langs/eng.qm", true},
        {":/editor/lang/eng.qm", true},      {":/imageeditor/langs/eng.qm", true},
        {":/velmauth/langs/eng.qm", true},  {":/commons/langs/eng.qm", true},    {"", false},
        {"", false},                         {":/ZADEStorages/langs/eng.qm", false},
        {":/inetbookm/langs/eng.qm", true},  {":/math/langs/eng.qm", true},
        {":/calendar/langs/eng.qm", true},  {":/notes/langs/eng.qm", true},
        {":/photoalbums/langs/eng.qm", true},
    };
    for (int i = 0; i < files.size(); ++i) {
        // Rows are named after the translator's class, so a failure names the module and not just
        // an index.
        QTest::newRow(moduleTranslators().at(i)->metaObject()->className())
                << i << files.at(i).first << files.at(i).second;
    }
}

void TestApplicationContext::moduleTranslationFilesAreInTheirPrefix()
{
    QFETCH(int, index);
    QFETCH(QString, englishFile);
    QFETCH(bool, shipped);
    ModuleTranslator *translator = moduleTranslators().at(index);
    QCOMPARE(translator->englishFile(), englishFile);
    QString russianFile = englishFile;
    // The Russian path is expected to differ in the file name only: ":/osm/langs/eng.qm" gives
    // ":/osm/langs/rus.qm".
    russianFile.replace(QStringLiteral("eng.qm"), QStringLiteral("rus.qm"));
    QCOMPARE(translator->russianFile(), russianFile);

    // The first lookup registers the module's resources; with nothing translated yet every
    // text comes back as written.
    translator->setLocale(QLocale(QLocale::Russian));
    QCOMPARE(translator->translate("MainWindow", "Sure?"), QStringLiteral("Sure?"));
    // An exact comparison, so a file that turns up where the table says false fails as well as a
    // missing one.
    QCOMPARE(QFile::exists(englishFile), shipped);
    // The notes module ships only the English file that mends its misspelt texts.
    QCOMPARE(QFile::exists(russianFile), shipped && !englishFile.startsWith(":/notes/"));
}

LUMENHALL_TEST_MAIN(TestApplicationContext)
#include "tst_applicationcontext.moc"
