/*
 * Checks the modal dialogs of AuthUiHooks by having a timer answer them. A hook blocks until its
 * dialog is closed, so a slot first arms answerNext() and then calls the hook; the timer fires
 * inside the dialog's own event loop, records what is shown and closes it. Two slots call the
 * hooks directly, while the third installs them and lets ZADEAuth::setup() bring up the warning.
 */
#include "authuihooks.h"
#include "testhome.h"
#include "zadeauth.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// The dialogs the widget library installs into ZADEAuth.
class TestAuthUiHooks : public QObject
{
    Q_OBJECT
private:
    // Runs `answer` on the next modal widget of type T once it is shown.
    template <typename T>
    static void answerNext(std::function<void(T *)> answer)
    {
        // The timer has no parent and deletes itself after its one answer. The lambda copies
        // `answer`, but that function may itself refer to the caller's locals, so the dialog has
        // to appear before the caller returns.
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [=] {
            // With no modal widget, or one of another type, the cast gives null and the next tick
            // tries again.
            auto *widget = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!widget || !widget->isVisible())
                return;
            // Stopped before answering, so that an event loop run by `answer` cannot trigger a
            // second answer.
            poll->stop();
            poll->deleteLater();
            answer(widget);
        });
        poll->start(10);
    }

private slots:
    void warningIsAModalBoxWithOneButton()
    {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool parentless = false;
        answerNext<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            parentless = !box->parentWidget();
            QCOMPARE(box->buttons().size(), 1);
            // Closing the box is what lets showWarning() return.
            box->button(QMessageBox::Ok)->click();
        });
        AuthUiHooks::showWarning("Authentification error", "Authentification failed");
        QCOMPARE(title, QString("Authentification error"));
        QCOMPARE(text, QString("Authentification failed"));
        QCOMPARE(icon, QMessageBox::Warning);
        QVERIFY(parentless);
    }

    void downloadChooserOffersTheFileName_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    void downloadChooserOffersTheFileName()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        // The directory is fresh and holds no such file, so accepting raises no question about
        // overwriting.
        const QString target = dir.filePath("saved.txt");
        QString offered;
        bool saving = false;
        answerNext<QFileDialog>([&](QFileDialog *dialog) {
            saving = dialog->acceptMode() == QFileDialog::AcceptSave;
            // The dialog's own name field; other line edits come and go with its views.
            const auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            offered = edit ? edit->text() : QString();
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->selectFile(target);
            // accept() is protected in QFileDialog, but as a slot it can be called by name.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString chosen = AuthUiHooks::chooseDownloadPath("report.txt");
        QVERIFY(saving);
        QCOMPARE(offered, QString("report.txt"));
        QCOMPARE(chosen, accept ? target : QString());
    }

    void installSetsTheHooks()
    {
        // The hooks are installed on a fresh instance, and the reset at the end keeps them from
        // outliving this slot.
        ZADEAuth::resetInstance();
        AuthUiHooks::install();
        bool shown = false;
        answerNext<QMessageBox>([&](QMessageBox *box) {
            shown = true;
            box->button(QMessageBox::Ok)->click();
        });
        // A remembered local user the store does not have: the box appears.
        QTemporaryDir dir;
        // Each temporary QSettings writes its value out when it is destroyed at the end of the
        // statement, so the file is complete before setup() reads it.
        QSettings(dir.filePath("ZADEAuth/config.ini"), QSettings::IniFormat)
            .setValue("autoLogin", "gone");
        QSettings(dir.filePath("ZADEAuth/config.ini"), QSettings::IniFormat)
            .setValue("autoHost", "");
        ZADEAuth::instance().setup(dir.filePath("ZADEAuth"), QString());
        QVERIFY(shown);
        ZADEAuth::resetInstance();
    }
};

LUMENHALL_TEST_MAIN(TestAuthUiHooks)
#include "tst_authuihooks.moc"
