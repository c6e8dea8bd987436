/*
 * Keeps two index sliders and an optional pair of date editors in step over the samples of one
 * storage. updateFromStorage() takes the sample count that setupSliders(), indexOf() and
 * positionOf() work from. A moved slider pushes the other along if they would cross and refreshes
 * the dates; an edited date is looked up in the storage and moves the sliders. As each side writes
 * to the other, m_updating is set around such writes, and the change handlers return at once while
 * it is set.
 */
#include "rangeselectwithgdate.h"

#include "scopedflagsetter.h"
#include "sensorstorage.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

RangeSelectWithGDate::RangeSelectWithGDate(ISensorStorage *storage, QWidget *parent)
    : QWidget(parent)
    , m_storage(storage)
    , m_hasTimeIndex(storage && storage->hasGlobalTimeIndex())
{
    m_startSlider = new QSlider(Qt::Horizontal, this);
    m_endSlider = new QSlider(Qt::Horizontal, this);
    // With tracking off, a drag emits valueChanged only once the handle is let go, so the storage
    // is not read at each step of the drag.
    for (QSlider *slider : {m_startSlider, m_endSlider})
        slider->setTracking(false);
    m_startIndexLabel = new QLabel(this);
    m_endIndexLabel = new QLabel(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *indexRow = new QWidget(this);
    auto *indexLayout = new QHBoxLayout(indexRow);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(new QLabel(QStringLiteral("start index"), indexRow));
    indexLayout->addWidget(m_startSlider);
    indexLayout->addWidget(m_startIndexLabel);
    indexLayout->addWidget(new QLabel(QStringLiteral("end index"), indexRow));
    indexLayout->addWidget(m_endSlider);
    indexLayout->addWidget(m_endIndexLabel);
    layout->addWidget(indexRow);
    // Without a time index the editors stay null, so code that touches them must test
    // m_hasTimeIndex first.
    if (m_hasTimeIndex) {
        m_startDateEdit = new QDateTimeEdit(this);
        m_endDateEdit = new QDateTimeEdit(this);
        auto *dateRow = new QWidget(this);
        auto *dateLayout = new QHBoxLayout(dateRow);
        dateLayout->setContentsMargins(0, 0, 0, 0);
        dateLayout->addWidget(new QLabel(QStringLiteral("start date"), dateRow));
        dateLayout->addWidget(m_startDateEdit);
        dateLayout->addWidget(new QLabel(QStringLiteral("end date"), dateRow));
        dateLayout->addWidget(m_endDateEdit);
        layout->addWidget(dateRow);
    }

    connect(m_startSlider, &QSlider::valueChanged, this, &RangeSelectWithGDate::onStartIndexChanged);
    connect(m_endSlider, &QSlider::valueChanged, this, &RangeSelectWithGDate::onEndIndexChanged);
    for (QSlider *slider : {m_startSlider, m_endSlider}) {
        connect(slider, &QSlider::sliderPressed, this, &RangeSelectWithGDate::onSliderPressed);
        connect(slider, &QSlider::sliderReleased, this, &RangeSelectWithGDate::onSliderReleased);
    }
    if (m_hasTimeIndex) {
        connect(m_startDateEdit, &QDateTimeEdit::dateTimeChanged, this,
                &RangeSelectWithGDate::onStartDateChanged);
        connect(m_endDateEdit, &QDateTimeEdit::dateTimeChanged, this,
                &RangeSelectWithGDate::onEndDateChanged);
    }
    const ScopedFlagSetter guard(&m_updating);
    setupSliders();
}

// Spreads positions 0 .. resolution over indexes 0 .. m_count - 1, rounding down. With m_count
// 4294967295, last is twice the resolution, so position 5 gives index 10.
quint64 RangeSelectWithGDate::indexOf(int position) const
{
    const quint64 p = quint64(qMax(position, 0));
    if (m_count <= quint64(resolution))
        return p;
    // (count - 1) * p stays below 2^64 for any count below 2^33; beyond it divide first.
    const quint64 last = m_count - 1;
    if (last <= (~quint64(0)) / quint64(resolution))
        return last * p / quint64(resolution);
    // Gives the same result as the single division: the remainder is below resolution, so its
    // product with p stays below 2^62.
    return last / quint64(resolution) * p + last % quint64(resolution) * p / quint64(resolution);
}

int RangeSelectWithGDate::positionOf(quint64 index) const
{
    if (m_count == 0)
        return 0;
    index = qMin(index, m_count - 1);
    if (m_count <= quint64(resolution))
        return int(index);
    const quint64 last = m_count - 1;
    // Rounds down, so indexes can share a position: with last 4294967294, indexes 10 and 11 both
    // give 5.
    if (index <= (~quint64(0)) / quint64(resolution))
        return int(quint64(resolution) * index / last);
    // The divisor exceeds last / resolution, so the result stays below resolution and fits an int.
    return int(index / (last / quint64(resolution) + 1));
}

quint64 RangeSelectWithGDate::startIndex() const
{
    return indexOf(m_startSlider->value());
}

quint64 RangeSelectWithGDate::endIndex() const
{
    return indexOf(m_endSlider->value());
}

void RangeSelectWithGDate::setupSliders()
{
    // For an empty storage qMax makes the maximum 0; the unsigned subtraction would otherwise
    // wrap.
    const int maximum = m_count <= quint64(resolution) ? int(qMax<quint64>(m_count, 1) - 1) : resolution;
    m_startSlider->setRange(0, maximum);
    m_endSlider->setRange(0, maximum);
    setDates();
}

void RangeSelectWithGDate::setDates()
{
    if (!m_hasTimeIndex)
        return;
    m_startDateEdit->setDateTime(timeAt(startIndex()));
    m_endDateEdit->setDateTime(timeAt(endIndex()));
}

QDateTime RangeSelectWithGDate::timeAt(quint64 index) const
{
    // The sample is owned here and deleted on return; a null one counts as time 0.
    std::unique_ptr<SensorValue> value(m_storage && m_storage->isOpened() ? m_storage->sampleAt(index)
                                                                         : nullptr);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(value ? value->timestamp() : 0);
    // Time stamps beyond what a date can hold show as the epoch too.
    return time.isValid() ? time : QDateTime::fromMSecsSinceEpoch(0);
}

void RangeSelectWithGDate::updateFromStorage()
{
    // Must be read before the range changes. At first maximum and value are both 0, which counts
    // as the end, so the first update selects up to the newest sample. With the end at 99 of 100
    // samples, growth to 150 moves it to 149; an end at 50 stays.
    const bool atEnd = m_endSlider->maximum() == m_endSlider->value();
    m_count = m_storage && m_storage->isOpened() ? m_storage->sampleCount() : 0;
    {
        const ScopedFlagSetter guard(&m_updating);
        setupSliders();
        if (atEnd)
            m_endSlider->setValue(m_endSlider->maximum());
        // The end slider may have moved since setupSliders() set the dates.
        setDates();
    }
    emit rangeChanged();
}

void RangeSelectWithGDate::showIndexes()
{
    m_startIndexLabel->setText(QString::number(startIndex()));
    m_endIndexLabel->setText(QString::number(endIndex()));
}

void RangeSelectWithGDate::onStartIndexChanged()
{
    if (m_updating)
        return;
    {
        const ScopedFlagSetter guard(&m_updating);
        // A start of 60 with the end at 40 gives 60 .. 60. The guard keeps onEndIndexChanged()
        // from emitting a second rangeChanged for this move.
        if (m_endSlider->value() < m_startSlider->value())
            m_endSlider->setValue(m_startSlider->value());
        setDates();
        showIndexes();
    }
    if (!m_sliderPressed)
        emit rangeChanged();
}

void RangeSelectWithGDate::onEndIndexChanged()
{
    if (m_updating)
        return;
    {
        const ScopedFlagSetter guard(&m_updating);
        if (m_endSlider->value() < m_startSlider->value())
            m_startSlider->setValue(m_endSlider->value());
        setDates();
        showIndexes();
    }
    if (!m_sliderPressed)
        emit rangeChanged();
}

void RangeSelectWithGDate::onSliderPressed()
{
    m_sliderPressed = true;
}

void RangeSelectWithGDate::onSliderReleased()
{
    // Cleared first, as the handler called next emits rangeChanged only while no slider is
    // pressed.
    m_sliderPressed = false;
    if (sender() != m_startSlider)
        onEndIndexChanged();
    else
        onStartIndexChanged();
}

void RangeSelectWithGDate::onStartDateChanged(const QDateTime &dt)
{
    if (m_updating || !m_storage || !m_storage->isOpened())
        return;
    const ScopedFlagSetter guard(&m_updating);
    const quint64 i = qMin(m_storage->findByGlobalTime(dt.toMSecsSinceEpoch()), qMax<quint64>(m_count, 1) - 1);
    // The slider handlers are muted here, so the start cannot push the end along; the end is
    // worked out and set explicitly.
    const quint64 end = qMax(i, endIndex());
    m_startSlider->setValue(positionOf(i));
    m_endSlider->setValue(positionOf(end));
}

void RangeSelectWithGDate::onEndDateChanged(const QDateTime &dt)
{
    if (m_updating || !m_storage || !m_storage->isOpened())
        return;
    const ScopedFlagSetter guard(&m_updating);
    const quint64 i = qMin(m_storage->findByGlobalTime(dt.toMSecsSinceEpoch()), qMax<quint64>(m_count, 1) - 1);
    const quint64 start = qMin(i, startIndex());
    m_startSlider->setValue(positionOf(start));
    m_endSlider->setValue(positionOf(i));
}
