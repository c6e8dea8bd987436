// The module translator pattern: lookups by class name in the English or Russian file chosen by
// the locale, the source text as fall-back, lazy loading and resetting.

#include "commonstranslator.h"
#include "moduletranslator.h"
#include "testhome.h"

#include <QApplication>
#include <QtTest>

namespace {

// A module translator over the fixture files compiled into this test's resources.
class FixtureTranslator : public ModuleTranslator
{
public:
    FixtureTranslator()
        : ModuleTranslator(QStringLiteral(":/fixture/langs/fixture_eng.qm"),
                           QStringLiteral(":/fixture/langs/fixture_rus.qm"))
    {
    }
    // Counts how often the load hook runs, which makes lazy loading visible to the tests.
    int loads = 0;

protected:
    // Called by the base class before it loads its files, and again after a reset, as the tests
    // below rely on.
    void beforeFirstLoad() override { ++loads; }
};

} // namespace

class TestModuleTranslator : public QObject
{
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
    void localeSwitchLoadsNothing();
    void missingFilesGiveTheSourceText();
    void resetForgetsLocaleAndFiles();
    void commonsFilesHoldNoMessages();
};

// Each row fixes one rule of the lookup. The English file turns "Open" into "Open file", so a
// result that came from the file can be told from the source text used as fall-back.
void TestModuleTranslator::translate_data()
{
    QTest::addColumn<QString>("language");   // empty: setLocale is never called
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("english before any locale") << "" << "FixtureDialog" << "Open" << "Open file";
    QTest::newRow("russian in its context") << "ru" << "FixtureDialog" << "Open" << "Открыть";
    QTest::newRow("same text, other context") << "ru" << "OtherDialog" << "Open" << "Открыть файл";
    // The same source text has entries in two other contexts, but a lookup must not borrow them.
    QTest::newRow("context without the entry") << "ru" << "ThirdDialog" << "Open" << "Open";
    QTest::newRow("entry missing from the file") << "ru" << "FixtureDialog" << "Save" << "Save";
    QTest::newRow("russian only entry in english") << "en" << "FixtureDialog" << "Close" << "Close";
    // A language that is neither English nor Russian gives the source text, not the English file's
    // "Open file".
    QTest::newRow("german shows the source") << "de" << "FixtureDialog" << "Open" << "Open";
    QTest::newRow("utf-8 source text") << "de" << "FixtureDialog" << "Сохранить" << "Сохранить";
}

void TestModuleTranslator::translate()
{
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    FixtureTranslator translator;
    if (!language.isEmpty())
        translator.setLocale(QLocale(language));
    // The source goes in as UTF-8 so that the Cyrillic row survives the trip through plain bytes.
    // The temporary byte arrays live until the call has returned.
    QCOMPARE(translator.translate(context.toLatin1().constData(), source.toUtf8().constData()),
             expected);
}

void TestModuleTranslator::localeSwitchLoadsNothing()
{
    FixtureTranslator translator;
    // Neither the constructor nor a locale change may load anything; the first lookup does.
    QCOMPARE(translator.loads, 0);
    QCOMPARE(translator.translate("FixtureDialog", "Open"), QStringLiteral("Open file"));
    translator.setLocale(QLocale(QLocale::Russian));
    QCOMPARE(translator.translate("FixtureDialog", "Open"), QStringLiteral("Открыть"));
    translator.setLocale(QLocale(QLocale::English));
    QCOMPARE(translator.translate("FixtureDialog", "Open"), QStringLiteral("Open file"));
    // Three lookups over two languages cost one load, so both files are loaded together and a
    // locale change only picks between them.
    QCOMPARE(translator.loads, 1);
}

void TestModuleTranslator::missingFilesGiveTheSourceText()
{
    ModuleTranslator translator(QStringLiteral(":/nowhere/eng.qm"), QStringLiteral(":/nowhere/rus.qm"));
    translator.setLocale(QLocale(QLocale::Russian));
    QCOMPARE(translator.translate("FixtureDialog", "Open"), QStringLiteral("Open"));
}

void TestModuleTranslator::resetForgetsLocaleAndFiles()
{
    FixtureTranslator translator;
    translator.setLocale(QLocale(QLocale::Russian));
    QCOMPARE(translator.translate("FixtureDialog", "Open"), QStringLiteral("Открыть"));
    translator.reset();
    // The locale must go back to English, not merely be cleared, and the next lookup loads the
    // files again, which raises the counter from 1 to 2.
    QCOMPARE(translator.locale().language(), QLocale::English);
    QCOMPARE(translator.translate("FixtureDialog", "Open"), QStringLiteral("Open file"));
    QCOMPARE(translator.loads, 2);
}

void TestModuleTranslator::commonsFilesHoldNoMessages()
{
    CommonsTranslator *translator = CommonsTranslator::instance();
    translator->setLocale(QLocale(QLocale::Russian));
    QCOMPARE(translator->translate("SqlDocumentsStorage", "database not initialized"),
             QStringLiteral("database not initialized"));
    // Shows that the source text above came back because the file has no such entry, not because
    // the file is missing.
    QVERIFY(QFile::exists(translator->russianFile()));
    QVERIFY(QFile::exists(translator->englishFile()));
    // The instance is shared, so the Russian locale set here would otherwise stay in force for
    // later users in the same process.
    translator->reset();
}

LUMENHALL_TEST_MAIN(TestModuleTranslator)
#include "tst_moduletranslator.moc"
