/*
 * Presents a GraphicData table, which it does not own, as an editable Qt item model. Edits are
 * kept as typed text beside the table and announced with cellEdited; the model never writes to the
 * table itself. Code that adds or removes rows or columns must change the table between the
 * matching begin and end calls, so that the views and the table agree on the size.
 */
#include "graphictablemodel.h"

#include <QDateTime>

namespace {

// Row in the upper 32 bits, column in the lower: row 1, column 2 gives 4294967298. The casts
// through quint32 keep a negative number from spilling over the other half.
quint64 key(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

} // namespace

// data must not be null and must outlive the model, as each size or cell request reads through it.
GraphicTableModel::GraphicTableModel(GraphicData *data, QObject *parent)
    : QAbstractTableModel(parent), m_data(data)
{
}

int GraphicTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_data->rows.size();
}

int GraphicTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_data->columnTypes.size();
}

QString GraphicTableModel::cellText(const QVariant &value, qint32 type)
{
    switch (type) {
    case GraphicData::DATETIME:
        return value.toDateTime().toString(Qt::TextDate);
    case GraphicData::STRING:
        return value.toString();
    case GraphicData::INT32:
        // A null cell shows as empty text, since toInt would turn it into 0.
        return value.isNull() ? QString() : QString::number(value.toInt());
    case GraphicData::INT64:
        return value.isNull() ? QString() : QString::number(value.toLongLong());
    case GraphicData::REAL:
        // Six significant digits, for display only: 1234567 shows as 1.23457e+06 while the table
        // keeps the full value.
        return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 6);
    default:
        return value.toString();
    }
}

// Text that is not a number of the asked type gives a null value: "12a" fails, and 3000000000
// fails as INT32 but fits INT64. An unreadable date gives an invalid QDateTime inside the variant.
QVariant GraphicTableModel::cellValue(const QString &text, qint32 type)
{
    bool ok = false;
    switch (type) {
    case GraphicData::REAL: {
        const double value = text.toDouble(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    case GraphicData::INT32: {
        const qint32 value = text.toInt(&ok, 10);
        return ok ? QVariant(value) : QVariant();
    }
    case GraphicData::INT64: {
        const qint64 value = text.toLongLong(&ok, 10);
        return ok ? QVariant(value) : QVariant();
    }
    case GraphicData::DATETIME:
        return QDateTime::fromString(text, Qt::TextDate);
    default:
        return text;
    }
}

QVariant GraphicTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    // Typed text wins over the stored value, so the user sees what was entered even if it cannot
    // be converted.
    const auto typed = m_typed.constFind(key(row, column));
    if (typed != m_typed.cend())
        return *typed;
    const QVariantList &cells = m_data->rows.at(row);
    // A row of another length than the column count shows nothing.
    if (cells.size() != m_data->columnTypes.size())
        return QVariant();
    return cellText(cells.at(column), m_data->columnTypes.at(column));
}

QVariant GraphicTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    // There may be fewer titles than columns; the rest get an empty header.
    return section < m_data->columnTitles.size() ? m_data->columnTitles.at(section) : QString();
}

Qt::ItemFlags GraphicTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool GraphicTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Stored before the signals, so that whoever reads the cell in response already gets the new
    // text.
    m_typed.insert(key(index.row(), index.column()), text);
    emit cellEdited(index.row(), index.column(), text);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void GraphicTableModel::refill()
{
    beginResetModel();
    // Cleared inside the reset, so views read the cells again without the old typed text.
    m_typed.clear();
    endResetModel();
}

void GraphicTableModel::headersChanged()
{
    // With no columns the last section would be -1; qMax keeps it at 0.
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

// Typed texts belong to cells whose place changes here: they go, the values stay.
void GraphicTableModel::beginRowsInsert(int position, int count)
{
    m_typed.clear();
    // Qt wants the last new row, not the count: two rows at position 3 are rows 3 to 4.
    beginInsertRows(QModelIndex(), position, position + count - 1);
}

void GraphicTableModel::endRowsInsert()
{
    endInsertRows();
}

void GraphicTableModel::beginRowsRemove(int first, int last)
{
    // Both ends are included, so first equal to last removes one row. Typed texts are keyed by row
    // number and would otherwise appear in the rows that move up.
    m_typed.clear();
    beginRemoveRows(QModelIndex(), first, last);
}

void GraphicTableModel::endRowsRemove()
{
    endRemoveRows();
}

void GraphicTableModel::beginColumnsInsert(int position, int count)
{
    beginInsertColumns(QModelIndex(), position, position + count - 1);
}

void GraphicTableModel::endColumnsInsert()
{
    endInsertColumns();
}

void GraphicTableModel::beginColumnsRemove(int first, int last)
{
    // The keys hold column numbers too, so a kept text could show under the column that moves into
    // the gap.
    m_typed.clear();
    beginRemoveColumns(QModelIndex(), first, last);
}

void GraphicTableModel::endColumnsRemove()
{
    endRemoveColumns();
}
