#include "dialoganswerer.h"
#include "documentpropertiesdialog.h"
#include "formsdatakind.h"
#include "idocumentsstoragemanager.h"
#include "iotdocumentdata.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "moduledocuments.h"
#include "newobjectdialog.h"
#include "objectslistcontroller.h"
#include "signedinxmlservice.h"
#include "webenginetestmain.h"
#include "zadestoragesfactory.h"

#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

// IoT dashboards in the running program: the objects pane's new-object dialog offers them, the
// new one is stored as a dashboard and the synchronisation hands it to the service as the
// signed-in user's HTML with the XML as data.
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
        MainWindow window(&m_context);
        QVERIFY(ZADEAuth::instance().isNetworkUserAuthorized());
        const quint64 userId = ZADEAuth::instance().userId();
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The dialog offers the dashboard by its name; the user clicks it and names the
        // dashboard in its properties.
        QString offered;
        m_answers->handle([&offered](QDialog *dialog) {
            auto *newObject = qobject_cast<NewObjectDialog *>(dialog);
            QVERIFY(newObject && newObject->documentsBox());
            for (QPushButton *button : newObject->documentsBox()->findChildren<QPushButton *>()) {
                if (button->property("typeId").toLongLong() == 16) {
                    offered = button->text();
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
            dialog->reject();
        });
        m_answers->handle([](QDialog *dialog) {
            auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
            QVERIFY(properties);
            properties->form()->titleEdit()->setText(QStringLiteral("garden board"));
            dialog->accept();
        });
        qint64 id = 0;
        ObjectType objectType = 0;
        window.objectsList()->createObject(id, objectType, OfferDocumentTypes);
        QCOMPARE(m_answers->pending(), 0);
        QCOMPARE(offered, QStringLiteral("Iot dashboard"));
        QVERIFY(id > 0);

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

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    ApplicationContext m_context;
    std::unique_ptr<DialogAnswerer> m_answers;
};

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowDashboards)
#include "tst_mainwindowdashboards.moc"
