#pragma once

#include <QWidget>

class QRadioButton;
class QSpinBox;

// The plot's choices: all curves in one plot or one per curve, X from the row index or from a
// column (counted from 1).
class GraphicControlWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit GraphicControlWidget(QWidget *parent = nullptr);

    bool isSingleGraphic() const;
    bool useRowIndex() const;
    int xColumn() const;
    void setXColumnMaximum(int maximum);

signals:
    void replot();

private:
    QRadioButton *m_single;
    QRadioButton *m_multi;
    QRadioButton *m_rowIndex;
    QRadioButton *m_column;
    QSpinBox *m_xColumn;
};
