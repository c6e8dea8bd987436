/*
 * Tests the user's templates folder end to end: where SystemFileTypes::templatesFolder() locates
 * it, which files XdgFileSystemTemplate lists and reads, and what the select dialog returns. The
 * fixture works on real files under QDir::homePath(), and cleanup() removes the config file and
 * the folders "Templates" and "Other", so every test and data row builds what it needs itself.
 * Most tests hand a folder path straight to XdgFileSystemTemplate; those that use
 * createFileSystemTemplate() also cover the lookup. The dialog tests queue their user action on a
 * zero timer before calling exec(), because exec() blocks until the dialog is closed.
 */
#include "filesystemtemplateselectdialog.h"
#include "ifilesystemtemplate.h"
#include "systemfiletypes.h"
#include "testhome.h"
#include "xdgfilesystemtemplate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// New-file templates from the user's XDG templates folder, as a new user of the desktop has
// them: a folder under the home, located through "user-dirs.dirs" or by its default name.
class TestFileSystemTemplates : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after every test function, and again for every
    // data row, also when a check failed.
    void init();
    void cleanup();
    void templatesFolderFollowsUserDirs_data();
    void templatesFolderFollowsUserDirs();
    void listsRegularVisibleFilesInNameOrder();
    void templateDataIsTheFilesBytes();
    void refusedTemplatesLeaveTheBytesAlone_data();
    void refusedTemplatesLeaveTheBytesAlone();
    void missingOrUnreadableFolderGivesNoTemplates();
    void thousandsOfFilesAreAllListed();
    void dialogListsTheTemplatesAndReturnsTheChosenName();
    void dialogCancelChoosesNothing();
    void newUserGetsTheDefaultTemplatesFolder();

private:
    QString home() const { return QDir::homePath(); }
    QString configFile() const { return home() + QStringLiteral("/.config/user-dirs.dirs"); }
    void writeConfig(const QByteArray &line);
    QString makeFolder(const QString &name);
};

namespace {

// Opening with WriteOnly truncates an existing file, and the QFile destructor flushes and closes
// it, so the content is complete once this returns. An empty array gives an empty file and still
// counts as success, since 0 bytes written equals size 0.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

void TestFileSystemTemplates::init()
{
    // An inherited XDG_CONFIG_HOME could name a folder other than the one configFile() writes to,
    // so it is pinned to the same place.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home() + QStringLiteral("/.config")));
    QDir(home()).mkpath(QStringLiteral(".config"));
}

void TestFileSystemTemplates::cleanup()
{
    // A test that wrote no config leaves nothing to remove; the false returned for a missing file
    // is ignored on purpose.
    QFile::remove(configFile());
    QDir(home() + QStringLiteral("/Templates")).removeRecursively();
    QDir(home() + QStringLiteral("/Other")).removeRecursively();
}

void TestFileSystemTemplates::writeConfig(const QByteArray &line)
{
    // The tested line follows a comment and another variable, so the lookup has to pass over both
    // before it reaches it.
    QVERIFY(writeFile(configFile(), "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                        + line + "\n"));
}

QString TestFileSystemTemplates::makeFolder(const QString &name)
{
    const QString path = home() + QLatin1Char('/') + name;
    // mkpath() also succeeds when the folder is already there, so calling this twice for one name
    // does no harm.
    QDir(home()).mkpath(name);
    return path;
}

void TestFileSystemTemplates::templatesFolderFollowsUserDirs_data()
{
    QTest::addColumn<QByteArray>("line");   // empty: no user-dirs.dirs at all
    QTest::addColumn<QString>("expected");  // relative to the home; "-" for none
    QTest::newRow("missing file") << QByteArray() << "Templates";
    // "$HOME/Other" must come back expanded, as the home path followed by "/Other".
    QTest::newRow("home relative") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/Other\"") << "Other";
    // The home path is known only at run time, so the row carries the mark "@HOME@", which the
    // test replaces. The trailing slash must be gone from the result, because the expected path
    // has none.
    QTest::newRow("absolute quoted") << QByteArray("XDG_TEMPLATES_DIR=\"@HOME@/Other/\"") << "Other";
    // A value that is the home folder itself, with or without the slash, means that there is no
    // templates folder; the result is then an empty string.
    QTest::newRow("disabled as $HOME/") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/\"") << "-";
    QTest::newRow("disabled as $HOME") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME\"") << "-";
    // A value that is neither absolute nor based on $HOME is not resolved against the home: the
    // default name is used, as if the variable were absent.
    QTest::newRow("relative value ignored") << QByteArray("XDG_TEMPLATES_DIR=\"Other\"") << "Templates";
    QTest::newRow("other variables only") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Other\"") << "Templates";
}

void TestFileSystemTemplates::templatesFolderFollowsUserDirs()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    if (!line.isEmpty())
        writeConfig(line.replace("@HOME@", QFile::encodeName(home())));
    // This test makes neither "Templates" nor "Other", so the path has to come from the config
    // text alone and not from what exists on disk.
    const QString folder = SystemFileTypes::templatesFolder();
    if (expected == QLatin1String("-"))
        QVERIFY2(folder.isEmpty(), qPrintable(folder));
    else
        QCOMPARE(folder, QDir::cleanPath(home() + QLatin1Char('/') + expected));
}

void TestFileSystemTemplates::listsRegularVisibleFilesInNameOrder()
{
    const QString folder = makeFolder(QStringLiteral("Templates"));
    QVERIFY(writeFile(folder + QStringLiteral("/Text file.txt"), "plain\n"));
    QVERIFY(writeFile(folder + QStringLiteral("/Document.odt"), "PK\x03\x04mimetype"));
    // From here on come the entries that must not be listed: a dot file, a sub folder with a file
    // inside it, a link whose target does not exist, and a file without any permission.
    QVERIFY(writeFile(folder + QStringLiteral("/.hidden.txt"), "hidden"));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("Sub folder")));
    QVERIFY(writeFile(folder + QStringLiteral("/Sub folder/inner.txt"), "inner"));
    QVERIFY(QFile::link(folder + QStringLiteral("/nowhere"), folder + QStringLiteral("/Broken.lnk")));
    const QString locked = folder + QStringLiteral("/Locked.txt");
    QVERIFY(writeFile(locked, "secret"));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));

    XdgFileSystemTemplate templates(folder);
    // "Document.odt", "Locked.txt" and "Text file.txt" is the order by name, so the optional entry
    // belongs at index 1. The files were created in another order, which shows that the list is
    // sorted.
    QStringList expected{QStringLiteral("Document.odt"), QStringLiteral("Text file.txt")};
    // The superuser reads any file, so there the locked file is a usable template.
    if (QFileInfo(locked).isReadable())
        expected.insert(1, QStringLiteral("Locked.txt"));
    QCOMPARE(templates.templateNames(), expected);
    // A file name is split at its extension, and the dot stays with the extension: "Document.odt"
    // gives "Document" and ".odt".
    QCOMPARE(templates.entries().first().typeName, QStringLiteral("Document"));
    QCOMPARE(templates.entries().first().extension, QStringLiteral(".odt"));
    // This source supplies no icon of its own. The dialog's rows have one all the same, as
    // dialogListsTheTemplatesAndReturnsTheChosenName() checks.
    QVERIFY(templates.templateIcon(QStringLiteral("Document.odt")).isNull());
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestFileSystemTemplates::templateDataIsTheFilesBytes()
{
    const QString folder = makeFolder(QStringLiteral("Templates"));
    static const char odfBytes[] = "PK\x03\x04\0\0mimetypeapplication/vnd.oasis.opendocument.text";
    // The explicit size keeps the zero bytes: built from the pointer alone, the array would end at
    // the first of them, after 4 bytes. The 1 taken off is the terminator that sizeof counts.
    const QByteArray odf(odfBytes, sizeof odfBytes - 1);
    QVERIFY(writeFile(folder + QStringLiteral("/Document.odt"), odf));
    QVERIFY(writeFile(folder + QStringLiteral("/Empty"), QByteArray()));
    XdgFileSystemTemplate templates(folder);
    QByteArray bytes("old");
    QVERIFY(templates.templateData(QStringLiteral("Document.odt"), bytes));
    QCOMPARE(bytes, odf);
    // The array still holds the document's bytes here, so an empty result proves that it was
    // overwritten. An empty file is a valid template; only the return value tells it from a
    // refused one.
    QVERIFY(templates.templateData(QStringLiteral("Empty"), bytes));
    QVERIFY(bytes.isEmpty());
}

void TestFileSystemTemplates::refusedTemplatesLeaveTheBytesAlone_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("unknown name") << "unknown";
    QTest::newRow("deleted after listing") << "deleted";
    QTest::newRow("replaced by a folder") << "folder";
    QTest::newRow("above the size limit") << "huge";
    QTest::newRow("listed name with another extension") << "extension";
}

// The template object is made while "Note.txt" is still a good file, and the fault is applied
// afterwards, so templateData() has to cope with a folder that changed in the meantime.
void TestFileSystemTemplates::refusedTemplatesLeaveTheBytesAlone()
{
    QFETCH(QString, fault);
    const QString folder = makeFolder(QStringLiteral("Templates"));
    const QString path = folder + QStringLiteral("/Note.txt");
    QVERIFY(writeFile(path, "note"));
    XdgFileSystemTemplate templates(folder);
    QString name = QStringLiteral("Note.txt");
    if (fault == QLatin1String("unknown")) {
        name = QStringLiteral("Nothing.txt");
    } else if (fault == QLatin1String("deleted")) {
        QVERIFY(QFile::remove(path));
    } else if (fault == QLatin1String("folder")) {
        QVERIFY(QFile::remove(path));
        // The name is still present in the folder, but it can no longer be read as a file.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("Note.txt")));
    } else if (fault == QLatin1String("huge")) {
        QFile file(path);
        // Sparse, so the test needs no real disk space.
        QVERIFY(file.resize(SystemFileTypes::maxTemplateSize + 1));
    } else if (fault == QLatin1String("extension")) {
        // "Note" is the name without ".txt"; a template is found only by its full file name.
        name = QStringLiteral("Note");
    }
    // The marker shows that a refusal is more than a false result: the caller's array must keep
    // its earlier content.
    QByteArray bytes("untouched");
    QVERIFY(!templates.templateData(name, bytes));
    QCOMPARE(bytes, QByteArray("untouched"));
}

void TestFileSystemTemplates::missingOrUnreadableFolderGivesNoTemplates()
{
    QVERIFY(XdgFileSystemTemplate(home() + QStringLiteral("/Missing")).templateNames().isEmpty());
    // QDir takes an empty path as the working directory, so an empty folder name has to be treated
    // as "no folder", or files lying there would be offered.
    QVERIFY(XdgFileSystemTemplate(QString()).templateNames().isEmpty());
    const QString folder = makeFolder(QStringLiteral("Templates"));
    QVERIFY(writeFile(folder + QStringLiteral("/a.txt"), "a"));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::WriteOwner));
    // Whether the mode bits stop the listing depends on the user running the test, as the
    // superuser can still read the folder. QDir is therefore asked first, and the template source
    // must agree with it.
    const bool listable = QDir(folder).entryList(QDir::Files).size() == 1;
    const QStringList names = XdgFileSystemTemplate(folder).templateNames();
    // Permissions come back before the comparison, because a failing QCOMPARE returns at once and
    // cleanup() could not empty a folder it may not read.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(names.isEmpty(), !listable);

    // The home folder given as the templates folder: the desktop's way of saying "none".
    writeConfig("XDG_TEMPLATES_DIR=\"$HOME/\"");
    // With a visible, readable file in the home, listing the home by mistake would give one name
    // instead of none.
    QVERIFY(writeFile(home() + QStringLiteral("/in-home.txt"), "x"));
    std::unique_ptr<IFileSystemTemplate> fromHome(createFileSystemTemplate());
    QVERIFY(fromHome->templateNames().isEmpty());
    // This file lies outside the folders that cleanup() removes.
    QFile::remove(home() + QStringLiteral("/in-home.txt"));
}

void TestFileSystemTemplates::thousandsOfFilesAreAllListed()
{
    const QString folder = makeFolder(QStringLiteral("Templates"));
    QStringList expected;
    // Files are created from 2999 down to 0, against the name order, while prepending builds the
    // expected list in ascending order. Padding to four digits makes text order equal number
    // order: "t0009.txt" sorts before "t0010.txt".
    for (int i = 2999; i >= 0; --i) {
        const QString name = QStringLiteral("t%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, QByteArray::number(i)));
        expected.prepend(name);
    }
    XdgFileSystemTemplate templates(folder);
    QCOMPARE(templates.templateNames(), expected);
    QByteArray bytes;
    QVERIFY(templates.templateData(QStringLiteral("t2718.txt"), bytes));
    QCOMPARE(bytes, QByteArray("2718"));
}

void TestFileSystemTemplates::dialogListsTheTemplatesAndReturnsTheChosenName()
{
    const QString folder = makeFolder(QStringLiteral("Templates"));
    QVERIFY(writeFile(folder + QStringLiteral("/Document.odt"), "odt"));
    QVERIFY(writeFile(folder + QStringLiteral("/Text file.txt"), "txt"));
    XdgFileSystemTemplate templates(folder);
    FileSystemTemplateSelectDialog dialog(&templates);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select template"));
    QVERIFY(dialog.cancelButton()->property("styleExButton").toBool());
    QCOMPARE(dialog.list()->count(), 2);
    QCOMPARE(dialog.list()->item(0)->text(), QStringLiteral("Document.odt"));
    QVERIFY(!dialog.list()->item(0)->icon().isNull());
    // The timer fires inside the event loop that exec() starts. Emitting the list's signal stands
    // in for a double click on the second row, so no pixel position is needed.
    QTimer::singleShot(0, &dialog, [&dialog] {
        emit dialog.list()->itemDoubleClicked(dialog.list()->item(1));
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedName(), QStringLiteral("Text file.txt"));
}

void TestFileSystemTemplates::dialogCancelChoosesNothing()
{
    const QString folder = makeFolder(QStringLiteral("Templates"));
    QVERIFY(writeFile(folder + QStringLiteral("/Document.odt"), "odt"));
    XdgFileSystemTemplate templates(folder);
    FileSystemTemplateSelectDialog dialog(&templates);
    QTimer::singleShot(0, dialog.cancelButton(), &QPushButton::click);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // After a cancel the caller gets an empty name, even though the list had a row to offer.
    QVERIFY(dialog.selectedName().isEmpty());
}

void TestFileSystemTemplates::newUserGetsTheDefaultTemplatesFolder()
{
    // No "user-dirs.dirs" yet: the desktop's default folder name.
    const QString folder = makeFolder(QStringLiteral("Templates"));
    QVERIFY(writeFile(folder + QStringLiteral("/Text file.txt"), "Dear ...\n"));
    // Declared before the dialog and thus destroyed after it, so the pointer handed to the dialog
    // stays valid for the dialog's whole life.
    std::unique_ptr<IFileSystemTemplate> templates(createFileSystemTemplate());
    FileSystemTemplateSelectDialog dialog(templates.get());
    QCOMPARE(dialog.list()->count(), 1);
    QTimer::singleShot(0, &dialog, [&dialog] {
        emit dialog.list()->itemDoubleClicked(dialog.list()->item(0));
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QByteArray bytes;
    // The name the dialog returns is the key templateData() takes, extension included.
    QVERIFY(templates->templateData(dialog.selectedName(), bytes));
    QCOMPARE(bytes, QByteArray("Dear ...\n"));
}

LUMENHALL_TEST_MAIN(TestFileSystemTemplates)
#include "tst_filesystemtemplates.moc"
