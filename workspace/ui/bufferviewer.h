#pragma once

#include "basedocumentdescr.h"
#include "objectstreesettings.h"

#include <QWidget>

class IStoragesFactory;
class ObjectsSearch;
class ObjectsSort;
class ObjectsTree;
class QPushButton;
class QTreeWidget;

// The documents of the local buffer in a simple objects tree, with a button that removes the
// selected ones. It follows the buffer's documents and the removal of its files.
class BufferViewer : public QWidget
{
    Q_OBJECT
public:
    BufferViewer(const ObjectsTreeSettings &settings, IStoragesFactory *factory,
                 QWidget *parent = nullptr);

    ObjectsTree *objectsTree() const { return m_objectsTree; }
    QTreeWidget *treeWidget() const { return m_treeWidget; }
    QPushButton *removeButton() const { return m_removeButton; }

signals:
    void openDocument(qint64 id);

public slots:
    void onDocCreated(const BaseDocumentDescr &descr);
    void onDocChanged(const BaseDocumentDescr &descr);
    void onDocDeleted(qint64 id);
    void onDelClicked();

protected:
    bool event(QEvent *event) override;

private:
    static QString text(const char *source);

    ObjectsTreeSettings m_settings;
    QTreeWidget *m_treeWidget;
    ObjectsSort *m_sort;
    ObjectsSearch *m_search;
    ObjectsTree *m_objectsTree;
    QPushButton *m_removeButton;
};
