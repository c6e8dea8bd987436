#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "formsdatakind.h"
#include "idocumentsstoragemanager.h"
#include "iotdocumentdata.h"
#include "iotdocumenteditor.h"
#include "iotdocumenteditormodel.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "moduledocuments.h"
#include "newdocumentanswers.h"
#include "objectslistcontroller.h"
#include "signedinxmlservice.h"
#include "webenginetestmain.h"
#include "zadestoragesfactory.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

// IoT dashboards in the running program: the objects pane's new-object dialog offers them, the
// new one is stored as a dashboard and the synchronisation hands it to the service as the
// signed-in user's HTML with the XML as data; edited in its editor's tab through the tree's
// menu and a right click, it is stored when the tab closes and opens again as it was left.
class TestMainWindowDashboards : public QObject
{
    Q_OBJECT
private slots:
    // The start-up joins the modules' document kinds to the types tables; so does this test.
    void initTestCase()
    {
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
    }
    void cleanupTestCase() { unregisterModuleDocuments(); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_context = prepareWindowHome(*m_dir);
        m_answers = std::make_unique<DialogAnswerer>();
    }
    void cleanup()
    {
        QCOMPARE(m_answers->unexpectedCount(), 0);
        m_answers.reset();
        resetWindowHome();
        m_dir.reset();
    }

    void dashboardMadeInThePaneIsStoredAndSynchronised()
    {
        SignedInXmlService service({"ann@example.org"}, "secret");
        QVERIFY(service.ready);
        answerNetworkLogin(service);
        MainWindow window(&m_context);
        qint64 id = 0;
        showWithNewDashboard(window, id);
        if (QTest::currentTestFailed())
            return;
        const quint64 userId = ZADEAuth::instance().userId();

        IDocumentsStorageManager *documents = window.storagesFactory()->documentsManager();
        BaseDocumentDescr stored;
        stored.id = id;
        QVERIFY(documents->getObjectDescr(stored));
        QCOMPARE(stored.type, qint64(16));
        QCOMPARE(stored.title, QStringLiteral("garden board"));
        IotDocumentData dashboard;
        QVERIFY(documents->getObjectData(stored, &dashboard));
        QCOMPARE(dashboard.root.title, QStringLiteral("group"));

        // A device command added to it, then synchronised.
        auto *command = new IotDocumentDataItemCommand;
        command->deviceId = QUuid(QStringLiteral("{6a1f2c3d-0000-4000-8000-000000000001}"));
        command->control.command = "toggle";
        dashboard.root.addItem(command);
        QVERIFY(documents->setObjectData(stored, &dashboard));
        window.storagesFactory()->syncAll();
        SyncObject record;
        record.localId = id;
        QVERIFY(documents->getSyncObjectByLocalId(record));
        QVERIFY(record.serverId > 0);
        QCOMPARE(service.xml.fields(FakeXmlService::Documents, record.serverId).value(QStringLiteral("types")),
                 QStringLiteral("16"));
        QByteArray html, xml;
        dashboard.toHtml(html, userId);
        dashboard.toXml(xml);
        QCOMPARE(service.xml.content(record.serverId), html);
        QVERIFY(html.contains(QByteArray::number(userId) + "{6a1f2c3d-0000-4000-8000-000000000001}"));
        QCOMPARE(service.xml.binary(record.serverId), xml);
    }

    void dashboardEditedInItsTabIsSavedReopenedAndSynchronised()
    {
        SignedInXmlService service({"ann@example.org"}, "secret");
        QVERIFY(service.ready);
        answerNetworkLogin(service);
        MainWindow window(&m_context);
        qint64 id = 0;
        showWithNewDashboard(window, id);
        if (QTest::currentTestFailed())
            return;

        IDocumentsStorageManager *documents = window.storagesFactory()->documentsManager();
        BaseDocumentDescr descr;
        descr.id = id;
        QVERIFY(documents->getObjectDescr(descr));
        QCOMPARE(descr.type, qint64(16));

        // Opened from the objects pane, it shows in its editor with the root group selected.
        emit window.objectsList()->openObjectRequest(id, -1);
        IotDocumentEditor *editor = nullptr;
        QTRY_VERIFY((editor = window.findChild<IotDocumentEditor *>()) != nullptr);
        QTRY_VERIFY(editor->isVisible());
        QTreeView *tree = editor->tree();
        QCOMPARE(tree->currentIndex(), editor->treeModel()->index(0, 0));

        // A label added from the tree's menu, its title hidden through a right click.
        QAction *add = nullptr;
        for (QAction *a : editor->contextMenuActions()) {
            if (a->text() == QLatin1String("add"))
                add = a;
        }
        QVERIFY(add && add->menu());
        for (QAction *a : add->menu()->actions()) {
            if (a->text() == QLatin1String("label"))
                a->trigger();
        }
        QCOMPARE(editor->document().root.childCount(), 1);
        const QModelIndex label = editor->treeModel()->index(0, 0, editor->treeModel()->index(0, 0));
        tree->expandAll();
        const QRect rect = tree->visualRect(label);
        QVERIFY(rect.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QCOMPARE(tree->currentIndex(), label);
        m_answers->chooseMenuEntry(QStringLiteral("hide title"));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, rect.center(),
                                    tree->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(tree->viewport(), &menuEvent);
        QVERIFY(m_answers->waitUntilAnswered());
        QVERIFY(!editor->document().root.itemAt(0)->showTitle);
        QVERIFY(editor->isModified());

        // Closing the tab stores it; opened again, it is as it was left.
        QMdiSubWindow *sub = window.docEditors()->subWindowOfEditor().value(editor);
        QVERIFY(sub);
        QPointer<IotDocumentEditor> closing(editor);
        sub->close();
        QTRY_VERIFY(!closing);
        IotDocumentData stored;
        QVERIFY(documents->getObjectData(descr, &stored));
        QCOMPARE(stored.root.childCount(), 1);
        QVERIFY(stored.root.itemAt(0)->isLabel());
        QVERIFY(!stored.root.itemAt(0)->showTitle);
        emit window.objectsList()->openObjectRequest(id, -1);
        QTRY_VERIFY((editor = window.findChild<IotDocumentEditor *>()) != nullptr);
        QCOMPARE(editor->document().root.childCount(), 1);

        // "Total synchronization" sends it.
        window.storagesFactory()->syncAll();
        SyncObject record;
        record.localId = id;
        QVERIFY(documents->getSyncObjectByLocalId(record));
        QVERIFY(record.serverId > 0);
        QByteArray xml;
        stored.toXml(xml);
        QCOMPARE(service.xml.binary(record.serverId), xml);
    }

private:
    // The network user ann signs in through the log-in dialog against the service.
    void answerNetworkLogin(SignedInXmlService &service)
    {
        service.http.route("GET", QStringLiteral("/clients/version.txt"),
                           [](const FakeHttpRequest &) { return FakeHttpReply::text(200, "1.4.20"); });
        m_context.serverUrl = service.http.baseUrl().toString();
        const QString host = service.signIn.hostUrl().toString();
        m_answers->handle([host](QDialog *dialog) {
            child<QTabWidget>(dialog, "tabs")->setCurrentIndex(0);
            child<QComboBox>(dialog, "hostSelect")->setEditText(host);
            child<QComboBox>(dialog, "networkLoginSelect")->setEditText(QStringLiteral("ann@example.org"));
            child<QLineEdit>(dialog, "networkPasswordEdit")->setText(QStringLiteral("secret"));
            child<QPushButton>(dialog, "loginBtn")->click();
        });
    }

    // The signed-in window shown; its new-object dialog offers the dashboard by its name, the
    // user clicks it and names the dashboard "garden board" in its properties.
    void showWithNewDashboard(MainWindow &window, qint64 &id)
    {
        QVERIFY(ZADEAuth::instance().isNetworkUserAuthorized());
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString offered;
        m_answers->handle(chooseDocumentType(16, &offered));
        m_answers->handle(nameNewDocument(QStringLiteral("garden board")));
        ObjectType objectType = 0;
        window.objectsList()->createObject(id, objectType, OfferDocumentTypes);
        QCOMPARE(m_answers->pending(), 0);
        QCOMPARE(offered, QStringLiteral("Iot dashboard"));
        QVERIFY(id > 0);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    ApplicationContext m_context;
    std::unique_ptr<DialogAnswerer> m_answers;
};

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowDashboards)
#include "tst_mainwindowdashboards.moc"
