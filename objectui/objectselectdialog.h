/*
 * Declares a dialog that holds one object tree and exposes both its ticked documents and the tree
 * itself.
 */
#pragma once

#include <QDialog>
#include <QList>

class ICategoriesStorageManager;
class IDocumentsStorageManager;
class ObjectSelect;

// The object tree selector in a modal dialog with OK and Cancel.
class ObjectSelectDialog : public QDialog
{
    Q_OBJECT
public:
    ObjectSelectDialog(IDocumentsStorageManager *documentsManager,
                       ICategoriesStorageManager *categoriesManager,
                       const QList<qint64> &documentTypes, const QList<qint64> &categoryTypes,
                       bool checkableDocuments, bool checkableCategories,
                       QWidget *parent = nullptr);

    QList<qint64> checkedDocuments() const;
    ObjectSelect *selector() const { return m_select; }

private:
    // Set once in the constructor and owned by the dialog, so a pointer from selector() must not
    // outlive it.
    ObjectSelect *m_select;
};
