#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "formsdatakind.h"
#include "idocumentsstoragemanager.h"
#include "iotdocumentdata.h"
#include "iotdocumenteditor.h"
#include "iotdocumenteditoritem.h"
#include "iotdocumenteditoritemtoolbar.h"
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
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>
#include <QtTest>

#include <memory>

// IoT dashboards in the running program: the objects pane's new-object dialog offers them, the
// new one is stored as a dashboard and the synchronisation hands it to the service as the
// signed-in user's HTML with the XML as data; edited in its editor's tab through the tree's
// menu, a right click and the mouse on its items, it is stored by Ctrl+S and when the tab
// closes, and opens again as it was left.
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

    void changeIsStored_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("how");
        QTest::newRow("moved, Ctrl+S") << "move" << "Ctrl+S";
        QTest::newRow("moved, closing its tab") << "move" << "close";
        QTest::newRow("title being typed, Ctrl+S") << "title" << "Ctrl+S";
        QTest::newRow("title being typed, closing its tab") << "title" << "close";
    }

    // An item dragged by its title to a new place in a fixed group, or a new title typed in
    // the tree without Enter, is stored by Ctrl+S, while the editor stays open, and by
    // closing the editor.
    void changeIsStored()
    {
        QFETCH(QString, change);
        QFETCH(QString, how);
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
        IotDocumentData board;
        board.root.title = QStringLiteral("group");
        board.root.layout = IotDocumentDataItemGroup::FIXED;
        auto *pump = new IotDocumentDataItemLabel;
        pump->title = QStringLiteral("pump");
        pump->pos = QRect(10, 10, 100, 60);
        board.root.addItem(pump);
        QVERIFY(documents->setObjectData(descr, &board));
        window.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(window.isActiveWindow(), 30000);

        emit window.objectsList()->openObjectRequest(id, -1);
        IotDocumentEditor *editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((editor = window.findChild<IotDocumentEditor *>()) != nullptr, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible(), 30000);
        QVERIFY(editor->rootFrame() && editor->rootFrame()->children().size() == 1);
        IotDocumentEditorItem *frame = editor->rootFrame()->children().first();
        QVERIFY(frame->titleBar());
        QLabel *title = frame->titleBar()->label();
        QTRY_VERIFY_WITH_TIMEOUT(title->isVisible(), 30000);

        const bool move = change == QLatin1String("move");
        const QRect place = move ? QRect(60, 50, 100, 60) : QRect(10, 10, 100, 60);
        const QString name = move ? QStringLiteral("pump") : QStringLiteral("water pump");
        if (move) {
            // Dragged by its title 50 pixels right and 40 down, in small steps of the hand.
            const QPoint start = title->mapToGlobal(title->rect().center());
            mouse(title, QEvent::MouseButtonPress, start);
            for (int step = 1; step <= 10; ++step)
                mouse(title, QEvent::MouseMove, start + QPoint(5 * step, 4 * step));
            mouse(title, QEvent::MouseButtonRelease, start + QPoint(50, 40));
            QCOMPARE(editor->document().root.itemAt(0)->pos, place);
            QTRY_COMPARE_WITH_TIMEOUT(frame->geometry().topLeft(), place.topLeft(), 30000);
        } else {
            // Its row in the tree clicked, F2, the new title typed.
            QTreeView *tree = editor->tree();
            tree->expandAll();
            const QModelIndex row = editor->treeModel()->index(0, 0, editor->treeModel()->index(0, 0));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
            QCOMPARE(tree->currentIndex(), row);
            QTest::keyClick(tree, Qt::Key_F2);
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(QApplication::focusWidget()), 30000);
            typeInto(QApplication::focusWidget(), name);
        }

        if (how == QLatin1String("Ctrl+S")) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            QVERIFY(editor->isAncestorOf(focused));
            QTest::keyClick(focused, Qt::Key_S, Qt::ControlModifier);
            IotDocumentData stored;
            QVERIFY(documents->getObjectData(descr, &stored));
            QCOMPARE(stored.root.itemAt(0)->pos, place);
            QCOMPARE(stored.root.itemAt(0)->title, name);
            QVERIFY(!editor->isModified());
            QVERIFY(window.docEditors()->subWindowOfEditor().contains(editor));
        }
        QTabBar *tabs = window.docEditors()->tabBar();
        QCOMPARE(tabs->count(), 1);
        QPointer<IotDocumentEditor> closing(editor);
        QTest::mouseClick(tabs->tabButton(0, QTabBar::RightSide), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!closing, 30000);
        IotDocumentData stored;
        QVERIFY(documents->getObjectData(descr, &stored));
        QCOMPARE(stored.root.itemAt(0)->pos, place);
        QCOMPARE(stored.root.itemAt(0)->title, name);

        // Opened again, the item is as it was left.
        emit window.objectsList()->openObjectRequest(id, -1);
        QTRY_VERIFY_WITH_TIMEOUT((editor = window.findChild<IotDocumentEditor *>()) != nullptr, 30000);
        QCOMPARE(editor->document().root.itemAt(0)->pos, place);
        QCOMPARE(editor->document().root.itemAt(0)->title, name);
    }

private:
    // A mouse event of the left button at a place on the screen, as the window system hands
    // it to the widget under the hand.
    static void mouse(QWidget *widget, QEvent::Type type, const QPoint &global)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, widget->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(widget, &event);
    }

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
