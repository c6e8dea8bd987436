// Button picture sets read from one path: the variant path rules, the fall-back chain of the
// state pictures and what unreadable paths give.

#include "buttonpictures.h"
#include "statepixmaps.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ButtonPictures;

// Checks how one picture path becomes the set of pictures for a button's states. The path
// functions are checked as plain strings first, then whole StatePixmaps sets are loaded and their
// pictures told apart by colour, and last the sets are turned into a QIcon. Resource paths come
// from path(), file paths from m_dir, which initTestCase fills. QtTest runs that slot before the
// other tests and their _data functions, so rows can name files in the folder.
class TestStatePixmaps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pathRules_data();
    void pathRules();
    void fallBackChain_data();
    void fallBackChain();
    void unreadablePathsGiveNullPictures_data();
    void unreadablePathsGiveNullPictures();
    void fileBesideResourceLoadsTheSame();
    void iconModes();

private:
    QTemporaryDir m_dir;
};

void TestStatePixmaps::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The same pictures as files, to compare a file path with a resource path.
    for (const char *name : {"full.png", "full_hover.png", "full_pressed.png", "full_checked.png",
                             "a.b.png", "a.b_hover.png"}) {
        // QFile::copy returns false when the source is missing or the target exists, so a picture
        // lost from the resources stops the run here and not in some later row.
        QVERIFY(QFile::copy(path(name), m_dir.filePath(QLatin1String(name))));
    }
    // A folder with a picture's name: it exists on disk but can't be read as a file, which the
    // "folder" rows rely on.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.png")));
}

void TestStatePixmaps::pathRules_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("checked");
    const QString dir = m_dir.path() + QLatin1Char('/');
    QTest::newRow("resource") << path("full.png") << path("full_hover.png")
                              << path("full_pressed.png") << path("full_checked.png");
    QTest::newRow("file") << dir + "full.png" << dir + "full_hover.png" << dir + "full_pressed.png"
                          << dir + "full_checked.png";
    // The state name goes before the last dot: "a.b.png" gives "a.b_hover.png", not
    // "a_hover.b.png".
    QTest::newRow("several dots") << path("a.b.png") << path("a.b_hover.png")
                                  << path("a.b_pressed.png") << path("a.b_checked.png");
    // Without a dot the state name is simply appended.
    QTest::newRow("no suffix") << path("nosuffix") << path("nosuffix_hover")
                               << path("nosuffix_pressed") << path("nosuffix_checked");
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
    // From here on the base path names no readable file, and the variant paths must then be empty
    // rather than built from the name. QString compares null and empty as equal, so either passes.
    QTest::newRow("missing file") << dir + "missing.png" << QString() << QString() << QString();
    QTest::newRow("missing resource") << path("missing.png") << QString() << QString() << QString();
    QTest::newRow("folder") << dir + "folder.png" << QString() << QString() << QString();
}

void TestStatePixmaps::pathRules()
{
    QFETCH(QString, path);
    QFETCH(QString, hover);
    QFETCH(QString, pressed);
    QFETCH(QString, checked);
    QCOMPARE(hoverPixmapPath(path), hover);
    QCOMPARE(pressedPixmapPath(path), pressed);
    QCOMPARE(checkedPixmapPath(path), checked);
}

void TestStatePixmaps::fallBackChain_data()
{
    // The colour columns hold what each state ends up showing, not which files exist.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("normalShown");
    QTest::addColumn<QColor>("hoverShown");
    QTest::addColumn<QColor>("pressedShown");
    QTest::addColumn<QColor>("checkedShown");
    QTest::newRow("all four") << path("full.png") << normal << hover << pressed << checked;
    // A missing pressed or checked picture is replaced by the hover one; the next row goes a step
    // further, where all states end at the normal picture.
    QTest::newRow("hover only") << path("hoveronly.png") << normal << hover << hover << hover;
    QTest::newRow("no variants") << path("plain.png") << normal << normal << normal << normal;
    QTest::newRow("several dots") << path("a.b.png") << normal << hover << hover << hover;
    QTest::newRow("no suffix") << path("nosuffix") << normal << hover << hover << hover;
}

void TestStatePixmaps::fallBackChain()
{
    QFETCH(QString, path);
    const StatePixmaps set(path);
    // QTEST compares with the named column of the current row. The colours need no QFETCH, whose
    // local variables could hide the names from ButtonPictures.
    QTEST(colourOf(set.normal), "normalShown");
    QTEST(colourOf(set.hoverPixmap()), "hoverShown");
    QTEST(colourOf(set.pressedPixmap()), "pressedShown");
    QTEST(colourOf(set.checkedPixmap()), "checkedShown");
}

void TestStatePixmaps::unreadablePathsGiveNullPictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.png"));
    QTest::newRow("folder") << m_dir.filePath(QStringLiteral("folder.png"));
    QTest::newRow("not a picture") << path("notapicture.png");
}

void TestStatePixmaps::unreadablePathsGiveNullPictures()
{
    QFETCH(QString, path);
    const StatePixmaps set(path);
    QVERIFY(set.normal.isNull());
    QVERIFY(set.hover.isNull());
    QVERIFY(set.pressed.isNull());
    QVERIFY(set.checked.isNull());
    // The fall-back ends at the normal picture, which is null here too, so the accessor has
    // nothing to give.
    QVERIFY(set.checkedPixmap().isNull());
    QVERIFY(set.toIcon().isNull());
}

void TestStatePixmaps::fileBesideResourceLoadsTheSame()
{
    const StatePixmaps fromResource(path("full.png"));
    const StatePixmaps fromFile(m_dir.filePath(QStringLiteral("full.png")));
    // QPixmap has no equality operator, so the pixels are compared as images. Two null images
    // would be equal as well; that the resource set really loads is shown by the "all four" row of
    // fallBackChain.
    QCOMPARE(fromFile.normal.toImage(), fromResource.normal.toImage());
    QCOMPARE(fromFile.hover.toImage(), fromResource.hover.toImage());
    QCOMPARE(fromFile.pressed.toImage(), fromResource.pressed.toImage());
    QCOMPARE(fromFile.checked.toImage(), fromResource.checked.toImage());
}

void TestStatePixmaps::iconModes()
{
    const QIcon icon = StatePixmaps(path("full.png")).toIcon();
    const QSize size(24, 24);
    QCOMPARE(colourOf(icon.pixmap(size, QIcon::Normal, QIcon::Off)), normal);
    QCOMPARE(colourOf(icon.pixmap(size, QIcon::Active, QIcon::Off)), hover);
    // The checked picture is filed under the icon's Selected mode, with the state still Off.
    QCOMPARE(colourOf(icon.pixmap(size, QIcon::Selected, QIcon::Off)), checked);

    // Only the resting picture: the other modes are derived by the icon itself.
    const QIcon single = StatePixmaps(QPixmap(path("plain.png"))).toIcon();
    // availableSizes lists the pictures stored for a mode, while pixmap() would also make up a
    // missing one. That is how a derived Active picture is told from a stored one.
    QCOMPARE(single.availableSizes(QIcon::Normal).size(), 1);
    QVERIFY(single.availableSizes(QIcon::Active).isEmpty());
}

LUMENHALL_TEST_MAIN(TestStatePixmaps)
#include "tst_statepixmaps.moc"
