/*
 * Checks what the translator singletons answer for languages with and without a translation, and
 * that the stories resources can be registered and read. The singletons keep their locale between
 * tests, so init() resets them before each one.
 */
#include "geonotestranslator.h"
#include "storiesresources.h"
#include "storiestranslator.h"
#include "testhome.h"
#include "trackstranslator.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QtTest>

class TestStoriesTranslators : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void storiesTextsFallBackToTheSource_data();
    void storiesTextsFallBackToTheSource();
    void resourcesAreRegistered();
    void langCode_data();
    void langCode();
};

void TestStoriesTranslators::init()
{
    // QTest calls this before every test function and every data row, which is why the "at start"
    // row really sees a locale that was never set.
    StoriesTranslator::instance()->reset();
    TracksTranslator::instance()->reset();
    GeoNotesTranslator::instance()->reset();
}

void TestStoriesTranslators::cleanupTestCase()
{
    // No init() follows the last row, so the locale it set is dropped here.
    init();
}

void TestStoriesTranslators::storiesTextsFallBackToTheSource_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::newRow("german") << "de" << "StoriesController" << "Create advertisment";
    QTest::newRow("missing from the russian file") << "ru" << "DocFragmentsPaster" << "No such text";
    QTest::newRow("english") << "en" << "AdDialog" << "Qr code size";
    QTest::newRow("utf-8 source") << "de" << "AdDialog" << QString::fromUtf8("Печать");
}

void TestStoriesTranslators::storiesTextsFallBackToTheSource()
{
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, source);
    StoriesTranslator::instance()->setLocale(QLocale(language));
    // The source travels as UTF-8 bytes, so the Cyrillic row would come back garbled if they were
    // read as Latin-1.
    QCOMPARE(StoriesTranslator::text(context.toLatin1().constData(), source.toUtf8().constData()),
             source);
}

void TestStoriesTranslators::resourcesAreRegistered()
{
    registerStoriesResources();
    // The second call checks that registering twice does no harm.
    registerStoriesResources();
    QVERIFY(QFile::exists(QStringLiteral(":/stories/langs/eng.qm")));
    QVERIFY(QFile::exists(QStringLiteral(":/stories/langs/rus.qm")));
    for (const char *icon : {"add", "delete", "edit"}) {
        const QImage image(QStringLiteral(":/stories/%1.png").arg(QLatin1String(icon)));
        QCOMPARE(image.size(), QSize(24, 24));
    }
}

void TestStoriesTranslators::langCode_data()
{
    QTest::addColumn<QString>("language"); // empty: the locale is never set
    QTest::addColumn<QString>("code");
    QTest::newRow("at start") << "" << "en";
    QTest::newRow("russian") << "ru" << "ru";
    // A language other than Russian gives "en", and for en_GB the country is left out of the code.
    QTest::newRow("german") << "de" << "en";
    QTest::newRow("english") << "en_GB" << "en";
}

void TestStoriesTranslators::langCode()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    // Leaves the translators as init() reset them.
    if (!language.isEmpty()) {
        TracksTranslator::instance()->setLocale(QLocale(language));
        GeoNotesTranslator::instance()->setLocale(QLocale(language));
    }
    QCOMPARE(TracksTranslator::instance()->langCode(), code);
    QCOMPARE(GeoNotesTranslator::instance()->langCode(), code);
}

LUMENHALL_TEST_MAIN(TestStoriesTranslators)
#include "tst_storiestranslators.moc"
