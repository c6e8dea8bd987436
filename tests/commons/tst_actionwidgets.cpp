// Commands described once: menu actions that keep their QActions up to date and lead back from
// them, the split button with its real arrow menu, and the actions tree.

#include "actionstreewidget.h"
#include "buttonwithvariants.h"
#include "menuaction.h"
#include "testhome.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A filled pixmap gives an icon that is not null, which is what the cases check for; each call
// also makes a new pixmap, so two icons have different cache keys.
QIcon solidIcon(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Clicks the given action in the next popup menu as soon as it is open.
void pickFromNextMenu(QAction *action)
{
    // The timer has no parent and outlives this function, so it must delete itself once it has
    // clicked.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        // Until the menu is on screen there is no active popup, and the handler simply returns and
        // tries again 10 ms later.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // The timer is stopped before the click, since the click can run the menu's handlers and a
        // second tick must not click again. It is inside its own timeout signal here, so
        // deleteLater() is used instead of delete.
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(action).center());
    });
    poll->start();
}

// The tree must already be shown and large enough for the row, because the click goes to the
// centre of the row's rectangle. visualItemRect() answers in viewport coordinates, so the events
// are sent to the viewport and not to the tree.
void doubleClickRow(QTreeWidget *tree, int row)
{
    QTreeWidgetItem *item = tree->topLevelItem(row);
    const QPoint at = tree->visualItemRect(item).center();
    // A view takes a double click only on the row the first click went to.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QStringList rowTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

} // namespace

// In the button and tree cases the widget is declared before the actions on the stack, so those
// actions are destroyed first, while the widget still lists them. Keep that order when adding
// cases: it exercises the handling of destroyed actions at the end of the test too.
class TestActionWidgets : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy keeps signal arguments as QVariants, and the cases read QAction pointers back
    // from them, so the pointer type has to be registered before the first spy is made.
    void initTestCase() { qRegisterMetaType<QAction *>(); }
    void createdActionsCarryTheDescription();
    void changesReachEveryLiveAction();
    void fromActionOnForeignValues_data();
    void fromActionOnForeignValues();
    void actionsOutlivingTheirDescriptionLeadNowhere();

    void firstVariantBecomesCurrent();
    void mainButtonRepeatsTheCurrentCommand();
    void arrowMenuChoiceBecomesCurrent();
    void setCurrentActionDoesNotTrigger();
    void foreignAndNullCurrentAction();
    void deletingVariants();
    void iconActionShowsIconOnly();
    void downArrowProperty();

    void rowsFollowVisibility();
    void doubleClickRunsEnabledActions();
    void iconsAndChanges();
    void clearDeletesOnlyCaptions();
    void destroyedActionLeavesListAndRow();
    void actionDestroyedByItsOwnDoubleClick();
};

// Checks both directions of the link: the description lists the action it made, and fromAction()
// finds the description again through the action's menuActionPtr property.
void TestActionWidgets::createdActionsCarryTheDescription()
{
    QObject owner;
    MenuAction description(QStringLiteral("Copy"));
    description.setToolTip(QStringLiteral("Copy the object"));
    description.setIcon(solidIcon(Qt::red));
    QAction *action = description.createAction(&owner);
    QCOMPARE(action->parent(), &owner);
    QCOMPARE(action->text(), QStringLiteral("Copy"));
    QCOMPARE(action->toolTip(), QStringLiteral("Copy the object"));
    QVERIFY(!action->icon().isNull());
    // The exact type matters, as the foreign value cases below expect a property of another type
    // to be refused.
    QCOMPARE(action->property("menuActionPtr").userType(), int(QMetaType::VoidStar));
    QCOMPARE(MenuAction::fromAction(action), &description);
    QCOMPARE(description.actions(), QList<QAction *>{action});

    // Built from an icon alone, a description has an empty text.
    MenuAction iconOnly{solidIcon(Qt::blue)};
    QVERIFY(iconOnly.text().isEmpty());
    QVERIFY(!iconOnly.icon().isNull());
}

void TestActionWidgets::changesReachEveryLiveAction()
{
    QObject owner;
    MenuAction description;
    QList<QAction *> made;
    // The actions are made while the description is still blank, so whatever text they show later
    // can only have come from the setters.
    for (int i = 0; i < 3; ++i)
        made.append(description.createAction(&owner));
    description.setText(QStringLiteral("Paste"));
    for (QAction *action : qAsConst(made))
        QCOMPARE(action->text(), QStringLiteral("Paste"));

    // takeAt() removes the action from the expected list and delete destroys it. The description
    // must drop it by itself: actions() then equals the two survivors in creation order, and the
    // setters below must not reach the deleted one.
    delete made.takeAt(1);
    QCOMPARE(description.actions(), made);
    description.setText(QStringLiteral("Paste here"));
    description.setToolTip(QStringLiteral("Paste into the category"));
    description.setIcon(solidIcon(Qt::green));
    for (QAction *action : qAsConst(made)) {
        QCOMPARE(action->text(), QStringLiteral("Paste here"));
        QCOMPARE(action->toolTip(), QStringLiteral("Paste into the category"));
        QVERIFY(!action->icon().isNull());
    }
}

// Each row is a value that fromAction() must answer with null, whether the type is wrong, the
// pointer is null or the property is missing.
void TestActionWidgets::fromActionOnForeignValues_data()
{
    QTest::addColumn<QVariant>("value");   // invalid: the property is not set
    QTest::newRow("ordinary action") << QVariant();
    // The number is the address of a live object, so it has to be refused for its integer type and
    // not because the value looks wrong.
    QTest::newRow("integer") << QVariant(qulonglong(quintptr(this)));
    QTest::newRow("small integer") << QVariant(42);
    QTest::newRow("string") << QVariant(QStringLiteral("0x1234"));
    // The type is the right one here, so this row covers the pointer value itself.
    QTest::newRow("null pointer") << QVariant::fromValue<void *>(nullptr);
}

void TestActionWidgets::fromActionOnForeignValues()
{
    QFETCH(QVariant, value);
    QAction action;
    // An invalid value stands for an action that never had the property, so nothing is set.
    if (value.isValid())
        action.setProperty("menuActionPtr", value);
    QVERIFY(!MenuAction::fromAction(&action));
    // An object that is not a QAction leads to null whatever its property holds, and so does a
    // null object.
    QObject notAnAction;
    notAnAction.setProperty("menuActionPtr", value);
    QVERIFY(!MenuAction::fromAction(&notAnAction));
    QVERIFY(!MenuAction::fromAction(nullptr));
}

void TestActionWidgets::actionsOutlivingTheirDescriptionLeadNowhere()
{
    QObject owner;
    auto *description = new MenuAction(QStringLiteral("Delete"));
    QAction *first = description->createAction(&owner);
    QAction *second = description->createAction(&owner);
    // Both actions belong to owner and survive this. Their property held the address of the
    // description, so it has to be cleared on destruction, or fromAction() would return a pointer
    // to freed memory.
    delete description;
    QVERIFY(!MenuAction::fromAction(first));
    QVERIFY(!MenuAction::fromAction(second));
    // The property is removed altogether and not just set to null, while the text the action had
    // taken over stays.
    QVERIFY(!first->property("menuActionPtr").isValid());
    QCOMPARE(first->text(), QStringLiteral("Delete"));

    // Actions owned by the description itself go with it.
    auto *owning = new MenuAction(QStringLiteral("Owned"));
    // Here the description is also the QObject parent, so its destructor deletes the action; the
    // QPointer turns null when that happens.
    QPointer<QAction> owned = owning->createAction(owning);
    delete owning;
    QVERIFY(owned.isNull());
}

// The first variant added is selected without any call to setCurrentAction(), and a second one
// does not displace it. A null variant is ignored, so three calls leave two actions.
void TestActionWidgets::firstVariantBecomesCurrent()
{
    ButtonWithVariants button;
    QAction first(QStringLiteral("First"));
    QAction second(QStringLiteral("Second"));
    button.addVariant(&first);
    button.addVariant(&second);
    button.addVariant(nullptr);
    QCOMPARE(button.currentAction(), &first);
    QCOMPARE(button.mainButton()->text(), QStringLiteral("First"));
    QCOMPARE(button.actions().size(), 2);
    QCOMPARE(button.mainButton()->objectName(), QStringLiteral("MainButton"));
    QCOMPARE(button.arrowButton()->objectName(), QStringLiteral("Arrow"));
    // The hint stays at one pixel each way although the button already holds variants with text.
    QCOMPARE(button.sizeHint(), QSize(1, 1));
}

void TestActionWidgets::mainButtonRepeatsTheCurrentCommand()
{
    ButtonWithVariants button;
    QAction first(QStringLiteral("First"));
    button.addVariant(&first);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // One spy watches the action and the other the button, so a single click has to give exactly
    // one trigger and one report carrying that same action.
    QSignalSpy triggered(&first, &QAction::triggered);
    QSignalSpy reported(&button, &ButtonWithVariants::actionTriggered);
    QTest::mouseClick(button.mainButton(), Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.at(0).at(0).value<QAction *>(), &first);
}

void TestActionWidgets::arrowMenuChoiceBecomesCurrent()
{
    ButtonWithVariants button;
    QAction first(QStringLiteral("First"));
    QAction second(QStringLiteral("Second"));
    button.addVariant(&first);
    button.addVariant(&second);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy firstTriggered(&first, &QAction::triggered);
    QSignalSpy secondTriggered(&second, &QAction::triggered);
    QSignalSpy reported(&button, &ButtonWithVariants::actionTriggered);

    // This has to be arranged before the arrow is pressed, because the click blocks in the menu's
    // event loop and nothing after it runs until a choice is made.
    pickFromNextMenu(&second);
    QTest::mouseClick(button.arrowButton(), Qt::LeftButton);   // returns when the menu closes
    // Choosing from the menu both runs the command and makes it current, so the main button
    // repeats it from then on; the formerly current action must stay untriggered.
    QCOMPARE(secondTriggered.count(), 1);
    QCOMPARE(firstTriggered.count(), 0);
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.at(0).at(0).value<QAction *>(), &second);
    QCOMPARE(button.currentAction(), &second);
    QCOMPARE(button.mainButton()->text(), QStringLiteral("Second"));
}

// Selecting from code only changes what the main button would run. It is reported through
// currentActionChangedManually, and the command itself does not run.
void TestActionWidgets::setCurrentActionDoesNotTrigger()
{
    ButtonWithVariants button;
    QAction first(QStringLiteral("First"));
    QAction second(QStringLiteral("Second"));
    button.addVariant(&first);
    button.addVariant(&second);
    QSignalSpy triggered(&second, &QAction::triggered);
    QSignalSpy changed(&button, &ButtonWithVariants::currentActionChangedManually);
    button.setCurrentAction(&second);
    QCOMPARE(button.currentAction(), &second);
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(changed.count(), 1);
    // No comparison with the present action is made before reporting, so a listener must expect
    // the signal without a real change.
    button.setCurrentAction(&second);   // reported again
    QCOMPARE(changed.count(), 2);
}

void TestActionWidgets::foreignAndNullCurrentAction()
{
    ButtonWithVariants button;
    QAction mine(QStringLiteral("Mine"));
    QAction foreign(QStringLiteral("Foreign"));
    button.addVariant(&mine);
    QSignalSpy changed(&button, &ButtonWithVariants::currentActionChangedManually);
    // An action that was never added is refused: the current one stays and no signal is sent.
    button.setCurrentAction(&foreign);
    QCOMPARE(button.currentAction(), &mine);
    QCOMPARE(changed.count(), 0);

    // Null is a valid choice, unlike a foreign action. It clears the selection and is reported
    // once, with a null pointer as the argument.
    button.setCurrentAction(nullptr);
    QVERIFY(!button.currentAction());
    QCOMPARE(changed.count(), 1);
    QVERIFY(!changed.at(0).at(0).value<QAction *>());
    QCOMPARE(button.mainButton()->text(), QString());
    // The minimum size goes back to zero along with the text, so an empty button reserves no room.
    QCOMPARE(button.mainButton()->minimumSize(), QSize(0, 0));
    // The main button has nothing to repeat now.
    QSignalSpy triggered(&mine, &QAction::triggered);
    // The slot is called directly, which covers the null check without needing a visible window.
    button.onMainBtnClicked();
    QCOMPARE(triggered.count(), 0);
}

// The variants are on the heap without a parent, so the test can destroy them one at a time and
// see how the button picks its next current action.
void TestActionWidgets::deletingVariants()
{
    ButtonWithVariants button;
    auto *first = new QAction(QStringLiteral("First"));
    auto *second = new QAction(QStringLiteral("Second"));
    auto *third = new QAction(QStringLiteral("Third"));
    button.addVariant(first);
    button.addVariant(second);
    button.addVariant(third);

    delete second;   // not current
    QCOMPARE(button.currentAction(), first);
    QCOMPARE(button.actions().size(), 2);

    delete first;    // current: the first remaining takes over
    QCOMPARE(button.currentAction(), third);
    QCOMPARE(button.mainButton()->text(), QStringLiteral("Third"));

    delete third;    // the last
    QVERIFY(!button.currentAction());
    QVERIFY(button.actions().isEmpty());
    // With no variant left, text, icon and tool tip must all be empty, so nothing of the deleted
    // action remains visible.
    QCOMPARE(button.mainButton()->text(), QString());
    QVERIFY(button.mainButton()->icon().isNull());
    QCOMPARE(button.mainButton()->toolTip(), QString());

    // Variants owned by the button go with it.
    auto *owner = new ButtonWithVariants;
    owner->addVariant(new QAction(QStringLiteral("Owned"), owner));
    // The child action is deleted by the base class destructor, when the button's own part is
    // already gone. Its destroyed signal must not reach the button's code then; there is nothing
    // to compare, and the case passes by ending normally.
    delete owner;
}

// An icon takes the place of the text, which moves to the tool tip. QAction returns its text as
// the tool tip while none is set, hence "Print" at first.
void TestActionWidgets::iconActionShowsIconOnly()
{
    ButtonWithVariants button;
    QAction action(solidIcon(Qt::red), QStringLiteral("Print"));
    button.addVariant(&action);
    QCOMPARE(button.mainButton()->text(), QString());
    QVERIFY(!button.mainButton()->icon().isNull());
    QCOMPARE(button.mainButton()->toolTip(), QStringLiteral("Print"));

    // The variant is changed without being added or selected again, so the button has to follow
    // the action's own change signal.
    action.setToolTip(QStringLiteral("Print the document"));
    QCOMPARE(button.mainButton()->toolTip(), QStringLiteral("Print the document"));
    // Without an icon the button falls back to the text.
    action.setIcon(QIcon());
    QCOMPARE(button.mainButton()->text(), QStringLiteral("Print"));
}

void TestActionWidgets::downArrowProperty()
{
    ButtonWithVariants button;
    const QPixmap standard = button.property("downArrow").value<QPixmap>();
    QVERIFY(!standard.isNull());
    // The arrow button is the picture's width plus 4 pixels, so the 20 pixel picture set below
    // makes it 24 wide.
    QCOMPARE(button.arrowButton()->width(), standard.width() + 4);

    QPixmap wide(20, 10);
    wide.fill(Qt::black);
    QVERIFY(button.setProperty("downArrow", wide));
    QCOMPARE(button.downArrow().size(), QSize(20, 10));
    QCOMPARE(button.arrowButton()->iconSize(), QSize(20, 10));
    QCOMPARE(button.arrowButton()->width(), 24);
}

void TestActionWidgets::rowsFollowVisibility()
{
    ActionsTreeWidget widget;
    QAction shown(QStringLiteral("Shown"));
    QAction hidden(QStringLiteral("Hidden"));
    hidden.setVisible(false);
    QAction disabled(QStringLiteral("Disabled"));
    disabled.setEnabled(false);
    QAction *caption = widget.addTitle(QStringLiteral("Create"));
    // The null entry is skipped and the hidden action gets no row, but the disabled one does, so
    // three rows remain with the caption first.
    widget.addActions({&shown, nullptr, &hidden, &disabled});
    QCOMPARE(rowTexts(widget.tree()), (QStringList{"Create", "Shown", "Disabled"}));
    QVERIFY(widget.tree()->isHeaderHidden());
    QCOMPARE(caption->parent(), &widget);
    // 75 is QFont::Bold on the Qt 5 weight scale, which sets captions apart from commands.
    QCOMPARE(widget.tree()->topLevelItem(0)->font(0).weight(), 75);

    // The hidden action was kept in the list all along: once visible it takes its place between
    // its neighbours and not at the end.
    hidden.setVisible(true);
    widget.refresh();
    QCOMPARE(rowTexts(widget.tree()), (QStringList{"Create", "Shown", "Hidden", "Disabled"}));
}

void TestActionWidgets::doubleClickRunsEnabledActions()
{
    ActionsTreeWidget widget;
    QAction enabled(QStringLiteral("Enabled"));
    QAction disabled(QStringLiteral("Disabled"));
    disabled.setEnabled(false);
    widget.addActions({&enabled, &disabled});
    // Both rows must lie inside the viewport, as the double clicks are aimed at their rectangles.
    widget.resize(200, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QSignalSpy enabledTriggered(&enabled, &QAction::triggered);
    QSignalSpy disabledTriggered(&disabled, &QAction::triggered);
    doubleClickRow(widget.tree(), 0);
    doubleClickRow(widget.tree(), 1);
    QCOMPARE(enabledTriggered.count(), 1);
    QCOMPARE(disabledTriggered.count(), 0);
    // A null item must be tolerated; the case passes if the call returns.
    widget.onTreeItemDClicked(nullptr);
}

void TestActionWidgets::iconsAndChanges()
{
    ActionsTreeWidget widget;
    QAction plain(QStringLiteral("Plain"));
    QAction withIcon(solidIcon(Qt::red), QStringLiteral("With icon"));
    widget.addActions({&plain, &withIcon});
    // Icons are off by default, even for an action that has one.
    QVERIFY(widget.tree()->topLevelItem(0)->icon(0).isNull());
    QVERIFY(widget.tree()->topLevelItem(1)->icon(0).isNull());

    widget.setShowIcons(true);
    // With icons on, an action without one gets a placeholder. The cache keys are compared to show
    // that it is not simply the other row's icon.
    const QIcon voidIcon = widget.tree()->topLevelItem(0)->icon(0);
    QVERIFY(!voidIcon.isNull());
    QVERIFY(!widget.tree()->topLevelItem(1)->icon(0).isNull());
    QVERIFY(voidIcon.cacheKey() != widget.tree()->topLevelItem(1)->icon(0).cacheKey());

    // No refresh() follows, so the row has to be updated by the action's change signal.
    plain.setText(QStringLiteral("Renamed"));
    plain.setToolTip(QStringLiteral("A tip"));
    QCOMPARE(widget.tree()->topLevelItem(0)->text(0), QStringLiteral("Renamed"));
    QCOMPARE(widget.tree()->topLevelItem(0)->toolTip(0), QStringLiteral("A tip"));
}

// Captions made by addTitle() belong to the widget and are deleted by clear(). Listed actions
// belong to the caller: this one is on the stack, so deleting it would be an error, and reading
// its text afterwards shows that it is still alive.
void TestActionWidgets::clearDeletesOnlyCaptions()
{
    ActionsTreeWidget widget;
    QPointer<QAction> caption = widget.addTitle(QStringLiteral("Caption"));
    QAction outside(QStringLiteral("Outside"));
    widget.addActions({&outside});
    widget.clear();
    QVERIFY(caption.isNull());
    QCOMPARE(outside.text(), QStringLiteral("Outside"));
    QVERIFY(widget.listedActions().isEmpty());
    QCOMPARE(widget.tree()->topLevelItemCount(), 0);
}

void TestActionWidgets::destroyedActionLeavesListAndRow()
{
    ActionsTreeWidget widget;
    auto *doomed = new QAction(QStringLiteral("Doomed"));
    QAction kept(QStringLiteral("Kept"));
    widget.addActions({doomed, &kept});
    widget.resize(200, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The list and the row must both lose the action at once, without a refresh(). The later
    // refresh() checks that no stale entry brings the row back.
    delete doomed;
    QCOMPARE(widget.listedActions(), QList<QAction *>{&kept});
    QCOMPARE(rowTexts(widget.tree()), QStringList{"Kept"});
    widget.refresh();
    QCOMPARE(rowTexts(widget.tree()), QStringList{"Kept"});
    QSignalSpy triggered(&kept, &QAction::triggered);
    // Row 0 is now the surviving action, so this shows that the rows still lead to the right
    // actions after the removal.
    doubleClickRow(widget.tree(), 0);
    QCOMPARE(triggered.count(), 1);
}

void TestActionWidgets::actionDestroyedByItsOwnDoubleClick()
{
    ActionsTreeWidget widget;
    auto *once = new QAction(QStringLiteral("Once"));
    QAction kept(QStringLiteral("Kept"));
    // The action is destroyed while its own triggered signal is being delivered, so the tree must
    // not touch it once trigger() has returned.
    connect(once, &QAction::triggered, once, [once] { delete once; });
    widget.addActions({once, &kept});
    widget.resize(200, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    doubleClickRow(widget.tree(), 0);
    // The list is correct at once, but the row is waited for, because the tree is still handling
    // the double click on it and may remove it only in a later event.
    QCOMPARE(widget.listedActions(), QList<QAction *>{&kept});
    QTRY_COMPARE(rowTexts(widget.tree()), QStringList{"Kept"});
}

// The slots are found through the meta-object, and since the class is defined in a .cpp file, its
// moc output has to be included below.
LUMENHALL_TEST_MAIN(TestActionWidgets)
#include "tst_actionwidgets.moc"
