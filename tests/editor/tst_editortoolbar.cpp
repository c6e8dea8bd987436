/*
 * Drives an EditorToolbar through its public accessors and checks what comes out: the order of
 * actions, the signals sent, the icon sizes, the layout, and what read-only mode changes. The
 * tests build their own toolbar on the stack from an EditorToolbarSettings value, mostly a default
 * one or the one from shellSettings, so no toolbar state passes from one test to the next. Signals
 * are caught with QSignalSpy, which relies on the meta types registered in initTestCase. Tests
 * that open the system menu must arm answerMenu first, because the check follows directly after
 * the call that opens the menu.
 */
#include "editortoolbar.h"
#include "iconchangingbutton.h"
#include "menuaction.h"
#include "testhome.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// Turns actions into their texts so that a failed QCOMPARE on order prints readable names instead
// of pointers.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << a->text();
    return out;
}

// The width limit and the two icon sizes belong together: iconSizeFollowsTheWidth resizes to 899
// and 900 and expects 24 and 49 pixel icons, and layoutOrder expects these margins. Change them
// along with those tests.
EditorToolbarSettings shellSettings()
{
    EditorToolbarSettings s;
    s.margins = QMargins(5, 1, 5, 6);
    s.iconSize = QSize(49, 49);
    s.narrowIconSize = QSize(24, 24);
    s.narrowWidth = 900;
    s.orientation = Qt::Horizontal;
    return s;
}

// Waits for the toolbar's system menu to open, then picks `text` in it (or closes it when
// `text` is empty).
void answerMenu(QMenu *menu, const QString &text)
{
    // The menu is the timer's context object, so a pending answer is dropped if the menu is
    // destroyed first. While the menu is still hidden the function re-arms itself every 50 ms,
    // without an upper limit.
    QTimer::singleShot(50, menu, [menu, text] {
        if (!menu->isVisible()) {
            answerMenu(menu, text);
            return;
        }
        for (QAction *a : menu->actions()) {
            if (a->text() == text) {
                // Choosing with the Return key goes through the menu's own key handling, so the
                // menu closes as it would for a user. Triggering the action directly would leave
                // it open.
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // A text that matches no action ends here too, so a mistyped name shows up as a missing
        // signal rather than a menu that stays open.
        menu->close();
    });
}

} // namespace

class TestEditorToolbar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSignalSpy stores signal arguments as QVariant and needs these types known to the meta
        // type system, so they are registered before the first spy is built.
        qRegisterMetaType<MenuAction *>();
        qRegisterMetaType<Qt::Alignment>();
        qRegisterMetaType<QAction *>();
    }

    void defaultsFillEmptySlotsOnly()
    {
        EditorToolbarIcons icons;
        QPixmap own(5, 5);
        own.fill(Qt::green);
        // The 5 by 5 picture differs from a default in size, so the size check after fillDefaults
        // tells whether the caller's own picture survived.
        icons[EditorToolbarIcons::Bold] = StatePixmaps(own);
        icons.fillDefaults();
        QCOMPARE(icons[EditorToolbarIcons::Bold].normal.size(), QSize(5, 5));
        // Every slot a button shows has a picture; the ones no button reads have none.
        for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22})
            QVERIFY2(!icons[slot].normal.isNull(), qPrintable(QString::number(slot)));
        for (int slot : {8, 10})
            QVERIFY(icons[slot].normal.isNull());
        // QPixmap gives a null picture for an unknown resource path instead of reporting an error,
        // so this catches a picture that was left out of the resources.
        for (const char *path : {":/editor/alignjustify.png", ":/editor/alignleft.png",
                                 ":/editor/alignright.png", ":/editor/aligncenter.png"})
            QVERIFY2(!QPixmap(QString::fromLatin1(path)).isNull(), path);
    }

    void systemMenuPositions()
    {
        MenuAction a("A"), b("B"), c("C"), d("D");
        EditorToolbarSettings s = shellSettings();
        // Positions apply in list order, and one past the end appends: A goes to 0, B at 4 lands
        // behind A, C at 3 finds two entries and goes last, D at 4 finds three and goes last.
        // Sorting by position first would give A, C, B, D instead.
        s.systemMenuActions = {{0, &a}, {4, &b}, {3, &c}, {4, &d}};
        EditorToolbar bar(s, nullptr);
        QCOMPARE(texts(bar.systemMenu()->actions()), (QStringList{"A", "B", "C", "D"}));
    }

    void sourcesActionsGoAfterTheOwnOnes()
    {
        MenuAction first("first"), last("last");
        EditorToolbarSettings s;
        // Position 0 puts an action before the toolbar's own seven and -1 puts it after them,
        // which gives nine, with the first own action at index 1.
        s.sourcesActions = {{0, &first}, {-1, &last}};
        EditorToolbar bar(s, nullptr);
        const QList<QAction *> actions = bar.insertingActions();
        QCOMPARE(actions.size(), 9);
        QCOMPARE(actions.first()->text(), QString("first"));
        QCOMPARE(actions.last()->text(), QString("last"));
        QCOMPARE(actions.at(1)->text(), QString("Images (from file)"));

        QSignalSpy spy(&bar, &EditorToolbar::customSourcesMenuActionTriggered);
        actions.last()->trigger();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<MenuAction *>(), &last);
        actions.at(1)->trigger();
        // The toolbar's own action must not be reported as a custom one, so the count stays at 1.
        QCOMPARE(spy.count(), 1);
    }

    void hostInsertPositions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expectedIndex");
        // A default toolbar has seven inserting actions, so 7 is the index of an appended one.
        // Negative positions and those of 7 or more all end there.
        QTest::newRow("negative") << -1 << 7;
        QTest::newRow("far negative") << -100 << 7;
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("inside") << 2 << 2;
        QTest::newRow("equal to the length") << 7 << 7;
        QTest::newRow("beyond the length") << 30 << 7;
    }

    void hostInsertPositions()
    {
        QFETCH(int, position);
        QFETCH(int, expectedIndex);
        EditorToolbar bar(EditorToolbarSettings(), nullptr);
        QCOMPARE(bar.insertingActions().size(), 7);
        // Created without a parent on purpose: insertion has to make the toolbar the owner, which
        // is checked below and lets the toolbar delete the action.
        auto *action = new QAction("host");
        bar.insertInsertingAction(action, position);
        QCOMPARE(bar.insertingActions().indexOf(action), expectedIndex);
        QCOMPARE(action->parent(), &bar);
        QCOMPARE(bar.groups().at(1)->actions(), bar.insertingActions());

        auto *semantic = new QAction("semantic");
        bar.insertSemanticAction(semantic, position);
        QCOMPARE(bar.semanticActions(), QList<QAction *>{semantic});
        auto *styling = new QAction("styling");
        bar.insertStylingAction(styling, position);
        // The styling group starts with ten actions, so its limit differs from the inserting
        // group's: position 7 stays 7 here, while -1 and 30 give 10.
        QCOMPARE(bar.stylingActions().indexOf(styling), position < 0 || position >= 10 ? 10 : position);
    }

    void signalsOfTheControls()
    {
        EditorToolbar bar(EditorToolbarSettings(), nullptr);
        QSignalSpy align(&bar, &EditorToolbar::setAlignment);
        const QList<QAction *> styling = bar.stylingActions();
        QCOMPARE(styling.size(), 10);
        // Indexes 6 to 9 are the alignment actions, in the order justify, left, right, centre.
        for (int i = 6; i < 10; ++i)
            styling.at(i)->trigger();
        QCOMPARE(align.count(), 4);
        QCOMPARE(align.at(0).at(0).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignJustify));
        QCOMPARE(align.at(1).at(0).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(align.at(2).at(0).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignRight));
        // Qt::AlignCenter combines AlignVCenter (128) and AlignHCenter (4), hence 132.
        QCOMPARE(int(align.at(3).at(0).value<Qt::Alignment>()), 132);

        QSignalSpy bold(&bar, &EditorToolbar::makeBold);
        QSignalSpy images(&bar, &EditorToolbar::addImagesFromFS);
        QSignalSpy save(&bar, &EditorToolbar::save);
        QSignalSpy mode(&bar, &EditorToolbar::toggleEditViewMode);
        QSignalSpy undo(&bar, &EditorToolbar::undo);
        styling.first()->trigger();
        bar.insertingActions().first()->trigger();
        bar.saveButton()->click();
        bar.modeButton()->click();
        bar.undoAction()->trigger();
        QCOMPARE(bold.count(), 1);
        QCOMPARE(images.count(), 1);
        QCOMPARE(save.count(), 1);
        QCOMPARE(mode.count(), 1);
        QCOMPARE(undo.count(), 1);
        QCOMPARE(bar.undoAction()->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(styling.at(1)->shortcut(), QKeySequence("Ctrl+T"));

        auto *extension = new QAction("ext", &bar);
        bar.addExtensionAction(extension);
        QSignalSpy activated(&bar, &EditorToolbar::extensionActivated);
        extension->trigger();
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).value<QAction *>(), extension);
    }

    void iconSizeFollowsTheWidth()
    {
        EditorToolbar bar(shellSettings(), nullptr);
        // One pixel below the limit of 900 is narrow, while 900 itself already counts as wide. The
        // width is polled because the window system may apply a resize later.
        bar.resize(899, 80);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QTRY_COMPARE(bar.width(), 899);
        for (QToolBar *group : bar.groups())
            QCOMPARE(group->iconSize(), QSize(24, 24));
        QCOMPARE(bar.saveButton()->pixmapSize(), QSize(24, 24));
        bar.resize(900, 80);
        QTRY_COMPARE(bar.width(), 900);
        for (QToolBar *group : bar.groups())
            QCOMPARE(group->iconSize(), QSize(49, 49));
        QCOMPARE(bar.modeButton()->pixmapSize(), QSize(49, 49));
        QCOMPARE(bar.systemMenuButton()->pixmapSize(), QSize(49, 49));
    }

    void readOnly()
    {
        MenuAction a("A");
        EditorToolbarSettings s;
        s.systemMenuActions = {{0, &a}};
        EditorToolbar bar(s, nullptr);
        auto *semantic = new QAction("semantic");
        bar.insertSemanticAction(semantic, -1);
        auto *extension = new QAction("ext", &bar);
        bar.addExtensionAction(extension);
        bar.setReadOnly(true);
        for (const QList<QAction *> &list : {bar.insertingActions(), bar.stylingActions(),
                                             bar.semanticActions(), bar.systemMenuActions()}) {
            for (QAction *action : list)
                QVERIFY(!action->isEnabled() && !action->isVisible());
        }
        // Undo, redo and extension actions are exempt from read-only mode, unlike the four lists
        // above.
        QVERIFY(bar.undoAction()->isEnabled());
        QVERIFY(bar.redoAction()->isEnabled());
        QVERIFY(extension->isEnabled());
        QVERIFY(!bar.saveButton()->isEnabled());
        QVERIFY(!bar.modeButton()->isEnabled());
        bar.setUndoEnabled(false);
        // While the toolbar is read-only, a request to disable undo does not show on the action.
        QVERIFY(bar.undoAction()->isEnabled());

        bar.setReadOnly(false);
        QVERIFY(semantic->isEnabled() && semantic->isVisible());
        QVERIFY(bar.saveButton()->isEnabled());
    }

    void modeButton()
    {
        EditorToolbarSettings s;
        s.icons.fillDefaults();
        // The button shows the mode a click leads to, so it starts with the view picture.
        // Comparing as QImage compares pixels.
        const QImage editPicture = s.icons[EditorToolbarIcons::EditMode].normal.toImage();
        const QImage viewPicture = s.icons[EditorToolbarIcons::ViewMode].normal.toImage();
        EditorToolbar bar(s, nullptr);
        QCOMPARE(bar.modeButton()->toolTip(), QString("View mode"));
        QCOMPARE(bar.modeButton()->pixmaps().normal.toImage(), viewPicture);
        bar.setViewMode(true);
        QCOMPARE(bar.modeButton()->toolTip(), QString("Edit mode"));
        QCOMPARE(bar.modeButton()->pixmaps().normal.toImage(), editPicture);
    }

    void systemMenuChoice()
    {
        MenuAction a("A"), b("B");
        EditorToolbarSettings s;
        s.systemMenuActions = {{0, &a}, {1, &b}};
        EditorToolbar bar(s, nullptr);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy spy(&bar, &EditorToolbar::customSystemMenuActionTriggered);
        // Must come before onSystemMenuClicked, since the signal is counted as soon as that call
        // returns.
        answerMenu(bar.systemMenu(), "B");
        bar.onSystemMenuClicked();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<MenuAction *>(), &b);

        answerMenu(bar.systemMenu(), QString());
        bar.onSystemMenuClicked();
        QCOMPARE(spy.count(), 1);
    }

    void emptySystemMenuEmitsNothing()
    {
        EditorToolbar bar(EditorToolbarSettings(), nullptr);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QVERIFY(bar.systemMenu()->actions().isEmpty());
        QSignalSpy spy(&bar, &EditorToolbar::customSystemMenuActionTriggered);
        answerMenu(bar.systemMenu(), QString());
        bar.onSystemMenuClicked();
        QCOMPARE(spy.count(), 0);
    }

    void layoutOrder()
    {
        EditorToolbar bar(shellSettings(), nullptr);
        auto *layout = qobject_cast<QBoxLayout *>(bar.layout());
        QVERIFY(layout);
        QCOMPARE(layout->direction(), QBoxLayout::LeftToRight);
        QCOMPARE(layout->contentsMargins(), QMargins(5, 1, 5, 6));
        QCOMPARE(layout->itemAt(0)->widget(), bar.systemMenuButton());
        QCOMPARE(layout->itemAt(1)->widget(), bar.modeButton());
        // Counted from the end, so the save button must stay last however many groups and
        // delimiters lie between.
        QCOMPARE(layout->itemAt(layout->count() - 1)->widget(), bar.saveButton());
        QCOMPARE(bar.findChildren<QWidget *>("EditorToolbarDelimeter").size(), 4);
        QCOMPARE(bar.findChildren<QToolBar *>("EditorToolbarGroup").size(), 5);
        for (QToolBar *group : bar.groups())
            QCOMPARE(group->orientation(), Qt::Horizontal);
    }
};

LUMENHALL_TEST_MAIN(TestEditorToolbar)

#include "tst_editortoolbar.moc"
