/*
 * Shows an object selector above OK and Cancel and answers questions about the choice by asking
 * that selector directly, so nothing is copied when the dialog closes.
 */
#include "singleobjectselectdialog.h"

#include "singleobjectselect.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

SingleObjectSelectDialog::SingleObjectSelectDialog(const StoragesSet &storages,
                                                   const QList<qint64> &documentTypes,
                                                   const QList<qint64> &categoryTypes, int flags,
                                                   QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    // Made without a parent: addWidget hands it to the dialog, which then deletes it.
    m_select = new SingleObjectSelect(storages, documentTypes, categoryTypes, flags);
    // Stretch 1 against 0 gives the extra height to the selector.
    layout->addWidget(m_select, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons, 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool SingleObjectSelectDialog::isCategorySelected() const
{
    return m_select->isCategorySelected();
}

qint64 SingleObjectSelectDialog::selectedDocument() const
{
    return m_select->selectedDocument();
}
