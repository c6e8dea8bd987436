#pragma once

#include "graphicdata.h"
#include "idoceditor.h"
#include "iotdocumentdata.h"

#include <QElapsedTimer>
#include <QItemSelection>
#include <QList>
#include <QPoint>

#include <functional>

class IotDevicesController;
class IotDocumentEditorItem;
class IotDocumentEditorModel;
class QAction;
class QMenu;
class QTreeView;

// The editor of an IoT dashboard: the tree of its items beside the live layout of their
// frames. Structure changes go through the tree's context menu, positions inside fixed groups
// also through the frames. While read-only nothing in it changes the document.
class IotDocumentEditor : public IDocEditor
{
    Q_OBJECT
public:
    // Asks for the background image file; the test replaces the file dialog.
    using ImageFileChooser = std::function<QString(QWidget *parent)>;
    static void setImageFileChooser(ImageFileChooser chooser);

    IotDocumentEditor(const StoragesSet &storages, DocEditorsControllersFactory *factory,
                      IotDevicesController *controller, QWidget *parent = nullptr);
    ~IotDocumentEditor() override;

    // A title still being typed in the tree counts: it is taken first.
    bool isModified() override;

    // For tests that drive the editor.
    IotDocumentData &document() { return data; }
    IotDocumentEditorModel *treeModel() const { return model; }
    QTreeView *tree() const { return treeView; }
    IotDocumentEditorItem *rootFrame() const { return rootItem; }
    // The context menu's entries for the selected item, as onTreeContextMenuRequested shows them.
    QList<QAction *> contextMenuActions();

signals:
    void saveMathDocument(GraphicData data);
    void openLink(QString link);

public slots:
    void onAddActionClicked();
    void onRemoveItemTriggered();
    void onEditItemPositionTriggered();
    void onEditItemPositionManuallyTriggered();
    void onEditGroupTriggered();
    void onEditUserCommandTriggered();
    void onTreeContextMenuRequested(QPoint p);
    void onTreeSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void onContentChanged();
    void onEditViewConfigTriggered();
    void onSetGroupBGImageTriggered();
    void onRemoveGroupBGImageTriggered();
    void onToggleShowTitleTriggered();
    void onSetGroupFixedSizeTriggered();
    void onMoveDataItems(IotDocumentDataItemGroup *toGroup, QList<IotDocumentDataItemBase *> items,
                         int index);
    void onSelectItem(bool s);
    void onChangeItemTitle(IotDocumentDataItemBase *item, QString title);
    // Ctrl+S inside the editor: stored at once, and a failure said.
    void onSaveTriggered();

protected:
    bool loadDocument() override;
    bool onDescrReloaded() override;
    bool reloadData() override;
    bool saveData() override;
    void onReadOnlyChanged(bool readOnly) override;
    void clearDocument() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readInto(IotDocumentData &fresh);
    void replaceDocument(IotDocumentData &fresh);
    void dropView();
    void buildView();
    void buildGroup(IotDocumentEditorItem *parentFrame, IotDocumentDataItemGroup *group);
    IotDocumentEditorItem *createFrame(IotDocumentEditorItem *parentFrame,
                                       IotDocumentDataItemBase *item);
    void guardFrame(IotDocumentEditorItem *frame);
    IotDocumentDataItemBase *selectedItem() const;
    IotDocumentDataItemBase *makeItem(QAction *action);
    IotDocumentDataItemBase *makeDeviceItem(QAction *action);
    IotDocumentDataItemBase *makeViewItem();
    void editPosition(bool manual);
    void setModified();
    // Takes the title still being typed in the tree; the field stays open for more typing.
    void commitPendingTitle();
    void buildMenu(QMenu *menu);

    IotDevicesController *controller;
    IotDocumentData data;
    IotDocumentEditorModel *model;
    QWidget *layoutArea;
    IotDocumentEditorItem *rootItem = nullptr;
    bool modified = false;
    QMenu *addMenu;
    QAction *addControlAction;
    QAction *addCommandAction;
    QAction *addUserCommandAction;
    QAction *addViewAction;
    QAction *addGroupAction;
    QAction *addTextAction;
    QAction *addLabelAction;
    QAction *removeAction;
    QAction *editPositionAction;
    QAction *editPositionManuallyAction;
    QAction *editGroupAction;
    QAction *setFixedSizeAction;
    QAction *editViewConfigAction;
    QAction *setBgImageAction;
    QAction *removeBgImageAction;
    QAction *toggleTitleAction;
    QAction *editUserCommandAction;
    QAction *saveAction;
    QTreeView *treeView;
    QElapsedTimer m_eventsClock;
};
