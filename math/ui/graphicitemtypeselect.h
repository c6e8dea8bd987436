#pragma once

#include <QComboBox>

// Chooses the value type of a table column: real, date-time, 32- or 64-bit integer, text.
class GraphicItemTypeSelect final : public QComboBox
{
    Q_OBJECT
public:
    explicit GraphicItemTypeSelect(QWidget *parent = nullptr);

    // The type code of the current entry.
    qint32 type() const;
    // Selects the entry of the code; "real" for a code it does not know.
    void setType(qint32 type);

    void retranslate();
};
