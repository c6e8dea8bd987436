// The application settings: defaults, writes only on change, keys of others kept, the folder
// normalised, and the signals and language-change events that follow a change.

#include "dataprotection.h"
#include "testhome.h"
#include "zadeeditorsettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// A top-level widget that counts the language changes it receives.
class LanguageWatcher : public QWidget
{
public:
    int changes = 0;

protected:
    // Counts the event and then passes it on, so QWidget still does its own handling of the
    // change.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

} // namespace

// Each test loads a settings object from its own temporary folder and then looks at the file
// itself, either through a separate QSettings or by whether it exists, so what is on disk is
// checked apart from what the object holds in memory.
class TestZADEEditorSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void missingFileGivesDefaults();
    void firstChangeWritesTheDefaults();
    void unchangedValueWritesNothing_data();
    void unchangedValueWritesNothing();
    void fontSizeSignalsEvenWhenUnchanged();
    void viewModeByName_data();
    void viewModeByName();
    void viewModeOutsideTheTableIsIgnored();
    void unknownKeysSurviveSave();
    void localeChangeSignalsAndRetranslatesOnce();
    void storedValuesSurviveReload();
    void relativeFolderIsNormalised();
    void neverLoadedSettingsWriteNothing();
    void processWideSettingsCanBeReset();
    void entropyIsASettingWithABuiltInDefault();
    void mapSourcesAreSettings();
    void staticMapKeyIsNeverInTheClear_data();
    void staticMapKeyIsNeverInTheClear();
    void iotServerPorts_data();
    void iotServerPorts();
    void iotExportTargetsAreSettings();

private:
    // Ends with a slash, so file names can be appended directly; relativeFolderIsNormalised() also
    // compares it with settingsDir(), which ends with one too.
    QString folder() const { return m_dir->path() + QLatin1Char('/'); }
    QString file() const { return folder() + QStringLiteral("settings.ini"); }
    void writeFile(const QList<QPair<QString, QVariant>> &values);
    QByteArray fileBytes() const;
    // The data-protection layer with its key in the test folder; reset by the test's end.
    std::shared_ptr<void> useDataProtection();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestZADEEditorSettings::init()
{
    // Replacing the pointer deletes the previous test's folder, so there is no separate cleanup
    // step. If the new folder is not valid, the check below fails and QtTest skips the test
    // function.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestZADEEditorSettings::writeFile(const QList<QPair<QString, QVariant>> &values)
{
    // QSettings merges with what the file already holds, so keys from earlier calls stay;
    // unknownKeysSurviveSave() depends on that. The destructor flushes, so the file is complete
    // when this function returns.
    QSettings settings(file(), QSettings::IniFormat);
    for (const auto &entry : values)
        settings.setValue(entry.first, entry.second);
}

void TestZADEEditorSettings::missingFileGivesDefaults()
{
    ZADEEditorSettings settings;
    settings.load(folder());
    QCOMPARE(settings.locale().language(), QLocale::English);
    QCOMPARE(settings.showHelp(), false);
    QCOMPARE(settings.octaveServerHost(), QHostAddress(QStringLiteral("127.0.0.1")));
    QCOMPARE(settings.octaveServerPort(), 12521u);
    QCOMPARE(settings.objectsListViewMode(), Objects2PanelView);
    // -1 is what is returned while no size is set. It is not a default that gets stored:
    // firstChangeWritesTheDefaults() finds no editorFontSize key.
    QCOMPARE(settings.editorFontSize(), -1);
    QCOMPARE(settings.activeWebSearchEngines(), QStringList());
    // A key that is not there gives an invalid QVariant, which callers can tell apart from an
    // empty stored value.
    QVERIFY(!settings.value(QStringLiteral("objectsList_searchHistory")).isValid());
    // Reading writes nothing.
    QVERIFY(!QFile::exists(file()));
}

void TestZADEEditorSettings::firstChangeWritesTheDefaults()
{
    {
        ZADEEditorSettings settings;
        settings.load(folder());
        settings.setShowHelp(true);
        // Checked while the object is still alive, so the setter itself must have written the
        // file, not the destructor.
        QVERIFY(QFile::exists(file()));
    }
    QSettings written(file(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("showHelp")).toString(), QStringLiteral("true"));
    QCOMPARE(written.value(QStringLiteral("octaveServerHost")).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(written.value(QStringLiteral("octaveServerPort")).toInt(), 12521);
    // The view mode is stored by name, not by its enum number; viewModeByName() covers the way
    // back.
    QCOMPARE(written.value(QStringLiteral("objectsListViewMode")).toString(), QStringLiteral("2panel"));
    QCOMPARE(written.value(QStringLiteral("locale")).toLocale().language(), QLocale::English);
    QVERIFY(!written.contains(QStringLiteral("editorFontSize")));
}

void TestZADEEditorSettings::unchangedValueWritesNothing_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("fromFile");   // the value was read from an existing file
    QTest::newRow("locale") << "locale" << QVariant(QLocale(QLocale::English)) << false;
    QTest::newRow("help") << "showHelp" << QVariant(false) << false;
    QTest::newRow("octave host") << "host" << QVariant(QStringLiteral("127.0.0.1")) << false;
    QTest::newRow("octave port") << "port" << QVariant(12521) << false;
    // An INI file returns the port as the text "12521". The comparison must be made on the
    // converted number, or setting the same port again would look like a change.
    QTest::newRow("port read as text") << "port" << QVariant(12521) << true;
    QTest::newRow("view mode") << "viewMode" << QVariant(int(Objects2PanelView)) << false;
    // This name matches no branch in the test, so it goes to the generic setValue() as the key
    // itself. The value equals the one read from the file.
    QTest::newRow("generic value read as text") << "objectsList_webSearchEngine"
                                                << QVariant(QStringLiteral("wiki")) << true;
}

void TestZADEEditorSettings::unchangedValueWritesNothing()
{
    QFETCH(QString, setter);
    QFETCH(QVariant, value);
    QFETCH(bool, fromFile);
    if (fromFile) {
        writeFile({{QStringLiteral("octaveServerPort"), 12521},
                   {QStringLiteral("objectsList_webSearchEngine"), QStringLiteral("wiki")}});
    }
    ZADEEditorSettings settings;
    settings.load(folder());
    // With the file gone after loading, its reappearance would prove a write. In rows without a
    // file the call simply fails, and its result is ignored.
    QFile::remove(file());
    // The spies are attached after load(), so only signals caused by the setter are counted.
    QSignalSpy locale(&settings, &ZADEEditorSettings::setLocaleSignal);
    QSignalSpy octave(&settings, &ZADEEditorSettings::octaveServerChanged);
    QSignalSpy viewMode(&settings, &ZADEEditorSettings::objectsListViewModeChanged);

    if (setter == QLatin1String("locale"))
        settings.setLocale(value.toLocale());
    else if (setter == QLatin1String("showHelp"))
        settings.setShowHelp(value.toBool());
    else if (setter == QLatin1String("host"))
        settings.setOctaveServerHost(QHostAddress(value.toString()));
    else if (setter == QLatin1String("port"))
        settings.setOctaveServerPort(quint16(value.toInt()));
    else if (setter == QLatin1String("viewMode"))
        settings.setObjectsListViewMode(ObjectsViewMode(value.toInt()));
    else
        settings.setValue(setter, value);

    QVERIFY(!QFile::exists(file()));
    QCOMPARE(locale.count() + octave.count() + viewMode.count(), 0);
}

void TestZADEEditorSettings::fontSizeSignalsEvenWhenUnchanged()
{
    ZADEEditorSettings settings;
    settings.load(folder());
    QSignalSpy changed(&settings, &ZADEEditorSettings::editorFontSizeChanged);
    // The first call changes the size from -1 to 14, so it both writes and signals. The file is
    // then removed to make a second write visible.
    settings.setEditorFontSize(14);
    QCOMPARE(changed.count(), 1);
    QVERIFY(QFile::remove(file()));
    settings.setEditorFontSize(14);
    // Setting 14 again signals once more but writes nothing. Listeners may therefore be notified
    // without a change, unlike with the locale, the Octave server and the view mode.
    QCOMPARE(changed.count(), 2);
    QVERIFY(!QFile::exists(file()));
    QCOMPARE(settings.editorFontSize(), 14);
}

void TestZADEEditorSettings::viewModeByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::newRow("simple list") << "simple list" << 3;
    // Names are matched with their exact letter case: "Simple List" is not "simple list" (3) and
    // falls back to 2, just as an empty or unknown name does.
    QTest::newRow("other letter case") << "Simple List" << 2;
    QTest::newRow("tree") << "tree" << 1;
    QTest::newRow("simple 2panel") << "simple 2panel" << 5;
    QTest::newRow("empty") << "" << 2;
    QTest::newRow("unknown") << "mosaic" << 2;
}

void TestZADEEditorSettings::viewModeByName()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    writeFile({{QStringLiteral("objectsListViewMode"), name}});
    ZADEEditorSettings settings;
    settings.load(folder());
    QCOMPARE(int(settings.objectsListViewMode()), mode);
}

void TestZADEEditorSettings::viewModeOutsideTheTableIsIgnored()
{
    ZADEEditorSettings settings;
    settings.load(folder());
    QSignalSpy changed(&settings, &ZADEEditorSettings::objectsListViewModeChanged);
    // The cast makes an enum value that has no name in the table. It must be dropped before
    // anything is signalled or written, since there would be no name to store for it.
    settings.setObjectsListViewMode(ObjectsViewMode(7));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!QFile::exists(file()));

    // A valid mode afterwards signals once and is stored under its name, so the rejected value
    // left nothing behind that blocks later changes.
    settings.setObjectsListViewMode(ObjectsSimpleTreeView);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(QSettings(file(), QSettings::IniFormat).value(QStringLiteral("objectsListViewMode")).toString(),
             QStringLiteral("simple tree"));
}

void TestZADEEditorSettings::unknownKeysSurviveSave()
{
    // The second key has a group, which the INI format stores in a section of its own; sections
    // must survive a save as well as plain keys.
    writeFile({{QStringLiteral("foreignKey"), QStringLiteral("kept")},
               {QStringLiteral("plugins/ftp"), 3}});
    ZADEEditorSettings settings;
    settings.load(folder());
    QCOMPARE(settings.value(QStringLiteral("foreignKey")).toString(), QStringLiteral("kept"));
    // Someone else adds a key after we read the file.
    writeFile({{QStringLiteral("addedLater"), QStringLiteral("also kept")}});

    // The object read the file before "addedLater" was there. Saving must therefore merge into the
    // file as it is now; rewriting it from the keys known at load time would lose that key.
    settings.setShowHelp(true);
    settings.save();

    QSettings written(file(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("foreignKey")).toString(), QStringLiteral("kept"));
    QCOMPARE(written.value(QStringLiteral("plugins/ftp")).toInt(), 3);
    QCOMPARE(written.value(QStringLiteral("addedLater")).toString(), QStringLiteral("also kept"));
    QCOMPARE(written.value(QStringLiteral("showHelp")).toBool(), true);
}

void TestZADEEditorSettings::localeChangeSignalsAndRetranslatesOnce()
{
    ZADEEditorSettings settings;
    settings.load(folder());
    LanguageWatcher shown;
    shown.show();
    // Never shown, yet it must be told about the change too, otherwise a window opened later would
    // still have its old texts.
    LanguageWatcher hidden;
    QSignalSpy changed(&settings, &ZADEEditorSettings::setLocaleSignal);

    settings.setLocale(QLocale(QLocale::Russian));
    // The same locale a second time must neither signal nor retranslate, which is why all the
    // counts below stay at 1.
    settings.setLocale(QLocale(QLocale::Russian));
    // Language-change events may be queued rather than delivered at once. The second round handles
    // events posted during the first, so a duplicate would also be counted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toLocale().language(), QLocale::Russian);
    QCOMPARE(shown.changes, 1);
    QCOMPARE(hidden.changes, 1);
    QCOMPARE(settings.locale().language(), QLocale::Russian);
}

void TestZADEEditorSettings::storedValuesSurviveReload()
{
    {
        ZADEEditorSettings settings;
        settings.load(folder());
        settings.setLocale(QLocale(QLocale::Russian));
        settings.setOctaveServerHost(QHostAddress(QStringLiteral("10.1.2.3")));
        settings.setOctaveServerPort(4000);
        settings.setActiveWebSearchEngines({QStringLiteral("a"), QStringLiteral("b")});
        settings.setValue(QStringLiteral("objectsList_searchHistory"),
                          QStringList{QStringLiteral("x"), QStringLiteral("y")});
    }
    // A new object loads the folder after the first one is destroyed, so the values can come only
    // from the file. The lists must come back as lists with their order kept.
    ZADEEditorSettings settings;
    settings.load(folder());
    QCOMPARE(settings.locale().language(), QLocale::Russian);
    QCOMPARE(settings.octaveServerHost(), QHostAddress(QStringLiteral("10.1.2.3")));
    QCOMPARE(settings.octaveServerPort(), 4000u);
    QCOMPARE(settings.activeWebSearchEngines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(settings.value(QStringLiteral("objectsList_searchHistory")).toStringList(),
             (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

void TestZADEEditorSettings::relativeFolderIsNormalised()
{
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    ZADEEditorSettings settings;
    // The path is relative and contains "..", and the folder "one" does not exist. load() has to
    // turn it into a clean absolute path while the current folder is still the test's.
    settings.load(QStringLiteral("one/../conf"));
    // Going back to the old folder before the checks shows that the path was fixed at load time: a
    // path kept relative would now lead somewhere else.
    QVERIFY(QDir::setCurrent(previous));

    QCOMPARE(settings.settingsDir(), folder() + QStringLiteral("conf/"));
    QVERIFY(QDir().mkpath(settings.settingsDir()));
    settings.setShowHelp(true);
    QVERIFY(QFile::exists(folder() + QStringLiteral("conf/settings.ini")));
}

void TestZADEEditorSettings::neverLoadedSettingsWriteNothing()
{
    const QString previous = QDir::currentPath();
    // Without load() there is no settings folder, so a stray write would probably use a relative
    // path. Making the test folder current would bring such a file into view.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    {
        // The inner block ends the object's life before the folder is listed, so a write from the
        // destructor would be noticed as well. The setter still works in memory.
        ZADEEditorSettings settings;
        settings.setShowHelp(true);
        QCOMPARE(settings.showHelp(), true);
    }
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestZADEEditorSettings::processWideSettingsCanBeReset()
{
    // This object is shared by the whole process and outlives the test, while the folder it is
    // loaded from does not. reset() has to detach it, leaving no folder, default values and no
    // stored keys for whoever uses it next.
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    settings->load(folder());
    settings->setShowHelp(true);
    settings->reset();
    QCOMPARE(settings->settingsDir(), QString());
    QCOMPARE(settings->showHelp(), false);
    QVERIFY(!settings->value(QStringLiteral("octaveServerPort")).isValid());
}

LUMENHALL_TEST_MAIN(TestZADEEditorSettings)
void TestZADEEditorSettings::entropyIsASettingWithABuiltInDefault()
{
    QByteArray builtIn;
    {
        ZADEEditorSettings settings;
        settings.load(folder());
        builtIn = settings.dataProtectionEntropy();
        QCOMPARE(builtIn.size(), 27);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{27}$"))
                    .match(QString::fromLatin1(builtIn))
                    .hasMatch());
        // A change writes the defaults to the file, so the missing entropy key below means that
        // this default is deliberately left out, not that nothing was saved.
        settings.setShowHelp(true);
    }
    // The default is written nowhere.
    QVERIFY(!QSettings(file(), QSettings::IniFormat).contains(QStringLiteral("dataProtectionEntropy")));
    QVERIFY(!QFile(file()).open(QIODevice::ReadOnly) || !QFile(file()).readAll().contains(builtIn));

    // A stored value replaces the built-in one as it is. It has 11 characters, so the 27 of the
    // default are not a required length.
    writeFile({{QStringLiteral("dataProtectionEntropy"), QStringLiteral("OwnValue123")}});
    ZADEEditorSettings settings;
    settings.load(folder());
    QCOMPARE(settings.dataProtectionEntropy(), QByteArray("OwnValue123"));
}

QByteArray TestZADEEditorSettings::fileBytes() const
{
    QFile f(file());
    // Returns an empty array when the file cannot be opened, so a check that some text is absent
    // also needs proof that the file was written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::shared_ptr<void> TestZADEEditorSettings::useDataProtection()
{
    // The data-protection state is static and shared by the whole process, so it is reset before
    // the key folder and entropy are set, and no earlier state is carried in.
    DataProtection::reset();
    DataProtection::setKeyFolder(m_dir->filePath(QStringLiteral("keys")));
    DataProtection::setEntropy("TestEntropy4Settings0123456");
    // The pointer is null, but a shared_ptr built with a deleter runs it all the same, which makes
    // this a scope guard. The caller must keep the result in a local variable: dropping it would
    // reset the protection at once.
    return std::shared_ptr<void>(nullptr, [](void *) { DataProtection::reset(); });
}

void TestZADEEditorSettings::mapSourcesAreSettings()
{
    // Declared before the settings objects and so destroyed after them: the protection stays set
    // up for as long as they live.
    const std::shared_ptr<void> protection = useDataProtection();
    {
        ZADEEditorSettings settings;
        settings.load(folder());
        // Only the form of the default tile server is checked, https and a host, so the default
        // address can change without breaking the test. The static map has no default URL or key.
        QVERIFY(settings.tileServerUrl().startsWith(QLatin1String("https://")));
        QVERIFY(!QUrl(settings.tileServerUrl()).host().isEmpty());
        QVERIFY(settings.staticMapUrl().isEmpty());
        QVERIFY(settings.staticMapKey().isEmpty());
        settings.setTileServerUrl(QStringLiteral("https://tiles.example:8443"));
        settings.setStaticMapUrl(QStringLiteral("https://static.example"));
        settings.setStaticMapKey(QStringLiteral("0123456789abcdef0123456789abcdef"));
    }
    ZADEEditorSettings settings;
    settings.load(folder());
    QCOMPARE(settings.tileServerUrl(), QStringLiteral("https://tiles.example:8443"));
    QCOMPARE(settings.staticMapUrl(), QStringLiteral("https://static.example"));
    QCOMPARE(settings.staticMapKey(), QStringLiteral("0123456789abcdef0123456789abcdef"));
}

void TestZADEEditorSettings::staticMapKeyIsNeverInTheClear_data()
{
    QTest::addColumn<bool>("clearInTheFile");
    QTest::newRow("set through the settings") << false;
    QTest::newRow("left in the clear by an older file") << true;
}

// The key is a secret like the passwords: the file holds only its protected form, and a clear
// key of an older file still works and is written back protected.
void TestZADEEditorSettings::staticMapKeyIsNeverInTheClear()
{
    QFETCH(bool, clearInTheFile);
    const std::shared_ptr<void> protection = useDataProtection();
    const QString key = QStringLiteral("Zq7ClearKey0123456789abcdefghijk");
    if (clearInTheFile) {
        writeFile({{QStringLiteral("staticMapKey"), key}});
        ZADEEditorSettings settings;
        settings.load(folder());
        // The clear key is usable right after loading, before anything is rewritten.
        // protectClearSecrets() then replaces it in the file and reports success.
        QCOMPARE(settings.staticMapKey(), key);
        QVERIFY(settings.protectClearSecrets());
    } else {
        ZADEEditorSettings settings;
        settings.load(folder());
        settings.setStaticMapKey(key);
    }
    // Searches the raw bytes, so a copy under another key would be found too. The key consists of
    // letters and digits, which the INI format does not escape, so escaping cannot hide it. The
    // prefix check below also rules out that the file was just empty or missing.
    QVERIFY(!fileBytes().contains(key.toLatin1()));
    const QString stored =
        QSettings(file(), QSettings::IniFormat).value(QStringLiteral("staticMapKey")).toString();
    QVERIFY2(stored.startsWith(QLatin1String("!crypted!:")), qPrintable(stored));

    ZADEEditorSettings again;
    again.load(folder());
    QCOMPARE(again.staticMapKey(), key);
    // Nothing is left to protect, and the stored form is kept as it is.
    QVERIFY(again.protectClearSecrets());
    QCOMPARE(QSettings(file(), QSettings::IniFormat).value(QStringLiteral("staticMapKey")).toString(),
             stored);
    // Cleared, the key is gone from the file.
    again.setStaticMapKey(QString());
    ZADEEditorSettings cleared;
    cleared.load(folder());
    QVERIFY(cleared.staticMapKey().isEmpty());
}

void TestZADEEditorSettings::iotServerPorts_data()
{
    QTest::addColumn<QVariant>("discovery");
    QTest::addColumn<QVariant>("server");
    QTest::addColumn<int>("discoveryPort");
    QTest::addColumn<int>("serverPort");
    // An invalid QVariant means that the key is left out of the file, which gives the default
    // ports.
    QTest::newRow("absent") << QVariant() << QVariant() << 4081 << 4083;
    QTest::newRow("set") << QVariant(14081) << QVariant(14083) << 14081 << 14083;
    // 0 is refused as a port, and 70000 is above 65535. Cut to 16 bits it would become 4464, so
    // the range has to be checked before the value is narrowed.
    QTest::newRow("zero and too big") << QVariant(0) << QVariant(70000) << 4081 << 4083;
    // Text that is no number and a negative number are treated like a missing key and give the
    // default port.
    QTest::newRow("text and negative") << QVariant(QStringLiteral("port")) << QVariant(-5) << 4081 << 4083;
}

void TestZADEEditorSettings::iotServerPorts()
{
    QFETCH(QVariant, discovery);
    QFETCH(QVariant, server);
    QFETCH(int, discoveryPort);
    QFETCH(int, serverPort);
    // One unrelated key is always written, so the file exists even in the row where both ports are
    // absent.
    QList<QPair<QString, QVariant>> values{{QStringLiteral("showHelp"), false}};
    if (discovery.isValid())
        values.append({QStringLiteral("iotDiscoveryPort"), discovery});
    if (server.isValid())
        values.append({QStringLiteral("iotServerPort"), server});
    writeFile(values);
    ZADEEditorSettings settings;
    settings.load(folder());
    QCOMPARE(int(settings.iotDiscoveryPort()), discoveryPort);
    QCOMPARE(int(settings.iotServerPort()), serverPort);
    QVERIFY(settings.iotServerCertificatesFile().isEmpty());
}

void TestZADEEditorSettings::iotExportTargetsAreSettings()
{
    {
        ZADEEditorSettings settings;
        settings.load(folder());
        // 0 is the default here, unlike the discovery and server ports, which fall back to fixed
        // numbers.
        QCOMPARE(settings.iotAgentPort(), quint16(0));
        QVERIFY(settings.iotChannelHost().isEmpty());
        QVERIFY(settings.iotServiceCookieDomain().isEmpty());
        settings.setIotAgentPort(5001);
        // The host setting may carry its port in the same string and must come back unsplit.
        settings.setIotChannelHost(QStringLiteral("127.0.0.1:8443"));
        settings.setIotServiceCookieDomain(QStringLiteral("service.example"));
    }
    ZADEEditorSettings settings;
    settings.load(folder());
    QCOMPARE(settings.iotAgentPort(), quint16(5001));
    QCOMPARE(settings.iotChannelHost(), QStringLiteral("127.0.0.1:8443"));
    QCOMPARE(settings.iotServiceCookieDomain(), QStringLiteral("service.example"));

    // Merged over the stored 5001 as text. The out-of-range port must give the default 0, neither
    // the earlier value nor 4464, which is what 70000 leaves in 16 bits.
    writeFile({{QStringLiteral("iotAgentPort"), QStringLiteral("70000")}});
    ZADEEditorSettings outOfRange;
    outOfRange.load(folder());
    QCOMPARE(outOfRange.iotAgentPort(), quint16(0));
}

#include "tst_zadeeditorsettings.moc"
