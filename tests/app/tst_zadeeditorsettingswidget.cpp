/*
 * Works the settings page through its real widgets and checks what they show, what reaches the
 * shared ZADEEditorSettings object and whether settings.ini changes. A test may first write that
 * file with startWith(), then builds the page with makePage(), finds controls by object name or
 * group title, and acts on them with clicks, keystrokes or directly raised signals. Settings,
 * authorization, the plugin manager, the engines folder and the registered disk storage manager
 * are process-wide, so init() and cleanup() reset them between tests. A page has to be gone before
 * the engines object it was given.
 */
#include "dialoganswerer.h"
#include "diskstoragescontroller.h"
#include "extwebsearchengines.h"
#include "fileuploadpluginsmanager.h"
#include "folderdiskstoragemanager.h"
#include "proxyconfigwidget.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadeeditorsettingswidget.h"
#include "zadeeditortranslator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// arg(uid, title) fills both markers in one pass, so a uid that itself contained %2 would stay as
// written. The %q of the query template survives because arg() looks for numbered markers. Neither
// value is XML-escaped, so callers must pass text without & or <.
QByteArray engineFile(const QString &uid, const QString &title)
{
    return QStringLiteral("<?xml version=\"1.0\"?><engine><uid>%1</uid><title>%2</title>"
                          "<query_template>https://find.example/?s=%q</query_template></engine>")
        .arg(uid, title)
        .toUtf8();
}

// Events are passed through a dynamic property of the application object, as strings such as
// "showSettings:Test upload plugin". An unset property converts to an empty list, so callers need
// no check for its presence.
QStringList pluginEvents()
{
    return qApp->property("testUploadPluginEvents").toStringList();
}

} // namespace

class TestZADEEditorSettingsWidget : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The page receives this as a raw pointer. Tests keep their page in a local unique_ptr, which
    // dies before cleanup() drops the engines.
    std::unique_ptr<ExtWebSearchEngines> m_engines;

    // The trailing slash is part of the value: file names such as "settings.ini" are appended to
    // it directly.
    QString settingsDir() const { return m_dir->filePath("settings") + '/'; }
    QString enginesDir() const { return m_dir->filePath("web_search"); }
    ZADEEditorSettings *settings() { return ZADEEditorSettings::instance(); }
    // A file that can't be opened gives the same empty array as an empty file, so two equal
    // results mean "unchanged", not "written".
    QByteArray settingsBytes() const
    {
        QFile file(settingsDir() + "settings.ini");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes settings.ini as a previous run left it and reads it in.
    void startWith(const QList<QPair<QString, QVariant>> &values)
    {
        {
            // QSettings writes its values out when it is destroyed. The inner block ends its life
            // before load() below opens the same file; without it the load could miss the new
            // values.
            QSettings file(settingsDir() + "settings.ini", QSettings::IniFormat);
            for (const auto &entry : values)
                file.setValue(entry.first, entry.second);
        }
        // init() has already loaded the settings once, so that state is cleared before the
        // prepared file is read.
        settings()->reset();
        settings()->load(settingsDir());
    }
    // Call this before makePage(), which constructs the engines object over this folder. A failing
    // QVERIFY in here returns only from the helper: the failure is recorded, but the calling test
    // runs on.
    void addEngine(const QString &uid, const QString &title)
    {
        QFile file(enginesDir() + '/' + uid + ".xml");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(engineFile(uid, title));
    }
    std::unique_ptr<ZADEEditorSettingsWidget> makePage()
    {
        // A second call in one test replaces the engines object that the first page points to, so
        // the first page must be destroyed before it, as storagesRowsNeedADiskStorageManager()
        // does with a block.
        m_engines = std::make_unique<ExtWebSearchEngines>();
        auto page = std::make_unique<ZADEEditorSettingsWidget>(m_engines.get(), settingsDir());
        page->show();
        return page;
    }
    template <class T>
    static QList<T *> children(QWidget *page)
    {
        // Limited to direct children so that labels nested in the group boxes or in the proxy
        // widget stay out of the exact label lists that tests compare.
        return page->findChildren<T *>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Gives nullptr when no title matches, which the tests check with QVERIFY or dereference at
    // once. Titles are translated text, so this lookup suits only the English page; after a switch
    // to Russian the group is found by its object name.
    static QGroupBox *group(QWidget *page, const QString &title)
    {
        for (QGroupBox *box : page->findChildren<QGroupBox *>()) {
            if (box->title() == title)
                return box;
        }
        return nullptr;
    }
    static QSpinBox *fontSpin(QWidget *page)
    {
        return page->findChild<QSpinBox *>("editorFontSizeSpin");
    }
    static QSpinBox *portSpin(QWidget *page)
    {
        return page->findChild<QSpinBox *>("octavePortSpin");
    }
    static QCheckBox *systemFont(QWidget *page)
    {
        return page->findChild<QCheckBox *>("systemFontCheck");
    }
    static QCheckBox *helpBox(QWidget *page)
    {
        return page->findChild<QCheckBox *>("showHelpCheck");
    }
    static QLineEdit *hostEdit(QWidget *page)
    {
        return page->findChild<QLineEdit *>("octaveHostEdit");
    }
    static QComboBox *langBox(QWidget *page) { return page->findChild<QComboBox *>("languageBox"); }
    static QComboBox *viewModeBox(QWidget *page)
    {
        return page->findChild<QComboBox *>("viewModeBox");
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(settingsDir()));
        QVERIFY(QDir().mkpath(enginesDir()));
        // The folder has to be set before makePage() creates the engines object.
        ExtWebSearchEngines::setFolder(enginesDir());
        ZADEAuth::resetInstance();
        ZADEAuth::instance().setup(m_dir->filePath("authsettings"), QString());
        FileUploadPluginsManager::resetInstance();
        FileUploadPluginsManager::setPluginFolder(QString());
        settings()->reset();
        settings()->load(settingsDir());
        // Emptied for each test, because the plugin test counts its events from zero.
        qApp->setProperty("testUploadPluginEvents", QStringList());
    }
    void cleanup()
    {
        m_engines.reset();
        // The manager registered by storagesRowsNeedADiskStorageManager() is a local of that test
        // and is gone by now, so its pointer must not stay registered for the next page.
        IDiskStorageManager::setRegistered(nullptr);
        FileUploadPluginsManager::resetInstance();
        FileUploadPluginsManager::setPluginFolder(QString());
        ExtWebSearchEngines::setFolder(QString());
        settings()->reset();
        ZADEAuth::resetInstance();
        // Last, because removing the folder deletes the files that the objects reset above were
        // set up to use.
        m_dir.reset();
    }

    void buildsFromTheSettingsAndWritesNothing()
    {
        startWith({{"showHelp", true}, {"octaveServerHost", "10.1.2.3"},
                   {"octaveServerPort", 4000}, {"objectsListViewMode", "simple tree"},
                   {"editorFontSize", 14}});
        // Filling widgets raises their change signals, and a handler connected too early would
        // store the values again. Comparing the raw bytes before and after construction shows even
        // a rewrite that left each value the same but altered the text.
        const QByteArray before = settingsBytes();
        auto page = makePage();
        QCOMPARE(langBox(page.get())->count(), 2);
        QCOMPARE(langBox(page.get())->itemText(0), QString("English"));
        QCOMPARE(langBox(page.get())->itemData(1).toLocale().language(), QLocale::Russian);
        // No locale is among the prepared values, so the first entry, English, is the one
        // selected.
        QCOMPARE(langBox(page.get())->currentIndex(), 0);
        auto *help = helpBox(page.get());
        QCOMPARE(help->text(), QString("Show help pages"));
        QVERIFY(help->isChecked());
        QCOMPARE(viewModeBox(page.get())->currentText(), QString("simple tree"));
        QCOMPARE(hostEdit(page.get())->text(), QString("10.1.2.3"));
        QCOMPARE(portSpin(page.get())->value(), 4000);
        QCOMPARE(fontSpin(page.get())->value(), 14);
        QVERIFY(fontSpin(page.get())->isEnabled());
        QVERIFY(!systemFont(page.get())->isChecked());
        QCOMPARE(page->findChildren<ProxyConfigWidget *>().size(), 1);
        QVERIFY(group(page.get(), "Additional web search engines"));
        QVERIFY(group(page.get(), "Upload plugins settings"));
        QStringList labels;
        for (QLabel *label : children<QLabel>(page.get()))
            labels.append(label->text());
        // The comparison fixes both the wording and the order of the rows. There is no "Storages"
        // label here, since no disk storage manager is registered in this test.
        QCOMPARE(labels, (QStringList{"Select language", "Objects view mode",
                                      "Editor font size (applied after restart)",
                                      "Proxy settings", "Octave server host and port"}));
        QCOMPARE(settingsBytes(), before);
    }

    // The spin box can't show a port below its minimum, so a stored 0 appears as 1001. That
    // correction must stay in the widget: the file keeps its 0 until the user picks another port,
    // here 2002, which is stored and announced once.
    void storedPortZeroShowsTheMinimum()
    {
        startWith({{"octaveServerPort", 0}});
        const QByteArray before = settingsBytes();
        auto page = makePage();
        QCOMPARE(portSpin(page.get())->value(), 1001);
        QCOMPARE(settingsBytes(), before);
        QSignalSpy changed(settings(), &ZADEEditorSettings::octaveServerChanged);
        portSpin(page.get())->setValue(2002);
        QCOMPARE(settings()->octaveServerPort(), 2002u);
        QCOMPARE(changed.size(), 1);
    }

    void hostTextMustBeAnAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("announced");
        QTest::newRow("no address") << "octave.example" << "127.0.0.1" << 0;
        QTest::newRow("short IPv4 form") << "192.168" << "127.0.0.1" << 0;
        QTest::newRow("incomplete") << "192.168." << "127.0.0.1" << 0;
        QTest::newRow("same address") << "127.0.0.1" << "127.0.0.1" << 0;
        QTest::newRow("IPv4, no prefix stored") << "192.168.7.9" << "192.168.7.9" << 1;
        QTest::newRow("IPv4, full prefix stored") << "192.168.7.91" << "192.168.7.91" << 2;
        // "::" is an address already.
        QTest::newRow("IPv6") << "::1" << "::1" << 2;
    }
    void hostTextMustBeAnAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(int, announced);
        auto page = makePage();
        QSignalSpy changed(settings(), &ZADEEditorSettings::octaveServerChanged);
        QLineEdit *edit = hostEdit(page.get());
        // With the old address selected, the first keystroke replaces it instead of being added to
        // its end.
        edit->selectAll();
        // Keys arrive one at a time, so the page judges each intermediate text, as it would with a
        // real user.
        QTest::keyClicks(edit, typed);
        QCOMPARE(settings()->octaveServerHost().toString(), stored);
        QCOMPARE(changed.size(), announced);
    }

    // The value -1 in the settings stands for the system font. While it is stored the spin box is
    // disabled but keeps its number, so unchecking the box brings 12 back rather than a default.
    void systemFontToggle()
    {
        startWith({{"editorFontSize", 12}});
        auto page = makePage();
        QCheckBox *system = systemFont(page.get());
        QTest::mouseClick(system, Qt::LeftButton);
        QCOMPARE(settings()->editorFontSize(), -1);
        QVERIFY(!fontSpin(page.get())->isEnabled());
        QTest::mouseClick(system, Qt::LeftButton);
        QCOMPARE(settings()->editorFontSize(), 12);
        fontSpin(page.get())->setValue(20);
        QCOMPARE(settings()->editorFontSize(), 20);
    }

    // The rows show the spin box range of 9 to 32: a stored 40 is displayed as 32 and a stored 0
    // as 9. The "shown" value of the system row is not compared, because the spin box is disabled
    // then.
    void fontSizeFromTheSettings_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("system");
        QTest::addColumn<int>("shown");
        QTest::newRow("system") << -1 << true << 9;
        QTest::newRow("in range") << 17 << false << 17;
        QTest::newRow("too large") << 40 << false << 32;
        QTest::newRow("zero") << 0 << false << 9;
    }
    void fontSizeFromTheSettings()
    {
        QFETCH(int, size);
        QFETCH(bool, system);
        QFETCH(int, shown);
        auto page = makePage();
        // Sets a different value first, so that the next call is a real change whatever the
        // settings held: for size -1 the sequence is 15, -1, and for size 17 it is -1, 17.
        settings()->setEditorFontSize(size == -1 ? 15 : -1);
        settings()->setEditorFontSize(size);
        QCOMPARE(systemFont(page.get())->isChecked(), system);
        QCOMPARE(fontSpin(page.get())->isEnabled(), !system);
        if (!system)
            QCOMPARE(fontSpin(page.get())->value(), shown);
        // Shown, never written back.
        QCOMPARE(settings()->editorFontSize(), size);
    }

    // The stored mode "tree" has no entry of its own in the box, so "2 panels" is displayed while
    // the setting stays ObjectsTreeView. Only an activation writes a mode back.
    void viewModeOneShowsTwoPanels()
    {
        startWith({{"objectsListViewMode", "tree"}});
        auto page = makePage();
        QComboBox *box = viewModeBox(page.get());
        QCOMPARE(box->currentText(), QString("2 panels"));
        QCOMPARE(settings()->objectsListViewMode(), ObjectsTreeView);
        // QComboBox raises activated() for a user's choice, not for setCurrentIndex(), so the test
        // raises it by hand. Choosing the entry already on display still has to store "2panel".
        box->activated(0);
        QCOMPARE(settings()->value("objectsListViewMode").toString(), QString("2panel"));
        box->setCurrentIndex(3);
        box->activated(3);
        QCOMPARE(settings()->objectsListViewMode(), ObjectsSimpleTreeView);
        settings()->setObjectsListViewMode(ObjectsListView);
        // The mode was changed outside the page, and this call brings the box into line with it.
        page->updateViewMode();
        QCOMPARE(box->currentText(), QString("list"));
    }

    void storedRussianLocale()
    {
        startWith({{"locale", QLocale(QLocale::Russian)}});
        auto page = makePage();
        QCOMPARE(langBox(page.get())->currentIndex(), 1);
        QCOMPARE(langBox(page.get())->currentText(), QString("Русский"));
        // Unlike the view mode box, the language box stores its choice on a plain index change, so
        // no activated() is needed.
        langBox(page.get())->setCurrentIndex(0);
        QCOMPARE(settings()->locale().language(), QLocale::English);
        langBox(page.get())->setCurrentIndex(1);
        QCOMPARE(settings()->locale().language(), QLocale::Russian);
    }

    void showHelpWritesAtOnce()
    {
        auto page = makePage();
        helpBox(page.get())->click();
        QVERIFY(settings()->showHelp());
    }

    void extraEnginesAreOfferedInIdOrder()
    {
        addEngine("zeta", "Zeta search");
        addEngine("alpha", "Alpha search");
        addEngine("mid", "Middle search");
        // "gone" has no engine file. It gets no check box, and the first click that stores the
        // list drops it: checking Zeta leaves "mid" and "zeta".
        startWith({{"activeWebSearchEngines", QStringList{"mid", "gone"}}});
        auto page = makePage();
        QGroupBox *box = group(page.get(), "Additional web search engines");
        QStringList shown;
        for (QCheckBox *check : box->findChildren<QCheckBox *>())
            shown.append(check->text() + (check->isChecked() ? " [x]" : ""));
        QCOMPARE(shown, (QStringList{"Alpha search", "Middle search [x]", "Zeta search"}));
        box->findChildren<QCheckBox *>().at(2)->click();
        QCOMPARE(settings()->activeWebSearchEngines(), (QStringList{"mid", "zeta"}));
        box->findChildren<QCheckBox *>().at(1)->click();
        QCOMPARE(settings()->activeWebSearchEngines(), QStringList{"zeta"});
    }

    void pluginButtonsOpenThePluginSettings()
    {
        auto page = makePage();
        QGroupBox *box = group(page.get(), "Upload plugins settings");
        const QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QString("Configure plugin: Test upload plugin"));
        QCOMPARE(buttons.first()->property("styleExButton"), QVariant(true));
        // The button carries its plugin as an untyped pointer in a dynamic property, which the
        // click handler reads back.
        QVERIFY(buttons.first()->property("pluginPtr").value<void *>());
        buttons.first()->click();
        QCOMPARE(pluginEvents().filter("showSettings"),
                 QStringList{"showSettings:Test upload plugin"});
        // A button whose property leads nowhere does nothing.
        buttons.first()->setProperty("pluginPtr", QVariant::fromValue<void *>(nullptr));
        buttons.first()->click();
        // This address is not null and belongs to a live object, but to the page and not to a
        // plugin. A null check alone would let it through, so the event count staying at 1 shows
        // that the pointer is matched against real plugins.
        buttons.first()->setProperty("pluginPtr", QVariant::fromValue<void *>(page.get()));
        buttons.first()->click();
        QCOMPARE(pluginEvents().filter("showSettings").size(), 1);
    }

    void noEnginesAndNoPlugins()
    {
        // The folder was never created, so no plugin can be found in it. Both groups must still
        // exist, only empty.
        FileUploadPluginsManager::setPluginFolder(m_dir->filePath("no plugins here"));
        auto page = makePage();
        QVERIFY(group(page.get(), "Additional web search engines")->findChildren<QCheckBox *>().isEmpty());
        QVERIFY(group(page.get(), "Upload plugins settings")->findChildren<QPushButton *>().isEmpty());
    }

    void storagesRowsNeedADiskStorageManager()
    {
        {
            auto page = makePage();
            QVERIFY(!page->diskStorages());
            QVERIFY(page->findChildren<QTreeWidget *>().isEmpty());
        }
        // Declared before the page so that it outlives it; the page builds its storages row from
        // the registered manager.
        FolderDiskStorageManager manager;
        IDiskStorageManager::setRegistered(&manager);
        QDir().mkpath(m_dir->filePath("store"));
        FolderDiskStorage::createMarker(m_dir->filePath("store"));
        manager.openStorage(m_dir->filePath("store"));
        auto page = makePage();
        QVERIFY(page->diskStorages());
        QCOMPARE(page->findChildren<QTreeWidget *>().size(), 1);
        QCOMPARE(page->findChildren<QTreeWidget *>().first()->topLevelItemCount(), 1);
        QVERIFY(QFile::exists(settingsDir() + "diskstorages.ini"));
        QStringList labels;
        for (QLabel *label : children<QLabel>(page.get()))
            labels.append(label->text());
        QVERIFY(labels.contains("Storages"));
        page.reset();   // the controller and its page go with the settings page
    }

    void languageChangeRetranslates()
    {
        auto page = makePage();
        auto *help = helpBox(page.get());
        // A marker text that no translation produces, so the comparison below can pass only if the
        // event handler set the text again.
        help->setText("stale");
        group(page.get(), "Upload plugins settings")->findChildren<QPushButton *>().at(0)->setText("stale");
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(page.get(), &change);
        QCOMPARE(help->text(), QString("Show help pages"));
        QCOMPARE(group(page.get(), "Upload plugins settings")->findChildren<QPushButton *>().at(0)->text(),
                 QString("Configure plugin: Test upload plugin"));

        // The Russian texts appear once the page handles the event sent on the next line.
        ZADEEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        QApplication::sendEvent(page.get(), &change);
        // Put back before the comparisons, because a failing QCOMPARE leaves the test at once and
        // would keep Russian active for the tests that follow.
        ZADEEditorTranslator::instance()->reset();
        QCOMPARE(help->text(), QString("Показывать страницы справки"));
        QCOMPARE(page->findChild<QGroupBox *>("pluginsGroup")->findChildren<QPushButton *>().at(0)->text(),
                 QString("Настроить модуль: Test upload plugin"));
    }
};

LUMENHALL_TEST_MAIN(TestZADEEditorSettingsWidget)
#include "tst_zadeeditorsettingswidget.moc"
