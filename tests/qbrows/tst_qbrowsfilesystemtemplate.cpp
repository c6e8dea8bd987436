/*
 * Builds a templates folder in the test home, asks createQBrowsFileSystemTemplate() for an object
 * over it, and checks which names it lists and which bytes it hands out. Without an argument the
 * folder comes from user-dirs.dirs in the XDG config folder, or is Templates in the home when that
 * file is absent; with an argument it is the given folder. init() points XDG_CONFIG_HOME into the
 * test home and cleanup() removes what a test may have left, since all tests share that home.
 */
#include "qbrowsfilesystemtemplate.h"
#include "systemfiletypes.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using QBrows::QBrowsFileSystemTemplate;

// The browser's new-file templates: the user's XDG templates folder, found in a home that
// looks like a desktop user's.
class TestQBrowsFileSystemTemplate : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsTheTemplatesFolderOfUserDirs();
    void defaultFolderWithoutUserDirs();
    void unusableTemplatesAreLeftOut();
    void missingOrPlainFileFolderGivesNothing_data();
    void missingOrPlainFileFolderGivesNothing();
    void unknownNameLeavesDataAlone();

private:
    QString home() const { return QDir::homePath(); }
    // True only if the file opened and took every byte, so a test stops at its setup and not at a
    // misleading later check.
    bool write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
};

void TestQBrowsFileSystemTemplate::init()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home() + "/.config"));
    QDir(home()).mkpath(".config");
}

void TestQBrowsFileSystemTemplate::cleanup()
{
    QFile::remove(home() + "/.config/user-dirs.dirs");
    QDir(home() + "/Vorlagen").removeRecursively();
    // Templates is a folder in most tests and a plain file in one data row. removeRecursively()
    // deals with the folder, QFile::remove() with the file, and the call that doesn't fit does
    // nothing.
    QDir(home() + "/Templates").removeRecursively();
    QFile::remove(home() + "/Templates");
}

void TestQBrowsFileSystemTemplate::listsTheTemplatesFolderOfUserDirs()
{
    QVERIFY(write(home() + "/.config/user-dirs.dirs",
                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n"));
    QDir(home()).mkpath("Vorlagen");
    QVERIFY(write(home() + "/Vorlagen/Text Document.txt", "hello\n"));
    QVERIFY(write(home() + "/Vorlagen/Empty.odt", ""));
    // A decoy: the default folder exists too, but the entry in user-dirs.dirs must win, so
    // Ignored.txt may not be listed.
    QDir(home()).mkpath("Templates");
    QVERIFY(write(home() + "/Templates/Ignored.txt", "not this folder"));

    std::unique_ptr<QBrowsFileSystemTemplate> templates(QBrows::createQBrowsFileSystemTemplate());
    QCOMPARE(templates->names(), (QStringList{"Empty.odt", "Text Document.txt"}));
    QVERIFY(templates->icon("Empty.odt").isNull());
    // The old content shows that templateData() replaces instead of appending. An empty template
    // is a success with empty data, so callers must go by the return value and not by the size.
    QByteArray data = "old";
    QVERIFY(templates->templateData("Text Document.txt", data));
    QCOMPARE(data, QByteArray("hello\n"));
    QVERIFY(templates->templateData("Empty.odt", data));
    QVERIFY(data.isEmpty());
}

void TestQBrowsFileSystemTemplate::defaultFolderWithoutUserDirs()
{
    QDir(home()).mkpath("Templates");
    QVERIFY(write(home() + "/Templates/Note.md", "# note\n"));
    std::unique_ptr<QBrowsFileSystemTemplate> templates(QBrows::createQBrowsFileSystemTemplate());
    QCOMPARE(templates->names(), QStringList{"Note.md"});
}

void TestQBrowsFileSystemTemplate::unusableTemplatesAreLeftOut()
{
    const QString folder = home() + "/Templates";
    QDir(home()).mkpath("Templates");
    QVERIFY(write(folder + "/Good.txt", "good"));
    // Opening a pipe for reading blocks until someone writes to it, so the kind of file has to be
    // checked before any open. A link is judged by its target: the one to Good.txt counts, the
    // ones to a device or to nothing don't.
    QCOMPARE(mkfifo(QFile::encodeName(folder + "/Pipe.txt").constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/null", folder + "/Device.txt"));
    QVERIFY(QFile::link(folder + "/gone", folder + "/Dangling.txt"));
    QVERIFY(QFile::link(folder + "/Good.txt", folder + "/Linked.txt"));
    QDir(folder).mkdir("Folder.dir");
    {
        QFile big(folder + "/Big.bin");
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the limit, made by resizing, so no real data has to be written.
        QVERIFY(big.resize(SystemFileTypes::maxTemplateSize + 1));   // sparse
    }
    QVERIFY(write(folder + "/.hidden.txt", "hidden"));
    // Root can read a file without any permissions, so Locked.txt would be a usable template there
    // and is left out of the setup.
    const bool root = ::geteuid() == 0;
    if (!root) {
        QVERIFY(write(folder + "/Locked.txt", "locked"));
        QFile::setPermissions(folder + "/Locked.txt", QFileDevice::Permissions());
    }

    std::unique_ptr<QBrowsFileSystemTemplate> templates(
        QBrows::createQBrowsFileSystemTemplate(folder));
    QCOMPARE(templates->names(), (QStringList{"Good.txt", "Linked.txt"}));
    QByteArray data;
    // Names that are not listed must also be refused when asked for directly; reading the pipe
    // here would hang the test.
    QVERIFY(!templates->templateData("Pipe.txt", data));
    QVERIFY(!templates->templateData("Big.bin", data));
    QVERIFY(templates->templateData("Linked.txt", data));
    QCOMPARE(data, QByteArray("good"));
}

void TestQBrowsFileSystemTemplate::missingOrPlainFileFolderGivesNothing_data()
{
    QTest::addColumn<bool>("plainFile");
    QTest::newRow("missing") << false;
    QTest::newRow("plain file") << true;
}

void TestQBrowsFileSystemTemplate::missingOrPlainFileFolderGivesNothing()
{
    QFETCH(bool, plainFile);
    if (plainFile)
        QVERIFY(write(home() + "/Templates", "not a folder"));
    std::unique_ptr<QBrowsFileSystemTemplate> templates(QBrows::createQBrowsFileSystemTemplate());
    QVERIFY(templates->names().isEmpty());
}

void TestQBrowsFileSystemTemplate::unknownNameLeavesDataAlone()
{
    QDir(home()).mkpath("Templates");
    QVERIFY(write(home() + "/Templates/Good.txt", "good"));
    std::unique_ptr<QBrowsFileSystemTemplate> templates(QBrows::createQBrowsFileSystemTemplate());
    QByteArray data = "kept";
    QVERIFY(!templates->templateData("Other.txt", data));
    // Names match only in full: "Good" does not find Good.txt. A failed call leaves the caller's
    // bytes as they were.
    QVERIFY(!templates->templateData("Good", data));
    QCOMPARE(data, QByteArray("kept"));
}

LUMENHALL_TEST_MAIN(TestQBrowsFileSystemTemplate)
#include "tst_qbrowsfilesystemtemplate.moc"
