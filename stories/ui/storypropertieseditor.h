/*
 * Declares the side panel that keeps a descriptor and, once asked for its widget, a form over it.
 * The owner sets the descriptor, reads it back through descr() and follows title edits by signal.
 */
#pragma once

#include "basedocumentdescr.h"
#include "iexternaleditor.h"
#include "objectstreesettings.h"
#include "statepixmaps.h"
#include "storagesset.h"

#include <QPointer>

#include "documentpropertiesdialog.h"
class QAction;

namespace OSMaps {
class IMapsController;
}

// The "Properties" side panel of a story: the document's descriptor in the document form.
class StoryPropertiesEditor : public IExternalEditor
{
    Q_OBJECT
public:
    StoryPropertiesEditor(OSMaps::IMapsController *maps, const StoragesSet &storages,
                          const ObjectsTreeSettings &treeSettings, const StatePixmaps &icon,
                          QObject *parent = nullptr);
    ~StoryPropertiesEditor() override;

    QWidget *widget() override;
    QAction *action() override { return m_action; }
    StatePixmaps icon() override { return m_icon; }
    bool isModified() override;
    void resetModified() override;
    void setReadOnly(bool readOnly) override;
    // Changes the id in the stored descriptor only; a form that is already built is not told.
    void setDocId(qint64 id) { m_descr.id = id; }

    void setDescr(const BaseDocumentDescr &descr);
    // The form's state; the panel counts as saved afterwards.
    BaseDocumentDescr descr();
    // Null until widget() has been called, and again if the form has been deleted.
    DocumentPropertiesWidget *form() const { return m_form; }

signals:
    void titleEdited(const QString &title);

public slots:
    void setTitle(const QString &title);

private:
    BaseDocumentDescr m_descr;
    // Created in the constructor as a child of the panel, so QObject deletes it with the panel.
    QAction *m_action;
    QPointer<DocumentPropertiesWidget> m_form;
    OSMaps::IMapsController *m_maps;
    ObjectsTreeSettings m_treeSettings;
    StatePixmaps m_icon;
    // Remembered here so that a form built later starts in the right mode.
    bool m_readOnly = false;
};
