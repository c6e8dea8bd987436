#pragma once

#include "basedocumentdescr.h"
#include "storagesset.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>

class BaseData;
class DocEditorsControllersFactory;
class IDocEditor;
class QWidget;

// What a module provides for the document types it edits: creating documents, their
// properties dialog and their editors. This base opens documents in editors (one editor per
// document), keeps the parent/child links of the open documents and passes the documents
// manager's change signals to the open editors.
class IDocEditorsController : public QObject
{
    Q_OBJECT
public:
    IDocEditorsController(const StoragesSet &storages, DocEditorsControllersFactory *factory,
                          QWidget *dialogParent, QObject *parent = nullptr);
    ~IDocEditorsController() override;

    virtual const QList<qint64> &supportedTypes() const = 0;
    virtual void editDocumentProperties(BaseDocumentDescr &descr) = 0;
    // The outcome is the descriptor's id: it stays -1 when nothing was created. The caller
    // keeps ownership of data.
    virtual void createDocument(BaseDocumentDescr &descr, bool showDialog, BaseData *data) = 0;
    // A new, empty editor for the descriptor's type; it must not open the document.
    virtual IDocEditor *createEditor(const BaseDocumentDescr &descr, QWidget *parent) = 0;

    // The new top-level editor, or null (already open here, unreadable, refused).
    IDocEditor *openDocument(qint64 id, QWidget *parent);
    IDocEditor *openChildDocument(qint64 id, IDocEditor *parentEditor);
    bool registerEditor(const BaseDocumentDescr &descr, IDocEditor *editor);
    bool registerChildEditor(const BaseDocumentDescr &descr, IDocEditor *editor,
                             IDocEditor *parentEditor);
    // Saves every editor (a failure is shown) and deletes it: the storage is going away.
    void closeAllEditors();
    void saveAll();

    QWidget *dialogParent() const { return m_dialogParent; }
    DocEditorsControllersFactory *factory() const { return m_factory; }
    StoragesSet storages() const { return m_storages; }
    QMap<qint64, IDocEditor *> editors() const { return m_editors; }
    QMap<qint64, QList<qint64>> children() const { return m_children; }
    QMap<qint64, qint64> parentOf() const { return m_parentOf; }

public slots:
    void onEditorDestroying();
    void onDocCreated(const BaseDocumentDescr &descr);
    void onDocDescrChanged(const BaseDocumentDescr &descr);
    void onDocDataChanged(const BaseDocumentDescr &descr);
    void onDocDeleted(qint64 id);

private:
    IDocEditor *open(qint64 id, QWidget *parent, IDocEditor *parentEditor);
    bool registerAny(const BaseDocumentDescr &descr, IDocEditor *editor, IDocEditor *parentEditor);
    // Drops the controller's records of the document open under `id`.
    void forget(qint64 id);
    void onEditorDroppedDocument();

    QWidget *m_dialogParent;
    DocEditorsControllersFactory *m_factory;
    StoragesSet m_storages;
    QMap<qint64, IDocEditor *> m_editors;
    QMap<qint64, QList<qint64>> m_children;
    QMap<qint64, qint64> m_parentOf;
    // The id each editor was registered under. A destroyed editor is known by its address
    // only: by the time its destroyed() arrives, nothing of the editor may be read.
    QHash<QObject *, qint64> m_idOfEditor;
};
