/*
 * Lists the samples of a chosen index range as table rows, with a time column where the type has
 * timestamps. It works like the single-value graphic view and borrows its readPlotted(), so long
 * ranges are thinned in the same way. Range changes lead to reloadView(), which rebuilds the table
 * from nothing; new values reach it through a single-shot timer and onReloadTimer(). m_reloading
 * keeps timer runs from nesting, and the QPointer to the storage is tested before reads.
 */
#include "sensordataviewtable.h"

#include "rangeselectwithgdate.h"
#include "scopedflagsetter.h"
#include "sensordataviewsingle.h"
#include "sensorviewexport.h"
#include "sensorviewsessions.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

SensorDataViewTable::SensorDataViewTable(ISensorStorage *storage, QWidget *parent)
    : QWidget(parent)
    , m_reloadTimer(new QTimer(this))
{
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(100);
    // No widgets are built for these storages, and reloadView() returns on the null m_table.
    if (!storage || storage->effectiveValueType().packType == SensorDef::PACKET)
        return;
    m_storage = storage;
    if (!storage->isOpened())
        storage->open();
    if (SensorViewSessions::hasSessions(storage))
        m_sessionSelect = new QComboBox(this);
    m_range = new RangeSelectWithGDate(storage, this);
    m_table = new QTableWidget(this);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_exportCsvButton = new QPushButton(QStringLiteral("Export csv"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_exportCsvButton);
    auto *layout = new QVBoxLayout(this);
    if (m_sessionSelect)
        layout->addWidget(m_sessionSelect);
    layout->addWidget(m_range);
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);

    connect(m_range, &RangeSelectWithGDate::rangeChanged, this, [this] { reloadView(); });
    if (m_sessionSelect)
        connect(m_sessionSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this] { onSessionSelected(); });
    connect(storage, &ISensorStorage::newValueWritten, this, [this] { onNewValue(); });
    connect(storage, &QObject::destroyed, this, [this] { onStorageGone(); });
    connect(m_exportCsvButton, &QPushButton::clicked, this, [this] { onExportCsv(); });
    connect(m_reloadTimer, &QTimer::timeout, this, [this] { onReloadTimer(); }, Qt::QueuedConnection);

    if (m_sessionSelect)
        SensorViewSessions::load(storage, m_sessionSelect, m_sessionIds, m_sessionTitles);
    // Held to the end of the constructor, so a timer that fires from events during these first
    // reads returns at once.
    const ScopedFlagSetter guard(&m_reloading);
    m_range->updateFromStorage();
    reloadView();
}

void SensorDataViewTable::reloadView()
{
    if (!m_table)
        return;
    ++m_reloadCount;
    // Emptied before the read, so an empty range or a failed read leaves no old rows behind.
    m_table->clear();
    m_table->setRowCount(0);
    m_table->setColumnCount(0);
    PagedPointerArray<SensorValue> samples;
    if (m_storage && m_storage->sampleCount() > 0)
        SensorDataViewSingle::readPlotted(m_storage, m_range->startIndex(), m_range->endIndex(), samples);
    if (samples.count() == 0)
        return;
    // The first sample sets the column layout for the whole table.
    const SensorDef::Type type = samples.at(0)->type();
    // Limits the columns to 65536, however large the type's dim is.
    const int dim = int(qMin<quint32>(type.dim, 1u << 16));
    // The time column shifts the values by one: dim 3 with a timestamp makes four columns, and
    // value 0 goes into column 1.
    const int timeColumns = type.hasTimestamp() ? 1 : 0;
    m_table->setRowCount(int(samples.count()));
    m_table->setColumnCount(dim + timeColumns);
    for (quint64 row = 0; row < samples.count(); ++row) {
        const SensorValue *value = samples.at(row);
        // Global time is shown as a date, local time as the bare number. Without a timestamp
        // neither branch may write, since column 0 then belongs to the first value.
        if (type.tsType == SensorDef::GLOBAL_TIME)
            m_table->setItem(int(row), 0, new QTableWidgetItem(
                QDateTime::fromMSecsSinceEpoch(value->timestamp()).toString(Qt::TextDate)));
        else if (type.tsType == SensorDef::LOCAL_TIME)
            m_table->setItem(int(row), 0, new QTableWidgetItem(QString::number(value->timestamp())));
        // A sample of another shape keeps its row and any time cell, but its value cells stay
        // blank, so row numbers still match the samples.
        if (value->type().dim != type.dim || value->packetCount() == 0)
            continue;
        for (int i = 0; i < dim; ++i)
            m_table->setItem(int(row), i + timeColumns,
                             new QTableWidgetItem(QString::fromUtf8(value->elementText(i, 0))));
    }
}

void SensorDataViewTable::onNewValue()
{
    // Values arriving while the timer runs share its one reload.
    if (!m_reloadTimer->isActive())
        m_reloadTimer->start();
}

void SensorDataViewTable::onReloadTimer()
{
    // Returns when a reload is already under way or the storage went after the timer started.
    if (m_reloading || !m_storage)
        return;
    const ScopedFlagSetter guard(&m_reloading);
    m_range->updateFromStorage();
    const int mode = m_storage->storeMode();
    // These modes can put new samples behind the same indexes, which a range comparison would
    // miss.
    if (mode == SensorStorageTypes::LAST_N_VALUES || mode == SensorStorageTypes::MEMORY)
        reloadView();
}

void SensorDataViewTable::onSessionSelected()
{
    if (!m_storage)
        return;
    SensorViewSessions::select(m_storage, m_sessionSelect->currentIndex(), m_sessionIds);
    m_range->updateFromStorage();
}

void SensorDataViewTable::onStorageGone()
{
    // No reload may stay pending once the storage is gone.
    m_reloadTimer->stop();
    m_range->updateFromStorage();
    if (m_sessionSelect)
        m_sessionSelect->setEnabled(false);
    m_exportCsvButton->setEnabled(false);
}

void SensorDataViewTable::onExportCsv()
{
    if (!m_storage)
        return;
    const QString path = SensorViewExport::chooseCsvFile(this);
    // Tested again because the storage can disappear while the file is chosen.
    if (path.isEmpty() || !m_storage)
        return;
    // The export gets the range's indexes, not the table's rows, so samples that readPlotted()
    // left out are not lost to it.
    SensorViewExport::writeRangeCsv(this, path, m_storage, m_range->startIndex(), m_range->endIndex(),
                                    [](const SensorValue *value) {
        QByteArray line;
        if (value->type().tsType == SensorDef::LOCAL_TIME)
            line = QByteArray::number(value->timestamp()) + ',';
        for (quint32 i = 0; i < value->type().dim; ++i) {
            // The timestamp brings its own comma, so separators are added only between values and
            // a line never starts with one.
            if (i > 0)
                line += ',';
            line += SensorViewExport::csvNumber(value->elementToDouble(int(i), 0));
        }
        line += '\n';
        return line;
    });
}
