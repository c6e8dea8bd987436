/*
 * Edits date-times that the model holds as text: the text is parsed into a date-time field on
 * opening and written back as text on committing. The day-first display format concerns the field
 * alone, while the model keeps Qt::TextDate.
 */
#include "datetimeitemdelegate.h"

#include <QDateTimeEdit>

DateTimeItemDelegate::DateTimeItemDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

QWidget *DateTimeItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    auto *editor = new QDateTimeEdit(parent);
    editor->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    editor->setCalendarPopup(true);
    editor->setDateTime(
        QDateTime::fromString(index.data(Qt::EditRole).toString(), Qt::TextDate));
    return editor;
}

void DateTimeItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QDateTimeEdit *>(editor))
        edit->setDateTime(QDateTime::fromString(index.data(Qt::DisplayRole).toString(), Qt::TextDate));
}

void DateTimeItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    // Has to write the form that createEditor() and setEditorData() parse; changing it in one
    // place alone would leave cells that cannot be read back.
    if (auto *edit = qobject_cast<QDateTimeEdit *>(editor))
        model->setData(index, edit->dateTime().toString(Qt::TextDate), Qt::EditRole);
}

void DateTimeItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    // The editor covers exactly its cell.
    editor->setGeometry(option.rect);
}
