/*
 * Adapts the item tree of a document to Qt's model interface, each index carrying a pointer to its
 * item. For drags, two hash tables pair items with number tokens: mimeData writes the tokens, and
 * dropMimeData resolves them, checks the items against a fresh walk of the tree and emits
 * moveDataItems. Indexes and tokens hold bare pointers, so removeItem drops the tokens of what it
 * deletes and resetModel drops them all.
 */
#include "iotdocumenteditormodel.h"

#include "iotdocumentdata.h"

#include <QAtomicInteger>
#include <QDataStream>
#include <QDebug>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSet>

const QString IotDocumentEditorModel::mimeType =
    QStringLiteral("application/x-cindermoorioteditorelementslist");

namespace {

// Model tokens differ between the models of one process and, by their random base, between
// processes, so drag data of another editor or program never passes for this model's own.
quint64 newModelToken()
{
    // The base is made odd and the counter is added in steps of two, so a token is odd and never
    // zero: a base of 7 gives 7, 9, 11.
    static const quint64 base = QRandomGenerator::global()->generate64() | 1u;
    static QAtomicInteger<quint64> counter(0);
    return base + (static_cast<quint64>(counter.fetchAndAddOrdered(1)) << 1);
}

// Gathers the addresses of the whole tree, the starting group included. A pointer of doubtful age
// can then be looked up in the set without being dereferenced.
void collectItems(IotDocumentDataItemGroup *group, QSet<const IotDocumentDataItemBase *> &items)
{
    items.insert(group);
    for (IotDocumentDataItemBase *child : group->children()) {
        if (IotDocumentDataItemGroup *childGroup = child->asGroup())
            collectItems(childGroup, items);
        else
            items.insert(child);
    }
}

void clearStoredIndexes(IotDocumentDataItemBase *item)
{
    item->modelIndex = QModelIndex();
    if (IotDocumentDataItemGroup *group = item->asGroup()) {
        for (IotDocumentDataItemBase *child : group->children())
            clearStoredIndexes(child);
    }
}

// Whether item is group or one of the groups that hold it.
bool isGroupOrAncestor(const IotDocumentDataItemBase *item, const IotDocumentDataItemGroup *group)
{
    for (const IotDocumentDataItemBase *g = group; g; g = g->parentGroup()) {
        if (g == item)
            return true;
    }
    return false;
}

} // namespace

IotDocumentEditorModel::IotDocumentEditorModel(IotDocumentData *document, QObject *parent)
    : QAbstractItemModel(parent), m_document(document), m_token(newModelToken())
{
}

IotDocumentDataItemBase *IotDocumentEditorModel::itemOf(const QModelIndex &index)
{
    return index.isValid() ? static_cast<IotDocumentDataItemBase *>(index.internalPointer()) : nullptr;
}

// The one place that makes indexes. It also records the index in the item, so code that holds an
// item can reach its row without a search. A recorded row holds only until rows shift, which is
// why removeItem renews the ones behind the gap.
QModelIndex IotDocumentEditorModel::storedIndex(int row, IotDocumentDataItemBase *item) const
{
    const QModelIndex result = createIndex(row, 0, item);
    item->modelIndex = result;
    return result;
}

QModelIndex IotDocumentEditorModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    // rowCount is 1 above the root, so hasIndex has let only row 0 and column 0 come this far.
    if (!parent.isValid())
        return storedIndex(0, &m_document->root);
    IotDocumentDataItemGroup *group = itemOf(parent)->asGroup();
    if (!group || column != 0 || row >= group->childCount())
        return QModelIndex();
    return storedIndex(row, group->itemAt(row));
}

QModelIndex IotDocumentEditorModel::parent(const QModelIndex &child) const
{
    IotDocumentDataItemBase *item = itemOf(child);
    if (!item || item == &m_document->root)
        return QModelIndex();
    IotDocumentDataItemGroup *group = item->parentGroup();
    if (!group)
        return QModelIndex();
    // The root stands in no group's child list, so its row is known to be 0 and is not looked up.
    // For a deeper group the row is its place in the grandparent: the third child there gets row
    // 2.
    if (group == &m_document->root)
        return storedIndex(0, group);
    IotDocumentDataItemGroup *grandParent = group->parentGroup();
    if (!grandParent)
        return QModelIndex();
    return storedIndex(grandParent->indexOf(group), group);
}

int IotDocumentEditorModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return 1;
    if (parent.column() != 0)
        return 0;
    const IotDocumentDataItemGroup *group = itemOf(parent)->asGroup();
    return group ? group->childCount() : 0;
}

int IotDocumentEditorModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant IotDocumentEditorModel::data(const QModelIndex &index, int role) const
{
    const IotDocumentDataItemBase *item = itemOf(index);
    // Display and edit roles give the same title, so an inline editor opens with the text the tree
    // shows.
    if (!item || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return item->title;
}

bool IotDocumentEditorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    IotDocumentDataItemBase *item = itemOf(index);
    if (role != Qt::EditRole || !item)
        return QAbstractItemModel::setData(index, value, role);
    // Nothing is written here and no dataChanged is emitted: the new title appears only once the
    // receiver of the signal has changed the item.
    emit changeItemTitle(item, value.toString());
    return true;
}

Qt::ItemFlags IotDocumentEditorModel::flags(const QModelIndex &index) const
{
    const IotDocumentDataItemBase *item = itemOf(index);
    if (!item)
        return Qt::NoItemFlags;
    const Qt::ItemFlags common = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    // The root accepts drops but cannot be dragged, having no group to leave. Items that are no
    // groups are marked as childless, which spares the view from asking for their rows.
    if (item == &m_document->root)
        return common | Qt::ItemIsDropEnabled;
    if (item->isGroup())
        return common | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return common | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList IotDocumentEditorModel::mimeTypes() const
{
    return {mimeType};
}

quint64 IotDocumentEditorModel::dragToken(IotDocumentDataItemBase *item) const
{
    // An item keeps its token over repeated drags. Numbering starts at 1, which leaves 0 free to
    // mean "no token" in forgetTokensBelow.
    auto found = m_itemTokens.constFind(item);
    if (found != m_itemTokens.constEnd())
        return found.value();
    const quint64 token = m_nextItemToken++;
    m_itemTokens.insert(item, token);
    m_tokenItems.insert(token, item);
    return token;
}

QMimeData *IotDocumentEditorModel::mimeData(const QModelIndexList &indexes) const
{
    QList<quint64> tokens;
    for (const QModelIndex &index : indexes) {
        if (IotDocumentDataItemBase *item = itemOf(index))
            tokens.append(dragToken(item));
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The layout is the model token (8 bytes), the count (4 bytes) and 8 bytes for each item, so
    // three items take 36 bytes. dropMimeData must read the same types in the same order.
    out << static_cast<qint64>(m_token) << static_cast<qint32>(tokens.size());
    for (quint64 token : qAsConst(tokens))
        out << static_cast<qint64>(token);
    auto *data = new QMimeData;
    data->setData(mimeType, bytes);
    return data;
}

bool IotDocumentEditorModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int,
                                             int, const QModelIndex &parent) const
{
    return parent.isValid() && data && data->hasFormat(mimeType) && action == Qt::MoveAction;
}

bool IotDocumentEditorModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                          int, const QModelIndex &parent)
{
    if (!data || !data->hasFormat(mimeType) || action != Qt::MoveAction || !parent.isValid())
        return false;
    IotDocumentDataItemGroup *group = itemOf(parent)->asGroup();
    if (!group)
        return false;
    // The group itself must be one of this document's: an index may outlive its item.
    QSet<const IotDocumentDataItemBase *> live;
    collectItems(&m_document->root, live);
    if (!live.contains(group))
        return false;
    // Row -1 means a drop onto the group itself, which appends; a row equal to the child count
    // means behind the last child. A group of three children thus takes -1 to 3.
    if (row < -1 || row > group->childCount())
        return false;

    const QByteArray bytes = data->data(mimeType);
    QDataStream in(bytes);
    qint64 source = 0;
    in >> source;
    if (in.status() != QDataStream::Ok)
        return false;
    if (static_cast<quint64>(source) != m_token) {
        qDebug() << "not an internal move";
        return false;
    }
    qint32 count = 0;
    in >> count;
    // The count must fit the bytes that are left before the loop relies on it: with 24 bytes
    // remaining, 3 items pass and 4 are refused.
    if (in.status() != QDataStream::Ok || count < 0 ||
        (bytes.size() - in.device()->pos()) / qint64(sizeof(qint64)) < count)
        return false;

    QList<IotDocumentDataItemBase *> items;
    for (qint32 i = 0; i < count; ++i) {
        qint64 token = 0;
        in >> token;
        if (in.status() != QDataStream::Ok)
            return false;
        IotDocumentDataItemBase *item = m_tokenItems.value(static_cast<quint64>(token), nullptr);
        // Only an item found among the document's live items is touched; a group never goes
        // into itself or below itself, which would cut it off from the root.
        if (!item || !live.contains(item) || !item->parentGroup() || items.contains(item) ||
            isGroupOrAncestor(item, group))
            continue;
        items.append(item);
    }
    // The index counts the children as they stand now, with the dragged items still in place:
    // dropping A of A, B, C between B and C sends 2. The receiver has to allow for items that
    // leave from in front of it. The list can be empty when every token was skipped.
    emit moveDataItems(group, items, row == -1 ? group->childCount() : row);
    return true;
}

Qt::DropActions IotDocumentEditorModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions IotDocumentEditorModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

bool IotDocumentEditorModel::moveRows(const QModelIndex &, int, int, const QModelIndex &, int)
{
    qDebug() << "MOVE ROWS";
    return false;
}

QModelIndex IotDocumentEditorModel::addItem(const QModelIndex &parentIndex,
                                            IotDocumentDataItemBase *item)
{
    IotDocumentDataItemBase *parentItem = itemOf(parentIndex);
    IotDocumentDataItemGroup *group = parentItem ? parentItem->asGroup() : nullptr;
    // An item of another group, the group itself or a group holding it would break the tree.
    if (!group || !item || item->parentGroup() || isGroupOrAncestor(item, group) ||
        group->indexOf(item) >= 0)
        return QModelIndex();
    const int n = group->childCount();
    // New items go last, so the announced row is the present child count, and no stored index of a
    // sibling needs renewing.
    beginInsertRows(parentIndex, n, n);
    const int position = group->addItem(item);
    endInsertRows();
    if (position < 0)
        return QModelIndex();
    return storedIndex(position, item);
}

bool IotDocumentEditorModel::removeItem(const QModelIndex &parentIndex, IotDocumentDataItemBase *item)
{
    IotDocumentDataItemBase *parentItem = itemOf(parentIndex);
    IotDocumentDataItemGroup *group = parentItem ? parentItem->asGroup() : nullptr;
    const int row = group && item ? group->indexOf(item) : -1;
    if (row < 0)
        return false;
    beginRemoveRows(parentIndex, row, row);
    // Must come before the delete, because it walks the children of item.
    forgetTokensBelow(item);
    // No call here takes item out of the group, so the refresh below relies on its destructor
    // having done that.
    delete item;
    endRemoveRows();
    // The rows after it moved up: their stored indexes follow.
    for (int r = row; r < group->childCount(); ++r)
        storedIndex(r, group->itemAt(r));
    return true;
}

void IotDocumentEditorModel::forgetTokensBelow(IotDocumentDataItemBase *item)
{
    // take() gives 0 for an item that was never dragged, and then there is no reverse entry to
    // remove. The recursion covers the subtree, so no token is left pointing at a child of a
    // deleted group.
    const quint64 token = m_itemTokens.take(item);
    if (token)
        m_tokenItems.remove(token);
    if (IotDocumentDataItemGroup *group = item->asGroup()) {
        for (IotDocumentDataItemBase *child : group->children())
            forgetTokensBelow(child);
    }
}

void IotDocumentEditorModel::resetModel()
{
    beginResetModel();
    clearStoredIndexes(&m_document->root);
    // Items may have been deleted and others made at their addresses: no token stays valid.
    m_itemTokens.clear();
    // m_nextItemToken keeps counting over the reset, so a drag begun earlier carries numbers that
    // no later item will get.
    m_tokenItems.clear();
    endResetModel();
}
