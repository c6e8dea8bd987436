#pragma once

#include "graphicdata.h"

#include <QAbstractTableModel>
#include <QHash>

// The Edit tab's cells over the editor's own table: texts made per column type when shown,
// nothing kept per cell but what the user typed since the table was last filled.
class GraphicTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GraphicTableModel(GraphicData *data, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The text a cell of the type shows for a value.
    static QString cellText(const QVariant &value, qint32 type);
    // The value a typed text stands for in a column of the type.
    static QVariant cellValue(const QString &text, qint32 type);

    // The table was replaced or rebuilt: every cell is shown from it again.
    void refill();
    void headersChanged();
    void beginRowsInsert(int position, int count);
    void endRowsInsert();
    void beginRowsRemove(int first, int last);
    void endRowsRemove();
    void beginColumnsInsert(int position, int count);
    void endColumnsInsert();
    void beginColumnsRemove(int first, int last);
    void endColumnsRemove();

signals:
    // The user typed a text into a cell; the editor stores its value.
    void cellEdited(int row, int column, const QString &text);

private:
    GraphicData *m_data;
    // Texts typed since the last fill, shown as typed (a REAL cell keeps showing "abc").
    QHash<quint64, QString> m_typed;
};
