#include "categoryselectdialog.h"

#include "categoryselect.h"
#include "commonstranslator.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

CategorySelectDialog::CategorySelectDialog(ICategoriesStorageManager *categoriesManager,
                                           QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(CommonsTranslator::text("CategorySelectDialog", "Select caegories"));
    auto *layout = new QVBoxLayout(this);
    m_select = new CategorySelect(categoriesManager);
    layout->addWidget(m_select, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons, 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QList<qint64> CategorySelectDialog::checkedCategories() const
{
    return m_select->checkedCategories();
}
