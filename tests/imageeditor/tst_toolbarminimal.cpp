/*
 * Drives a tool bar with simulated mouse and key events and checks that the chosen tool, the
 * checked button, the settings widget in the box below and the tool's stored state stay in step.
 * The registry supplies the tools, the bar makes one of them current, and a choice replaces the
 * previous settings widget with a new one. A widget pointer taken before a choose() is therefore
 * stale, and tests that need the widget afterwards fetch it again. Each test builds its own
 * ToolWindow, so the expected values are those of a new editor with the brush selected.
 */
#include "colordialoganswer.h"
#include "colorwidget.h"
#include "cursorwidget.h"
#include "iconchangingbutton.h"
#include "imageeditortranslator.h"
#include "linewithwidget.h"
#include "linkerwidget.h"
#include "rectattributeswidget.h"
#include "testhome.h"
#include "textattributeswidget.h"
#include "textinputdialog.h"
#include "toolbarminimal.h"
#include "toolbrush.h"
#include "tooleraser.h"
#include "toollinker.h"
#include "toolrect.h"
#include "toolregistry.h"
#include "tooltext.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A tool id is also the object name of its button, so the same string finds the button, the tool
// and the bar's current choice.
const QString cropId = QStringLiteral("crop");
const QString brushId = QStringLiteral("кзлиЖЗ");
const QString eraserId = QStringLiteral("кзлиЗщ");
const QString lineId = QStringLiteral("кзлиИя");
const QString rectId = QStringLiteral("кзлиЙГ");
const QString penId = QStringLiteral("кзлиЙп");
const QString linkerId = QStringLiteral("кзлиЙы");
const QString typeId = QStringLiteral("кзлиКд");
const QString arrowId = QStringLiteral("кзлиЛн");

// The editor window as far as the tools go: the tool bar above the settings box.
struct ToolWindow
{
    // The registry is filled before the bar is built on it. The window has to be shown because
    // isVisible() is false for a child of a hidden window, whatever the state of the child itself.
    ToolWindow()
    {
        registry = new ToolRegistry(&controller);
        registry->addWindowTools({});
        bar = new ToolbarMinimal(registry, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        layout->addWidget(bar->attributesBox());
        window.resize(700, 500);
        window.show();
    }

    void choose(const QString &id) { QTest::mouseClick(bar->button(id), Qt::LeftButton); }
    // Gives null both when the current tool has no settings widget and when the widget is of
    // another class, so a QVERIFY on the result checks the class as well.
    template <class Widget> Widget *settingsWidget() const
    {
        return qobject_cast<Widget *>(bar->settingsWidget());
    }
    QGroupBox *box() { return bar->attributesBox(); }

    // Members are destroyed in reverse order: window goes first and takes the bar in its layout
    // with it, while controller, which was handed to the registry, still exists.
    QObject controller;
    QWidget window;
    ToolRegistry *registry;
    ToolbarMinimal *bar;
};

} // namespace

class TestToolbarMinimal : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFollowTheToolIds();
    void eachToolShowsItsOwnSettings_data();
    void eachToolShowsItsOwnSettings();
    void brushRemembersWidthAndColour();
    void lineToolsKeepTheirOwnSettings();
    void rectangleStartsFromItsDefaults();
    void eraserKeepsItsWidth();
    void linkerChosenAgainAddsAgain();
    void textDialogOpensOverTheToolBar();
    void textsFollowTheLocale();
};

void TestToolbarMinimal::buttonsFollowTheToolIds()
{
    ToolWindow w;
    QStringList ids;
    QStringList tips;
    QLayout *layout = w.bar->layout();
    // The layout also holds a spacer, whose widget() is null, so only real widgets are collected.
    // The lists keep the layout order, which makes the comparisons below check the order of the
    // buttons too.
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget *widget = layout->itemAt(i)->widget()) {
            auto *button = qobject_cast<IconChangingButton *>(widget);
            QVERIFY(button);
            ids << button->objectName();
            tips << button->toolTip();
            QVERIFY(button->isCheckable());
            // Nothing has been clicked yet, so the brush must be the one tool the bar selects by
            // itself.
            QCOMPARE(button->isChecked(), button->objectName() == brushId);
            const bool crop = button->objectName() == cropId;
            // Crop is the exception: it has no picture and shows its name as text, while the other
            // buttons have a normal picture and no text.
            QCOMPARE(button->pixmaps().normal.isNull(), crop);
            QVERIFY(button->pixmaps().hover.isNull() && button->pixmaps().checked.isNull());
            QCOMPARE(button->text(), crop ? QStringLiteral("Crop") : QString());
        }
    }
    QCOMPARE(ids, (QStringList{cropId, brushId, eraserId, lineId, rectId, penId, linkerId, typeId,
                               arrowId}));
    QCOMPARE(tips, (QStringList{"Crop", "Brush", "Eraser", "Line", "Rectangle", "Pen", "Linker",
                                "Type", "Arrow"}));
    QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());
    QCOMPARE(w.bar->currentToolId(), brushId);
    QCOMPARE(w.bar->currentTool(), w.registry->tool(brushId));
    QCOMPARE(w.box()->title(), QStringLiteral("Selected tool parameters:"));
    QVERIFY(w.box()->isVisible());
    QVERIFY(w.settingsWidget<LineWithWidget>());
}

// An empty class name stands for a tool without settings, for which the box must be hidden. The
// eraser row says QWidget because className() names the nearest class that has a meta-object of
// its own.
void TestToolbarMinimal::eachToolShowsItsOwnSettings_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("widgetClass");
    QTest::newRow("Crop") << cropId << "";
    QTest::newRow("Brush") << brushId << "LineWithWidget";
    QTest::newRow("Eraser") << eraserId << "QWidget";
    QTest::newRow("Line") << lineId << "LineWithWidget";
    QTest::newRow("Rectangle") << rectId << "RectAttributesWidget";
    QTest::newRow("Pen") << penId << "";
    QTest::newRow("Linker") << linkerId << "LinkerWidget";
    QTest::newRow("Type") << typeId << "TextAttributesWidget";
    QTest::newRow("Arrow") << arrowId << "LineWithWidget";
}

void TestToolbarMinimal::eachToolShowsItsOwnSettings()
{
    QFETCH(QString, id);
    QFETCH(QString, widgetClass);
    ToolWindow w;
    // From a tool with settings and from one without.
    for (const QString &before : {rectId, penId}) {
        w.choose(before);
        // The QPointer becomes null when the widget is deleted, so the check after the click shows
        // that the old widget is gone at once and not left to the event loop. After the pen it is
        // null from the start.
        QPointer<QWidget> previous = w.bar->settingsWidget();
        // The spies are made after the first choice, so they count only the signals of the second
        // one.
        QSignalSpy toolChanged(w.bar, &ToolbarMinimal::toolChanged);
        QSignalSpy cursorChanged(w.bar, &ToolbarMinimal::cursorChanged);
        w.choose(id);
        // One signal is expected even when the tool is already current: the Rectangle row clicks
        // the rectangle twice in its first round.
        QCOMPARE(toolChanged.size(), 1);
        QVERIFY(cursorChanged.size() >= 1);
        QCOMPARE(w.bar->currentToolId(), id);
        QCOMPARE(w.bar->currentTool()->id(), id);
        QVERIFY(!previous);
        for (const QString &other : w.registry->tools().keys())
            QCOMPARE(w.bar->button(other)->isChecked(), other == id);
        QWidget *settings = w.bar->settingsWidget();
        QCOMPARE(w.box()->isVisible(), !widgetClass.isEmpty());
        if (widgetClass.isEmpty()) {
            QVERIFY(!settings);
            // The round that starts from the pen still has to run, so the loop goes on instead of
            // leaving the test.
            continue;
        }
        QVERIFY(settings);
        QCOMPARE(QString::fromLatin1(settings->metaObject()->className()), widgetClass);
        QCOMPARE(settings->parentWidget(), w.box());
        QVERIFY(settings->isVisible());
    }
}

void TestToolbarMinimal::brushRemembersWidthAndColour()
{
    ToolWindow w;
    ToolSettings *settings = w.registry->settings();
    auto *line = w.settingsWidget<LineWithWidget>();
    QVERIFY(line);
    // The first widget brings 6 and black, and the tool stores them.
    QCOMPARE(line->width(), 6);
    QCOMPARE(line->color(), QColor(Qt::black));
    QCOMPARE(settings->value(ToolBrush::widthKey()).toInt(), 6);
    QCOMPARE(settings->value(ToolBrush::colorKey()).toUInt(), uint(qRgba(0, 0, 0, 255)));
    // The cursor is one pixel larger than the width on each axis: 6 gives 7 by 7 here, and 9 gives
    // 10 by 10 further down.
    QCOMPARE(w.registry->find<ToolBrush>()->cursor().pixmap().size(), QSize(7, 7));

    // Each key press moves the slider by one, from 6 to 9, and must announce the cursor once.
    QSignalSpy cursorChanged(w.bar, &ToolbarMinimal::cursorChanged);
    line->slider()->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(line->slider(), Qt::Key_Right);
    QCOMPARE(cursorChanged.size(), 3);
    // The answer is queued before the click, because the colour dialog opens and closes while the
    // click is being handled.
    DialogAnswerer answerer;
    answerColor(answerer, QColor(220, 30, 40));
    QTest::mouseClick(line->colorWidget(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(line->example()->pixmap(Qt::ReturnByValue).size(), QSize(10, 10));

    // Going through two other tools destroys the brush widget, so 9 and the new colour can only
    // come back from what was stored.
    w.choose(eraserId);
    w.choose(penId);
    w.choose(brushId);
    line = w.settingsWidget<LineWithWidget>();
    QVERIFY(line);
    QCOMPARE(line->width(), 9);
    QCOMPARE(line->color(), QColor(220, 30, 40));
    const QImage cursor = w.registry->find<ToolBrush>()->cursor().pixmap().toImage();
    QCOMPARE(cursor.size(), QSize(10, 10));
    // The point (5, 5) lies in the middle of the 10 by 10 cursor, where the brush colour must be
    // opaque.
    QCOMPARE(cursor.pixel(5, 5), qRgba(220, 30, 40, 255));
    QCOMPARE(settings->value(ToolBrush::colorKey()).toUInt(), uint(qRgba(220, 30, 40, 255)));
}

void TestToolbarMinimal::lineToolsKeepTheirOwnSettings()
{
    ToolWindow w;
    auto *brush = w.settingsWidget<LineWithWidget>();
    brush->slider()->setFocus();
    // End moves the slider to its maximum, 20. If the line tools shared the brush's width, they
    // would show 20 below instead of 6.
    QTest::keyClick(brush->slider(), Qt::Key_End);
    for (const QString &id : {lineId, arrowId}) {
        w.choose(id);
        auto *widget = w.settingsWidget<LineWithWidget>();
        QVERIFY(widget);
        QCOMPARE(widget->width(), 6);
        QCOMPARE(widget->color(), QColor(Qt::black));
        QVERIFY(!widget->example()->pixmap(Qt::ReturnByValue).isNull());
    }
    w.choose(brushId);
    QCOMPARE(w.settingsWidget<LineWithWidget>()->width(), 20);
    // A new editor starts with fresh settings.
    ToolWindow fresh;
    // Both windows are alive here, and w still has its brush at 20, so 6 shows that the settings
    // belong to one registry.
    QCOMPARE(fresh.settingsWidget<LineWithWidget>()->width(), 6);
}

// Unlike the brush, the rectangle and the text tool forget changes: choosing them again brings
// back the defaults in the widget and in the tool.
void TestToolbarMinimal::rectangleStartsFromItsDefaults()
{
    ToolWindow w;
    w.choose(rectId);
    auto *rect = w.settingsWidget<RectAttributesWidget>();
    QVERIFY(rect);
    auto *tool = w.registry->find<ToolRect>();
    DialogAnswerer answerer;
    answerColor(answerer, QColor(Qt::red));
    QTest::mouseClick(rect->lineColorWidget(), Qt::LeftButton);
    // Qt's radio buttons and check boxes ignore clicks on the empty space beside their label,
    // which the centre of a stretched button may hit. A point near the left edge avoids that.
    QTest::mouseClick(rect->roundCornersButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QCOMPARE(tool->settings().lineColor, QColor(Qt::red));
    QCOMPARE(tool->settings().cornerType, 1);

    w.choose(lineId);
    w.choose(rectId);
    // The tool object is the same one as before, so this shows that its own state was reset from
    // red and 1 to black and 0.
    QCOMPARE(tool->settings().lineColor, QColor(0, 0, 0, 255));
    QCOMPARE(tool->settings().backgroundColor, QColor(255, 255, 255, 128));
    QCOMPARE(tool->settings().cornerType, 0);
    QCOMPARE(w.settingsWidget<RectAttributesWidget>()->lineColorWidget()->color(),
             QColor(Qt::black));

    // The text tool too.
    w.choose(typeId);
    auto *text = w.settingsWidget<TextAttributesWidget>();
    QTest::mouseClick(text->fitButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QCOMPARE(w.registry->find<ToolText>()->settings().fillingMode, 0);
    // Type is already the current tool, yet the click still puts the filling mode back from 0 to
    // 1.
    w.choose(typeId);
    QCOMPARE(w.registry->find<ToolText>()->settings().fillingMode, 1);
}

void TestToolbarMinimal::eraserKeepsItsWidth()
{
    ToolWindow w;
    w.choose(eraserId);
    // The eraser's settings are a plain QWidget with no class to cast to, so its parts are looked
    // up by type.
    auto *slider = w.bar->settingsWidget()->findChild<QSlider *>();
    QVERIFY(slider);
    QCOMPARE(slider->value(), 20);
    QCOMPARE(slider->maximum(), 20);
    slider->setFocus();
    // Home moves the slider from 20 to its minimum, 1, and the example then measures 2 by 2, one
    // pixel more than the width.
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(w.registry->find<ToolEraser>()->width(), 1);
    auto *example = w.bar->settingsWidget()->findChild<CursorWidget *>();
    QCOMPARE(example->pixmap(Qt::ReturnByValue).size(), QSize(2, 2));
    w.choose(brushId);
    w.choose(eraserId);
    QCOMPARE(w.bar->settingsWidget()->findChild<QSlider *>()->value(), 1);
    QCOMPARE(w.registry->find<ToolEraser>()->cursor().pixmap().size(), QSize(2, 2));
    // Nothing of the eraser in the shared settings.
    QCOMPARE(w.registry->settings()->keys(),
             (QStringList{ToolBrush::widthKey(), ToolBrush::colorKey()}));
}

void TestToolbarMinimal::linkerChosenAgainAddsAgain()
{
    ToolWindow w;
    w.choose(linkerId);
    auto *linker = w.settingsWidget<LinkerWidget>();
    QVERIFY(linker);
    QTest::mouseClick(linker->deleteButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    auto *tool = w.registry->find<ToolLinker>();
    QCOMPARE(tool->task(), DeleteLink);
    w.choose(linkerId);
    linker = w.settingsWidget<LinkerWidget>();
    // Button and tool are checked separately: if the widget showed "add" while the tool still had
    // DeleteLink, the next stroke would remove a link.
    QVERIFY(linker->addButton()->isChecked());
    QCOMPARE(tool->task(), AddLink);
}

void TestToolbarMinimal::textDialogOpensOverTheToolBar()
{
    ToolWindow w;
    w.choose(typeId);
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        auto *input = qobject_cast<TextInputDialog *>(dialog);
        QVERIFY(input);
        QTest::keyClicks(input->edit(), QStringLiteral("Label"));
        QTest::mouseClick(input->okButton(), Qt::LeftButton);
    });
    QPoint start(5, 5);
    QPoint to(60, 40);
    bool changed = false;
    // finish() runs the text dialog itself and returns after the handler has typed the label and
    // pressed OK.
    QVERIFY(w.bar->currentTool()->finish(nullptr, start, to, &changed).valid);
    QVERIFY(changed);
    QCOMPARE(answerer.lastSeen().parent.data(), w.bar);
}

void TestToolbarMinimal::textsFollowTheLocale()
{
    // The translator is one instance for the whole process. The locale is set before the window is
    // built, and the inner block destroys that window before reset(), so the last window must get
    // English texts again.
    ImageEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian));
    {
        ToolWindow w;
        QCOMPARE(w.box()->title(), QStringLiteral("Параметры выбранного инструмента:"));
        QCOMPARE(w.bar->button(brushId)->toolTip(), QStringLiteral("Кисть"));
        QCOMPARE(w.bar->button(cropId)->text(), QStringLiteral("Обрезка"));
        w.choose(linkerId);
        QCOMPARE(w.settingsWidget<LinkerWidget>()->addButton()->text(), QStringLiteral("добавить"));
    }
    ImageEditorTranslator::instance()->reset();
    ToolWindow w;
    QCOMPARE(w.bar->button(brushId)->toolTip(), QStringLiteral("Brush"));
}

LUMENHALL_TEST_MAIN(TestToolbarMinimal)
#include "tst_toolbarminimal.moc"
