#pragma once

#include <QDialog>
#include <QList>

class ICategoriesStorageManager;
class CategorySelect;

// The category selector in a modal dialog with OK and Cancel.
class CategorySelectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CategorySelectDialog(ICategoriesStorageManager *categoriesManager, QWidget *parent = nullptr);

    CategorySelect *selector() const { return m_select; }
    QList<qint64> checkedCategories() const;

private:
    CategorySelect *m_select;
};
