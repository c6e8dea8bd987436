/*
 * Shows the values of a text storage in a read-only edit, one line per value. Both a new value and
 * a session choice first bring the range widget up to date from the storage, and onRangeChanged
 * then reads the chosen indexes and replaces the whole text. The constructor builds the child
 * widgets only for a text storage, so the slots check their pointers before they work.
 */
#include "sensordataviewtext.h"

#include "rangeselectwithgdate.h"
#include "scopedflagsetter.h"
#include "sensorviewexport.h"
#include "sensorviewsessions.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

SensorDataViewText::SensorDataViewText(ISensorStorage *storage, QWidget *parent)
    : QWidget(parent)
{
    if (!storage || storage->effectiveValueType().numType != SensorDef::TEXT)
        return;
    m_storage = storage;
    if (!storage->isOpened())
        storage->open();
    auto *layout = new QVBoxLayout(this);
    if (SensorViewSessions::hasSessions(storage)) {
        auto *row = new QWidget(this);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(new QLabel(row));
        m_sessionSelect = new QComboBox(row);
        rowLayout->addWidget(m_sessionSelect);
        rowLayout->addStretch(1);
        layout->addWidget(row);
    }
    m_range = new RangeSelectWithGDate(storage, this);
    m_textEdit = new QTextEdit(this);
    m_textEdit->setReadOnly(true);
    layout->addWidget(m_range);
    layout->addWidget(m_textEdit, 1);

    connect(m_range, &RangeSelectWithGDate::rangeChanged, this, &SensorDataViewText::onRangeChanged);
    if (m_sessionSelect)
        connect(m_sessionSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &SensorDataViewText::onSessionSelected);
    connect(storage, &ISensorStorage::newValueWritten, this, &SensorDataViewText::onNewValue);
    connect(storage, &QObject::destroyed, this, [this] { m_range->updateFromStorage(); });
    if (m_sessionSelect)
        SensorViewSessions::load(storage, m_sessionSelect, m_sessionIds, m_sessionTitles);
    onNewValue();
}

void SensorDataViewText::onNewValue()
{
    // The flag drops a call that arrives while an earlier one is still updating the range or
    // reading values.
    if (m_handlingNewValue || !m_range)
        return;
    const ScopedFlagSetter guard(&m_handlingNewValue);
    m_range->updateFromStorage();
    // A storage that keeps its last N values can have the same indexes before and after a write,
    // with other values behind them. The text is therefore read again even if the range did not
    // change.
    if (m_storage && (m_storage->storeMode() == SensorStorageTypes::LAST_N_VALUES
                      || m_storage->storeMode() == SensorStorageTypes::MEMORY))
        onRangeChanged();
}

void SensorDataViewText::onRangeChanged()
{
    if (!m_textEdit)
        return;
    m_textEdit->clear();
    if (!m_storage || !m_storage->isOpened() || m_storage->sampleCount() == 0)
        return;
    const QPointer<SensorDataViewText> self(this);   // a long read runs events
    QStringList lines;
    SensorViewExport::readRange(this, m_storage, m_range->startIndex(), m_range->endIndex(),
                                [&lines](const SensorValue *value) {
        if (value->type().numType != SensorDef::TEXT)
            return true;
        QString line;
        // With timestamp 1500 and the texts "a" and "b", local time gives "1500: a|b". Global time
        // is taken as milliseconds since the epoch and shown as a date. Any other time type leaves
        // the prefix empty, which gives "a|b".
        if (value->type().tsType == SensorDef::LOCAL_TIME)
            line = QString::number(value->timestamp());
        else if (value->type().tsType == SensorDef::GLOBAL_TIME)
            line = QDateTime::fromMSecsSinceEpoch(value->timestamp()).toString(Qt::TextDate);
        if (!line.isEmpty())
            line += QLatin1String(": ");
        line += QString::fromUtf8(value->elementsAsText().join('|'));
        lines.append(line);
        return true;
    });
    // If the widget was deleted during the read, its members are gone too, so nothing but locals
    // may be used before this check.
    if (!self)
        return;
    // Plain text: a value's bytes are never read as markup.
    m_textEdit->setPlainText(lines.join(QLatin1Char('\n')));
}

void SensorDataViewText::onSessionSelected()
{
    if (!m_storage)
        return;
    // When the session can't be selected, the text of the earlier one must not stay under the new
    // choice.
    if (!SensorViewSessions::select(m_storage, m_sessionSelect->currentIndex(), m_sessionIds)) {
        m_textEdit->clear();
        return;
    }
    m_range->updateFromStorage();
    onRangeChanged();
}
