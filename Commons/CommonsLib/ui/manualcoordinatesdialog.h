#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// A position typed by hand as latitude (north) and longitude (east) in decimal degrees.
class ManualCoordinatesDialog : public QDialog
{
    Q_OBJECT
public:
    ManualCoordinatesDialog(double longitude, double latitude, QWidget *parent = nullptr);
    explicit ManualCoordinatesDialog(QWidget *parent = nullptr);

    // Valid after the dialog was accepted.
    double longitude() const { return m_longitude; }
    double latitude() const { return m_latitude; }

    QLineEdit *latitudeEdit() const { return m_latitudeEdit; }
    QLineEdit *longitudeEdit() const { return m_longitudeEdit; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void onOkClicked();

private:
    void build();
    // The value of an edit: the exact number it was filled with while its text is unchanged
    // (the shown text is rounded), else its text read in the C locale.
    static bool readValue(const QLineEdit *edit, const QString &filledText, double filledValue,
                          double &value);

    QLineEdit *m_latitudeEdit = nullptr;
    QLineEdit *m_longitudeEdit = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    double m_longitude = 0;
    double m_latitude = 0;
    QString m_filledLongitudeText;
    QString m_filledLatitudeText;
    double m_filledLongitude = 0;
    double m_filledLatitude = 0;
};
