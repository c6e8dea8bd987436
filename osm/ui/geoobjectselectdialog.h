#pragma once

#include "geoobject.h"

#include <QDialog>
#include <QList>

class QListWidget;

namespace OSMaps {

// The places a search found; every selection moves the map, OK or a double click keeps it.
class GeoObjectSelectDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit GeoObjectSelectDialog(const QList<GeoObject> &objects, QWidget *parent = nullptr);

    GeoObject selectedObject() const;
    QListWidget *resultList() const { return m_resultList; }

signals:
    void objectSelected(OSMaps::GeoObject obj);

public slots:
    void onOkClicked();
    void onObjectSelected();
    void onObjectOpened();

private:
    QList<GeoObject> m_objects;
    int m_selectedIndex = -1;
    QListWidget *m_resultList;
};

} // namespace OSMaps

Q_DECLARE_METATYPE(OSMaps::GeoObject)
