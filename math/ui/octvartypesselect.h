#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class GraphicItemTypeSelect;

// Lets the user choose a column type for every column of the variables fetched from Octave.
class OctVarTypesSelect final : public QDialog
{
    Q_OBJECT
public:
    OctVarTypesSelect(int varCount, const QList<int> &columnCounts, const QStringList &varNames,
                      const QList<QStringList> &columnTitles, QWidget *parent = nullptr);

    // The chosen types of the variable's columns, in column order.
    QList<qint32> columnTypes(int varIndex) const;

    // The selector of one column, for tests.
    GraphicItemTypeSelect *selector(int varIndex, int column) const;

private:
    QList<QList<GraphicItemTypeSelect *>> m_selectors;
};
