#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

// Asks for the address of an embedded frame, video or audio player and, optionally, its size:
// the width in pixels or in percent of the page width, and the height in pixels.
class FrameParamsDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit FrameParamsDialog(QWidget *parent = nullptr);

    QString url() const;
    bool sizeSpecified() const;
    bool widthInPx() const;
    int width() const; // in pixels when widthInPx, else in percent
    int height() const;
    void setSizeSpecified(bool specified);

public slots:
    // Refuses an empty address; an address without a scheme is taken as http.
    void onOkClicked();
    void onSetSizeChecked();
    void onWidthRadioClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_urlLabel;
    QLineEdit *m_urlEdit;
    QCheckBox *m_sizeCheck;
    QWidget *m_sizeWidget;
    QLabel *m_widthLabel;
    QRadioButton *m_widthPxRadio;
    QSpinBox *m_widthPxEdit;
    QRadioButton *m_widthPcRadio;
    QSpinBox *m_widthPcEdit;
    QLabel *m_heightLabel;
    QSpinBox *m_heightEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};
