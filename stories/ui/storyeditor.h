/*
 * Declares the window that edits one text document and holds its side panels. It is an IDocEditor,
 * so loading, saving, clearing and read-only changes reach it through the protected overrides, and
 * news of child documents through the three onChild hooks. Its requests to the outside leave as
 * signals, which do nothing until someone connects them.
 */
#pragma once

#include "editorcontrollerparams.h"
#include "idoceditor.h"
#include "objectstreesettings.h"
#include "storiescontrollerparams.h"

#include <QByteArray>

// Only pointers to these types appear here, so their headers stay out; code that calls through the
// accessors has to include them itself.
class DocFragmentsController;
class DocFragmentsExternalEditor;
class EditorController;
class FilesExternalEditor;
class MenuAction;
class StoryPropertiesEditor;

namespace OSMaps {
class IMapsController;
}

// The editor of one text document: the rich-text editor window with the "Properties", "Files"
// and, given a quotes controller, "Quotes" panels; the document's comments (children of type
// 0 or 1) are listed beside it and open as comment tabs.
class StoryEditor : public IDocEditor
{
    Q_OBJECT
public:
    StoryEditor(const EditorControllerParams &editorParams, OSMaps::IMapsController *maps,
                const ObjectsTreeSettings &treeSettings, const StoriesControllerParams &storiesParams,
                DocFragmentsController *quotes, const StoragesSet &storages,
                DocEditorsControllersFactory *factory, IDocEditorsController *controller,
                QWidget *parent = nullptr);
    ~StoryEditor() override;

    bool isModified() override;
    EditorController *editorController() const { return m_editorController; }
    StoryPropertiesEditor *propertiesPanel() const { return m_propertiesPanel; }
    FilesExternalEditor *filesPanel() const { return m_filesPanel; }
    // The Quotes panel exists only when a quotes controller was given, so callers have to test
    // this for null.
    DocFragmentsExternalEditor *quotesPanel() const { return m_quotesPanel; }

    // Static, so a type can be tested before any editor is created for it.
    static bool isStoryType(qint64 type);

signals:
    void editorSystemMenuActionTriggered(MenuAction *action);
    void editorSourcesMenuActionTriggered(MenuAction *action);
    void copyLinkToDocument();
    void makeQrCodeToDocument();
    void showDocInTree();
    void makeDocFragment(QString html);

public slots:
    void onSaveFromEditor();
    void onOpenComment(qint64 id);
    void onCloseComment(qint64 id);
    void onCreateCommentFromContent(const QByteArray &html);

protected:
    bool loadDocument() override;
    bool onDescrReloaded() override;
    bool reloadData() override;
    bool saveData() override;
    void onReadOnlyChanged(bool readOnly) override;
    void clearDocument() override;
    bool onChildDocumentCreated(const BaseDocumentDescr &child) override;
    bool onChildDocumentDeleted(qint64 childId) override;
    bool onChildEditorDestroyed(qint64 childId) override;

private:
    // Plain pointers that start as null; unlike a QPointer they do not turn null when the object
    // they point to is deleted.
    EditorController *m_editorController = nullptr;
    StoryPropertiesEditor *m_propertiesPanel = nullptr;
    FilesExternalEditor *m_filesPanel = nullptr;
    DocFragmentsExternalEditor *m_quotesPanel = nullptr;
};
