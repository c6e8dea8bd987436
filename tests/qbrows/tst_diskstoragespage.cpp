#include "applicationcontext.h"
#include "authdialog.h"
#include "dialoganswerer.h"
#include "diskstoragemanager.h"
#include "diskstoragescontroller.h"
#include "iconchangingbutton.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "selfmaintoolbar.h"
#include "webenginetestmain.h"
#include "widthfitscrollarea.h"
#include "zadeeditorsettingswidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The settings page's disk storage rows in the real main window over the browser's real
// storages: found, created and removed with the mouse, and back after a restart.
class TestDiskStoragesPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsFindCreateAndRemoveRealStorages();

private:
    std::unique_ptr<MainWindow> openWindow();
    QTreeWidget *tree(MainWindow *window)
    {
        return window->settingsWidget()->findChild<QTreeWidget *>();
    }
    static QStringList rows(QTreeWidget *tree)
    {
        QStringList result;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            result.append(tree->topLevelItem(i)->text(1));
        return result;
    }
    QString folder(const QString &name) const
    {
        return QFileInfo(m_dir->filePath(name)).canonicalFilePath() + "/";
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    ApplicationContext m_context;
    bool m_userMade = false;
};

void TestDiskStoragesPage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_context = prepareWindowHome(*m_dir);
    m_answers = std::make_unique<DialogAnswerer>();
    DiskStorageManager::resetInstance();
    // As the start-up does.
    IDiskStorageManager::setRegistered(DiskStorageManager::instance());
}

void TestDiskStoragesPage::cleanup()
{
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    IDiskStorageManager::setRegistered(nullptr);
    DiskStorageManager::resetInstance();
    resetWindowHome();
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestDiskStoragesPage::openWindow()
{
    if (!m_userMade) {
        m_answers->handle([](QDialog *dialog) {
            QVERIFY(qobject_cast<AuthDialog *>(dialog));
            child<QTabWidget>(dialog, "tabs")->setCurrentIndex(1);
            child<QComboBox>(dialog, "localLoginSelect")->setEditText("dora");
            child<QLineEdit>(dialog, "localPasswordEdit")->setText("secret12");
            child<QCheckBox>(dialog, "localAutoLoginCheck")->setChecked(true);
            child<QPushButton>(dialog, "createLocalUserBtn")->click();
        });
        m_userMade = true;
    }
    auto window = std::make_unique<MainWindow>(&m_context);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the main window was not exposed");
    QTest::mouseClick(window->selfMainToolbar()->settingsButton(), Qt::LeftButton);
    return window;
}

void TestDiskStoragesPage::rowsFindCreateAndRemoveRealStorages()
{
    QDir(m_dir->path()).mkpath("created/docs");
    QDir(m_dir->path()).mkpath("existing");
    {
        QFile keep(m_dir->filePath("created/docs/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
    }
    {
        SqlDiskStorage maker;
        QVERIFY(maker.create(m_dir->filePath("existing")));
    }
    QString chosen;
    {
        std::unique_ptr<MainWindow> window = openWindow();
        QCOMPARE(window->contentStack()->currentWidget(), window->settingsPage());
        DiskStoragesController *controller = window->settingsWidget()->diskStorages();
        QVERIFY(controller);
        controller->setDirectoryChooser([&chosen](QWidget *) { return chosen; });
        QVERIFY(rows(tree(window.get())).isEmpty());

        auto *create = window->settingsWidget()->findChild<IconChangingButton *>("createStorageButton");
        auto *find = window->settingsWidget()->findChild<IconChangingButton *>("openStorageButton");
        QVERIFY(create && find);
        QCOMPARE(create->text(), QString("Create"));
        QCOMPARE(find->text(), QString("Find existing on disk"));
        chosen = m_dir->filePath("created");
        QTest::mouseClick(create, Qt::LeftButton);
        QVERIFY(QFileInfo(m_dir->filePath("created/.strorage.db")).isFile());
        chosen = m_dir->filePath("existing");
        QTest::mouseClick(find, Qt::LeftButton);
        QCOMPARE(rows(tree(window.get())), (QStringList{folder("created"), folder("existing")}));
        // A folder without a storage is not made one by looking for it.
        chosen = m_dir->filePath("created/docs");
        QTest::mouseClick(find, Qt::LeftButton);
        QCOMPARE(rows(tree(window.get())).size(), 2);
        QVERIFY(!QFile::exists(m_dir->filePath("created/docs/.strorage.db")));
    }

    // The next start opens them again from the settings folder.
    DiskStorageManager::resetInstance();
    IDiskStorageManager::setRegistered(DiskStorageManager::instance());
    {
        std::unique_ptr<MainWindow> window = openWindow();
        QTreeWidget *list = tree(window.get());
        QCOMPARE(rows(list), (QStringList{folder("created"), folder("existing")}));
        QCOMPARE(DiskStorageManager::instance()->storages().size(), 2);

        QTreeWidgetItem *first = list->topLevelItem(0);
        list->scrollToItem(first);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(first).center());
        QCOMPARE(list->selectedItems().value(0), first);
        m_answers->pressButton(QMessageBox::Yes);
        auto *remove = window->settingsWidget()->findChild<IconChangingButton *>("removeStorageButton");
        QCOMPARE(remove->text(), QString("Remove (files are not deleted)"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(m_answers->lastSeen().text, QString("Are you sure?"));
        QCOMPARE(rows(list), QStringList{folder("existing")});
        QVERIFY(!QFile::exists(m_dir->filePath("created/.strorage.db")));
        QVERIFY(QFile::exists(m_dir->filePath("created/docs/keep.txt")));
    }
    DiskStorageManager::resetInstance();
    IDiskStorageManager::setRegistered(DiskStorageManager::instance());
    std::unique_ptr<MainWindow> window = openWindow();
    QCOMPARE(rows(tree(window.get())), QStringList{folder("existing")});
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestDiskStoragesPage)
#include "tst_diskstoragespage.moc"
