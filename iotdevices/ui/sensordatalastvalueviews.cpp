/*
 * Shows the newest sample of a storage in four kinds of widget. The storage's newValueWritten
 * signal leads to onNewValue() in the base class, which reads and checks the last sample and
 * passes it to the showValue() of the concrete view. Each constructor builds its widgets first and
 * only then connects and shows the current value, because showValue() uses those widgets straight
 * away. A null storage leaves a view without values.
 */
#include "sensordatalastvalueviews.h"

#include "gradientprogressbar.h"
#include "scopedflagsetter.h"

#include <qwt_dial.h>
#include <qwt_dial_needle.h>
#include <qwt_round_scale_draw.h>

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

// The LED pictures live in the module's resources, registered on first use (outside any
// namespace, as the resource's initialiser is a global function).
static void registerSensorViewResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(sensorviews);
        return true;
    }();
    Q_UNUSED(registered)
}

namespace {

QString numberText(double v)
{
    // Six significant digits with a point in any locale: 1234567 becomes "1.23457e+06".
    return QString::fromUtf8(QByteArray::number(v, 'g', 6));
}

} // namespace

SensorDataLastValueView::SensorDataLastValueView(ISensorStorage *storage, QWidget *parent)
    : QWidget(parent)
    , m_storage(storage)
{
}

// To be called last in a derived constructor: it can reach showValue(), which is pure virtual in
// this class and needs the view's widgets.
void SensorDataLastValueView::start()
{
    if (!m_storage)
        return;
    if (!m_storage->isOpened())
        m_storage->open();
    // Connected even if the storage did not open; onNewValue() checks that again for each signal.
    connect(m_storage, &ISensorStorage::newValueWritten, this, &SensorDataLastValueView::onNewValue);
    onNewValue();
}

// With showValue false m_valueLabel stays null, which is why the views test it before setting the
// text.
QLabel *SensorDataLastValueView::makeValueLabel(bool showValue)
{
    if (!showValue)
        return nullptr;
    m_valueLabel = new QLabel(this);
    m_valueLabel->setAlignment(Qt::AlignCenter);
    return m_valueLabel;
}

void SensorDataLastValueView::onNewValue()
{
    // A signal that arrives while a value is still being handled is dropped, so showValue() is not
    // entered twice.
    if (m_handlingNewValue || !m_storage || !m_storage->isOpened())
        return;
    const ScopedFlagSetter guard(&m_handlingNewValue);
    if (m_storage->effectiveValueType().packType == SensorDef::PACKET)
        return;
    // Also keeps count - 1 below from wrapping around.
    const quint64 count = m_storage->sampleCount();
    if (count == 0)
        return;
    std::unique_ptr<SensorValue> value(m_storage->sampleAt(count - 1));
    // The views read element 0 of packet 0, so both must exist.
    if (!value || value->type().dim == 0 || value->packetCount() == 0)
        return;
    showValue(*value);
}

SensorDataViewDial::SensorDataViewDial(ISensorStorage *storage, double min, double max, bool showValue,
                                       QWidget *parent)
    : SensorDataLastValueView(storage, parent)
{
    // Ends with min below max for ordinary limits: 10 and 2 become 2 .. 10, NaN and 5 become 0 ..
    // 5, 5 and 5 become 5 .. 6. The equality test comes last, as the replaced limits can be equal
    // too.
    if (!std::isfinite(min))
        min = 0;
    if (!std::isfinite(max))
        max = 0;
    if (min > max)
        std::swap(min, max);
    if (min == max)
        max = min + 1;
    m_dial = new QwtDial(this);
    m_dial->setReadOnly(true);
    m_dial->setScale(min, max);
    m_dial->setScaleArc(45, 315);
    // The dial takes ownership of the needle.
    m_dial->setNeedle(new QwtDialSimpleNeedle(QwtDialSimpleNeedle::Ray, true, Qt::gray, Qt::darkGray));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dial);
    if (QLabel *label = makeValueLabel(showValue))
        layout->addWidget(label);
    start();
}

void SensorDataViewDial::showValue(const SensorValue &value)
{
    const double v = value.elementToDouble(0, 0);
    // For NaN or infinity the needle keeps its last position, while the label shows the value as
    // text.
    if (std::isfinite(v))
        m_dial->setValue(v);
    if (m_valueLabel)
        m_valueLabel->setText(numberText(v));
}

// A storage of PACKET type is passed on as null, so storage() returns null and the view stays
// without LEDs.
SensorDataViewLeds::SensorDataViewLeds(ISensorStorage *storage, int size, bool showValue, bool vertical,
                                       const QList<double> &thresholds, bool reversed, QWidget *parent)
    : SensorDataLastValueView(storage && storage->effectiveValueType().packType != SensorDef::PACKET
                                  ? storage : nullptr,
                              parent)
    , m_thresholds(thresholds)
    , m_reversed(reversed)
{
    if (!m_storage)
        return;
    // Must precede loading the pictures, whose paths resolve only once the resource is registered.
    registerSensorViewResources();
    // A size the configuration could not give (none, negative, huge) is the default one.
    if (size < 1 || size > 1024)
        size = 16;
    m_grayLed = QPixmap(QStringLiteral(":/iotdevices/gray_led.png")).scaledToWidth(size, Qt::SmoothTransformation);
    m_redLed = QPixmap(QStringLiteral(":/iotdevices/red_led.png")).scaledToWidth(size, Qt::SmoothTransformation);
    auto *layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    for (int i = 0; i < m_thresholds.size(); ++i) {
        auto *label = new QLabel(this);
        label->setFixedSize(m_grayLed.size() + QSize(4, 4));
        label->setAlignment(Qt::AlignCenter);
        label->setPixmap(m_grayLed);
        layout->addWidget(label);
        // Labels, lit flags and thresholds share one index, so they have to grow together.
        m_ledLabels.append(label);
        m_lit.append(false);
    }
    if (QLabel *label = makeValueLabel(showValue))
        layout->addWidget(label);
    // Does the work of start() with the connection made first, so a value signalled during open()
    // is handled too.
    connect(m_storage, &ISensorStorage::newValueWritten, this, &SensorDataLastValueView::onNewValue);
    if (!m_storage->isOpened())
        m_storage->open();
    if (m_storage->isOpened() && m_storage->sampleCount() > 0)
        onNewValue();
}

bool SensorDataViewLeds::isLit(int index) const
{
    return index >= 0 && index < m_lit.size() && m_lit.at(index);
}

void SensorDataViewLeds::showValue(const SensorValue &value)
{
    if (m_ledLabels.size() != m_thresholds.size())
        return;
    const double v = value.elementToDouble(0, 0);
    // Each LED is compared on its own. With thresholds 10, 20 and 30, a value of 20 lights the
    // first two, or the last two when reversed.
    for (int i = 0; i < m_thresholds.size(); ++i) {
        // Comparisons with NaN are false: such a value lights nothing.
        const bool lit = m_reversed ? v <= m_thresholds.at(i) : v >= m_thresholds.at(i);
        m_lit[i] = lit;
        m_ledLabels.at(i)->setPixmap(lit ? m_redLed : m_grayLed);
    }
    if (m_valueLabel)
        m_valueLabel->setText(numberText(v));
}

SensorDataViewIndicator::SensorDataViewIndicator(ISensorStorage *storage, double min, double max,
                                                 bool vertical, bool showValue, QWidget *parent)
    : SensorDataLastValueView(storage, parent)
    , m_minValue(min)
    , m_maxValue(max)
{
    m_bar = new GradientProgressBar(this);
    m_bar->setRange(0, 1000);
    if (vertical)
        m_bar->setOrientation(Qt::Vertical);
    auto *layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    if (QLabel *label = makeValueLabel(showValue))
        layout->addWidget(label);
    start();
}

int SensorDataViewIndicator::barValue(double v, double min, double max)
{
    // Limits of -10 and 40 turn 15 into 25 * 1000 / 50 = 500 and 60 into 1400. A reversed range
    // works too, as both differences change sign: limits 10 and 0 turn 2 into 800.
    const double span = max - min;
    if (span == 0 || !std::isfinite(span) || !std::isfinite(v))
        return 0;
    const double bar = (v - min) * 1000 / span;
    // The product can overflow although span and v are finite, for instance with v - min at 1e306.
    if (!std::isfinite(bar))
        return 0;
    // Far outside the range the bar is simply empty or full; the cut to int must stay defined.
    return int(qBound(-1.0e9, bar, 1.0e9));
}

void SensorDataViewIndicator::showValue(const SensorValue &value)
{
    const double v = value.elementToDouble(0, 0);
    // Unlike the dial, the bar does not keep its last state for a value that is not finite: it
    // goes to 0.
    m_bar->setValue(barValue(v, m_minValue, m_maxValue));
    if (m_valueLabel)
        m_valueLabel->setText(numberText(v));
}

SensorDataViewLastNumber::SensorDataViewLastNumber(ISensorStorage *storage, const QString &prefix,
                                                   const QString &suffix, QWidget *parent)
    : SensorDataLastValueView(storage, parent)
    , m_prefix(prefix)
    , m_suffix(suffix)
{
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lineEdit);
    start();
}

void SensorDataViewLastNumber::showValue(const SensorValue &value)
{
    // A prefix "T=" and a suffix " C" show 21.5 as "T=21.5 C".
    m_lineEdit->setText(m_prefix + numberText(value.elementToDouble(0, 0)) + m_suffix);
}
