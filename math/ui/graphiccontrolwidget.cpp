/*
 * Holds the choices for drawing the plots: one graphic or several, and row number or column as X.
 * The buttons and the spin box are themselves the state, read on demand, and replot tells the
 * owner to read them again.
 */
#include "graphiccontrolwidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("GraphicControlWidget", source);
}

} // namespace

GraphicControlWidget::GraphicControlWidget(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(text("Form"));
    resize(365, 105);
    auto *layout = new QHBoxLayout(this);

    auto *viewBox = new QGroupBox(text("View as"), this);
    viewBox->setObjectName(QStringLiteral("graphSelectBox"));
    auto *viewLayout = new QVBoxLayout(viewBox);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    m_single = new QRadioButton(text("Single graphic"), viewBox);
    m_single->setObjectName(QStringLiteral("singleGraphicBtn"));
    m_single->setChecked(true);
    m_multi = new QRadioButton(text("Multi graphics"), viewBox);
    m_multi->setObjectName(QStringLiteral("multiGraphicsBtn"));
    viewLayout->addWidget(m_single);
    viewLayout->addWidget(m_multi);

    // Radio buttons exclude each other within one parent, so the two boxes make two independent
    // pairs.
    auto *xBox = new QGroupBox(text("X axis"), this);
    xBox->setObjectName(QStringLiteral("groupBox"));
    auto *xLayout = new QGridLayout(xBox);
    xLayout->setContentsMargins(0, 0, 0, 0);
    m_rowIndex = new QRadioButton(text("Use row index"), xBox);
    m_rowIndex->setObjectName(QStringLiteral("xFromRowIndexBtn"));
    m_column = new QRadioButton(text("Use column"), xBox);
    m_column->setObjectName(QStringLiteral("xFromColumnBtn"));
    m_column->setChecked(true);
    m_xColumn = new QSpinBox(xBox);
    m_xColumn->setObjectName(QStringLiteral("xColumnNumberSelect"));
    m_xColumn->setMinimum(1);
    m_xColumn->setValue(1);
    xLayout->addWidget(m_rowIndex, 0, 0);
    xLayout->addWidget(m_column, 1, 0);
    xLayout->addWidget(m_xColumn, 1, 1);

    layout->addWidget(viewBox);
    layout->addWidget(xBox);

    // clicked comes from the user and only from the pressed button; toggled would report both
    // buttons of a pair and replot twice.
    for (QRadioButton *button : {m_single, m_multi, m_rowIndex, m_column})
        connect(button, &QRadioButton::clicked, this, &GraphicControlWidget::replot);
    // Unlike clicked, this also fires when code changes the value.
    connect(m_xColumn, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &GraphicControlWidget::replot);
}

bool GraphicControlWidget::isSingleGraphic() const
{
    return m_single->isChecked();
}

bool GraphicControlWidget::useRowIndex() const
{
    return m_rowIndex->isChecked();
}

// Counted from 1; the caller subtracts 1 to get a column index.
int GraphicControlWidget::xColumn() const
{
    return m_xColumn->value();
}

// Lowering the maximum below the current choice moves it and emits replot: choice 5 with maximum 3
// becomes 3.
void GraphicControlWidget::setXColumnMaximum(int maximum)
{
    // The first column stays choosable, so an emptied table does not push the choice to 0.
    m_xColumn->setRange(1, qMax(1, maximum));
}
