/*
 * Fills a combo box from one table of labels and type codes, keeping the code as each item's data
 * so that reading and selecting a type do not depend on the translated label.
 */
#include "graphicitemtypeselect.h"

#include "graphicdata.h"
#include "graphicstranslator.h"

#include <iterator>

namespace {

struct Entry
{
    const char *text;
    qint32 type;
};

// The order here is the order of the items: retranslate matches them by index, and setType falls
// back to index 0, so "real" has to stay first.
constexpr Entry entries[] = {
    {QT_TRANSLATE_NOOP("GraphicItemTypeSelect", "real"), GraphicData::REAL},
    {QT_TRANSLATE_NOOP("GraphicItemTypeSelect", "date-time"), GraphicData::DATETIME},
    {QT_TRANSLATE_NOOP("GraphicItemTypeSelect", "int 32bit"), GraphicData::INT32},
    {QT_TRANSLATE_NOOP("GraphicItemTypeSelect", "int 64bit"), GraphicData::INT64},
    {QT_TRANSLATE_NOOP("GraphicItemTypeSelect", "string"), GraphicData::STRING},
};

} // namespace

GraphicItemTypeSelect::GraphicItemTypeSelect(QWidget *parent) : QComboBox(parent)
{
    for (const Entry &entry : entries)
        addItem(GraphicsTranslator::text("GraphicItemTypeSelect", entry.text), entry.type);
}

qint32 GraphicItemTypeSelect::type() const
{
    return currentData().toInt();
}

void GraphicItemTypeSelect::setType(qint32 type)
{
    const int index = findData(type);
    setCurrentIndex(index >= 0 ? index : 0);
}

// Changes only the labels, so the selection and the stored codes survive a language change.
void GraphicItemTypeSelect::retranslate()
{
    for (int i = 0; i < count() && i < int(std::size(entries)); ++i)
        setItemText(i, GraphicsTranslator::text("GraphicItemTypeSelect", entries[i].text));
}
