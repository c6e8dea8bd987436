/*
 * Checks the editor's built-in resources: the style sheet for page content and the translations
 * that EditorTranslator hands out. Before each test function and data row, init() resets the
 * shared translator, registers the resources and reads the style sheet into m_css, which the style
 * sheet tests search as plain text. The translation test changes the locale of the translator
 * singleton, so the tests rely on that reset to start alike.
 */
#include "editorresources.h"
#include "editortranslator.h"
#include "testhome.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestEditorResources : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void contentStyleSheetIsInTheResources();
    void styleSheetRules_data();
    void styleSheetRules();
    void translate_data();
    void translate();

private:
    // Text of defstyle.css as init() last read it. It is empty if the file could never be opened,
    // which contentStyleSheetIsInTheResources() catches.
    QString m_css;
};

void TestEditorResources::init()
{
    EditorTranslator::instance()->reset();
    registerEditorResources();
    QFile file(QStringLiteral(":/editor/js/defstyle.css"));
    if (file.open(QIODevice::ReadOnly))
        m_css = QString::fromUtf8(file.readAll());
}

void TestEditorResources::cleanupTestCase()
{
    EditorTranslator::instance()->reset();
}

void TestEditorResources::contentStyleSheetIsInTheResources()
{
    QVERIFY(QFile::exists(QStringLiteral(":/editor/js/defstyle.css")));
    QVERIFY(!m_css.isEmpty());
    // Balanced braces: a stray one would silently drop every rule after it in the page.
    QCOMPARE(m_css.count(QLatin1Char('{')), m_css.count(QLatin1Char('}')));
    QVERIFY(QFile::exists(QStringLiteral(":/editor/lang/eng.qm")));
    QVERIFY(QFile::exists(QStringLiteral(":/editor/lang/rus.qm")));
}

void TestEditorResources::styleSheetRules_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QStringList>("declarations");
    QTest::newRow("body") << "body" << QStringList{"font-family: sans-serif", "line-height: 1.45", "background: #ffffff"};
    QTest::newRow("comment") << ".comment_block" << QStringList{"background: #f1f6f0", "border: 2px solid #bed8bf"};
    QTest::newRow("important") << ".important_block" << QStringList{"background: #f6f0f2", "border: 2px solid #edcbca"};
    QTest::newRow("quote") << ".quote_block" << QStringList{"background: #efefef", "border: 2px solid #c5c5c5"};
    QTest::newRow("bookmark") << ".bookmark" << QStringList{"opacity: 0.5", "font-weight: bold"};
    QTest::newRow("hide button") << ".hide_button" << QStringList{"width: 10px", "min-width: 10px", "max-width: 10px"};
    QTest::newRow("h1") << "h1" << QStringList{"font-size: 30px"};
    QTest::newRow("h4") << "h4" << QStringList{"font-size: 23px"};
    QTest::newRow("hover") << "a:hover" << QStringList{"border-bottom: none"};
    QTest::newRow("img") << "img" << QStringList{"max-width: 100%"};
    QTest::newRow("checkbox") << ".checkbox" << QStringList{"width: 24px", "height: 24px"};
}

void TestEditorResources::styleSheetRules()
{
    QFETCH(QString, selector);
    QFETCH(QStringList, declarations);
    // Finds the selector alone or in a comma list. Without the multiline option ^ matches just the
    // start of the text, so \n covers later lines. For h1, "h1 {" and "h1, h2 {" match but "h10 {"
    // does not.
    const QRegularExpression rule(QStringLiteral("(^|\\n|, )") + QRegularExpression::escape(selector)
                                  + QStringLiteral("( \\{|,)([^}]*)\\}"));
    QRegularExpressionMatchIterator it = rule.globalMatch(m_css);
    QString body;
    // A selector may stand in several rules, so their bodies are joined before the search.
    while (it.hasNext())
        body += it.next().captured(3);
    QVERIFY2(!body.isEmpty(), qPrintable(selector));
    // The added semicolon pins the end of the value: "opacity: 0.5" is not satisfied by "opacity:
    // 0.55;".
    for (const QString &declaration : declarations)
        QVERIFY2(body.contains(declaration + QLatin1Char(';')), qPrintable(declaration));
}

void TestEditorResources::translate_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("english") << "en" << "FrameParamsDialog" << "Specify size" << "Specify size";
    QTest::newRow("russian") << "ru" << "FrameParamsDialog" << "Specify size" << QString::fromUtf8("Указать размер");
    // The same source text under another context comes back untranslated, so a translation is
    // found by context and source together.
    QTest::newRow("russian, other context") << "ru" << "EditorFontDialog" << "Specify size" << "Specify size";
    QTest::newRow("german shows the source") << "de" << "EditorFontDialog" << "Font size" << "Font size";
}

void TestEditorResources::translate()
{
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    EditorTranslator::instance()->setLocale(QLocale(language));
    // The byte arrays are temporaries that live until the whole expression ends, so both pointers
    // stay valid during text().
    QCOMPARE(EditorTranslator::text(context.toLatin1().constData(), source.toUtf8().constData()),
             expected);
}

LUMENHALL_TEST_MAIN(TestEditorResources)
#include "tst_editorresources.moc"
