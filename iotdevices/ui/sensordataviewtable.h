#pragma once

#include "sensorstorage.h"

#include <QByteArrayList>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTableWidget;
class QTimer;
class RangeSelectWithGDate;

// The table of the values in a selected range, read as the full graphic view reads them (about a
// thousand rows spread over the range with its last sample), with the CSV export of the whole
// range. Packet storages are not shown; a storage that goes away empties the table.
class SensorDataViewTable final : public QWidget
{
public:
    explicit SensorDataViewTable(ISensorStorage *storage, QWidget *parent = nullptr);

    ISensorStorage *storage() const { return m_storage; }
    RangeSelectWithGDate *range() const { return m_range; }
    QTableWidget *table() const { return m_table; }
    QComboBox *sessionSelect() const { return m_sessionSelect; }
    QPushButton *exportCsvButton() const { return m_exportCsvButton; }
    int reloadCount() const { return m_reloadCount; }

    void reloadView();

private:
    void onNewValue();
    void onReloadTimer();
    void onSessionSelected();
    void onExportCsv();
    void onStorageGone();

    QPointer<ISensorStorage> m_storage;
    QTimer *m_reloadTimer;
    bool m_reloading = false;
    QComboBox *m_sessionSelect = nullptr;
    QList<QUuid> m_sessionIds;
    QByteArrayList m_sessionTitles;
    RangeSelectWithGDate *m_range = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_exportCsvButton = nullptr;
    int m_reloadCount = 0;
};
