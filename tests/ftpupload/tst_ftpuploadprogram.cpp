// The built-in plugin in the program: its exported entry point, and its button and windows
// on the settings page.
#include "applicationcontext.h"
#include "dialoganswerer.h"
#include "elfsymbols.h"
#include "extwebsearchengines.h"
#include "fileuploadpluginsmanager.h"
#include "ftpserverlist.h"
#include "ftpuploadfixture.h"
#include "ftpuploadpluginsettingswindow.h"
#include "testhome.h"
#include "zadeeditorsettingswidget.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QtTest>

// Checks the FTP plugin as part of the whole program instead of as a class on its own. The first
// slot reads the symbol table of the built program; the second fills an application context, which
// registers the built-in plugin with the plugin manager, and then opens the plugin's settings from
// the settings page. The manager, the sign-in and the data protection are global to the process,
// so the second slot sets them up in order and puts them back when it ends. What was typed is
// finally read from the manager's own store.
class TestFtpUploadProgram : public QObject
{
    Q_OBJECT
private slots:
    void programExportsTheEntryPoint();
    void settingsPageConfiguresTheBuiltInPlugin();
};

void TestFtpUploadProgram::programExportsTheEntryPoint()
{
    const QStringList exported = exportedFunctions(QStringLiteral(LUMENHALL_PROGRAM));
    QVERIFY2(!exported.isEmpty(), LUMENHALL_PROGRAM);
    // The plain, undecorated name, as plugin hosts look it up.
    QVERIFY(exported.contains(QStringLiteral("createIFileUploadPluginInstance")));
    // filter() matches parts of names, so a count of 1 also rules out a decorated C++ variant
    // beside the plain name.
    QVERIFY(exported.filter("createIFileUploadPluginInstance").size() == 1);
}

void TestFtpUploadProgram::settingsPageConfiguresTheBuiltInPlugin()
{
    FtpUploadFixture fixture;
    QVERIFY(fixture.ok);
    fixture.settings.reset();   // the manager makes the plugin's store
    QTemporaryDir dir;
    FileUploadPluginsManager::resetInstance();
    // The folder does not exist, so only the built-in plugin can be in the list and the count of 1
    // below is certain.
    FileUploadPluginsManager::setPluginFolder(dir.filePath("no plugins here"));
    ApplicationContext context;
    fillApplicationContext(context);   // registers the built-in plugin
    // The guard also runs when a check fails and leaves the slot early. It is declared after the
    // fixture and the context, so it clears the manager while both still exist.
    const auto cleanup = qScopeGuard([] {
        FileUploadPluginsManager::resetInstance();
        FileUploadPluginsManager::setBuiltInPluginMaker(nullptr);
        FileUploadPluginsManager::setPluginFolder(QString());
    });
    FileUploadPluginsManager *manager = FileUploadPluginsManager::instance();
    QCOMPARE(manager->plugins().size(), 1);
    QCOMPARE(manager->plugins().last()->uid(), FtpUploadPlugin::pluginUid());

    ExtWebSearchEngines engines;
    ZADEEditorSettingsWidget page(&engines, dir.filePath("settings"));
    page.show();
    QGroupBox *group = page.findChild<QGroupBox *>("pluginsGroup");
    QVERIFY(group);
    QCOMPARE(group->title(), QString("Upload plugins settings"));
    const QList<QPushButton *> buttons = group->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QString("Configure plugin: Ftp file upload plugin"));

    // The click further down opens a modal dialog and does not return until it is closed, so the
    // answer has to be queued first.
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        // A failed check returns from the handler only. Without this guard the dialog would stay
        // open and the click that opened it would never return.
        const auto closer = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        QVERIFY(dialog->windowState() & Qt::WindowMaximized);
        auto *window = dialog->findChild<FtpUploadPluginSettingsWindow *>();
        QVERIFY(window);
        QTest::mouseClick(window->findChild<QPushButton *>("addServerButton"), Qt::LeftButton);
        QTreeWidget *tree = window->tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        const QStringList texts{"pyftpd", "127.0.0.1:2121", "tester", "page-secret"};
        // The columns are alias, host, login and password, the order of the texts.
        for (int column = 0; column < texts.size(); ++column) {
            tree->setCurrentItem(tree->topLevelItem(0), column);
            tree->editItem(tree->topLevelItem(0), column);
            QLineEdit *editor = nullptr;
            // The editor gets the focus through the event loop, so the test polls for it.
            QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
            // A new row starts with sample texts; selecting them makes the typing replace them
            // instead of adding to them.
            editor->selectAll();
            QTest::keyClicks(editor, texts.at(column));
            // Return commits the cell, so the editor is gone before the next one opens.
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QTest::mouseClick(window->findChild<QPushButton *>("saveSettingsButton"),
                          Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    });
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.unexpectedCount(), 0);

    // Read through the manager's store for the plugin, so the page must have saved to that same
    // store for the typed server to appear here.
    const QList<FtpServerDescr> servers = FtpServerList::read(manager->settingsAt(0));
    QCOMPARE(servers.size(), 1);
    QCOMPARE(servers.at(0).host, QString("127.0.0.1:2121"));
    QCOMPARE(servers.at(0).password, QString("page-secret"));
    QVERIFY(!manager->settingsAt(0)->value("servers").toByteArray().contains("page-secret"));
    // In the signed-in user's own store.
    QVERIFY(manager->settingsAt(0)->databaseName().endsWith(
        "plugins/file_upload/7c6bfbd1-14a1-4366-84bc-d7613633aa57.sqlite"));
}

LUMENHALL_TEST_MAIN(TestFtpUploadProgram)
#include "tst_ftpuploadprogram.moc"
