#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

class IotDocumentData;
class IotDocumentDataItemBase;
class IotDocumentDataItemGroup;

// The tree pane of the dashboard editor: the root group as the one top-level row, each group's
// children as its rows. Renames and drops do not change the document; they are announced so
// that the editor changes the items and their frames together.
//
// Drag data names the dragging model and the dragged items by tokens that this model hands out
// (never by addresses), and a dropped token is used only once its item is found among the
// live items of the document.
class IotDocumentEditorModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static const QString mimeType;   // "application/x-cindermoorioteditorelementslist"

    explicit IotDocumentEditorModel(IotDocumentData *document, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Appends item to the group of parentIndex; an invalid index (and the document unchanged,
    // the item still the caller's) when that is no group or the group refuses the item.
    QModelIndex addItem(const QModelIndex &parentIndex, IotDocumentDataItemBase *item);
    // Deletes item, a child of the group of parentIndex; false when it is none.
    bool removeItem(const QModelIndex &parentIndex, IotDocumentDataItemBase *item);
    // Forgets every stored index and every handed-out drag token.
    void resetModel();

    static IotDocumentDataItemBase *itemOf(const QModelIndex &index);
    quint64 token() const { return m_token; }
    // The token of a drag of this item, made on first use.
    quint64 dragToken(IotDocumentDataItemBase *item) const;

signals:
    void moveDataItems(IotDocumentDataItemGroup *toGroup, QList<IotDocumentDataItemBase *> items,
                       int index);
    void changeItemTitle(IotDocumentDataItemBase *item, QString title);

private:
    QModelIndex storedIndex(int row, IotDocumentDataItemBase *item) const;
    void forgetTokensBelow(IotDocumentDataItemBase *item);

    IotDocumentData *m_document;
    const quint64 m_token;
    mutable quint64 m_nextItemToken = 1;
    mutable QHash<quint64, IotDocumentDataItemBase *> m_tokenItems;
    mutable QHash<const IotDocumentDataItemBase *, quint64> m_itemTokens;
};
