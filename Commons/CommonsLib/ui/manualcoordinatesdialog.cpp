#include "manualcoordinatesdialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

ManualCoordinatesDialog::ManualCoordinatesDialog(double longitude, double latitude, QWidget *parent)
    : QDialog(parent)
{
    build();
    m_filledLongitude = longitude;
    m_filledLatitude = latitude;
    m_filledLongitudeText = QString::number(longitude, 'g', 6);
    m_filledLatitudeText = QString::number(latitude, 'g', 6);
    m_longitudeEdit->setText(m_filledLongitudeText);
    m_latitudeEdit->setText(m_filledLatitudeText);
}

ManualCoordinatesDialog::ManualCoordinatesDialog(QWidget *parent) : QDialog(parent)
{
    build();
    m_filledLongitudeText = m_filledLatitudeText = QStringLiteral("0");
    m_longitudeEdit->setText(m_filledLongitudeText);
    m_latitudeEdit->setText(m_filledLatitudeText);
}

void ManualCoordinatesDialog::build()
{
    setWindowTitle(QStringLiteral("Manual coordinates"));
    m_latitudeEdit = new QLineEdit;
    m_longitudeEdit = new QLineEdit;
    m_okButton = new QPushButton(QStringLiteral("Ok"));
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("N")), 0, 0);
    layout->addWidget(m_latitudeEdit, 0, 1);
    layout->addWidget(m_okButton, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("E")), 1, 0);
    layout->addWidget(m_longitudeEdit, 1, 1);
    layout->addWidget(m_cancelButton, 1, 2);
    connect(m_okButton, &QPushButton::clicked, this, &ManualCoordinatesDialog::onOkClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool ManualCoordinatesDialog::readValue(const QLineEdit *edit, const QString &filledText,
                                        double filledValue, double &value)
{
    if (edit->text() == filledText) {
        value = filledValue;
        return true;
    }
    // Group separators are refused: in the C locale "12,5" would otherwise read as 125.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    value = c.toDouble(edit->text().trimmed(), &ok);
    return ok;
}

void ManualCoordinatesDialog::onOkClicked()
{
    double longitude = 0;
    double latitude = 0;
    const bool read =
        readValue(m_longitudeEdit, m_filledLongitudeText, m_filledLongitude, longitude)
        && readValue(m_latitudeEdit, m_filledLatitudeText, m_filledLatitude, latitude);
    // NaN fails both comparisons, infinities the bounds.
    if (read && longitude >= -180 && longitude <= 180 && latitude >= -90 && latitude <= 90) {
        m_longitude = longitude;
        m_latitude = latitude;
        accept();
        return;
    }
    QMessageBox::warning(this, tr("Invalid input"), tr("Input values not numbers"), QMessageBox::Ok);
}
