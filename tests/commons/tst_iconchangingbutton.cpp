// Picture buttons driven by real mouse, enter and leave events: the picture of each state with
// its fall-backs, the size rules, text and tool tip, and buttons bound to actions.

#include "actionbutton.h"
#include "buttonpictures.h"
#include "iconchangingbutton.h"
#include "testhome.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QtTest>

using namespace ButtonPictures;

namespace {

// Sends the event straight to the widget, so the result does not depend on where the real pointer
// is. sendEvent() returns after delivery, which lets a test check the picture on the next line.
// The point is the middle of the widget, (12, 12) for one of 24 by 24.
void enter(QWidget *widget)
{
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QEnterEvent event(inside, inside, widget->mapToGlobal(inside.toPoint()));
    QApplication::sendEvent(widget, &event);
}

// The counterpart of enter(). Tests have to call it themselves to end hovering.
void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The picture files and the colours normal, hover, pressed and checked come from ButtonPictures.
// Each state has its own colour, so comparing shownColour() with one of them tells which picture
// the button is showing.
class TestIconChangingButton : public QObject
{
    Q_OBJECT
private slots:
    void shownPicture_data();
    void shownPicture();
    void leavingAndReleasingGoBackToRest();
    void disablingShowsTheRestingPicture();
    void size_data();
    void size();
    void textBecomesToolTip();
    void callersToolTipStays();
    void withoutPictureIsAPlainButton();
    void setPixmapsFromPath();

    void actionButtonMirrorsAction();
    void actionButtonTriggersOnClick();
    void actionButtonIgnoresDisabledAction();
    void deletedActionEmptiesButton();
    void actionButtonWithoutAction();
};

// The rows fix an order of precedence: disabled gives the resting picture whatever else holds,
// then pressed, then checked, then hovered. If the picture for a state is missing, the hover
// picture stands in, and after that the normal one.
void TestIconChangingButton::shownPicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("resting") << path("full.png") << false << true << false << false << normal;
    QTest::newRow("hovered") << path("full.png") << false << true << true << false << hover;
    QTest::newRow("pressed") << path("full.png") << false << true << true << true << pressed;
    QTest::newRow("checked") << path("full.png") << true << true << false << false << checked;
    // Checked wins over hovered, so moving the pointer over a checked button does not change its
    // picture.
    QTest::newRow("checked and hovered") << path("full.png") << true << true << true << false
                                         << checked;
    QTest::newRow("checked and pressed") << path("full.png") << true << true << true << true
                                         << pressed;
    // Disabling wins over checked: the button stays checked but shows the resting picture.
    QTest::newRow("disabled and checked") << path("full.png") << true << false << false << false
                                          << normal;
    QTest::newRow("disabled and hovered") << path("full.png") << false << false << true << false
                                          << normal;
    QTest::newRow("hover only, pressed") << path("hoveronly.png") << false << true << true << true
                                         << hover;
    // The pointer is not over the button here, so the hover picture can only come from the
    // fall-back for the missing checked one.
    QTest::newRow("hover only, checked") << path("hoveronly.png") << true << true << false << false
                                         << hover;
    // Neither a pressed nor a hover picture exists, so the fall-back goes on to the normal one.
    QTest::newRow("no variants, pressed") << path("plain.png") << false << true << true << true
                                          << normal;
}

void TestIconChangingButton::shownPicture()
{
    // The fetched names hide the function path() and the colours checked and pressed inside this
    // method. The expected colour is therefore read from its column through QTEST.
    QFETCH(QString, path);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(bool, hovered);
    QFETCH(bool, pressed);
    QWidget window;
    auto *button = new IconChangingButton(StatePixmaps(path), &window);
    // setChecked() has no effect on a button that is not checkable, so this comes first.
    button->setCheckable(true);
    button->setChecked(checked);
    button->setEnabled(enabled);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Enter is sent before the press, the order in which a real pointer causes them.
    if (hovered)
        enter(button);
    if (pressed)
        QTest::mousePress(button, Qt::LeftButton);
    QTEST(shownColour(button), "shown");
    // Ends the press, so that no mouse button is still held down when the next row starts.
    if (pressed)
        QTest::mouseRelease(button, Qt::LeftButton);
}

// Follows one button through a whole visit of the pointer, where shownPicture() checks each state
// on a fresh button.
void TestIconChangingButton::leavingAndReleasingGoBackToRest()
{
    IconChangingButton button(StatePixmaps(path("full.png")));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    enter(&button);
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(shownColour(&button), pressed);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The pointer has not left yet, so releasing goes back to the hover picture and not to the
    // resting one.
    QCOMPARE(shownColour(&button), hover);
    leave(&button);
    QCOMPARE(shownColour(&button), normal);

    // A checkable button checked by the click shows the checked picture once released.
    button.setCheckable(true);
    // A click is a press and a release, and the release toggles the checked state. The pressed
    // picture must therefore give way to the checked one, not to the one shown before the click.
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(button.isChecked());
    QCOMPARE(shownColour(&button), checked);
}

// The button is never shown, so the picture has to follow the state itself and not wait for a
// paint or a mouse event.
void TestIconChangingButton::disablingShowsTheRestingPicture()
{
    IconChangingButton button(StatePixmaps(path("full.png")));
    button.setCheckable(true);
    button.setChecked(true);
    QCOMPARE(shownColour(&button), checked);
    button.setEnabled(false);
    QCOMPARE(shownColour(&button), normal);
    button.setEnabled(true);
    // Disabling did not clear the checked state, so its picture returns without another
    // setChecked().
    QCOMPARE(shownColour(&button), checked);
}

// The picture is 24 by 24 and size() adds an extra 8 by 8, hence 24 + 8 = 32, or 16 + 8 = 24 where
// a pixmap size of 16 is set. The size is fixed only while fixed mode is on and no text is shown.
void TestIconChangingButton::size_data()
{
    QTest::addColumn<bool>("fixedMode");
    QTest::addColumn<bool>("showText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("pixmapSize");
    QTest::addColumn<QSize>("iconSize");
    QTest::addColumn<QSize>("fixedSize");   // invalid: no size constraint
    QTest::newRow("picture plus extra") << true << false << "Help" << QSize() << QSize(24, 24)
                                        << QSize(32, 32);
    // QSize(0, 0) is valid but empty, while QSize() is invalid. Both have to mean the picture's
    // own size.
    QTest::newRow("empty pixmap size") << true << false << "Help" << QSize(0, 0) << QSize(24, 24)
                                       << QSize(32, 32);
    QTest::newRow("own pixmap size") << true << false << "Help" << QSize(16, 16) << QSize(16, 16)
                                     << QSize(24, 24);
    // A text needs room that depends on font and language, so the fixed size is given up.
    QTest::newRow("shown text") << true << true << "Help" << QSize() << QSize(24, 24) << QSize();
    // Asking for text while there is none counts as showing the picture alone, so the size stays
    // fixed.
    QTest::newRow("shown empty text") << true << true << "" << QSize() << QSize(24, 24)
                                      << QSize(32, 32);
    QTest::newRow("fixed mode off") << false << false << "Help" << QSize() << QSize(24, 24)
                                    << QSize();
}

void TestIconChangingButton::size()
{
    QFETCH(bool, fixedMode);
    QFETCH(bool, showText);
    QFETCH(QString, text);
    QFETCH(QSize, pixmapSize);
    QFETCH(QSize, fixedSize);
    IconChangingButton button(StatePixmaps(path("plain.png")), QSize(8, 8));
    button.setFixedSizeMode(fixedMode);
    button.setPixmapSize(pixmapSize);
    button.setButtonText(text);
    // Set last on purpose of the "shown text" row: until here its button has the fixed size of 32
    // by 32, which this call has to lift again.
    button.setShowText(showText);
    QTEST(button.iconSize(), "iconSize");
    if (fixedSize.isValid()) {
        QCOMPARE(button.minimumSize(), fixedSize);
        QCOMPARE(button.maximumSize(), fixedSize);
    } else {
        // These are the limits of a QWidget that was never given any, so an earlier fixed size has
        // to be undone completely.
        QCOMPARE(button.minimumSize(), QSize(0, 0));
        QCOMPARE(button.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    // text() holds only what is drawn on the button; a text that is not shown must not appear
    // there.
    QCOMPARE(button.text(), showText ? text : QString());
    QCOMPARE(button.isFlat(), !showText);
}

// While only the picture is visible, the button's text would be lost to the user, so it goes into
// the tool tip and text() stays empty.
void TestIconChangingButton::textBecomesToolTip()
{
    IconChangingButton button(StatePixmaps(path("plain.png")));
    button.setButtonText(QStringLiteral("Help"));
    QCOMPARE(button.text(), QString());
    QCOMPARE(button.toolTip(), QStringLiteral("Help"));
    // A tool tip the button made itself follows the text, as on a change of language.
    button.setButtonText(QStringLiteral("Справка"));
    QCOMPARE(button.toolTip(), QStringLiteral("Справка"));
}

// The button has to tell a tool tip it made itself from one set by the caller. The text is changed
// twice, because the caller's tool tip has to outlast later changes as well as the first.
void TestIconChangingButton::callersToolTipStays()
{
    IconChangingButton button(StatePixmaps(path("plain.png")));
    button.setToolTip(QStringLiteral("Open the help pages"));
    button.setButtonText(QStringLiteral("Help"));
    QCOMPARE(button.toolTip(), QStringLiteral("Open the help pages"));
    button.setButtonText(QStringLiteral("Other"));
    QCOMPARE(button.toolTip(), QStringLiteral("Open the help pages"));
}

// Without a usable picture the text is shown although setShowText() was never called, and fixed
// mode is ignored. Otherwise only the extra 8 by 8 would be left as the size, too small for any
// text.
void TestIconChangingButton::withoutPictureIsAPlainButton()
{
    IconChangingButton button;
    button.setFixedSizeMode(true);
    button.setExtraSize(QSize(8, 8));
    button.setButtonText(QStringLiteral("undo"));
    QCOMPARE(button.text(), QStringLiteral("undo"));
    QVERIFY(!button.isFlat());
    QCOMPARE(button.minimumSize(), QSize(0, 0));
    QCOMPARE(button.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(button.icon().isNull());

    // Unreadable pictures leave it a plain button as well.
    IconChangingButton unreadable(StatePixmaps(path("notapicture.png")));
    unreadable.setButtonText(QStringLiteral("redo"));
    QCOMPARE(unreadable.text(), QStringLiteral("redo"));
    QVERIFY(!unreadable.isFlat());
    // Hovering chooses a picture anew, which must not give an icon to a button that has none.
    enter(&unreadable);
    QVERIFY(unreadable.icon().isNull());
}

// Switches a button from text to picture and back. Its text is set once, before any picture, and
// has to survive both changes.
void TestIconChangingButton::setPixmapsFromPath()
{
    IconChangingButton button;
    button.setButtonText(QStringLiteral("Help"));
    button.setPixmaps(path("full.png"));
    QCOMPARE(shownColour(&button), normal);
    QVERIFY(button.isFlat());
    // No extra size was set, so the button is as large as the picture, 24 by 24.
    QCOMPARE(button.size(), QSize(24, 24));
    // An empty path takes the pictures away, and the text set at the start is drawn on the button
    // again.
    button.setPixmaps(QString());
    QVERIFY(button.icon().isNull());
    QCOMPARE(button.text(), QStringLiteral("Help"));
}

// Text, tool tip, help text and font are taken over when the button is made; text and tool tip are
// then changed to see that the button follows the action without another call.
void TestIconChangingButton::actionButtonMirrorsAction()
{
    QAction action(QStringLiteral("Save"));
    action.setToolTip(QStringLiteral("Save the document"));
    action.setWhatsThis(QStringLiteral("Writes the document"));
    QFont font = action.font();
    // Italic differs from the default font, so finding it on the button proves that the font came
    // from the action.
    font.setItalic(true);
    action.setFont(font);
    action.setIcon(StatePixmaps(path("full.png")).toIcon());

    ActionButton button(StatePixmaps(path("plain.png")), &action, QSize(8, 8));
    QCOMPARE(button.action(), &action);
    QCOMPARE(button.toolTip(), QStringLiteral("Save the document"));
    QCOMPARE(button.whatsThis(), QStringLiteral("Writes the document"));
    QVERIFY(button.font().italic());
    QCOMPARE(button.buttonText(), QStringLiteral("Save"));
    // The picture's 24 plus the extra 8 given to the constructor.
    QCOMPARE(button.size(), QSize(32, 32));

    action.setText(QStringLiteral("Save all"));
    action.setToolTip(QStringLiteral("Save every document"));
    QCOMPARE(button.buttonText(), QStringLiteral("Save all"));
    QCOMPARE(button.toolTip(), QStringLiteral("Save every document"));
    // The pictures are the button's own, not the action's icon.
    QCOMPARE(shownColour(&button), normal);
}

// The button has no pictures and so shows the action's text.
void TestIconChangingButton::actionButtonTriggersOnClick()
{
    QAction action(QStringLiteral("Save"));
    ActionButton button(&action);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy triggered(&action, &QAction::triggered);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Exactly one: a button that passed the click on by two routes would trigger the action twice.
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(button.text(), QStringLiteral("Save"));
}

// The button passes the click on, and the disabled action itself does not trigger.
void TestIconChangingButton::actionButtonIgnoresDisabledAction()
{
    QAction action(QStringLiteral("Save"));
    action.setEnabled(false);
    ActionButton button(&action);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy triggered(&action, &QAction::triggered);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(triggered.count(), 0);
    // The enabled state is not mirrored: the button itself stays clickable.
    QVERIFY(button.isEnabled());
}

// The action is made with new so that it can be deleted while the button still exists. After that
// the button must hold no pointer to it and nothing taken from it.
void TestIconChangingButton::deletedActionEmptiesButton()
{
    auto *action = new QAction(QStringLiteral("Save"));
    action->setToolTip(QStringLiteral("Save the document"));
    QFont italic = action->font();
    italic.setItalic(true);
    action->setFont(italic);
    ActionButton button(StatePixmaps(path("plain.png")), action, QSize());
    // Confirms the italic font first, since the check after the deletion would mean nothing if it
    // had never been set.
    QVERIFY(button.font().italic());
    QSignalSpy deleted(&button, &ActionButton::actionDeleted);
    delete action;
    QVERIFY(!button.action());
    QCOMPARE(button.buttonText(), QString());
    QCOMPARE(button.toolTip(), QString());
    QVERIFY(!button.font().italic());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);   // must do nothing, not crash
    // The spy was set up before the deletion, so this covers both the deletion and the click:
    // neither emits actionDeleted.
    QCOMPARE(deleted.count(), 0);
}

// A button may be made without an action; it is then empty and a click on it does nothing.
void TestIconChangingButton::actionButtonWithoutAction()
{
    ActionButton button(nullptr);
    QVERIFY(!button.action());
    QCOMPARE(button.text(), QString());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);

    // An action owned by its button goes with it.
    auto *owner = new ActionButton(nullptr);
    auto *owned = new QAction(QStringLiteral("Owned"), owner);
    auto *bound = new ActionButton(StatePixmaps(), owned, QSize(), owner);
    QCOMPARE(bound->text(), QStringLiteral("Owned"));
    // Children are deleted in the order they were added, so the action goes first and the bound
    // button sees it vanish while their parent is being destroyed. Nothing is compared afterwards;
    // the test passes by getting through this line.
    delete owner;
}

LUMENHALL_TEST_MAIN(TestIconChangingButton)
#include "tst_iconchangingbutton.moc"
