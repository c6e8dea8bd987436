#include "pickertrees.h"

#include <QRadioButton>

namespace PickerTrees {

QList<qint64> distinctCategories(const BaseDocumentDescr &descr)
{
    QList<qint64> ids;
    QSet<qint64> seen;
    for (qint64 id : descr.categories) {
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    }
    return ids;
}

void uncheckRadio(QRadioButton *radio)
{
    if (!radio || !radio->isChecked())
        return;
    const bool exclusive = radio->autoExclusive();
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(exclusive);
}

} // namespace PickerTrees
