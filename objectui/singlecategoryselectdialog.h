#pragma once

#include <QDialog>
#include <QList>

class ICategoriesStorageManager;
class SingleCategorySelect;

// The category selector in a modal dialog with OK and Cancel.
class SingleCategorySelectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SingleCategorySelectDialog(ICategoriesStorageManager *categoriesManager, QWidget *parent = nullptr);

    SingleCategorySelect *selector() const { return m_select; }
    void setCurrentCategory(qint64 id);
    qint64 currentCategory() const;

private:
    SingleCategorySelect *m_select;
};
