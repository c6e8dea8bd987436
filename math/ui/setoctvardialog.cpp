#include "setoctvardialog.h"

#include "graphicstranslator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("SetOctVarDialog", source);
}

} // namespace

SetOctVarDialog::SetOctVarDialog(const QStringList &columnTitles, int rowCount, QWidget *parent)
    : QDialog(parent), m_rowCount(rowCount)
{
    auto *layout = new QGridLayout(this);

    auto *modes = new QHBoxLayout;
    m_oneVar = new QRadioButton(text("Use one var as table"), this);
    m_oneVar->setObjectName(QStringLiteral("oneVarRadio"));
    m_oneVar->setChecked(true);
    m_separatedVars = new QRadioButton(text("Use separated vars for columns"), this);
    m_separatedVars->setObjectName(QStringLiteral("separatedVarsRadio"));
    modes->addWidget(m_oneVar);
    modes->addWidget(m_separatedVars);
    layout->addLayout(modes, 0, 0, 1, 2);

    m_oneVarBox = new QGroupBox(text("Use one var as table"), this);
    m_oneVarBox->setObjectName(QStringLiteral("oneVarBox"));
    auto *oneVarLayout = new QVBoxLayout(m_oneVarBox);
    m_forceReal = new QCheckBox(text("Force real value for date"), m_oneVarBox);
    m_forceReal->setObjectName(QStringLiteral("forceRealForDate"));
    oneVarLayout->addWidget(m_forceReal);
    m_varName = new QLineEdit(m_oneVarBox);
    m_varName->setObjectName(QStringLiteral("varNameEdit"));
    oneVarLayout->addWidget(m_varName);
    for (int i = 0; i < columnTitles.size(); ++i) {
        auto *column = new QCheckBox(columnTitles.at(i), m_oneVarBox);
        column->setObjectName(QStringLiteral("columnCheck%1").arg(i));
        column->setChecked(true);
        oneVarLayout->addWidget(column);
        m_columns.append(column);
    }
    oneVarLayout->addStretch();
    layout->addWidget(m_oneVarBox, 1, 0);

    m_separatedVarsBox = new QGroupBox(text("Use separated vars for columns"), this);
    m_separatedVarsBox->setObjectName(QStringLiteral("separatedVarsBox"));
    m_separatedVarsBox->setEnabled(false);
    auto *namesLayout = new QGridLayout(m_separatedVarsBox);
    namesLayout->addWidget(new QLabel(text("Variables' names"), m_separatedVarsBox), 0, 0, 1, 2);
    for (int i = 0; i < columnTitles.size(); ++i) {
        namesLayout->addWidget(new QLabel(columnTitles.at(i), m_separatedVarsBox), i + 1, 0);
        auto *name = new QLineEdit(columnTitles.at(i), m_separatedVarsBox);
        name->setObjectName(QStringLiteral("columnVarName%1").arg(i));
        namesLayout->addWidget(name, i + 1, 1);
        m_columnNames.append(name);
    }
    namesLayout->setRowStretch(columnTitles.size() + 1, 1);
    layout->addWidget(m_separatedVarsBox, 1, 1);

    auto *rows = new QGroupBox(this);
    auto *rowsLayout = new QGridLayout(rows);
    rowsLayout->addWidget(new QLabel(text("Minimum row index"), rows), 0, 0);
    m_minRow = new QSpinBox(rows);
    m_minRow->setObjectName(QStringLiteral("minRowIndex"));
    m_minRow->setRange(1, qMax(rowCount, 1));
    m_minRow->setValue(1);
    rowsLayout->addWidget(m_minRow, 0, 1);
    rowsLayout->addWidget(new QLabel(text("Maximum row index"), rows), 1, 0);
    m_maxRow = new QSpinBox(rows);
    m_maxRow->setObjectName(QStringLiteral("maxRowIndex"));
    m_maxRow->setRange(1, qMax(rowCount, 1));
    m_maxRow->setValue(rowCount);
    rowsLayout->addWidget(m_maxRow, 1, 1);
    layout->addWidget(rows, 2, 0, 1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 3, 0, 1, 2);
    layout->addWidget(new QStatusBar(this), 4, 0, 1, 2);

    connect(m_oneVar, &QRadioButton::clicked, this, &SetOctVarDialog::onRadioBtnClicked);
    connect(m_separatedVars, &QRadioButton::clicked, this, &SetOctVarDialog::onRadioBtnClicked);
    connect(m_minRow, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SetOctVarDialog::onMinMaxRowIndexesChanged);
    connect(m_maxRow, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SetOctVarDialog::onMinMaxRowIndexesChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &SetOctVarDialog::onAcceptRequested);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    onMinMaxRowIndexesChanged();
}

bool SetOctVarDialog::isOneVarAsTable() const
{
    return m_oneVar->isChecked();
}

QString SetOctVarDialog::varName() const
{
    return m_varName->text();
}

QList<int> SetOctVarDialog::selectedColumns() const
{
    QList<int> columns;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i)->isChecked())
            columns.append(i);
    }
    return columns;
}

QMap<int, QString> SetOctVarDialog::columnVarNames() const
{
    QMap<int, QString> names;
    for (int i = 0; i < m_columnNames.size(); ++i) {
        if (!m_columnNames.at(i)->text().isEmpty())
            names.insert(i, m_columnNames.at(i)->text());
    }
    return names;
}

int SetOctVarDialog::minRowIndex() const
{
    return m_minRow->value() - 1;
}

int SetOctVarDialog::maxRowIndex() const
{
    return m_maxRow->value() - 1;
}

bool SetOctVarDialog::forceRealForDate() const
{
    return m_forceReal->isChecked();
}

void SetOctVarDialog::onAcceptRequested()
{
    accept();
}

void SetOctVarDialog::onRadioBtnClicked()
{
    m_oneVarBox->setEnabled(m_oneVar->isChecked());
    m_separatedVarsBox->setEnabled(m_separatedVars->isChecked());
}

void SetOctVarDialog::onMinMaxRowIndexesChanged()
{
    // Each bound keeps the other inside the table; with no rows both stay at 1.
    const QSignalBlocker minBlocker(m_minRow);
    const QSignalBlocker maxBlocker(m_maxRow);
    m_minRow->setRange(1, m_maxRow->value());
    m_maxRow->setRange(m_minRow->value(), m_rowCount);
}
