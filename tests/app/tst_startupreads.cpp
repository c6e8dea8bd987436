// The real window reads the user's document list once when it starts with a user signed in
// automatically and once when the user signs in through the login dialog at start: the
// objects pane, the calendar, the fast access page, the quotes and the notes share that read.
#include "applicationcontext.h"
#include "authdialog.h"
#include "dialoganswerer.h"
#include "fastaccesswidget.h"
#include "customlistwidget.h"
#include "idocumentsstoragemanager.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "messagecapture.h"
#include "objectslistcontroller.h"
#include "objectstree.h"
#include "webenginetestmain.h"
#include "zadeauth.h"
#include "zadestoragesfactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

int listReads(const MessageCapture &capture)
{
    int reads = 0;
    for (const QString &line : capture.lines())
        reads += line.startsWith(QLatin1String("documents listed:")) ? 1 : 0;
    return reads;
}

constexpr int documentsCount = 5;

} // namespace

class TestStartupReads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oneReadAtTheDialogsSignIn();
    void oneReadAtTheAutomaticSignIn();

private:
    std::unique_ptr<MainWindow> build();
    void checkLoaded(MainWindow &window);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    ApplicationContext m_context;
    QList<qint64> m_ids;
};

void TestStartupReads::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("lumenhall.storage.lists.debug=true"));
}

void TestStartupReads::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    m_answers = std::make_unique<DialogAnswerer>();
    m_ids.clear();
}

void TestStartupReads::cleanup()
{
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    resetWindowHome();
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestStartupReads::build()
{
    auto window = std::make_unique<MainWindow>(&m_context);
    window->resize(1200, 800);
    window->show();
    return window;
}

void TestStartupReads::checkLoaded(MainWindow &window)
{
    QVERIFY(window.isConstructed());
    QVERIFY(ZADEAuth::instance().isAuthorized());
    for (qint64 id : qAsConst(m_ids))
        QCOMPARE(window.objectsList()->tree()->documentDescr(id).id, id);
    QCOMPARE(window.fastAccessWidget()->list(FastAccessWidget::LastCreatedDocuments)->count(),
             m_ids.size());
}

void TestStartupReads::oneReadAtTheDialogsSignIn()
{
    m_answers->handle(createLocalUser(QStringLiteral("ruth")));
    MessageCapture capture;
    std::unique_ptr<MainWindow> window = build();
    QCOMPARE(m_answers->pending(), 0);
    checkLoaded(*window);
    // A new user's list is empty, but it is read all the same: once.
    QCOMPARE(listReads(capture), 1);
}

void TestStartupReads::oneReadAtTheAutomaticSignIn()
{
    {
        m_answers->handle(createLocalUser(QStringLiteral("sara")));
        std::unique_ptr<MainWindow> first = build();
        IDocumentsStorageManager *documents = first->storagesFactory()->documentsManager();
        for (int i = 0; i < documentsCount; ++i) {
            BaseDocumentDescr descr;
            descr.title = QStringLiteral("Document %1").arg(i);
            descr.type = 0;
            QVERIFY(documents->addObject(descr));
            m_ids << descr.id;
        }
    }
    // The next start signs the same user in before the window is built.
    m_context = prepareWindowHome(*m_dir);
    MessageCapture capture;
    std::unique_ptr<MainWindow> window = build();
    QVERIFY(ZADEAuth::instance().isLocalUserAuthorized());
    checkLoaded(*window);
    QCOMPARE(listReads(capture), 1);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestStartupReads)
#include "tst_startupreads.moc"
