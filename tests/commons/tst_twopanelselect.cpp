// The two-panel selector's modes driven by real clicks, its panel contents, and the folding box.

#include "buttonpictures.h"
#include "hidingbox.h"
#include "iconchangingbutton.h"
#include "testhome.h"
#include "twopanelselect.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace ButtonPictures;

namespace {

// Drives a TwoPanelSelect and a HidingBox as a user would and checks what is then visible.
// Selector builds a shown two-panel widget with a label on each side, and the tests of that widget
// each make their own, so they start with both panels open. The box tests build a HidingBox
// directly. Visibility is checked on the content widgets as well as through the widgets' own
// getters. The two treat replaced content differently: the selector hands it back alive, the box
// deletes it.
struct Selector
{
    Selector()
        : select(StatePixmaps(path("full.png")), StatePixmaps(path("hoveronly.png")))
    {
        // The labels are made without a parent and handed to the selector. A test that later takes
        // one out has to delete it itself.
        left = new QLabel(QStringLiteral("left"));
        right = new QLabel(QStringLiteral("right"));
        select.setLeftWidget(left);
        select.setRightWidget(right);
        select.resize(400, 200);
        select.show();
    }
    TwoPanelSelect select;
    // Plain pointers that go stale once a label is deleted; tests that move or replace labels
    // watch them through QPointer.
    QLabel *left;
    QLabel *right;
};

} // namespace

class TestTwoPanelSelect : public QObject
{
    Q_OBJECT
private slots:
    void startsWithBothPanels();
    void modes_data();
    void modes();
    void replacingContentKeepsTheOldWidget();
    void contentBadInputs();
    void stretchAndButtonsColumn();

    void boxStartsFoldedAndOpensOnClick();
    void boxWithoutContentIgnoresToggle();
    void replacingBoxContentDeletesTheOld();
    void boxContentDeletedElsewhere();
};

void TestTwoPanelSelect::startsWithBothPanels()
{
    Selector s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.select));
    QCOMPARE(s.select.mode(), 0);
    QVERIFY(s.select.isLeftShown());
    QVERIFY(s.select.isRightShown());
    // isVisible() is true when the widget and its ancestors are all shown, so this also depends on
    // the show() in Selector's constructor.
    QVERIFY(s.left->isVisible());
    QVERIFY(s.right->isVisible());
    QVERIFY(s.select.toLeftButton()->isEnabled());
    QVERIFY(s.select.toRightButton()->isEnabled());
    QCOMPARE(s.select.toLeftButton()->buttonText(), QStringLiteral("<-"));
    QCOMPARE(s.select.toRightButton()->buttonText(), QStringLiteral("->"));
    QCOMPARE(s.select.buttonsColumn()->objectName(), QStringLiteral("TwoPanelSelectButtons"));
    QCOMPARE(shownColour(s.select.toLeftButton()), normal);
}

void TestTwoPanelSelect::modes_data()
{
    // "<-" and "->" are real clicks (a disabled button ignores them); the other steps call the
    // slot of that name. Mode 0 shows both panels, 1 the left one, 2 the right one.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("mode");
    QTest::newRow("-> hides the right panel") << QStringList{"->"} << 1;
    QTest::newRow("<- hides the left panel") << QStringList{"<-"} << 2;
    QTest::newRow("-> then <- shows both") << QStringList{"->", "<-"} << 0;
    QTest::newRow("<- then -> shows both") << QStringList{"<-", "->"} << 0;
    // The first click leads to mode 1 and disables "->", so the second lands on a disabled button
    // and the mode stays 1.
    QTest::newRow("-> twice") << QStringList{"->", "->"} << 1;
    QTest::newRow("<- twice") << QStringList{"<-", "<-"} << 2;
    // Calling the slot goes round the disabled button, so the slot itself has to leave mode 2
    // alone.
    QTest::newRow("toLeft slot in mode 2") << QStringList{"<-", "onToLeftClicked"} << 2;
    QTest::newRow("toRight slot in mode 1") << QStringList{"->", "onToRightClicked"} << 1;
    QTest::newRow("showLeftSide with both") << QStringList{"showLeftSide"} << 0;
    // showLeftSide adds the left panel and keeps the right one, so mode 2 becomes 0. With the left
    // panel already open, as in the rows around this one, the mode doesn't change.
    QTest::newRow("showLeftSide in mode 2") << QStringList{"<-", "showLeftSide"} << 0;
    QTest::newRow("showLeftSide in mode 1") << QStringList{"->", "showLeftSide"} << 1;
    QTest::newRow("showRightSide with both") << QStringList{"showRightSide"} << 0;
    QTest::newRow("showRightSide in mode 1") << QStringList{"->", "showRightSide"} << 0;
    QTest::newRow("showRightSide in mode 2") << QStringList{"<-", "showRightSide"} << 2;
    // The "Only" slots also close the other side: mode 0 becomes 1 here, where showLeftSide would
    // leave it at 0.
    QTest::newRow("left only") << QStringList{"showLeftSideOnly"} << 1;
    QTest::newRow("right only") << QStringList{"showRightSideOnly"} << 2;
    QTest::newRow("left only after right only")
        << QStringList{"showRightSideOnly", "showLeftSideOnly"} << 1;
    QTest::newRow("both after right only") << QStringList{"showRightSideOnly", "showBoth"} << 0;
}

void TestTwoPanelSelect::modes()
{
    QFETCH(QStringList, steps);
    QFETCH(int, mode);
    Selector s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.select));
    // A step that is not an arrow is looked up by name in the meta-object. invokeMethod returns
    // false for an unknown name, so a misspelt row fails instead of passing as a step that did
    // nothing.
    for (const QString &step : qAsConst(steps)) {
        if (step == QLatin1String("<-"))
            QTest::mouseClick(s.select.toLeftButton(), Qt::LeftButton);
        else if (step == QLatin1String("->"))
            QTest::mouseClick(s.select.toRightButton(), Qt::LeftButton);
        else
            QVERIFY(QMetaObject::invokeMethod(&s.select, step.toLatin1().constData()));
    }
    QCOMPARE(s.select.mode(), mode);
    // Mode 1 gives leftShown true and rightShown false, mode 2 the reverse, and mode 0 makes both
    // true.
    const bool leftShown = mode != 2;
    const bool rightShown = mode != 1;
    QCOMPARE(s.select.isLeftShown(), leftShown);
    QCOMPARE(s.select.isRightShown(), rightShown);
    QCOMPARE(s.left->isVisible(), leftShown);
    QCOMPARE(s.right->isVisible(), rightShown);
    // In a one-panel mode only the button that brings the other panel back acts.
    QCOMPARE(s.select.toLeftButton()->isEnabled(), mode != 2);
    QCOMPARE(s.select.toRightButton()->isEnabled(), mode != 1);
}

void TestTwoPanelSelect::replacingContentKeepsTheOldWidget()
{
    Selector s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.select));
    // QPointer turns null when its object is destroyed, so the check after the replacement proves
    // that the old label still lives.
    QPointer<QLabel> old = s.left;
    auto *replacement = new QLabel(QStringLiteral("new left"));
    s.select.setLeftWidget(replacement);
    QVERIFY(old);
    QVERIFY(!old->parent());
    QVERIFY(!old->isVisible());
    QCOMPARE(s.select.leftWidget(), replacement);
    QVERIFY(s.select.isAncestorOf(replacement));
    // The test never calls show() on the replacement. Qt doesn't show a child added to a visible
    // parent by itself, so the selector has to.
    QVERIFY(replacement->isVisible());
    // The old label has no parent any more, so nothing else would delete it.
    delete old.data();
}

void TestTwoPanelSelect::contentBadInputs()
{
    Selector s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.select));
    // Both labels move in and out of the selector below, and each step starts from the state the
    // previous one left.
    QPointer<QLabel> left = s.left;
    QPointer<QLabel> right = s.right;

    // The same widget twice stays where it is, shown.
    s.select.setRightWidget(right);
    QCOMPARE(s.select.rightWidget(), right.data());
    QVERIFY(right->isVisible());

    // The right panel's widget becomes the left one: it moves, the right panel is empty.
    s.select.setLeftWidget(right);
    QCOMPARE(s.select.leftWidget(), right.data());
    QVERIFY(!s.select.rightWidget());
    QVERIFY(right->isVisible());
    // The label pushed out of the left panel is released, not deleted; it is used again at the
    // end.
    QVERIFY(left && !left->parent());

    // No content at all.
    s.select.setLeftWidget(nullptr);
    QVERIFY(!s.select.leftWidget());
    QVERIFY(right && !right->parent());
    // The left panel is already empty, so this call has no old content to release.
    s.select.setLeftWidget(nullptr);

    // Content deleted by its owner is forgotten.
    auto *shortLived = new QLabel(QStringLiteral("short"));
    s.select.setRightWidget(shortLived);
    delete shortLived;
    // The panel must notice the deletion by itself; a kept plain pointer would dangle here.
    QVERIFY(!s.select.rightWidget());
    s.select.setRightWidget(left);
    QCOMPARE(s.select.rightWidget(), left.data());
    // The left label is back in the selector, in the right panel. The right one was released by
    // setLeftWidget(nullptr) and belongs to nobody, so it is deleted here.
    delete right.data();
}

void TestTwoPanelSelect::stretchAndButtonsColumn()
{
    Selector s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.select));
    auto *layout = qobject_cast<QHBoxLayout *>(s.select.layout());
    QVERIFY(layout);
    // Layout item 0 is the left panel and item 2 the right one; the buttons column sits between
    // them.
    QCOMPARE(layout->stretch(0), 1);
    QCOMPARE(layout->stretch(2), 1);
    s.select.setLeftStretch(3);
    s.select.setRightStretch(2);
    QCOMPARE(layout->stretch(0), 3);
    QCOMPARE(layout->stretch(2), 2);
    s.select.setButtonsVisible(false);
    QVERIFY(!s.select.buttonsColumn()->isVisible());
    s.select.setButtonsVisible(true);
    QVERIFY(s.select.buttonsColumn()->isVisible());
}

void TestTwoPanelSelect::boxStartsFoldedAndOpensOnClick()
{
    HidingBox box;
    box.setTitle(QStringLiteral("Document structure template"));
    auto *content = new QLabel(QStringLiteral("content"));
    box.setWidget(content);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.title(), QStringLiteral("Document structure template"));
    QVERIFY(!box.isContentShown());
    QVERIFY(!content->isVisible());
    const QImage right = QPixmap(QStringLiteral(":/commons/rightarrow.png")).toImage();
    const QImage down = QPixmap(QStringLiteral(":/commons/downarrow.png")).toImage();
    // Null images compare equal, so without this check missing arrow pictures could let the
    // comparisons below pass.
    QVERIFY(!right.isNull() && !down.isNull());
    // Reads the button's icon anew on each call, because a toggle changes it. Asking for the
    // icon's own first size avoids scaling, so the pixels can match the resource exactly.
    auto shownArrow = [&box] {
        const QIcon icon = box.toggleButton()->icon();
        return icon.pixmap(icon.availableSizes().value(0)).toImage();
    };
    QCOMPARE(shownArrow(), right);

    QSignalSpy changed(&box, &HidingBox::widgetVisibilityChanged);
    QTest::mouseClick(box.toggleButton(), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QVERIFY(box.isContentShown());
    QVERIFY(content->isVisible());
    QCOMPARE(shownArrow(), down);

    QTest::mouseClick(box.toggleButton(), Qt::LeftButton);
    // The spy keeps counting: one signal for opening and one more for folding.
    QCOMPARE(changed.count(), 2);
    QVERIFY(!content->isVisible());
}

void TestTwoPanelSelect::boxWithoutContentIgnoresToggle()
{
    HidingBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changed(&box, &HidingBox::widgetVisibilityChanged);
    QTest::mouseClick(box.toggleButton(), Qt::LeftButton);
    QCOMPARE(changed.count(), 0);
    box.setWidget(nullptr);
    // Calls the slot without a click, so ignoring the toggle can't depend on the button alone.
    box.onUpdateVisibility();
    QCOMPARE(changed.count(), 0);
    QVERIFY(!box.isContentShown());
}

void TestTwoPanelSelect::replacingBoxContentDeletesTheOld()
{
    HidingBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
    box.setWidget(first);
    QTest::mouseClick(box.toggleButton(), Qt::LeftButton);
    QVERIFY(first->isVisible());

    auto *second = new QLabel(QStringLiteral("second"));
    box.setWidget(second);
    // The pointer is checked straight after the call, with no event loop in between, so the old
    // content must be deleted at once and not by deleteLater().
    QVERIFY(first.isNull());
    // The new content starts folded, and the arrow says so.
    QVERIFY(!box.isContentShown());
    QVERIFY(!box.toggleButton()->isChecked());
    // Setting the current content again must not count as a replacement, which would delete the
    // very widget being set.
    box.setWidget(second);
    QCOMPARE(box.widget(), second);
    QTest::mouseClick(box.toggleButton(), Qt::LeftButton);
    // One click is enough to open the new content, because the replacement also reset the button.
    QVERIFY(second->isVisible());

    box.setWidget(nullptr);
    QVERIFY(!box.widget());
}

void TestTwoPanelSelect::boxContentDeletedElsewhere()
{
    HidingBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *content = new QLabel(QStringLiteral("content"));
    box.setWidget(content);
    delete content;
    QVERIFY(!box.widget());
    QSignalSpy changed(&box, &HidingBox::widgetVisibilityChanged);
    QTest::mouseClick(box.toggleButton(), Qt::LeftButton);
    QCOMPARE(changed.count(), 0);
    box.setWidget(new QLabel(QStringLiteral("again")));
    QTest::mouseClick(box.toggleButton(), Qt::LeftButton);
    // The ignored click on the empty box added nothing, so the first click with new content brings
    // the count from 0 to 1.
    QCOMPARE(changed.count(), 1);
}

LUMENHALL_TEST_MAIN(TestTwoPanelSelect)
#include "tst_twopanelselect.moc"
