#pragma once

#include "basedocumentdescr.h"
#include "storagesset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class BaseData;
class DocEditorsControllersFactory;
class IDocEditorsController;

// The editor of one open document, created by the controller of its type and never reused for
// another document. This base keeps the order in which a document is read, loaded, saved and
// reloaded, its child documents and child editors and the read-only state; a module's editor
// fills in the hooks. Implementations close their child editors and then save in their
// destructor, before their own widgets go.
class IDocEditor : public QWidget
{
    Q_OBJECT
public:
    IDocEditor(const StoragesSet &storages, DocEditorsControllersFactory *factory,
               IDocEditorsController *controller, QWidget *parent = nullptr);
    ~IDocEditor() override;

    QString lastError() const { return m_lastError; }
    // Why the last save() failed, for the person: this editor's reason, a child editor's, or
    // else the documents storage's.
    QString saveError() const;
    bool isSaving() const { return m_saving; }
    bool isReadOnly() const { return m_readOnly; }
    const BaseDocumentDescr &descr() const { return m_descr; }
    qint64 docId() const { return m_descr.id; }
    const BaseDocumentDescr &parentDescr() const { return m_parentDescr; }
    QList<qint64> childDocIds() const { return m_childIds; }
    QList<IDocEditor *> childEditors() const { return m_childEditors; }
    StoragesSet storages() const { return m_storages; }
    DocEditorsControllersFactory *factory() const { return m_factory; }
    IDocEditorsController *controller() const { return m_controller; }

    // True when the editor holds changes not yet written.
    virtual bool isModified() = 0;

    // Called by the controller's registration only.
    bool openDocument(qint64 id);
    bool openDocumentAsChild(qint64 id, const BaseDocumentDescr &parentDescr);

    // Writes pending changes of this editor and then of its child editors. A read-only editor
    // or one without changes writes nothing and answers true.
    bool save();
    void setReadOnly(bool readOnly);

    // What the controller passes on from the documents manager.
    bool reloadDescr();
    bool onDocDataChanged();
    bool onChildDocCreated(const BaseDocumentDescr &child);
    bool onChildDocDeleted(qint64 id);
    void markDocumentDeleted();

    // For editors that show their child documents.
    IDocEditor *openChildDocument(qint64 id);
    bool createChildDocument(BaseDocumentDescr &descr, BaseData *data);
    void closeChildEditor(qint64 id);
    void closeChildEditors();

signals:
    void titleChanged(const QString &title);
    // The editor let go of its document because a reload of its descriptor was refused; its
    // controller stops listing it, so that the document can be opened again.
    void documentDropped();

public slots:
    void onChildDocDestroying();

protected:
    // Fill the editor from the document whose descriptor was just read into descr().
    virtual bool loadDocument() = 0;
    // The descriptor was read again; false makes the editor drop the document.
    virtual bool onDescrReloaded() = 0;
    // The document's data changed in the storage.
    virtual bool reloadData() = 0;
    // Write pending descriptor changes and data and clear the modified state.
    virtual bool saveData() = 0;
    virtual void onReadOnlyChanged(bool readOnly) = 0;
    // The document no longer exists.
    virtual void clearDocument() = 0;
    virtual bool onChildDocumentCreated(const BaseDocumentDescr &child);
    virtual bool onChildDocumentDeleted(qint64 childId);
    virtual bool onChildEditorDestroyed(qint64 childId);

    // Implementations may change the descriptor they write in saveData().
    BaseDocumentDescr &editableDescr() { return m_descr; }
    QString m_lastError;

private:
    bool readDescr(qint64 id);

    bool m_saving = false;
    bool m_readOnly = false;
    BaseDocumentDescr m_descr;
    BaseDocumentDescr m_parentDescr;
    QList<qint64> m_childIds;
    QList<IDocEditor *> m_childEditors;
    // The document of each child editor as it was when the child was opened: a destroyed child
    // is known by its address only and never read.
    QHash<QObject *, qint64> m_childEditorIds;
    StoragesSet m_storages;
    DocEditorsControllersFactory *m_factory;
    IDocEditorsController *m_controller;
};
