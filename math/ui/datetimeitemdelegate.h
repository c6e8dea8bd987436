#pragma once

#include <QStyledItemDelegate>

// Edits a date-time cell, whose text is in the default text date form, with a date-time field
// and a calendar.
class DateTimeItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DateTimeItemDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};
