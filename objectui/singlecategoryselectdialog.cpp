#include "singlecategoryselectdialog.h"

#include "singlecategoryselect.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

SingleCategorySelectDialog::SingleCategorySelectDialog(ICategoriesStorageManager *categoriesManager,
                                                       QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_select = new SingleCategorySelect(categoriesManager);
    layout->addWidget(m_select, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons, 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SingleCategorySelectDialog::setCurrentCategory(qint64 id)
{
    m_select->setCurrentCategory(id);
}

qint64 SingleCategorySelectDialog::currentCategory() const
{
    return m_select->currentCategory();
}
