#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// Lets the user choose how a table goes to Octave: one matrix variable of the ticked columns,
// or one variable per named column, over a range of rows (shown from 1).
class SetOctVarDialog final : public QDialog
{
    Q_OBJECT
public:
    SetOctVarDialog(const QStringList &columnTitles, int rowCount, QWidget *parent = nullptr);

    bool isOneVarAsTable() const;
    QString varName() const;
    // Ticked columns, ascending, from 0.
    QList<int> selectedColumns() const;
    // Column index to the name typed for it; columns without a name are left out.
    QMap<int, QString> columnVarNames() const;
    // Counted from 0.
    int minRowIndex() const;
    int maxRowIndex() const;
    bool forceRealForDate() const;

public slots:
    void onAcceptRequested();
    void onRadioBtnClicked();
    void onMinMaxRowIndexesChanged();

private:
    int m_rowCount;
    QRadioButton *m_oneVar;
    QRadioButton *m_separatedVars;
    QGroupBox *m_oneVarBox;
    QGroupBox *m_separatedVarsBox;
    QCheckBox *m_forceReal;
    QLineEdit *m_varName;
    QList<QCheckBox *> m_columns;
    QList<QLineEdit *> m_columnNames;
    QSpinBox *m_minRow;
    QSpinBox *m_maxRow;
};
