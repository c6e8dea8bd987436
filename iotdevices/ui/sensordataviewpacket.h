#pragma once

#include "sensorstorage.h"

#include <QByteArrayList>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSlider;
class SensorViewGraphic;

// The view of a packet sensor: a slider chooses one stored packet, whose elements are plotted as
// dots per dimension, with the CSV export of that packet. A slider at its end follows new
// packets. A storage that goes away empties the view.
class SensorDataViewPacket final : public QWidget
{
public:
    explicit SensorDataViewPacket(ISensorStorage *storage, QWidget *parent = nullptr);

    ISensorStorage *storage() const { return m_storage; }
    QSlider *packetSlider() const { return m_packetSlider; }
    SensorViewGraphic *graphic() const { return m_graphic; }
    QComboBox *sessionSelect() const { return m_sessionSelect; }
    QPushButton *exportCsvButton() const { return m_exportCsvButton; }
    quint64 selectedIndex() const;

private:
    void updateSlider();
    void showSelectedPacket();
    void onSessionSelected();
    void onNewValue();
    void onExportCsv();
    void onStorageGone();

    QPointer<ISensorStorage> m_storage;
    QComboBox *m_sessionSelect = nullptr;
    QSlider *m_packetSlider = nullptr;
    SensorViewGraphic *m_graphic = nullptr;
    QCheckBox *m_useDimZeroAsXCheck = nullptr;
    QPushButton *m_exportCsvButton = nullptr;
    QList<QUuid> m_sessionIds;
    QByteArrayList m_sessionTitles;
    quint64 m_count = 0;
    bool m_handlingNewValue = false;
};
