/*
 * Checks the font, frame and HTML source dialogs by working their child widgets and comparing
 * these with what the dialogs' own getters return. Widgets are found by object name, by type or by
 * their position among the children, so the tests depend on the inner layout of the dialogs. A
 * dialog that has to run modally gets its closing click queued before exec(). The font tests take
 * their expectations from the fonts installed on the machine and from the application font, which
 * is restored after every test.
 */
#include "dialoganswerer.h"
#include "editorfontdialog.h"
#include "frameparamsdialog.h"
#include "htmlsourceeditor.h"
#include "testhome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Gives null unless a child has both this type and this name, so the names used below must follow
// the object names in the dialog.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// The boxes are told apart only by their order among the children: the family box is 0 and the
// size box 1. Another combo box placed before them would shift both.
QComboBox *sizeBox(EditorFontDialog &dialog)
{
    return dialog.findChildren<QComboBox *>().at(1);
}

QComboBox *familyBox(EditorFontDialog &dialog)
{
    return dialog.findChildren<QComboBox *>().at(0);
}

QList<int> offeredSizes(EditorFontDialog &dialog)
{
    QList<int> sizes;
    QComboBox *box = sizeBox(dialog);
    // Reads the number stored with each item, not its label.
    for (int i = 0; i < box->count(); ++i)
        sizes.append(box->itemData(i).toInt());
    return sizes;
}

// Runs the dialog modally and clicks the named button once it shows.
int runClicking(QDialog &dialog, QAbstractButton *button)
{
    // The click has to be queued first, because exec() blocks. The timer fires as soon as the
    // event loop of the dialog runs.
    QTimer::singleShot(0, button, &QAbstractButton::click);
    return dialog.exec();
}

} // namespace

class TestEditorDialogs : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void fontDialogStartsWithTheGeneralFont();
    void fontDialogKeepsOrDropsTheChosenSize();
    void fontDialogFallsBackToTheFirstSize();
    void frameDialogStartsWithItsDefaults();
    void frameDialogRadioButtonsAndSizeBlock();
    void frameDialogAddress_data();
    void frameDialogAddress();
    void frameDialogRefusesAnEmptyAddress();
    void frameDialogCancel();
    void htmlSourceEditor();

private:
    // Taken when the test object is created, before any test can change the application font.
    QFont m_generalFont = QApplication::font();
};

void TestEditorDialogs::cleanup()
{
    QApplication::setFont(m_generalFont);
}

void TestEditorDialogs::fontDialogStartsWithTheGeneralFont()
{
    QFontDatabase fonts;
    EditorFontDialog dialog;
    QCOMPARE(familyBox(dialog)->count(), fonts.families().size());
    QCOMPARE(dialog.family(), familyBox(dialog)->currentText());
    const QString general = QApplication::font().family();
    // The family of the application font may be an alias that the font database does not list. The
    // choice of the dialog is then only checked against its own box.
    if (fonts.families().contains(general))
        QCOMPARE(dialog.family(), general);
    const QList<int> sizes = fonts.pointSizes(dialog.family());
    QCOMPARE(offeredSizes(dialog), sizes);
    QCOMPARE(sizeBox(dialog)->currentText(), QString::number(dialog.pointSize()));
    if (sizes.contains(QApplication::font().pointSize()))
        QCOMPARE(dialog.pointSize(), QApplication::font().pointSize());
}

void TestEditorDialogs::fontDialogKeepsOrDropsTheChosenSize()
{
    QFontDatabase fonts;
    EditorFontDialog dialog;
    QString other;
    // Looks for a family other than the current one that has sizes. There is no early exit, so the
    // last match wins.
    for (const QString &family : fonts.families()) {
        if (family != dialog.family() && !fonts.pointSizes(family).isEmpty())
            other = family;
    }
    if (other.isEmpty())
        QSKIP("needs a second installed font family with sizes");
    const QList<int> otherSizes = fonts.pointSizes(other);

    // A size the next family offers too is kept.
    const int shared = otherSizes.last();
    sizeBox(dialog)->setCurrentIndex(sizeBox(dialog)->findData(shared));
    // findData() gives -1 if the first family lacks this size, which leaves nothing selected.
    // There is then nothing to keep and the part is skipped.
    if (sizeBox(dialog)->currentIndex() >= 0) {
        familyBox(dialog)->setCurrentText(other);
        // Called directly, so the test does not depend on which signal of the box leads here.
        dialog.onFamilySelected();
        QCOMPARE(dialog.family(), other);
        QCOMPARE(offeredSizes(dialog), otherSizes);
        QCOMPARE(dialog.pointSize(), shared);
    }

    // A size the next family lacks falls back to the general font's size, or the first.
    sizeBox(dialog)->addItem(QStringLiteral("999"), 999);
    // The added entry is the last one. 999 is in the box but not expected among the sizes of a
    // family, so refilling the box must pick another size.
    sizeBox(dialog)->setCurrentIndex(sizeBox(dialog)->count() - 1);
    dialog.onFamilySelected();
    const int general = QApplication::font().pointSize();
    // With the sizes 6, 8 and 10 a general size of 10 gives 10, while a general size of 9 gives 6.
    QCOMPARE(dialog.pointSize(), otherSizes.contains(general) ? general : otherSizes.first());
}

void TestEditorDialogs::fontDialogFallsBackToTheFirstSize()
{
    QFont font = QApplication::font();
    QFontDatabase fonts;
    const QList<int> sizes = fonts.pointSizes(font.family());
    int missing = 1;
    // Finds the smallest size that the family does not offer: 1 if its sizes start at 6, or 4 if
    // it has 1, 2 and 3.
    while (sizes.contains(missing))
        ++missing;
    font.setPointSize(missing);
    // Must be set before the dialog is constructed, since its starting size is what is being
    // tested.
    QApplication::setFont(font);
    EditorFontDialog dialog;
    const QList<int> offered = offeredSizes(dialog);
    QVERIFY(!offered.isEmpty());
    QCOMPARE(dialog.pointSize(), offered.first());
}

void TestEditorDialogs::frameDialogStartsWithItsDefaults()
{
    FrameParamsDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("FrameParamsDialog"));
    QCOMPARE(dialog.size(), QSize(417, 204));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Frame properties"));
    QCOMPARE(dialog.url(), QString());
    QVERIFY(dialog.sizeSpecified());
    QVERIFY(!dialog.widthInPx());
    // 100 is the percent value, because the width is not in pixels at the start.
    QCOMPARE(dialog.width(), 100);
    QCOMPARE(dialog.height(), 768);
    QVERIFY(!child<QSpinBox>(&dialog, "widthPxEdit")->isEnabled());
    QCOMPARE(child<QSpinBox>(&dialog, "widthPxEdit")->maximum(), 1920);
    QCOMPARE(child<QSpinBox>(&dialog, "widthPcEdit")->minimum(), 1);
    QCOMPARE(child<QSpinBox>(&dialog, "heightEdit")->maximum(), 99999);
    QCOMPARE(child<QSpinBox>(&dialog, "widthPcEdit")->toolTip(),
             QStringLiteral("Percents from page width"));
    QCOMPARE(child<QCheckBox>(&dialog, "setSizeCheck")->text(), QStringLiteral("Specify size"));
    QCOMPARE(child<QPushButton>(&dialog, "okBtn")->text(), QStringLiteral("Ok"));
    QCOMPARE(child<QPushButton>(&dialog, "cancelBtn")->text(), QStringLiteral("Cancel"));
}

void TestEditorDialogs::frameDialogRadioButtonsAndSizeBlock()
{
    FrameParamsDialog dialog;
    auto *pxEdit = child<QSpinBox>(&dialog, "widthPxEdit");
    auto *pcEdit = child<QSpinBox>(&dialog, "widthPcEdit");
    // The box is still disabled at this point, but a value set from code is taken all the same.
    pxEdit->setValue(640);
    child<QRadioButton>(&dialog, "widthPxRadio")->click();
    QVERIFY(dialog.widthInPx());
    QVERIFY(pxEdit->isEnabled());
    QVERIFY(!pcEdit->isEnabled());
    // width() follows the chosen radio button: 640 from the pixel box here, and 100 from the
    // percent box once that is chosen again. Neither box loses its value while the other is in
    // use.
    QCOMPARE(dialog.width(), 640);
    child<QRadioButton>(&dialog, "widthPcRadio")->click();
    QVERIFY(!pxEdit->isEnabled());
    QVERIFY(pcEdit->isEnabled());
    QCOMPARE(dialog.width(), 100);

    auto *sizeWidget = child<QWidget>(&dialog, "sizeWidget");
    // The box is checked at the start, so one click clears it and disables the whole size block.
    child<QCheckBox>(&dialog, "setSizeCheck")->click();
    QVERIFY(!dialog.sizeSpecified());
    QVERIFY(!sizeWidget->isEnabled());
    // Still readable; the callers ignore them.
    QCOMPARE(dialog.width(), 100);
    QCOMPARE(dialog.height(), 768);
    dialog.setSizeSpecified(true);
    QVERIFY(dialog.sizeSpecified());
    QVERIFY(sizeWidget->isEnabled());
    dialog.setSizeSpecified(false);
    QVERIFY(!sizeWidget->isEnabled());
}

void TestEditorDialogs::frameDialogAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("url");
    QTest::newRow("no scheme") << "www.example.org/video" << "http://www.example.org/video";
    QTest::newRow("https kept") << "https://example.org/" << "https://example.org/";
    QTest::newRow("ftp kept") << "ftp://files.example.org/a.mp3" << "ftp://files.example.org/a.mp3";
    // Blanks are neither trimmed nor taken as an empty address, so they just get the prefix.
    QTest::newRow("blanks only") << "   " << "http://   ";
    QTest::newRow("host and port") << "localhost:8080/player" << "http://localhost:8080/player";
    QTest::newRow("scheme and port kept") << "https://example.org:8443/" << "https://example.org:8443/";
}

void TestEditorDialogs::frameDialogAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, url);
    FrameParamsDialog dialog;
    child<QLineEdit>(&dialog, "urlEdit")->setText(typed);
    QCOMPARE(runClicking(dialog, child<QPushButton>(&dialog, "okBtn")), int(QDialog::Accepted));
    QCOMPARE(dialog.url(), url);
}

void TestEditorDialogs::frameDialogRefusesAnEmptyAddress()
{
    FrameParamsDialog dialog;
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    // Shown without exec(), because a refused address keeps the dialog open and exec() would not
    // return.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    child<QPushButton>(&dialog, "okBtn")->click();
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().expected);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Enter url!"));
    QCOMPARE(answerer.seen().first().text, QStringLiteral("Url can't be empty"));
    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog that has not finished yet, so it is the visibility
    // above that proves the dialog stayed open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestEditorDialogs::frameDialogCancel()
{
    FrameParamsDialog dialog;
    child<QLineEdit>(&dialog, "urlEdit")->setText(QStringLiteral("example.org"));
    QCOMPARE(runClicking(dialog, child<QPushButton>(&dialog, "cancelBtn")), int(QDialog::Rejected));
    // The prefix belongs to accepting: after Cancel the address is still as it was typed.
    QCOMPARE(dialog.url(), QStringLiteral("example.org"));
}

void TestEditorDialogs::htmlSourceEditor()
{
    HtmlSourceEditor dialog;
    const QByteArray html = QString::fromUtf8("<p class=\"x\">\u00e9l\u00e8ve &amp; <b>bold</b></p>\n<hr>").toUtf8();
    dialog.setHtml(html);
    QCOMPARE(dialog.html(), html);
    auto *edit = dialog.findChild<QTextEdit *>();
    // The editor must show the source itself. If the text were taken as rich text, the tags and
    // "&amp;" would be missing here.
    QCOMPARE(edit->toPlainText(), QString::fromUtf8(html));
    edit->setPlainText(QStringLiteral("<h1>new</h1>"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QCOMPARE(runClicking(dialog, buttons->button(QDialogButtonBox::Ok)), int(QDialog::Accepted));
    QCOMPARE(dialog.html(), QByteArray("<h1>new</h1>"));
    // The same dialog is run a second time, so it must be reusable after it was accepted.
    QCOMPARE(runClicking(dialog, buttons->button(QDialogButtonBox::Cancel)), int(QDialog::Rejected));
    QVERIFY(dialog.windowTitle().isEmpty());
}

LUMENHALL_TEST_MAIN(TestEditorDialogs)
#include "tst_editordialogs.moc"
