#pragma once

#include "sensorstorage.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class GradientProgressBar;
class QLabel;
class QLineEdit;
class QwtDial;

// The views that show only the newest stored value of a sensor (element 0 of its first packet):
// a dial, a row of LEDs against thresholds, a colour-graded bar and a line of text. Each shows
// every new value at once; a storage that goes away leaves the last shown value.
class SensorDataLastValueView : public QWidget
{
    Q_OBJECT
public:
    ISensorStorage *storage() const { return m_storage; }

public slots:
    void onNewValue();

protected:
    SensorDataLastValueView(ISensorStorage *storage, QWidget *parent);
    // Opens the storage, follows its new values and shows the newest one.
    void start();
    virtual void showValue(const SensorValue &value) = 0;
    // The value under or beside the element, or null.
    QLabel *makeValueLabel(bool showValue);

    QPointer<ISensorStorage> m_storage;
    QLabel *m_valueLabel = nullptr;

private:
    bool m_handlingNewValue = false;
};

class SensorDataViewDial final : public SensorDataLastValueView
{
    Q_OBJECT
public:
    SensorDataViewDial(ISensorStorage *storage, double min, double max, bool showValue,
                       QWidget *parent = nullptr);

    QwtDial *dial() const { return m_dial; }
    QLabel *valueLabel() const { return m_valueLabel; }

protected:
    void showValue(const SensorValue &value) override;

private:
    QwtDial *m_dial;
};

class SensorDataViewLeds final : public SensorDataLastValueView
{
    Q_OBJECT
public:
    SensorDataViewLeds(ISensorStorage *storage, int size, bool showValue, bool vertical,
                       const QList<double> &thresholds, bool reversed, QWidget *parent = nullptr);

    const QList<QLabel *> &ledLabels() const { return m_ledLabels; }
    QLabel *valueLabel() const { return m_valueLabel; }
    // Whether the LED shows the red picture.
    bool isLit(int index) const;
    const QPixmap &redLed() const { return m_redLed; }
    const QPixmap &grayLed() const { return m_grayLed; }

protected:
    void showValue(const SensorValue &value) override;

private:
    QList<QLabel *> m_ledLabels;
    QList<double> m_thresholds;
    QPixmap m_grayLed;
    QPixmap m_redLed;
    QList<bool> m_lit;
    bool m_reversed;
};

class SensorDataViewIndicator final : public SensorDataLastValueView
{
    Q_OBJECT
public:
    SensorDataViewIndicator(ISensorStorage *storage, double min, double max, bool vertical,
                            bool showValue, QWidget *parent = nullptr);

    GradientProgressBar *bar() const { return m_bar; }
    QLabel *valueLabel() const { return m_valueLabel; }
    // The bar value of v: 0 .. 1000 across min .. max, beyond it outside the range; 0 (an empty
    // bar) for a value that is not a finite number or an empty range.
    static int barValue(double v, double min, double max);

protected:
    void showValue(const SensorValue &value) override;

private:
    GradientProgressBar *m_bar;
    double m_minValue;
    double m_maxValue;
};

class SensorDataViewLastNumber final : public SensorDataLastValueView
{
    Q_OBJECT
public:
    SensorDataViewLastNumber(ISensorStorage *storage, const QString &prefix, const QString &suffix,
                             QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_lineEdit; }

protected:
    void showValue(const SensorValue &value) override;

private:
    QString m_prefix;
    QString m_suffix;
    QLineEdit *m_lineEdit;
};
