#pragma once

#include "storagesset.h"

#include <QDialog>
#include <QList>

class SingleObjectSelect;

// The single object selector in a modal dialog with OK and Cancel. After OK the caller tests
// isCategorySelected before trusting selectedDocument: the root is always choosable.
class SingleObjectSelectDialog : public QDialog
{
    Q_OBJECT
public:
    SingleObjectSelectDialog(const StoragesSet &storages, const QList<qint64> &documentTypes,
                             const QList<qint64> &categoryTypes, int flags,
                             QWidget *parent = nullptr);

    bool isCategorySelected() const;
    qint64 selectedDocument() const;
    SingleObjectSelect *selector() const { return m_select; }

private:
    SingleObjectSelect *m_select;
};
