/*
 * Drives the tool attribute widgets and the text input dialog with simulated clicks and keys, then
 * checks the settings they hold and the signals they send. Because a click on a swatch opens a
 * colour dialog, the tests queue the answer in a DialogAnswerer first, click, and check right
 * afterwards that the queue is empty. Signal spies are set up before the actions they count, so
 * each total says how many changes were reported. Widgets are shown before they receive input.
 */
#include "colordialoganswer.h"
#include "colorwidget.h"
#include "cursorwidget.h"
#include "linewithwidget.h"
#include "linkerwidget.h"
#include "rectattributeswidget.h"
#include "testhome.h"
#include "textattributeswidget.h"
#include "textinputdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>

namespace {

// Clicks a check box or the check of a checkable group box as a person would.
void clickCheck(QWidget *widget)
{
    // A group box is not a QAbstractButton, so it needs its own branch.
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        // The check sits at the title's left end.
        QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
        return;
    }
    auto *box = qobject_cast<QAbstractButton *>(widget);
    // Clicks near the left edge, where the indicator is. A box stretched by its layout may be much
    // wider than its label, and its middle may not react to clicks. Besides group boxes, widget
    // has to be a button, or box is null.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

} // namespace

class TestToolAttributes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void colorWidgetAsksForAColour();
    void colorWidgetCancelledChangesNothing();
    void colorWidgetStaysSquare();
    void lineWidthWidget();
    void rectWidgetDefaults();
    void rectWidgetSemitransparency();
    void rectWidgetCornersBackgroundAndWidth();
    void textWidgetDefaults();
    void textWidgetFillingModeTogglesTheSize();
    void textWidgetFontAndColours();
    void linkerWidgetTasks();
    void textDialogAnswers_data();
    void textDialogAnswers();
    void textDialogSignals();
};

// Qt Test calls this once before the other slots. The spies store signal arguments as QVariant,
// which works for these types only when they are registered.
void TestToolAttributes::initTestCase()
{
    qRegisterMetaType<RectSettings>();
    qRegisterMetaType<TextSettings>();
    qRegisterMetaType<LinkerTask>();
}

void TestToolAttributes::colorWidgetAsksForAColour()
{
    ColorWidget swatch;
    swatch.resize(20, 20);
    swatch.show();
    QCOMPARE(swatch.color(), QColor(Qt::black));
    QSignalSpy spy(&swatch, &ColorWidget::colorSelected);
    // Setting the colour from code repaints the swatch but sends no signal; only a colour picked
    // in the dialog is reported.
    swatch.setColor(Qt::red);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(swatch.grab().toImage().pixel(10, 10), qRgb(255, 0, 0));

    DialogAnswerer answerer;
    // Has to be queued before the click, since the lines after the click expect the dialog to be
    // answered already.
    answerColor(answerer, QColor(10, 200, 30));
    QTest::mouseClick(&swatch, Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    // The dialog is opened without a parent.
    QCOMPARE(answerer.lastSeen().parent.data(), nullptr);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(10, 200, 30));
    QCOMPARE(swatch.color(), QColor(10, 200, 30));
    QCOMPARE(swatch.grab().toImage().pixel(10, 10), qRgb(10, 200, 30));
}

void TestToolAttributes::colorWidgetCancelledChangesNothing()
{
    // Through the widgets that use the swatch as well: nothing reported, nothing kept.
    ColorWidget swatch;
    // Set before the spy exists, so this change cannot enter the count.
    swatch.setColor(Qt::blue);
    swatch.show();
    RectAttributesWidget rect;
    TextAttributesWidget text;
    LineWithWidget line(4);
    rect.show();
    text.show();
    line.show();
    QSignalSpy swatchSpy(&swatch, &ColorWidget::colorSelected);
    QSignalSpy rectSpy(&rect, &RectAttributesWidget::rectAttributesChanged);
    QSignalSpy textSpy(&text, &TextAttributesWidget::textAttributesChanged);
    QSignalSpy lineSpy(&line, &LineWithWidget::setColorSignal);
    // Taken before the clicks, so the test compares with the real starting values and does not
    // repeat the defaults.
    const RectSettings rectBefore = rect.settings();
    const TextSettings textBefore = text.settings();

    DialogAnswerer answerer;
    // An invalid colour stands for a cancelled dialog. One answer is queued for each of the five
    // swatches clicked below.
    for (int i = 0; i < 5; ++i)
        answerColor(answerer, QColor());
    QTest::mouseClick(&swatch, Qt::LeftButton);
    QTest::mouseClick(rect.lineColorWidget(), Qt::LeftButton);
    QTest::mouseClick(rect.backgroundColorWidget(), Qt::LeftButton);
    QTest::mouseClick(text.textColorWidget(), Qt::LeftButton);
    QTest::mouseClick(line.colorWidget(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    // No dialog beyond the five expected ones may appear.
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(swatch.color(), QColor(Qt::blue));
    QCOMPARE(rect.settings().lineColor, rectBefore.lineColor);
    QCOMPARE(rect.settings().backgroundColor, rectBefore.backgroundColor);
    QCOMPARE(text.settings().textColor, textBefore.textColor);
    QCOMPARE(line.color(), QColor(Qt::black));
    // No size can be negative, so a sum of zero means that none of the four widgets sent anything.
    QCOMPARE(swatchSpy.size() + rectSpy.size() + textSpy.size() + lineSpy.size(), 0);
}

void TestToolAttributes::colorWidgetStaysSquare()
{
    QWidget holder;
    ColorWidget swatch(&holder);
    swatch.resize(60, 24);
    // A hidden widget gets its resize event only when it is shown, so the size is checked after
    // this. The 60 x 24 swatch shrinks to 24 x 24.
    holder.show();
    QCOMPARE(swatch.size(), QSize(24, 24));
    // Equal limits fix the size, so a layout cannot stretch the swatch out of its square.
    QCOMPARE(swatch.minimumSize(), swatch.maximumSize());
}

void TestToolAttributes::lineWidthWidget()
{
    LineWithWidget line(4);
    QCOMPARE(line.width(), 4);
    QCOMPARE(line.slider()->minimum(), 1);
    QCOMPARE(line.slider()->maximum(), 20);
    QCOMPARE(line.example()->size(), QSize(32, 32));
    QCOMPARE(line.colorWidget()->toolTip(), QStringLiteral("set paint color"));
    QSignalSpy widths(&line, &LineWithWidget::setWidthValueSignal);
    QSignalSpy colors(&line, &LineWithWidget::setColorSignal);
    // Unlike setColor below, setWidth does send its signal when called from code.
    line.setWidth(9);
    QCOMPARE(widths.size(), 1);
    QCOMPARE(widths.at(0).at(0).toInt(), 9);
    line.setColor(Qt::green);
    QCOMPARE(colors.size(), 0);
    QCOMPARE(line.color(), QColor(Qt::green));

    line.show();
    line.slider()->setFocus();
    // The slider needs the focus to get keys. Right moves it one step, from 9 to 10, and End takes
    // it to the maximum of 20.
    QTest::keyClick(line.slider(), Qt::Key_Right);
    QCOMPARE(widths.last().at(0).toInt(), 10);
    QTest::keyClick(line.slider(), Qt::Key_End);
    QCOMPARE(line.width(), 20);

    DialogAnswerer answerer;
    answerColor(answerer, QColor(200, 100, 0));
    QTest::mouseClick(line.colorWidget(), Qt::LeftButton);
    QCOMPARE(colors.size(), 1);
    QCOMPARE(colors.at(0).at(0).value<QColor>(), QColor(200, 100, 0));

    QPixmap example(5, 5);
    example.fill(Qt::red);
    // The label takes the pixmap as it is: 5 x 5, not scaled up to the label's 32 x 32.
    line.onSetExample(example);
    QCOMPARE(line.example()->pixmap(Qt::ReturnByValue).size(), QSize(5, 5));
}

// The starting alpha values must agree with the check boxes: lines opaque at 255 with their box
// clear, background at 128 with its box checked.
void TestToolAttributes::rectWidgetDefaults()
{
    RectAttributesWidget rect;
    const RectSettings settings = rect.settings();
    QCOMPARE(settings.cornerType, 0);
    QCOMPARE(settings.lineColor, QColor(0, 0, 0, 255));
    QCOMPARE(settings.backgroundColor, QColor(255, 255, 255, 128));
    QVERIFY(settings.backgroundEnabled);
    QCOMPARE(settings.lineWidth, 4);
    QCOMPARE(rect.widthSlider()->value(), 4);
    QVERIFY(!rect.linesSemitransparentBox()->isChecked());
    QVERIFY(rect.backgroundSemitransparentBox()->isChecked());
    QVERIFY(rect.normalCornersButton()->isChecked());
    QVERIFY(rect.backgroundGroup()->isCheckable() && rect.backgroundGroup()->isChecked());
    QCOMPARE(rect.backgroundGroup()->title(), QStringLiteral("Background:"));
}

void TestToolAttributes::rectWidgetSemitransparency()
{
    RectAttributesWidget rect;
    rect.show();
    QSignalSpy spy(&rect, &RectAttributesWidget::rectAttributesChanged);
    DialogAnswerer answerer;
    answerColor(answerer, QColor(20, 40, 60));
    QTest::mouseClick(rect.lineColorWidget(), Qt::LeftButton);
    QCOMPARE(rect.settings().lineColor, QColor(20, 40, 60, 255));
    // The box changes only the alpha in the settings. The picked colour survives checking and
    // clearing it, going from 255 to 128 and back.
    clickCheck(rect.linesSemitransparentBox());
    QCOMPARE(rect.settings().lineColor, QColor(20, 40, 60, 128));
    QCOMPARE(spy.last().at(0).value<RectSettings>().lineColor, QColor(20, 40, 60, 128));
    clickCheck(rect.linesSemitransparentBox());
    QCOMPARE(rect.settings().lineColor, QColor(20, 40, 60, 255));
    // The swatch shows the colour as picked.
    QCOMPARE(rect.lineColorWidget()->color(), QColor(20, 40, 60));

    // The background starts semitransparent: a picked colour comes at 128.
    answerColor(answerer, QColor(200, 0, 0));
    QTest::mouseClick(rect.backgroundColorWidget(), Qt::LeftButton);
    QCOMPARE(rect.settings().backgroundColor, QColor(200, 0, 0, 128));
    clickCheck(rect.backgroundSemitransparentBox());
    QCOMPARE(rect.settings().backgroundColor, QColor(200, 0, 0, 255));
    // Two picks and three box clicks, each reported once.
    QCOMPARE(spy.size(), 5);
    QCOMPARE(answerer.pending(), 0);
}

void TestToolAttributes::rectWidgetCornersBackgroundAndWidth()
{
    RectAttributesWidget rect;
    rect.show();
    QSignalSpy spy(&rect, &RectAttributesWidget::rectAttributesChanged);
    // Clicks near the left end of the radio button, on its indicator, so that the length of the
    // label does not matter.
    QTest::mouseClick(rect.roundCornersButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QCOMPARE(rect.settings().cornerType, 1);
    QTest::mouseClick(rect.normalCornersButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QCOMPARE(rect.settings().cornerType, 0);
    clickCheck(rect.backgroundGroup());
    QVERIFY(!rect.settings().backgroundEnabled);
    // Clearing a checkable group box disables everything inside it, so the swatch cannot be
    // clicked while the background is off.
    QVERIFY(!rect.backgroundColorWidget()->isEnabled());
    clickCheck(rect.backgroundGroup());
    QVERIFY(rect.settings().backgroundEnabled);
    QVERIFY(rect.backgroundColorWidget()->isEnabled());
    rect.widthSlider()->setFocus();
    // Home moves the slider to its minimum, 1.
    QTest::keyClick(rect.widthSlider(), Qt::Key_Home);
    QCOMPARE(rect.settings().lineWidth, 1);
    // Two corner clicks, the background off and on again, and one width change make five signals.
    QCOMPARE(spy.size(), 5);
    QCOMPARE(spy.last().at(0).value<RectSettings>().lineWidth, 1);
}

void TestToolAttributes::textWidgetDefaults()
{
    TextAttributesWidget text;
    const TextSettings settings = text.settings();
    // Mode 1 belongs to the manual button, where the user picks the size; that is why the size row
    // is enabled at the start.
    QCOMPARE(settings.fillingMode, 1);
    QCOMPARE(settings.font.family(), QFont().defaultFamily());
    QCOMPARE(settings.font.pointSize(), 24);
    QCOMPARE(settings.textColor, QColor(0, 0, 0, 255));
    QCOMPARE(settings.backgroundColor, QColor(255, 255, 255, 128));
    QVERIFY(settings.backgroundEnabled);
    QCOMPARE(text.sizeBox()->value(), 24);
    QCOMPARE(text.sizeBox()->minimum(), 6);
    QCOMPARE(text.sizeBox()->maximum(), 72);
    QVERIFY(text.manualButton()->isChecked());
    QVERIFY(text.sizeRow()->isEnabled());
    // The list offers every installed family, so the count is taken from the font database and not
    // written down.
    QCOMPARE(text.fontBox()->count(), QFontDatabase().families().size());
    // Only the family itself is shown as current.
    const int current = text.fontBox()->currentIndex();
    // The index is -1 when nothing is selected, which is right only if the default family is not
    // installed on this machine.
    if (current >= 0)
        QCOMPARE(text.fontBox()->itemText(current), settings.font.family());
    else
        QVERIFY(!QFontDatabase().families().contains(settings.font.family()));
}

void TestToolAttributes::textWidgetFillingModeTogglesTheSize()
{
    TextAttributesWidget text;
    text.show();
    QSignalSpy spy(&text, &TextAttributesWidget::textAttributesChanged);
    QTest::mouseClick(text.fitButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QCOMPARE(text.settings().fillingMode, 0);
    // Fitting the text picks the size itself, so the whole row is disabled, and the spin box in it
    // follows its parent.
    QVERIFY(!text.sizeRow()->isEnabled());
    QVERIFY(!text.sizeBox()->isEnabled());
    QTest::mouseClick(text.manualButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QCOMPARE(text.settings().fillingMode, 1);
    QVERIFY(text.sizeBox()->isEnabled());
    // Switching between two radio buttons changes both of them, yet each click must be reported
    // only once.
    QCOMPARE(spy.size(), 2);
}

void TestToolAttributes::textWidgetFontAndColours()
{
    TextAttributesWidget text;
    text.show();
    QSignalSpy spy(&text, &TextAttributesWidget::textAttributesChanged);
    text.sizeBox()->setFocus();
    // Typing then replaces the old 24. The first digit alone, 4, is below the minimum of 6 and is
    // not taken as a value; with the second digit the size becomes 40.
    text.sizeBox()->selectAll();
    QTest::keyClicks(text.sizeBox(), QStringLiteral("40"));
    QCOMPARE(text.settings().font.pointSize(), 40);
    const int dejavu = text.fontBox()->findText(QStringLiteral("DejaVu Sans"));
    // The test needs this font family to be installed.
    QVERIFY(dejavu >= 0);
    text.fontBox()->setCurrentIndex(dejavu);
    QCOMPARE(text.settings().font.family(), QStringLiteral("DejaVu Sans"));
    // Changing the family must not reset the size typed before.
    QCOMPARE(text.settings().font.pointSize(), 40);
    QCOMPARE(spy.last().at(0).value<TextSettings>().font.family(), QStringLiteral("DejaVu Sans"));

    DialogAnswerer answerer;
    answerColor(answerer, QColor(0, 0, 255));
    QTest::mouseClick(text.textColorWidget(), Qt::LeftButton);
    QCOMPARE(text.settings().textColor, QColor(0, 0, 255, 255));
    clickCheck(text.textSemitransparentBox());
    QCOMPARE(text.settings().textColor, QColor(0, 0, 255, 128));
    answerColor(answerer, QColor(9, 9, 9));
    QTest::mouseClick(text.backgroundColorWidget(), Qt::LeftButton);
    // The background's semitransparent box starts checked, so the picked colour arrives with alpha
    // 128; clearing the box makes it 255.
    QCOMPARE(text.settings().backgroundColor, QColor(9, 9, 9, 128));
    clickCheck(text.backgroundSemitransparentBox());
    QCOMPARE(text.settings().backgroundColor, QColor(9, 9, 9, 255));
    clickCheck(text.backgroundGroup());
    QVERIFY(!text.settings().backgroundEnabled);
    QVERIFY(!text.backgroundColorWidget()->isEnabled());
}

void TestToolAttributes::linkerWidgetTasks()
{
    qRegisterMetaType<LinkerTask>();
    LinkerWidget linker;
    linker.show();
    // Adding is selected from the start, before the spy exists, so the test clicks away from it
    // first and comes back to it last.
    QVERIFY(linker.addButton()->isChecked());
    QCOMPARE(linker.task(), AddLink);
    QSignalSpy spy(&linker, &LinkerWidget::changeLinkerTask);
    QTest::mouseClick(linker.editButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QCOMPARE(linker.task(), EditLink);
    QTest::mouseClick(linker.deleteButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QCOMPARE(linker.task(), DeleteLink);
    QTest::mouseClick(linker.addButton(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QCOMPARE(linker.task(), AddLink);
    QCOMPARE(spy.size(), 3);
    // Checks the order as well as the number: a signal carrying the task that was just left would
    // fail here.
    QCOMPARE(spy.at(0).at(0).value<LinkerTask>(), EditLink);
    QCOMPARE(spy.at(1).at(0).value<LinkerTask>(), DeleteLink);
    QCOMPARE(spy.at(2).at(0).value<LinkerTask>(), AddLink);
}

void TestToolAttributes::textDialogAnswers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    QTest::newRow("typed") << "two words" << true << "two words";
    // Cancelling drops what was typed. The result equals that of accepting an empty text, so a
    // caller cannot tell the two apart.
    QTest::newRow("cancelled") << "two words" << false << "";
    QTest::newRow("empty accepted") << "" << true << "";
    // Spaces count as text and are not trimmed.
    QTest::newRow("blank kept") << "  " << true << "  ";
}

void TestToolAttributes::textDialogAnswers()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    QWidget parent;
    DialogAnswerer answerer;
    // The handler runs while getText below is waiting, so it has to be installed first. A failed
    // QVERIFY inside it leaves only the handler, not the test function.
    answerer.handle([typed, ok](QDialog *dialog) {
        auto *input = qobject_cast<TextInputDialog *>(dialog);
        QVERIFY(input);
        QVERIFY(input->windowFlags() & Qt::Tool);
        QTest::keyClicks(input->edit(), typed);
        QTest::mouseClick(ok ? input->okButton() : input->cancelButton(), Qt::LeftButton);
    });
    QCOMPARE(TextInputDialog::getText(&parent), result);
    QCOMPARE(answerer.pending(), 0);
    // The parent given to getText must reach the dialog.
    QCOMPARE(answerer.lastSeen().parent.data(), &parent);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("TextInputDialog"));
}

// Calls the button slots directly, without showing the dialog, so the result code and the signal
// can be checked for both buttons on one object.
void TestToolAttributes::textDialogSignals()
{
    TextInputDialog dialog(nullptr, Qt::Tool);
    QSignalSpy spy(&dialog, &TextInputDialog::textReady);
    dialog.edit()->setPlainText(QStringLiteral("abc"));
    dialog.onOkBnClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    dialog.onCancelBnClicked();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancel clears the edit field as well as setting the result, so "abc" does not linger.
    QVERIFY(dialog.edit()->toPlainText().isEmpty());
    // Both slots send textReady: accepting passes the text, cancelling passes an empty string. A
    // receiver therefore hears about either outcome.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("abc"));
    QCOMPARE(spy.at(1).at(0).toString(), QString());
}

LUMENHALL_TEST_MAIN(TestToolAttributes)
#include "tst_toolattributes.moc"
