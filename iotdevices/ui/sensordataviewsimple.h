#pragma once

#include "sensorstorage.h"

#include <QPointer>
#include <QWidget>

class QTimer;
class SensorViewGraphic;

// A small plot of the newest 100 values (all of them when there are fewer), redrawn at most once
// per 100 ms. Packet storages are not shown.
class SensorDataViewSimple final : public QWidget
{
    Q_OBJECT
public:
    static constexpr quint64 shownValues = 100;

    SensorDataViewSimple(ISensorStorage *storage, bool withGrid, QWidget *parent = nullptr);

    void setDimAsX(int dim);
    SensorViewGraphic *graphic() const { return m_graphic; }
    int reloadCount() const { return m_reloadCount; }

public slots:
    void onNewValue();
    void reloadView();

private:
    QPointer<ISensorStorage> m_storage;
    SensorViewGraphic *m_graphic = nullptr;
    QTimer *m_reloadTimer;
    int m_reloadCount = 0;
};
