#pragma once

#include "graphicdata.h"
#include "sensorstorage.h"

#include <QByteArrayList>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTimer;
class RangeSelectWithGDate;
class SensorViewGraphic;

// The full graphic view of a single-value numeric sensor: the session (for session storages),
// the range, the plot of at most about a thousand samples spread over the range with its last
// one always among them, the CSV export and "Save math doc" of the whole range. New values are
// shown at most once per 100 ms. A storage that goes away empties the view.
class SensorDataViewSingle final : public QWidget
{
    Q_OBJECT
public:
    // At most this many samples (and the range's last one) are plotted.
    static constexpr quint64 maxPlotted = 1000;

    explicit SensorDataViewSingle(ISensorStorage *storage, QWidget *parent = nullptr);

    void setDimAsX(int dim);
    void setLegend(const QStringList &legend);

    ISensorStorage *storage() const { return m_storage; }
    RangeSelectWithGDate *range() const { return m_range; }
    SensorViewGraphic *graphic() const { return m_graphic; }
    QComboBox *sessionSelect() const { return m_sessionSelect; }
    QPushButton *exportCsvButton() const { return m_exportCsvButton; }
    QPushButton *saveMathDocButton() const { return m_saveMathDocButton; }
    int reloadCount() const { return m_reloadCount; }

    // Reads the plotted samples of the range into out (cleared first); false when the storage
    // does not read.
    static bool readPlotted(ISensorStorage *storage, quint64 start, quint64 end,
                            PagedPointerArray<SensorValue> &out);

signals:
    void saveMathDocument(GraphicData data);

public slots:
    void reloadView();

private slots:
    void onSessionSelected();
    void onNewValue();
    void onReloadTimer();
    void onExportCsv();
    void onExportMathDoc();
    void onStorageGone();

private:
    QPointer<ISensorStorage> m_storage;
    RangeSelectWithGDate *m_range = nullptr;
    SensorViewGraphic *m_graphic = nullptr;
    QPushButton *m_exportCsvButton = nullptr;
    QPushButton *m_saveMathDocButton = nullptr;
    QTimer *m_reloadTimer;
    bool m_reloading = false;
    QComboBox *m_sessionSelect = nullptr;
    QList<QUuid> m_sessionIds;
    QByteArrayList m_sessionTitles;
    int m_reloadCount = 0;
};
