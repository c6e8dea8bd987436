// Makes the home the start-up measurement starts the program in: the program's own settings
// folder under $HOME with one local user who is signed in automatically, and N documents of
// that user (one written by the program, the others copies of its row with their own ids and
// times), optionally shown in a chosen view mode of the objects pane.
// Run: startuphome <N> [view mode]   (with HOME pointing at the home to fill)
#include "applicationcontext.h"
#include "authdialog.h"
#include "dialoganswerer.h"
#include "idocumentsstoragemanager.h"
#include "lowdelayapplication.h"
#include "mainwindow.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadestoragesfactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>

#include <cstdio>
#include <memory>

namespace {

// Searches all descendants of the parent, not just its direct children. A missing widget ends the
// process through qFatal, so callers can chain on the result without a null check.
template <class T>
T *named(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Adds the copies through a second connection to the database file, each made by an insert that
// selects the row with firstId. Returns false as soon as opening, preparing, an insert or the
// commit fails. With zero copies the loop is skipped and the empty transaction still counts as
// success.
bool copyRows(const QString &dbPath, qint64 firstId, int copies)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(dbPath);
    // One transaction around all inserts spares SQLite a separate commit to disk for each row.
    bool ok = db.open() && db.transaction();
    {
        // The query lives in its own block so that it is gone before the connection is closed and
        // removed; Qt warns about a connection that is removed while queries still use it.
        QSqlQuery q(db);
        ok = ok && q.prepare(QStringLiteral(
            "insert into tblDocuments (type,parentId,title,modifiedAt,createdAt,counter,categories,"
            "description,keywords,geoPosIsSet,geoPosX,geoPosY,geoPosZoom,date1,date2,selfDocument,"
            "source,access,priority,moreAttribs,language,realCreatedAt,hashtags) select type,"
            "parentId,title||:n,:modifiedAt,:createdAt,counter,categories,description,keywords,"
            "geoPosIsSet,geoPosX,geoPosY,geoPosZoom,date1,date2,selfDocument,source,access,"
            "priority,moreAttribs,language,:createdAt,hashtags from tblDocuments where id=:id"));
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
        for (int i = 1; ok && i <= copies; ++i) {
            q.bindValue(QStringLiteral(":n"), QStringLiteral(" %1").arg(i));
            // Copies are created 6257 seconds apart and modified an hour later. Copy 1 is created
            // at 09:44:17 and modified at 10:44:17 on the first day; copy 14 is the first to be
            // created on the second day, at 08:19:58.
            q.bindValue(QStringLiteral(":modifiedAt"), start.addSecs(qint64(i) * 6257 + 3600));
            q.bindValue(QStringLiteral(":createdAt"), start.addSecs(qint64(i) * 6257));
            q.bindValue(QStringLiteral(":id"), firstId);
            ok = q.exec();
        }
    }
    ok = ok && db.commit();
    db.close();
    // The handle itself also holds the connection, so it is replaced by an empty one before
    // removeDatabase.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform name and the context-sharing attribute while the application object is
    // built, so both are set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    LowDelayApplication<QApplication> application(argc, argv);
    // A missing or non-numeric count becomes 0: the user and the settings are still made, but no
    // document is.
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;

    ApplicationContext context;
    fillApplicationContext(context);
    if (context.startUp() != -1) {
        std::fprintf(stderr, "startuphome: the program's start-up refused\n");
        return 1;
    }
    ZADEEditorSettings::instance()->setShowHelp(false);
    // The measured start opens no page outside the machine in its web browser.
    ZADEEditorSettings::instance()->setValue(QStringLiteral("browserStartPage"),
                                             QStringLiteral("about:blank"));
    if (argc > 2)
        ZADEEditorSettings::instance()->setObjectsListViewMode(
            ObjectsViewMode(QString::fromLocal8Bit(argv[2]).toInt()));
    // The handler is registered before the window is built, because the sign-in is checked right
    // after the window's constructor returns.
    DialogAnswerer answers;
    answers.handle([](QDialog *dialog) {
        if (!qobject_cast<AuthDialog *>(dialog))
            return;
        named<QTabWidget>(dialog, "tabs")->setCurrentIndex(1);
        named<QComboBox>(dialog, "localLoginSelect")->setEditText(QStringLiteral("bench"));
        named<QLineEdit>(dialog, "localPasswordEdit")->setText(QStringLiteral("benchpass"));
        named<QCheckBox>(dialog, "localAutoLoginCheck")->setChecked(true);
        // The click comes last, as it acts on the fields filled above.
        named<QPushButton>(dialog, "createLocalUserBtn")->click();
    });
    {
        // The inner block destroys the window before the settings are saved.
        MainWindow window(&context);
        if (!ZADEAuth::instance().isLocalUserAuthorized()) {
            std::fprintf(stderr, "startuphome: the local user was not made\n");
            return 1;
        }
        if (n > 0) {
            IDocumentsStorageManager *documents = window.storagesFactory()->documentsManager();
            BaseDocumentDescr first;
            first.title = QStringLiteral("A document people wrote");
            first.type = 0;
            first.keywords = QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
            first.description = QString(80, QLatin1Char('d'));
            if (!documents->addObject(first)) {
                std::fprintf(stderr, "startuphome: can't add a document\n");
                return 1;
            }
            const QString db = ZADEAuth::instance().userDir() + QStringLiteral("Documents/db.sqlite");
            // The first document is already stored, so N = 500 asks for 499 copies; first.id is
            // read after addObject.
            if (!copyRows(db, first.id, n - 1)) {
                std::fprintf(stderr, "startuphome: can't copy the rows into %s\n", qPrintable(db));
                return 1;
            }
        }
    }
    ZADEEditorSettings::instance()->save();
    std::printf("startuphome: %d documents\n", n);
    return 0;
}
