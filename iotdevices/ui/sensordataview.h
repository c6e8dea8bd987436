#pragma once

#include "graphicdata.h"

#include <QPointer>
#include <QWidget>

class IotDevicesController;
class IotDocumentDataItemView;
class ISensorStorage;
class QVBoxLayout;

// The stored values of one dashboard view item's sensor, in the view that the storage's value
// type and the item's view configuration choose: text log, packets, graphic, dial, LEDs,
// indicator, last number or table. A storage that cannot be found, or that is removed while it
// is shown, leaves "No storage found".
class SensorDataView : public QWidget
{
    Q_OBJECT
public:
    SensorDataView(IotDevicesController *controller, IotDocumentDataItemView *item,
                   QWidget *parent = nullptr);

    // Builds the view again from the item's current configuration.
    void recreateView();

    IotDocumentDataItemView *item() const { return m_item; }
    ISensorStorage *storage() const { return m_storage; }
    // The hosted view, or the "No storage found" label.
    QWidget *view() const { return m_view; }

signals:
    void saveMathDocument(GraphicData data);

private slots:
    void onStorageDestroyed();

private:
    void findStorage(IotDevicesController *controller);
    void buildView();
    void showNoStorage();
    void dropView();

    IotDocumentDataItemView *m_item;
    QPointer<ISensorStorage> m_storage;
    QPointer<QWidget> m_view;
    QVBoxLayout *m_layout;
};
