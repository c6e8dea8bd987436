#pragma once

#include "idoceditorscontroller.h"
#include "storiescontrollerparams.h"

#include <functional>

class AdDialog;
class DocFragmentsController;
class EditorController;
class MenuAction;
class StoriesDocumentTemplateSource;

namespace OSMaps {
class IMapsController;
}

// The editors controller of the text documents (types 0, 1, 7 and 17): creates them with the
// properties dialog and an optional structure template, edits their properties, opens them in
// story editors and answers the editors' "Edit properties" and "Create advertisment".
class StoriesController : public IDocEditorsController
{
    Q_OBJECT
public:
    // Called with every advertisement dialog before its print set-up runs; tests answer its
    // dialogs there.
    using AdDialogPreparer = std::function<void(AdDialog *dialog)>;

    StoriesController(const StoriesControllerParams &params, DocEditorsControllersFactory *factory,
                      QWidget *dialogParent, DocFragmentsController *docFragmentsController,
                      QObject *parent = nullptr);
    ~StoriesController() override;

    const QList<qint64> &supportedTypes() const override;
    void editDocumentProperties(BaseDocumentDescr &descr) override;
    void createDocument(BaseDocumentDescr &descr, bool showDialog, BaseData *data) override;
    IDocEditor *createEditor(const BaseDocumentDescr &descr, QWidget *parent) override;

    const StoriesControllerParams &params() const { return m_params; }
    OSMaps::IMapsController *mapsController() const { return m_mapsController; }
    MenuAction *editPropsAction() const { return m_editPropsAction; }
    MenuAction *createAdAction() const { return m_createAdAction; }
    DocFragmentsController *docFragmentsController() const { return m_docFragmentsController; }
    StoriesDocumentTemplateSource *templateSource() const { return m_templateSource; }
    void setAdDialogPreparer(AdDialogPreparer preparer) { m_adPreparer = std::move(preparer); }

    // The record the advertisement editor is made from: no host entries, links or templates.
    EditorControllerParams adEditorParams() const;

signals:
    void customEditorSystemActionTriggered(MenuAction *action, EditorController *ctl);
    void customEditorSourceActionTriggered(MenuAction *action, EditorController *ctl);
    void copyLinkToStory(qint64 id);
    void makeQrCodeToStory(qint64 id);
    void showStoryInTree(qint64 id);
    void makeDocFragment(QString html);

public slots:
    void onCopyLinkToDocument();
    void onMakeQrCodeToDocument();
    void onShowDocInTree();
    void onCustomEditorSystemMenuAction(MenuAction *action);
    void onCustomEditorSourceMenuAction(MenuAction *action);

protected:
    bool event(QEvent *event) override;

private:
    bool isSupported(qint64 type) const;
    void copyTemplate(BaseDocumentDescr &descr, qint64 templateId);
    void createAdvertisement(qint64 id);
    void retranslate();

    OSMaps::IMapsController *m_mapsController = nullptr;
    MenuAction *m_editPropsAction = nullptr;
    MenuAction *m_createAdAction = nullptr;
    DocFragmentsController *m_docFragmentsController;
    StoriesDocumentTemplateSource *m_templateSource = nullptr;
    StoriesControllerParams m_params;
    AdDialogPreparer m_adPreparer;
};

// Lets the document editors area make stories controllers; the shell and the tests call it.
void registerStoriesControllerMaker();
