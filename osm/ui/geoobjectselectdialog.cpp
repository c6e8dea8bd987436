/*
 * Shows a list of places by title and lets the user settle on one. A row carries its index into
 * m_objects; selecting it stores that index in m_selectedIndex and emits objectSelected. OK or a
 * double click then accepts the dialog, and selectedObject() turns the index back into the place.
 */
#include "geoobjectselectdialog.h"

#include "osmapstranslator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace OSMaps {

namespace {

QString tr_(const char *text)
{
    return OSMapsTranslator::text("OSMaps::GeoObjectSelectDialog", text);
}

} // namespace

GeoObjectSelectDialog::GeoObjectSelectDialog(const QList<GeoObject> &objects, QWidget *parent)
    : QDialog(parent), m_objects(objects)
{
    setProperty("styleExDialog", true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr_("Objects"));
    label->setProperty("styleExLabel", true);
    layout->addWidget(label);
    m_resultList = new QListWidget;
    layout->addWidget(m_resultList, 1);
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->addStretch();
    auto *ok = new QPushButton(tr_("Ok"));
    auto *cancel = new QPushButton(tr_("Cancel"));
    ok->setProperty("styleExButton", true);
    cancel->setProperty("styleExButton", true);
    rowLayout->addWidget(ok);
    rowLayout->addWidget(cancel);
    layout->addWidget(row);

    connect(ok, &QPushButton::clicked, this, &GeoObjectSelectDialog::onOkClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_resultList, &QListWidget::itemSelectionChanged, this,
            &GeoObjectSelectDialog::onObjectSelected);
    connect(m_resultList, &QListWidget::itemDoubleClicked, this,
            &GeoObjectSelectDialog::onObjectOpened);

    m_resultList->setUpdatesEnabled(false);
    // Blocks the list to the end of the constructor, so neither filling it nor choosing the first
    // row reaches onObjectSelected(); that is why m_selectedIndex is set by hand below.
    const QSignalBlocker blocker(m_resultList);
    for (int i = 0; i < m_objects.size(); ++i) {
        auto *item = new QListWidgetItem(m_objects.at(i).title, m_resultList);
        // The row is tied to its place by index, so places with equal titles stay distinct.
        item->setData(Qt::UserRole, i);
    }
    m_resultList->setUpdatesEnabled(true);
    if (!m_objects.isEmpty()) {
        m_resultList->setCurrentRow(0);
        m_selectedIndex = 0;
        emit objectSelected(m_objects.first());
    }
}

// With no objects the index stays -1 and a default GeoObject comes back.
GeoObject GeoObjectSelectDialog::selectedObject() const
{
    return m_selectedIndex >= 0 && m_selectedIndex < m_objects.size() ? m_objects.at(m_selectedIndex)
                                                                      : GeoObject();
}

void GeoObjectSelectDialog::onOkClicked()
{
    // With an empty list OK does nothing and the dialog stays open.
    if (m_selectedIndex != -1)
        accept();
}

void GeoObjectSelectDialog::onObjectSelected()
{
    QListWidgetItem *item = m_resultList->currentItem();
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= m_objects.size())
        return;
    m_selectedIndex = index;
    emit objectSelected(m_objects.at(index));
}

void GeoObjectSelectDialog::onObjectOpened()
{
    QListWidgetItem *item = m_resultList->currentItem();
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= m_objects.size())
        return;
    // Set here as well, so the opened row is the result without relying on an earlier selection
    // signal.
    m_selectedIndex = index;
    accept();
}

} // namespace OSMaps
