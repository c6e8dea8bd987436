/*
 * Lets a slider pick one packet out of a storage, plots it and exports it as CSV. updateSlider()
 * takes the sample count into m_count and fits the slider to it, selectedIndex() turns the
 * slider's position into a sample index, and showSelectedPacket() reads and draws that sample.
 * m_count has to be refreshed before an index is worked out, so session changes and new values go
 * through updateSlider() first. The storage is held by a QPointer and tested before use, because
 * it can vanish while the view lives.
 */
#include "sensordataviewpacket.h"

#include "scopedflagsetter.h"
#include "sensorviewexport.h"
#include "sensorviewgraphic.h"
#include "sensorviewsessions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

namespace {
// The highest slider position: QSlider counts in int, and this is the largest 32-bit one. Larger
// storages are scaled onto it.
constexpr quint64 resolution = 2147483647;
}

SensorDataViewPacket::SensorDataViewPacket(ISensorStorage *storage, QWidget *parent)
    : QWidget(parent)
    , m_storage(storage)
{
    // With a null storage the widgets stay null, which is why some methods test them.
    if (!storage)
        return;
    if (!storage->isOpened())
        storage->open();
    if (SensorViewSessions::hasSessions(storage))
        m_sessionSelect = new QComboBox(this);
    m_packetSlider = new QSlider(this);
    m_packetSlider->setTracking(true);
    m_packetSlider->setRange(0, 0);   // at its end: the view opens on the newest packet
    m_graphic = new SensorViewGraphic(false, false, this);
    m_useDimZeroAsXCheck = new QCheckBox(QStringLiteral("Use zero dimension as X axis values"), this);
    m_exportCsvButton = new QPushButton(QStringLiteral("Export csv"), this);

    auto *row = new QHBoxLayout;
    row->addWidget(m_useDimZeroAsXCheck);
    row->addStretch(1);
    row->addWidget(m_exportCsvButton);
    auto *layout = new QVBoxLayout(this);
    if (m_sessionSelect)
        layout->addWidget(m_sessionSelect);
    layout->addWidget(m_packetSlider);
    layout->addLayout(row);
    layout->addWidget(m_graphic, 1);

    connect(m_packetSlider, &QSlider::valueChanged, this, [this] { showSelectedPacket(); });
    connect(m_useDimZeroAsXCheck, &QCheckBox::clicked, this, [this] { showSelectedPacket(); });
    if (m_sessionSelect)
        connect(m_sessionSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this] { onSessionSelected(); });
    connect(storage, &ISensorStorage::newValueWritten, this, [this] { onNewValue(); });
    connect(storage, &QObject::destroyed, this, [this] { onStorageGone(); });
    connect(m_exportCsvButton, &QPushButton::clicked, this, [this] { onExportCsv(); });

    // If filling the box changes its index, onSessionSelected() runs at once, so the slider and
    // the plot must already exist.
    if (m_sessionSelect)
        SensorViewSessions::load(storage, m_sessionSelect, m_sessionIds, m_sessionTitles);
    updateSlider();
    // A storage with a single packet leaves the slider at 0 and emits no valueChanged, so the
    // first drawing needs this direct call.
    showSelectedPacket();
}

// Up to resolution samples, the position is the index itself. Beyond that it is scaled so that
// position 0 gives the first sample and the top position exactly the last one.
quint64 SensorDataViewPacket::selectedIndex() const
{
    const quint64 p = quint64(qMax(m_packetSlider ? m_packetSlider->value() : 0, 0));
    if (m_count <= resolution)
        return p;
    const quint64 last = m_count - 1;
    // The product fits in 64 bits only while last is below about 8.6 billion, as p can reach
    // resolution.
    if (last <= (~quint64(0)) / resolution)
        return last * p / resolution;
    // The same quotient without the overflow: last is split into a whole multiple of resolution
    // and a rest. With a resolution of 10, last 25 and p 4, this gives 2 * 4 + 5 * 4 / 10 = 10,
    // the same as 25 * 4 / 10.
    return last / resolution * p + last % resolution * p / resolution;
}

void SensorDataViewPacket::updateSlider()
{
    // Must be read before the range changes, since a longer range would make a slider at its end
    // look as if it were not.
    const bool atEnd = m_packetSlider->maximum() == m_packetSlider->value();
    m_count = m_storage && m_storage->isOpened() ? m_storage->sampleCount() : 0;
    // Five samples give a maximum of 4. An empty storage gives 0, because qMax keeps the unsigned
    // subtraction from wrapping.
    const int maximum = m_count > resolution ? int(resolution) : int(qMax<quint64>(m_count, 1) - 1);
    // Shrinking the range can move the slider and draw through valueChanged, so m_count already
    // holds the new count here.
    m_packetSlider->setRange(0, maximum);
    if (atEnd)
        m_packetSlider->setValue(maximum);
}

void SensorDataViewPacket::showSelectedPacket()
{
    if (!m_graphic)
        return;
    std::unique_ptr<SensorValue> value;
    if (m_storage && m_storage->isOpened() && m_count > 0)
        value.reset(m_storage->sampleAt(selectedIndex()));
    // A sample that could not be read leaves the previous plot standing. The value is deleted when
    // this function ends.
    if (value)
        m_graphic->showPacket(value.get());
}

void SensorDataViewPacket::onSessionSelected()
{
    if (!m_storage)
        return;
    if (!SensorViewSessions::select(m_storage, m_sessionSelect->currentIndex(), m_sessionIds)) {
        m_graphic->showPacket(nullptr);
        updateSlider();
        return;
    }
    updateSlider();
    // Needed besides the slider's signal: two sessions of ten packets each can leave the slider at
    // position 3, which emits nothing though the packet is another.
    showSelectedPacket();
}

void SensorDataViewPacket::onNewValue()
{
    // Events handled during a read can deliver another new value; the flag makes that nested call
    // return.
    if (m_handlingNewValue || !m_storage)
        return;
    const ScopedFlagSetter guard(&m_handlingNewValue);
    updateSlider();
    // Here old values make way for new ones, so an unmoved slider may stand on a different packet.
    // In other modes a redraw comes only from the slider moving.
    if (m_storage->storeMode() == SensorStorageTypes::LAST_N_VALUES)
        showSelectedPacket();
}

void SensorDataViewPacket::onStorageGone()
{
    // Zeroed first, so that a valueChanged from the range reset below finds nothing to read.
    m_count = 0;
    m_graphic->showPacket(nullptr);
    m_packetSlider->setRange(0, 0);
    m_packetSlider->setEnabled(false);
    if (m_sessionSelect)
        m_sessionSelect->setEnabled(false);
    m_exportCsvButton->setEnabled(false);
}

void SensorDataViewPacket::onExportCsv()
{
    if (!m_storage)
        return;
    const QString path = SensorViewExport::chooseCsvFile(this);
    // The storage may have gone while the user was choosing a file, so it is tested again.
    if (path.isEmpty() || !m_storage || !m_storage->isOpened())
        return;
    QByteArray content;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::unique_ptr<SensorValue> value(m_count > 0 ? m_storage->sampleAt(selectedIndex()) : nullptr);
        if (value) {
            const quint32 dim = value->type().dim;
            // One line per packet element, one column per dimension: a packet of 3 elements with
            // dim 2 gives three lines of two numbers.
            for (quint32 j = 0; j < value->packetCount(); ++j) {
                for (quint32 i = 0; i < dim; ++i) {
                    if (i > 0)
                        content += ',';
                    content += SensorViewExport::csvNumber(value->elementToDouble(int(i), int(j)));
                }
                content += '\n';
            }
        }
        QApplication::restoreOverrideCursor();
        if (!value)
            return;   // nothing to write: the old file stays
    }
    SensorViewExport::writeCsv(this, path, content);
}
