/*
 * Drives the dialog without showing it: a test fills the two fields or leaves them alone, clicks
 * OK or calls its slot, and reads result(), latitude() and longitude(). A refusal opens a message
 * box inside that call, so the answer to it has to be set up beforehand. A field left as filled
 * gives the number passed to the constructor and a changed one the number in its text, and the
 * range limits hold for both.
 */
#include "dialoganswerer.h"
#include "manualcoordinatesdialog.h"
#include "testhome.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>

// Typing a position by hand, the refusals, and the exact value of an untouched field.
class TestManualCoordinatesDialog : public QObject
{
    Q_OBJECT
private slots:
    void withoutPositionAcceptsZero();
    void input_data();
    void input();
    void untouchedFieldsGiveTheExactPosition();
    void changedFieldIsReadFromItsText();
};

void TestManualCoordinatesDialog::withoutPositionAcceptsZero()
{
    ManualCoordinatesDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Manual coordinates"));
    QCOMPARE(dialog.latitudeEdit()->text(), QStringLiteral("0"));
    QCOMPARE(dialog.longitudeEdit()->text(), QStringLiteral("0"));
    dialog.okButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.latitude(), 0.0);
    QCOMPARE(dialog.longitude(), 0.0);
}

void TestManualCoordinatesDialog::input_data()
{
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    // The limits themselves are allowed. The columns lat and lon are only read for accepted rows,
    // so the refused ones just carry zeros.
    QTest::newRow("bounds included") << "-90" << "180" << true << -90.0 << 180.0;
    QTest::newRow("other bounds") << "90" << "-180" << true << 90.0 << -180.0;
    QTest::newRow("just outside longitude") << "0" << "180.0001" << false << 0.0 << 0.0;
    QTest::newRow("just outside latitude") << "-90.000001" << "0" << false << 0.0 << 0.0;
    QTest::newRow("just inside") << "89.999999" << "-179.999999" << true << 89.999999 << -179.999999;
    // A comma is refused in either role: 55,75 is not read as 55.75, nor 1,000 as 1000.
    QTest::newRow("decimal comma") << "55,75" << "37.6" << false << 0.0 << 0.0;
    QTest::newRow("group separator") << "1,000" << "0" << false << 0.0 << 0.0;
    QTest::newRow("blanks around") << "  55.75 " << "\t37.6  " << true << 55.75 << 37.6;
    QTest::newRow("exponent") << "5.575e1" << "3.76E+1" << true << 55.75 << 37.6;
    // NaN compares false with every bound, so a check such as value > 90 alone would let it pass.
    QTest::newRow("nan") << "nan" << "0" << false << 0.0 << 0.0;
    QTest::newRow("inf") << "0" << "inf" << false << 0.0 << 0.0;
    QTest::newRow("minus inf") << "-inf" << "0" << false << 0.0 << 0.0;
    QTest::newRow("empty") << "" << "0" << false << 0.0 << 0.0;
    // Blanks around a number are ignored, so a field with nothing but blanks counts as empty.
    QTest::newRow("empty longitude") << "0" << "  " << false << 0.0 << 0.0;
    QTest::newRow("junk") << "12abc" << "0" << false << 0.0 << 0.0;
}

void TestManualCoordinatesDialog::input()
{
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(bool, accepted);
    QFETCH(double, lat);
    QFETCH(double, lon);
    ManualCoordinatesDialog dialog;
    dialog.latitudeEdit()->setText(latitude);
    dialog.longitudeEdit()->setText(longitude);
    DialogAnswerer answerer;
    // An accepted row sets up no answer, because no message box may open there.
    if (!accepted)
        answerer.pressButton(QMessageBox::Ok);
    dialog.onOkClicked();
    QCOMPARE(answerer.unexpectedCount(), 0);
    // Rejected is also the result a QDialog starts with, so after a refusal this shows that the
    // dialog was not accepted.
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QCOMPARE(dialog.latitude(), lat);
        QCOMPARE(dialog.longitude(), lon);
    } else {
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.lastSeen().title, QStringLiteral("Invalid input"));
        QCOMPARE(answerer.lastSeen().text, QStringLiteral("Input values not numbers"));
        // The input stays as typed.
        QCOMPARE(dialog.latitudeEdit()->text(), latitude);
        QCOMPARE(dialog.longitudeEdit()->text(), longitude);
    }
}

void TestManualCoordinatesDialog::untouchedFieldsGiveTheExactPosition()
{
    const double longitude = 37.617634512;
    const double latitude = -55.755826789;
    // The constructor takes longitude first, the other way round from the columns of the input
    // test.
    ManualCoordinatesDialog dialog(longitude, latitude);
    // Shown with 6 significant digits...
    QCOMPARE(dialog.longitudeEdit()->text(), QStringLiteral("37.6176"));
    QCOMPARE(dialog.latitudeEdit()->text(), QStringLiteral("-55.7558"));
    dialog.okButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // ...but given back exactly, not moved by metres.
    QCOMPARE(dialog.longitude(), longitude);
    // QCOMPARE lets doubles differ by about one part in 10^12. The shown -55.7558 is off by
    // 0.0000268, about one part in two million, so a value read back from the text would fail
    // here.
    QCOMPARE(dialog.latitude(), latitude);
}

void TestManualCoordinatesDialog::changedFieldIsReadFromItsText()
{
    ManualCoordinatesDialog dialog(37.617634512, 55.755826789);
    dialog.latitudeEdit()->setText(QStringLiteral("10.5"));
    dialog.onOkClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Each field is decided by itself: latitude comes from the new text, while longitude keeps the
    // digits that its shown 37.6176 lacks.
    QCOMPARE(dialog.latitude(), 10.5);
    QCOMPARE(dialog.longitude(), 37.617634512);

    // A value out of range stays refused even when the text was left as filled.
    ManualCoordinatesDialog outside(200.0, 0.0);
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    // The longitude 200 is beyond 180. An untouched field is not read from its text, but its
    // stored value must still pass the range check.
    outside.onOkClicked();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(outside.result(), int(QDialog::Rejected));
}

LUMENHALL_TEST_MAIN(TestManualCoordinatesDialog)
#include "tst_manualcoordinatesdialog.moc"
