/*
 * Plots a chosen index range of a storage and exports that range as CSV or as a table for a math
 * document. m_range holds the first and last index, and its rangeChanged signal leads to
 * reloadView(), which thins the range through readPlotted() and hands the samples to the graphic.
 * New values pass through a single-shot timer to onReloadTimer(), which updates the range first
 * and redraws directly only for some store modes. The exports take the same indexes but read
 * without that thinning. Reads and dialogs can run events, so the storage is kept in a QPointer
 * and tested again after them.
 */
#include "sensordataviewsingle.h"

#include "rangeselectwithgdate.h"
#include "scopedflagsetter.h"
#include "sensorviewexport.h"
#include "sensorviewgraphic.h"
#include "sensorviewsessions.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

SensorDataViewSingle::SensorDataViewSingle(ISensorStorage *storage, QWidget *parent)
    : QWidget(parent)
    , m_reloadTimer(new QTimer(this))
{
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(100);
    // Nothing is built for these storages: m_graphic stays null, and the setters and reloadView()
    // return early.
    if (!storage || storage->effectiveValueType().packType == SensorDef::PACKET)
        return;
    m_storage = storage;
    if (!storage->isOpened())
        storage->open();
    if (SensorViewSessions::hasSessions(storage))
        m_sessionSelect = new QComboBox(this);
    m_range = new RangeSelectWithGDate(storage, this);
    m_graphic = new SensorViewGraphic(false, false, this);
    m_exportCsvButton = new QPushButton(QStringLiteral("Export csv"), this);
    m_saveMathDocButton = new QPushButton(QStringLiteral("Save math doc"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_exportCsvButton);
    buttons->addWidget(m_saveMathDocButton);
    auto *layout = new QVBoxLayout(this);
    if (m_sessionSelect)
        layout->addWidget(m_sessionSelect);
    layout->addWidget(m_range);
    layout->addLayout(buttons);
    layout->addWidget(m_graphic, 1);

    connect(m_range, &RangeSelectWithGDate::rangeChanged, this, &SensorDataViewSingle::reloadView);
    if (m_sessionSelect)
        connect(m_sessionSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &SensorDataViewSingle::onSessionSelected);
    connect(storage, &ISensorStorage::newValueWritten, this, &SensorDataViewSingle::onNewValue);
    connect(storage, &QObject::destroyed, this, &SensorDataViewSingle::onStorageGone);
    connect(m_exportCsvButton, &QPushButton::clicked, this, &SensorDataViewSingle::onExportCsv);
    connect(m_saveMathDocButton, &QPushButton::clicked, this, &SensorDataViewSingle::onExportMathDoc);
    connect(m_reloadTimer, &QTimer::timeout, this, &SensorDataViewSingle::onReloadTimer,
            Qt::QueuedConnection);

    if (m_sessionSelect)
        SensorViewSessions::load(storage, m_sessionSelect, m_sessionIds, m_sessionTitles);
    // reloadView() takes its indexes from m_range, so the range has to be brought up to date
    // first.
    m_range->updateFromStorage();
    reloadView();
}

void SensorDataViewSingle::setDimAsX(int dim)
{
    if (!m_graphic)
        return;
    m_graphic->setDimAsX(dim);
    reloadView();
}

void SensorDataViewSingle::setLegend(const QStringList &legend)
{
    if (!m_graphic)
        return;
    m_graphic->setLegend(legend);
    reloadView();
}

// Thins the range with a whole step, rounded up so that at most maxPlotted samples are read. For 0
// to 2500, n is 2501, step is 2500 / 1000 + 1 = 3 and count is 2500 / 3 + 1 = 834. The last index
// read is then 2499, so sample 2500 is added on its own. A range of exactly 1000 samples keeps
// step 1.
bool SensorDataViewSingle::readPlotted(ISensorStorage *storage, quint64 start, quint64 end,
                                       PagedPointerArray<SensorValue> &out)
{
    out.clear();
    if (!storage || !storage->isOpened())
        return false;
    // A reversed range counts as empty, not as a failure; going on would wrap the unsigned
    // subtraction below.
    if (end < start)
        return true;
    const quint64 n = end - start + 1;
    const quint64 step = qMax<quint64>(1, (n - 1) / maxPlotted + 1);
    const quint64 count = (n - 1) / step + 1;
    if (!storage->readSamples(start, count, step, out))
        return false;
    // The newest sample of the range is always shown, whatever the step left out.
    const quint64 last = start + (count - 1) * step;
    // Added only after a full read, since a short one ended before last and the end sample would
    // not follow on from it. When the step lands on end, a second copy is avoided.
    if (out.count() == count && last != end) {
        if (SensorValue *value = storage->sampleAt(end))
            out.append(value);
    }
    return true;
}

void SensorDataViewSingle::reloadView()
{
    if (!m_graphic)
        return;
    ++m_reloadCount;
    PagedPointerArray<SensorValue> samples;
    // An empty or vanished storage skips the read, and the empty array then clears the plot.
    if (m_storage && m_storage->sampleCount() > 0)
        readPlotted(m_storage, m_range->startIndex(), m_range->endIndex(), samples);
    m_graphic->setValues(samples);
}

void SensorDataViewSingle::onNewValue()
{
    // The first value of a burst sets the time of the redraw; later ones do not push it back.
    if (!m_reloadTimer->isActive())
        m_reloadTimer->start();
}

void SensorDataViewSingle::onReloadTimer()
{
    // Updating the range or reading can run events in which the timer fires again; the flag ends
    // that inner call.
    if (m_reloading || !m_storage)
        return;
    const ScopedFlagSetter guard(&m_reloading);
    m_range->updateFromStorage();
    const int mode = m_storage->storeMode();
    // In these modes the samples behind unchanged indexes may be new, so the plot is redrawn even
    // if the range stays as it was. Otherwise a redraw comes only with rangeChanged.
    if (mode == SensorStorageTypes::LAST_N_VALUES || mode == SensorStorageTypes::MEMORY)
        reloadView();
}

void SensorDataViewSingle::onSessionSelected()
{
    if (!m_storage)
        return;
    // A session that cannot be selected empties the plot, so the previous session's curve does not
    // stay under the new title. A selected one is drawn when m_range reports a changed range.
    if (!SensorViewSessions::select(m_storage, m_sessionSelect->currentIndex(), m_sessionIds)) {
        PagedPointerArray<SensorValue> none;
        m_graphic->setValues(none);
        m_range->updateFromStorage();
        return;
    }
    m_range->updateFromStorage();
}

void SensorDataViewSingle::onStorageGone()
{
    // Drops a reload that is still pending for the lost storage.
    m_reloadTimer->stop();
    m_range->updateFromStorage();
    PagedPointerArray<SensorValue> none;
    m_graphic->setValues(none);
    if (m_sessionSelect)
        m_sessionSelect->setEnabled(false);
    m_exportCsvButton->setEnabled(false);
    m_saveMathDocButton->setEnabled(false);
}

void SensorDataViewSingle::onExportCsv()
{
    if (!m_storage)
        return;
    const QString path = SensorViewExport::chooseCsvFile(this);
    // The storage may have gone while the file was being chosen.
    if (path.isEmpty() || !m_storage)
        return;
    SensorViewExport::writeRangeCsv(this, path, m_storage, m_range->startIndex(), m_range->endIndex(),
                                    [](const SensorValue *value) {
        // The timestamp comes first whatever the type, so a value with dim 2 gives three fields.
        QByteArray line = QByteArray::number(value->timestamp());
        for (quint32 i = 0; i < value->type().dim; ++i)
            line += ',' + SensorViewExport::csvNumber(value->elementToDouble(int(i), 0));
        line += '\n';
        return line;
    });
}

// Builds the whole table in memory and emits it only after a complete read, so a cancelled or
// failed one passes nothing on.
void SensorDataViewSingle::onExportMathDoc()
{
    if (!m_storage || m_storage->sampleCount() == 0)
        return;
    const QPointer<SensorDataViewSingle> self(this);   // the read runs events
    GraphicData data;
    bool first = true;
    bool withTime = false;
    quint32 dim = 0;
    const SensorViewExport::ReadResult result = SensorViewExport::readRange(
        this, m_storage, m_range->startIndex(), m_range->endIndex(), [&](const SensorValue *value) {
            // The first value fixes the columns for all rows: global time with dim 2 gives "global
            // time", "value 1" and "value 2". For other time types there is no time column.
            if (first) {
                first = false;
                withTime = value->type().tsType == SensorDef::GLOBAL_TIME;
                dim = value->type().dim;
                if (withTime) {
                    data.columnTitles.append(QStringLiteral("global time"));
                    data.columnTypes.append(GraphicData::DATETIME);
                }
                for (quint32 i = 1; i <= dim; ++i) {
                    data.columnTitles.append(QStringLiteral("value ") + QString::number(i));
                    data.columnTypes.append(GraphicData::REAL);
                }
            }
            if (value->type().dim != dim)
                return true;   // a value of another shape has no place in the table
            QVariantList row;
            row.reserve(int(dim) + 1);
            if (withTime)
                row.append(QDateTime::fromMSecsSinceEpoch(value->timestamp()));
            for (quint32 i = 0; i < dim; ++i)
                row.append(value->elementToDouble(int(i), 0));
            data.rows.append(row);
            return data.rows.size() < std::numeric_limits<int>::max() / 2;
        });
    // self is tested first: if the view was deleted during the read, neither its members nor the
    // signal may be touched. data and result are locals and still valid.
    if (!self || result != SensorViewExport::Complete || data.rows.isEmpty())
        return;
    emit saveMathDocument(data);
}
