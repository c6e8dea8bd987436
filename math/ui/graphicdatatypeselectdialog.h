#pragma once

#include <QDialog>

class GraphicItemTypeSelect;
class QLineEdit;

// Asks for a new column's title and value type.
class GraphicDataTypeSelectDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit GraphicDataTypeSelectDialog(QWidget *parent = nullptr);

    qint32 type() const;
    QString title() const;

private:
    QLineEdit *m_title;
    GraphicItemTypeSelect *m_type;
};
