/*
 * Applies each block style processor to a real web page and checks the contents panel's header and
 * bookmark trees. Tests that need a page get it from readyEditor, which waits for the page's data
 * report, while the tree tests feed HTML straight into a ViewContentsWidget and read the result as
 * text through dump. initTestCase fills the profile, picture store and icon set that the later
 * tests share. A request counter watches that profile during the whole run, and cleanupTestCase
 * fails if it noted a request to the outside.
 */
#include "dialoganswerer.h"
#include "editorwidget.h"
#include "editorwidgetpage.h"
#include "htmlstyleprocessors.h"
#include "imagesdatabase.h"
#include "jsexecscript.h"
#include "jsqtbridge.h"
#include "menuaction.h"
#include "viewcontentswidget.h"
#include "webenginetestmain.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWebEngineProfile>

#include <functional>
#include <memory>

// Lets the selector type be a column of the descriptions table, because addColumn looks the type
// up by its meta type id.
Q_DECLARE_METATYPE(SimpleTagSelector)

namespace {

using ProcessorFactory = std::function<IHtmlStyleProcessor *(const QVector<StatePixmaps> &)>;

// Every kind, in the order the editor offers them.
QList<QPair<QByteArray, ProcessorFactory>> kinds()
{
    // Each lambda returns a bare pointer that the caller owns, and the tests wrap it in a
    // unique_ptr at once. The names double as keys in the data tables below. The delimeter kind
    // takes no icon set, so its lambda ignores the argument.
    return {
        {"comment", [](const QVector<StatePixmaps> &i) { return new CommentHtmlStyleProcessor(i); }},
        {"important", [](const QVector<StatePixmaps> &i) { return new ImportantHtmlStyleProcessor(i); }},
        {"quote", [](const QVector<StatePixmaps> &i) { return new QuoteHtmlStyleProcessor(i); }},
        {"h1", [](const QVector<StatePixmaps> &i) { return new H1HtmlStyleProcessor(i); }},
        {"h2", [](const QVector<StatePixmaps> &i) { return new H2HtmlStyleProcessor(i); }},
        {"h3", [](const QVector<StatePixmaps> &i) { return new H3HtmlStyleProcessor(i); }},
        {"hidden", [](const QVector<StatePixmaps> &i) { return new HiddenHtmlStyleProcessor(i); }},
        {"hidden2", [](const QVector<StatePixmaps> &i) { return new Hidden2HtmlStyleProcessor(i); }},
        {"idea", [](const QVector<StatePixmaps> &i) { return new IdeaHtmlStyleProcessor(i); }},
        {"author", [](const QVector<StatePixmaps> &i) { return new AuthorHtmlStyleProcessor(i); }},
        {"editable", [](const QVector<StatePixmaps> &i) { return new UserFilledStyleProcessor(i); }},
        {"delimeter", [](const QVector<StatePixmaps> &) { return new DelimeterHtmlStyleProcessor; }},
    };
}

ProcessorFactory factoryOf(const QByteArray &name)
{
    for (const auto &kind : kinds()) {
        if (kind.first == name)
            return kind.second;
    }
    // An unknown name gives an empty function, and calling that throws std::bad_function_call, so
    // the names in the data rows must match the list above exactly.
    return {};
}

// The header tree as text: "A(B,C(D)),E".
QString dump(QTreeWidgetItem *parent)
{
    QStringList parts;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        // The number after '#' is the page's index kept under Qt::UserRole, so a header B with
        // index 2 reads "B#2". An item without an index would end in a bare '#'.
        QString part = child->text(0) + "#" + child->data(0, Qt::UserRole).toString();
        // Children follow in brackets only where there are some: A#1 holding B#2 gives "A#1(B#2)",
        // a leaf gives just "B#2".
        if (child->childCount())
            part += "(" + dump(child) + ")";
        parts << part;
    }
    return parts.join(",");
}

QString dump(QTreeWidget *tree)
{
    // The invisible root is the parent of the top level items, so they are joined by commas with
    // no bracket around them, and an empty tree gives an empty string.
    return dump(tree->invisibleRootItem());
}

} // namespace

class TestEditorBlocks : public QObject
{
    Q_OBJECT

private:
    // Declared before m_images: members are destroyed in reverse order, so the store goes while
    // its folder still exists.
    QTemporaryDir m_dir;
    QWebEngineProfile *m_profile = nullptr;
    OutsideRequestCounter *m_requests = nullptr;
    std::unique_ptr<ImagesDatabase> m_images;
    // Indexed by icon position. Only the positions that the processors ask for are filled, the
    // rest stay empty.
    QVector<StatePixmaps> m_icons;

    // Gives null when the page has not reported within about 30 seconds or the editor still says
    // it is not ready, so callers verify the pointer before using it.
    std::unique_ptr<EditorWidget> readyEditor(const QByteArray &html)
    {
        std::unique_ptr<EditorWidget> editor(
            new EditorWidget(m_images.get(), 0, nullptr, m_profile));
        editor->resize(800, 600);
        editor->show();
        // The spy has to exist before setHtml, or a report sent in between would be missed and the
        // loop would run to its limit.
        QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
        editor->setHtml(html);
        QElapsedTimer timer;
        timer.start();
        // wait runs the event loop, which the page needs to make progress. The short slices let
        // the loop check the overall limit.
        while (data.isEmpty() && timer.elapsed() < 30000)
            data.wait(200);
        if (data.isEmpty() || !editor->isReady())
            return nullptr;
        return editor;
    }

    static QVariant js(EditorWidget *editor, const QString &script)
    {
        JsExecScript runner;
        return runner.exec(editor->editorPage(), script, true);
    }

    static void selectAll(EditorWidget *editor)
    {
        // Selecting the whole contents gives a processor something to wrap. The script ends in
        // true so that its result is a plain value and not an editor object.
        js(editor,
           "editor.focus(); var r = editor.createRange();"
           "r.selectNodeContents(editor.editable()); editor.getSelection().selectRanges([r]); true");
    }

    static QByteArray body(EditorWidget *editor)
    {
        // A failed read gives a marker text instead of an empty body, so a printed failure tells a
        // broken read from an empty page.
        QByteArray out;
        if (!editor->bodyHtml(out))
            return "<read failed>";
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_profile = new QWebEngineProfile(this);
        m_requests = new OutsideRequestCounter(m_dir.path(), this);
        // Installed before any page is made on this profile, so that the counter sees the requests
        // from the first load on.
        m_profile->setUrlRequestInterceptor(m_requests);
        m_images = std::make_unique<ImagesDatabase>();
        m_images->open(m_dir.filePath("images"), true);
        m_icons.resize(30);
        // These are the positions named in the descriptions table. The hue is ten times the
        // position, 140 for 14 up to 260 for 26, so every slot has its own colour and a processor
        // that takes the wrong slot fails the comparison.
        for (int position : {14, 15, 17, 18, 20, 21, 22, 25, 26}) {
            QPixmap normal(8, 8);
            normal.fill(QColor::fromHsv(position * 10, 200, 200));
            QPixmap checked(8, 8);
            checked.fill(Qt::black);
            m_icons[position] = StatePixmaps(normal, QPixmap(), QPixmap(), checked);
        }
    }

    void cleanupTestCase()
    {
        // Detached before the test object destroys its children, the profile and the counter, so
        // the profile is not left pointing at a counter that is gone.
        m_profile->setUrlRequestInterceptor(nullptr);
        QVERIFY2(m_requests->outside().isEmpty(), qPrintable(m_requests->outside().join(' ')));
    }

    // ---- style processors ----

    void descriptions_data()
    {
        // Qt Test runs descriptions once for each row. An iconPosition of -1 stands for a kind
        // that takes no slot of the icon set.
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cssClass");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<SimpleTagSelector>("selector");
        QTest::addColumn<int>("iconPosition");

        const QColor none(Qt::transparent);
        QTest::newRow("comment") << QByteArray("comment") << "Comment" << "comment_block"
                                 << "Comment blocks" << QColor("#f1f6f0")
                                 << SimpleTagSelector("div", "comment_block") << 14;
        QTest::newRow("important") << QByteArray("important") << "Important" << "important_block"
                                   << "Important blocks" << QColor("#f6f0f2")
                                   << SimpleTagSelector("div", "important_block") << 15;
        QTest::newRow("quote") << QByteArray("quote") << "Quotation" << "quote_block"
                               << "Quotation blocks" << QColor("#c5c5c5")
                               << SimpleTagSelector("div", "quote_block") << 17;
        QTest::newRow("h1") << QByteArray("h1") << "Section title" << "" << "Section title" << none
                            << SimpleTagSelector("h1", "") << 20;
        QTest::newRow("h2") << QByteArray("h2") << "Subsection title" << "" << "Subsection title"
                            << none << SimpleTagSelector("h2", "") << 21;
        QTest::newRow("h3") << QByteArray("h3") << "Paragraph title" << "" << "Paragraph title"
                            << none << SimpleTagSelector("h3", "") << 22;
        // Kinds with a default selector cannot be looked up in a document by tag; the hidable,
        // idea and author blocks also have no class, display name or colour.
        QTest::newRow("hidden") << QByteArray("hidden") << "Hidable block" << "" << "" << none
                                << SimpleTagSelector() << 25;
        QTest::newRow("hidden2") << QByteArray("hidden2") << "Hidable block with footer" << ""
                                 << "" << none << SimpleTagSelector() << 25;
        QTest::newRow("idea") << QByteArray("idea") << "Idea block" << "" << "" << none
                              << SimpleTagSelector() << 26;
        QTest::newRow("author") << QByteArray("author") << "Author block" << "" << "" << none
                                << SimpleTagSelector() << 26;
        // This kind has a class, a display name and a colour like the comment block, and still a
        // default selector.
        QTest::newRow("editable") << QByteArray("editable") << "Editable block" << "editable_block"
                                  << "Editable blocks" << QColor("#c5c5c5") << SimpleTagSelector()
                                  << 18;
        QTest::newRow("delimeter") << QByteArray("delimeter") << "Delimeter" << "" << "" << none
                                   << SimpleTagSelector() << -1;
    }

    void descriptions()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, text);
        QFETCH(QString, cssClass);
        QFETCH(QString, displayName);
        QFETCH(QColor, color);
        QFETCH(SimpleTagSelector, selector);
        QFETCH(int, iconPosition);

        std::unique_ptr<IHtmlStyleProcessor> processor(factoryOf(kind)(m_icons));
        QVERIFY(processor->action());
        // The processor is the parent of its action, so deleting the processor takes the action
        // away from wherever it was added.
        QCOMPARE(processor->action()->parent(), processor.get());
        QCOMPARE(processor->action()->text(), text);
        QCOMPARE(processor->action()->toolTip(), text);
        QCOMPARE(processor->cssClassName(), cssClass);
        QCOMPARE(processor->displayName(), displayName);
        QCOMPARE(processor->color(), color);
        QVERIFY(processor->tagSelector() == selector);
        QVERIFY(!processor->isCheckable());
        const QIcon icon = processor->action()->icon();
        if (iconPosition < 0) {
            // No slot of the set: the editor's own picture, so the button is no text.
            QVERIFY(!icon.isNull());
        } else {
            const QImage normal = m_icons.at(iconPosition).normal.toImage();
            QCOMPARE(icon.pixmap(8, 8, QIcon::Normal, QIcon::Off).toImage(), normal);
            // No hover picture: the active mode shows the resting one.
            QCOMPARE(icon.pixmap(8, 8, QIcon::Active, QIcon::Off).toImage(), normal);
            // Selected mode must give the checked picture. That one is black all over, so a single
            // pixel is enough to tell it from the coloured resting picture.
            QCOMPARE(icon.pixmap(8, 8, QIcon::Selected, QIcon::Off).toImage().pixelColor(0, 0),
                     QColor(Qt::black));
        }
    }

    void apply_data()
    {
        // Every part in expected must occur in the body afterwards. An empty list leaves only the
        // general check that the body changed at all.
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::newRow("comment") << QByteArray("comment")
                                 << QByteArrayList{"comment_block semantic_block",
                                                   "data-block-type=\"comment_block\""};
        QTest::newRow("important") << QByteArray("important")
                                   << QByteArrayList{"important_block semantic_block"};
        QTest::newRow("quote") << QByteArray("quote") << QByteArrayList{"quote_block semantic_block"};
        QTest::newRow("h1") << QByteArray("h1")
                            << QByteArrayList{"<h1", "align=\"center\"", "data-cm-hindex=\"1\""};
        QTest::newRow("h2") << QByteArray("h2") << QByteArrayList{"<h2"};
        QTest::newRow("h3") << QByteArray("h3") << QByteArrayList{"<h3"};
        QTest::newRow("editable") << QByteArray("editable")
                                  << QByteArrayList{"editable_block", "data-editable=\"true\""};
        QTest::newRow("hidden") << QByteArray("hidden") << QByteArrayList{};
        QTest::newRow("hidden2") << QByteArray("hidden2") << QByteArrayList{};
        QTest::newRow("idea") << QByteArray("idea") << QByteArrayList{"My idea"};
        QTest::newRow("author") << QByteArray("author") << QByteArrayList{"author_block"};
        QTest::newRow("delimeter") << QByteArray("delimeter") << QByteArrayList{};
    }

    void apply()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArrayList, expected);
        std::unique_ptr<EditorWidget> editor = readyEditor("<p>words to mark</p>");
        QVERIFY(editor);
        const QByteArray before = body(editor.get());
        std::unique_ptr<IHtmlStyleProcessor> processor(factoryOf(kind)(m_icons));
        // The idea block asks for its title.
        DialogAnswerer answerer;
        if (kind == "idea") {
            // Queued before apply, because the dialog must already be answered when apply returns:
            // pending is compared with 0 right after it.
            answerer.handle([](QDialog *dialog) {
                if (auto *combo = dialog->findChild<QComboBox *>())
                    combo->setEditText("My idea");
                dialog->accept();
            });
        }
        selectAll(editor.get());
        processor->apply(editor.get());
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.unexpectedCount(), 0);
        // The page changes in its own process, so the body is polled until it differs from the one
        // read before.
        QTRY_VERIFY_WITH_TIMEOUT(body(editor.get()) != before, 5000);
        const QByteArray after = body(editor.get());
        for (const QByteArray &part : expected)
            QVERIFY2(after.contains(part), after.constData());
        // Kinds that offer a tag must also find their own block again, which ties the selector to
        // the markup that apply produced.
        if (!processor->tagSelector().tag.isEmpty())
            QVERIFY(!editor->blocksHtml(processor->tagSelector()).isEmpty());
    }

    void readOnlyAndUnreadyEditorsStayAsTheyAre()
    {
        std::unique_ptr<EditorWidget> editor = readyEditor("<p>fixed</p>");
        QVERIFY(editor);
        editor->setReadOnly(true);
        // Read after the switch to read-only, so that the comparison below covers only what the
        // processors do.
        const QByteArray before = body(editor.get());
        // Has no document and nobody waits for its page, so the processors meet an editor that has
        // not reported ready.
        EditorWidget unready(m_images.get(), 0, nullptr, m_profile);
        for (const auto &kind : kinds()) {
            std::unique_ptr<IHtmlStyleProcessor> processor(kind.second(m_icons));
            selectAll(editor.get());
            processor->apply(editor.get());
            processor->apply(&unready);
            processor->apply(nullptr);
        }
        // Nothing is expected to happen, so there is nothing to poll for. The pause gives a late
        // change time to show before the bodies are compared.
        QTest::qWait(300);
        QCOMPARE(body(editor.get()), before);
    }

    // ---- contents navigation ----

    void headerTree_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("tree");
        // D comes after C and still lands under B, since each level remembers its last header and
        // an h3 looks for the last h2, not for the nearest header before it.
        QTest::newRow("nesting keeps the last of each level")
            << QByteArray("<h1 data-cm-hindex=\"1\">A</h1><h2 data-cm-hindex=\"2\">B</h2>"
                          "<h1 data-cm-hindex=\"3\">C</h1><h3 data-cm-hindex=\"4\">D</h3>")
            << "A#1(B#2(D#4)),C#3";
        // An h3 looks only one level up. With no h2 so far it becomes a top level item instead of
        // a child of A.
        QTest::newRow("h3 without h2 goes to the top")
            << QByteArray("<h1 data-cm-hindex=\"1\">A</h1><h3 data-cm-hindex=\"2\">D</h3>")
            << "A#1,D#2";
        QTest::newRow("without index or with an empty one")
            << QByteArray("<h1>none</h1><h2 data-cm-hindex=\"\">empty</h2>"
                          "<h2 data-cm-hindex=\"5\">kept</h2>")
            << "kept#5";
        // The h5 stands at the top because no h4 came before it, and the h6 is left out although
        // it has an index.
        QTest::newRow("h6 never") << QByteArray("<h5 data-cm-hindex=\"1\">five</h5>"
                                                "<h6 data-cm-hindex=\"2\">six</h6>")
                                  << "five#1";
        // A header with an index is listed even when nothing is left of its text after trimming.
        QTest::newRow("blank text") << QByteArray("<h1 data-cm-hindex=\"1\">  \n </h1>") << "#1";
        // Inner tags fall away and their text stays. The two escaped bytes are the UTF-8 form of
        // one accented letter, and the following x ends the second escape because it is no hex
        // digit.
        QTest::newRow("whole text, trimmed")
            << QByteArray("<h2 data-cm-hindex=\"7\"> a <b>bold</b> <i>t\xc3\xa9xt</i> </h2>")
            << QString::fromUtf8("a bold t\xc3\xa9xt#7");
        QTest::newRow("levels down to h5")
            << QByteArray("<h1 data-cm-hindex=\"1\">1</h1><h2 data-cm-hindex=\"2\">2</h2>"
                          "<h3 data-cm-hindex=\"3\">3</h3><h4 data-cm-hindex=\"4\">4</h4>"
                          "<h5 data-cm-hindex=\"5\">5</h5>")
            << "1#1(2#2(3#3(4#4(5#5))))";
        QTest::newRow("empty") << QByteArray() << "";
    }

    void headerTree()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, tree);
        ViewContentsWidget contents;
        contents.fillFromHtml(html);
        QCOMPARE(dump(contents.headersTree()), tree);
        QCOMPARE(contents.bookmarksTree()->topLevelItemCount(), 0);
    }

    void bookmarks()
    {
        ViewContentsWidget contents;
        // Only two of the six qualify: it takes a div, the block type "bookmark" and an index that
        // is not empty. The text is trimmed and loses its markup, as with headers.
        contents.fillFromHtml(
            "<div data-block-type=\"bookmark\" data-cm-bindex=\"1\"> first </div>"
            "<div data-block-type=\"bookmark\">no index</div>"
            "<div data-block-type=\"bookmark\" data-cm-bindex=\"\">empty index</div>"
            "<div data-block-type=\"comment_block\" data-cm-bindex=\"3\">other</div>"
            "<span data-block-type=\"bookmark\" data-cm-bindex=\"4\">span</span>"
            "<div data-block-type=\"bookmark\" data-cm-bindex=\"2\"><b>second</b></div>");
        QCOMPARE(dump(contents.bookmarksTree()), QString("first#1,second#2"));
    }

    void noEditorListsNothing()
    {
        ViewContentsWidget contents;
        contents.fillFromHtml("<h1 data-cm-hindex=\"1\">A</h1>");
        // Taking the editor away also empties lists that were filled from HTML before.
        contents.setEditor(nullptr);
        QCOMPARE(contents.headersTree()->topLevelItemCount(), 0);
        QSignalSpy spy(&contents, &ViewContentsWidget::scrolledToHeader);
        // An item with a valid index is put in by hand, so the missing editor is the only reason
        // left for the double click to do nothing.
        auto *item = new QTreeWidgetItem(contents.headersTree());
        item->setData(0, Qt::UserRole, "1");
        contents.onContentsTreeItemDClicked(item);
        contents.onContentsTreeItemDClicked(nullptr);
        QCOMPARE(spy.count(), 0);
    }

    void editorNotReady()
    {
        EditorWidget editor(m_images.get(), 0, nullptr, m_profile);
        editor.setHtml("<h1 data-cm-hindex=\"1\">pending</h1>");
        ViewContentsWidget contents;
        QElapsedTimer clock;
        clock.start();
        // Called right after setHtml, while the page may still be loading. The panel may not block
        // on it, and whether the header is already listed depends on timing, so both none and one
        // are accepted.
        contents.setEditor(&editor);
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(contents.headersTree()->topLevelItemCount() <= 1);
    }

    void realPageNavigation()
    {
        std::unique_ptr<EditorWidget> editor = readyEditor(
            "<h1>Intro</h1><p>text</p><h2>Part</h2><h6>tiny</h6>"
            "<div class=\"bookmark\" data-block-type=\"bookmark\">Mark</div><h1>End</h1>");
        QVERIFY(editor);
        ViewContentsWidget contents;
        contents.setEditor(editor.get());
        // The page numbers every header, h6 too; the contents leave h6 out.
        QCOMPARE(dump(contents.headersTree()), QString("Intro#1(Part#2),End#4"));
        // Bookmarks are numbered apart from headers, so the first one gets 1 although headers
        // already use that number.
        QCOMPARE(dump(contents.bookmarksTree()), QString("Mark#1"));

        QSignalSpy headers(&contents, &ViewContentsWidget::scrolledToHeader);
        QSignalSpy marks(&contents, &ViewContentsWidget::scrolledToBookmark);
        // Choosing an item with the keyboard does not scroll.
        contents.headersTree()->setCurrentItem(contents.headersTree()->topLevelItem(1));
        QCOMPARE(headers.count(), 0);
        QTreeWidgetItem *part = contents.headersTree()->topLevelItem(0)->child(0);
        // The signal is emitted directly, so the test depends on no item geometry or double click
        // timing.
        emit contents.headersTree()->itemDoubleClicked(part, 0);
        QCOMPARE(headers.count(), 1);
        // The index travels as text, and it is the page's number for "Part", not the item's place
        // in the tree.
        QCOMPARE(headers.at(0).at(0).toString(), QString("2"));
        emit contents.bookmarksTree()->itemDoubleClicked(
            contents.bookmarksTree()->topLevelItem(0), 0);
        QCOMPARE(marks.count(), 1);
        QCOMPARE(marks.at(0).at(0).toString(), QString("1"));

        // Focus on the header tree reads the document again.
        QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
        editor->setHtml("<h1>Only</h1>");
        QElapsedTimer timer;
        timer.start();
        while (data.isEmpty() && timer.elapsed() < 30000)
            data.wait(200);
        // sendEvent delivers at once and without an active window, so the tree is expected to be
        // read again by the time it returns.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(contents.headersTree(), &focus);
        QCOMPARE(dump(contents.headersTree()), QString("Only#1"));
        QCOMPARE(contents.bookmarksTree()->topLevelItemCount(), 0);
    }
};

LUMENHALL_WEBENGINE_TEST_MAIN(TestEditorBlocks)

#include "tst_editorblocks.moc"
