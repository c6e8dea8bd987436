/*
 * Plots the tail of a storage and nothing else. A new value only starts a single-shot timer whose
 * timeout calls reloadView(), so a burst of writes costs one read, while setDimAsX() and the
 * storage's destruction redraw at once. For a null or packet storage m_graphic stays null and the
 * drawing methods return early.
 */
#include "sensordataviewsimple.h"

#include "sensorviewgraphic.h"

#include <QTimer>
#include <QVBoxLayout>

SensorDataViewSimple::SensorDataViewSimple(ISensorStorage *storage, bool withGrid, QWidget *parent)
    : QWidget(parent)
    , m_reloadTimer(new QTimer(this))
{
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(100);
    if (!storage || storage->effectiveValueType().packType == SensorDef::PACKET)
        return;
    m_storage = storage;
    if (!storage->isOpened())
        storage->open();
    m_graphic = new SensorViewGraphic(true, withGrid, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_graphic);
    connect(storage, &ISensorStorage::newValueWritten, this, &SensorDataViewSimple::onNewValue);
    connect(storage, &QObject::destroyed, this, [this] {
        // m_storage is already null when destroyed is emitted, so this reload draws an empty set.
        m_reloadTimer->stop();
        reloadView();
    });
    connect(m_reloadTimer, &QTimer::timeout, this, &SensorDataViewSimple::reloadView, Qt::QueuedConnection);
    reloadView();
}

void SensorDataViewSimple::setDimAsX(int dim)
{
    if (!m_graphic)
        return;
    m_graphic->setDimAsX(dim);
    reloadView();
}

void SensorDataViewSimple::onNewValue()
{
    // A running timer is not restarted, or steady writes less than 100 ms apart would postpone the
    // redraw forever.
    if (!m_reloadTimer->isActive())
        m_reloadTimer->start();
}

void SensorDataViewSimple::reloadView()
{
    if (!m_graphic)
        return;
    ++m_reloadCount;
    PagedPointerArray<SensorValue> samples;
    if (m_storage && m_storage->isOpened()) {
        const quint64 count = m_storage->sampleCount();
        // With 250 values this reads 150 to 249; with 30 it starts at 0, and the test keeps the
        // unsigned subtraction from wrapping.
        const quint64 start = count > shownValues ? count - shownValues : 0;
        m_storage->readSamples(start, qMin(count, shownValues), 1, samples);
    }
    m_graphic->setValues(samples);
}
