/*
 * Builds a dialog with one group box per variable and, in it, one row per column with a label and
 * a type selector. The selectors are kept in m_selectors by variable and then column, and
 * columnTypes() reads the choices from them. The lists passed in may be shorter than varCount,
 * because they are read with value(), which gives a default beyond the end.
 */
#include "octvartypesselect.h"

#include "graphicdata.h"
#include "graphicitemtypeselect.h"
#include "graphicstranslator.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

OctVarTypesSelect::OctVarTypesSelect(int varCount, const QList<int> &columnCounts,
                                     const QStringList &varNames,
                                     const QList<QStringList> &columnTitles, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(GraphicsTranslator::text("OctVarTypesSelect", "Types for columns"));
    auto *layout = new QVBoxLayout(this);
    for (int v = 0; v < varCount; ++v) {
        auto *box = new QGroupBox(varNames.value(v), this);
        auto *grid = new QGridLayout(box);
        const QStringList titles = columnTitles.value(v);
        QList<GraphicItemTypeSelect *> selectors;
        // A variable without a column count gets 0 here and so an empty box.
        for (int i = 0; i < columnCounts.value(v); ++i) {
            // Users see columns counted from 1, while the object name below counts from 0: the
            // first column of the second variable is labelled "1 ..." and named "columnType_1_0".
            grid->addWidget(new QLabel(QString::number(i + 1) + QLatin1Char(' ') + titles.value(i), box), i, 0);
            auto *selector = new GraphicItemTypeSelect(box);
            selector->setObjectName(QStringLiteral("columnType_%1_%2").arg(v).arg(i));
            // Tables of measurements begin with their time column.
            if (i == 0)
                selector->setType(GraphicData::DATETIME);
            grid->addWidget(selector, i, 1);
            selectors.append(selector);
        }
        // Appended even when empty, so that the position in m_selectors stays equal to the
        // variable's index.
        m_selectors.append(selectors);
        layout->addWidget(box);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QList<qint32> OctVarTypesSelect::columnTypes(int varIndex) const
{
    QList<qint32> types;
    for (const GraphicItemTypeSelect *selector : m_selectors.value(varIndex))
        types.append(selector->type());
    return types;
}

GraphicItemTypeSelect *OctVarTypesSelect::selector(int varIndex, int column) const
{
    // Either index out of range gives a null pointer.
    return m_selectors.value(varIndex).value(column);
}
