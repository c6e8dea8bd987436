/*
 * Wraps an ObjectSelect in a dialog whose OK and Cancel map to accept and reject, and forwards the
 * query for ticked documents to it.
 */
#include "objectselectdialog.h"

#include "objectselect.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

ObjectSelectDialog::ObjectSelectDialog(IDocumentsStorageManager *documentsManager,
                                       ICategoriesStorageManager *categoriesManager,
                                       const QList<qint64> &documentTypes,
                                       const QList<qint64> &categoryTypes,
                                       bool checkableDocuments, bool checkableCategories,
                                       QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    // Made without a parent; adding it to the dialog's layout makes the dialog its owner.
    m_select = new ObjectSelect(documentsManager, categoriesManager, documentTypes, categoryTypes,
                                checkableDocuments, checkableCategories);
    layout->addWidget(m_select, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons, 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Reads the live boxes whichever button closed the dialog, so the caller has to look at the result
// of exec before using the ids.
QList<qint64> ObjectSelectDialog::checkedDocuments() const
{
    return m_select->checkedDocuments();
}
