#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class ISensorStorage;
class QDateTimeEdit;
class QLabel;
class QSlider;

// The range of stored samples a sensor view reads: two sliders for the first and the last
// index (inclusive) and, for storages with a global-time index, two date editors. An end slider
// left at its right end follows new samples. Storages of more samples than a slider has
// positions are mapped onto the positions.
class RangeSelectWithGDate final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int resolution = 2147483647;

    explicit RangeSelectWithGDate(ISensorStorage *storage, QWidget *parent = nullptr);

    quint64 startIndex() const;
    quint64 endIndex() const;
    quint64 count() const { return m_count; }
    // Re-reads the sample count, carries an end slider at its maximum along; emits rangeChanged.
    void updateFromStorage();

    // The widgets, for the views' tests and for keyboard focus.
    QSlider *startSlider() const { return m_startSlider; }
    QSlider *endSlider() const { return m_endSlider; }
    QDateTimeEdit *startDateEdit() const { return m_startDateEdit; }
    QDateTimeEdit *endDateEdit() const { return m_endDateEdit; }
    QLabel *startIndexLabel() const { return m_startIndexLabel; }
    QLabel *endIndexLabel() const { return m_endIndexLabel; }

    // The time of the sample at index, the epoch when it does not read.
    QDateTime timeAt(quint64 index) const;

signals:
    void rangeChanged();

private slots:
    void onStartDateChanged(const QDateTime &dt);
    void onEndDateChanged(const QDateTime &dt);
    void onSliderPressed();
    void onSliderReleased();
    void onStartIndexChanged();
    void onEndIndexChanged();

private:
    void setupSliders();
    quint64 indexOf(int position) const;
    int positionOf(quint64 index) const;
    void showIndexes();
    void setDates();

    QPointer<ISensorStorage> m_storage;
    bool m_sliderPressed = false;
    quint64 m_count = 0;
    bool m_updating = false;
    bool m_hasTimeIndex = false;
    QSlider *m_startSlider;
    QSlider *m_endSlider;
    QDateTimeEdit *m_startDateEdit = nullptr;
    QDateTimeEdit *m_endDateEdit = nullptr;
    QLabel *m_startIndexLabel;
    QLabel *m_endIndexLabel;
};
