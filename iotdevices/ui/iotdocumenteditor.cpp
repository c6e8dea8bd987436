#include "iotdocumenteditor.h"

#include "commandselectdialog.h"
#include "devicesselectdialog.h"
#include "edititempositiondialog.h"
#include "edititemsizedialog.h"
#include "fsstoragesdatabase.h"
#include "grouppropertiesdialog.h"
#include "idocumentsstoragemanager.h"
#include "iotdevicescontroller.h"
#include "iotdocumenteditoritem.h"
#include "iotdocumenteditoritemtoolbar.h"
#include "iotdocumenteditormodel.h"
#include "iotserveridevicessource.h"
#include "localdevicessource.h"
#include "realdevice.h"
#include "sensorselectdialog.h"
#include "sensorstorage.h"
#include "sensorviewconfigdialog.h"
#include "usercommanddialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Grid cells come from the item's rectangle; a grid of millions of rows would exhaust memory.
constexpr int maxGridCells = 1000;
// How long building the view goes without running pending events, in milliseconds.
constexpr qint64 eventsInterval = 20;
// Background images beyond this side are refused before decoding.
constexpr int maxImageSide = IotDocumentData::maxImageDimension;

IotDocumentEditor::ImageFileChooser &imageFileChooser()
{
    static IotDocumentEditor::ImageFileChooser chooser = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Image file"), QString(),
                                            QStringLiteral("Image files(*.jpg *.png *.gif)"));
    };
    return chooser;
}

void forgetFrames(IotDocumentDataItemBase *item)
{
    item->editorItem = nullptr;
    if (IotDocumentDataItemGroup *group = item->asGroup()) {
        for (IotDocumentDataItemBase *child : group->children())
            forgetFrames(child);
    }
}

bool loadImage(const QString &path, QImage &image)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxImageSide || size.height() > maxImageSide)
        return false;
    return reader.read(&image) && !image.isNull();
}

} // namespace

void IotDocumentEditor::setImageFileChooser(ImageFileChooser chooser)
{
    imageFileChooser() = std::move(chooser);
}

IotDocumentEditor::IotDocumentEditor(const StoragesSet &storages,
                                     DocEditorsControllersFactory *factory,
                                     IotDevicesController *controller, QWidget *parent)
    : IDocEditor(storages, factory, controller, parent), controller(controller)
{
    model = new IotDocumentEditorModel(&data, this);

    auto *splitter = new QSplitter(this);
    treeView = new QTreeView(splitter);
    layoutArea = new QWidget(splitter);
    auto *areaLayout = new QVBoxLayout(layoutArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    treeView->setHeaderHidden(true);
    treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    treeView->setModel(model);
    treeView->setDragDropMode(QAbstractItemView::InternalMove);
    treeView->setSelectionMode(QAbstractItemView::SingleSelection);

    addMenu = new QMenu(QStringLiteral("add"), treeView);
    addControlAction = addMenu->addAction(QStringLiteral("control"));
    addCommandAction = addMenu->addAction(QStringLiteral("command"));
    addUserCommandAction = addMenu->addAction(QStringLiteral("user defined command"));
    addViewAction = addMenu->addAction(QStringLiteral("view"));
    addGroupAction = addMenu->addAction(QStringLiteral("group"));
    addTextAction = addMenu->addAction(QStringLiteral("text field"));
    addLabelAction = addMenu->addAction(QStringLiteral("label"));
    auto action = [this](const char *text) { return new QAction(QString::fromLatin1(text), treeView); };
    removeAction = action("remove");
    editPositionAction = action("edit position");
    editPositionManuallyAction = action("edit position manually");
    editGroupAction = action("edit group layout");
    setFixedSizeAction = action("set group fixed size");
    editViewConfigAction = action("edit view configuration");
    setBgImageAction = action("set background image");
    removeBgImageAction = action("remove background image");
    toggleTitleAction = action("hide title");
    editUserCommandAction = action("edit user defined command");
    // Ctrl+S belongs to this editor and what it holds: several open documents never make it
    // ambiguous.
    saveAction = new QAction(QStringLiteral("Save"), this);
    saveAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    saveAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(saveAction);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(treeView);
    splitter->addWidget(layoutArea);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    for (QAction *add : addMenu->actions())
        connect(add, &QAction::triggered, this, &IotDocumentEditor::onAddActionClicked);
    connect(removeAction, &QAction::triggered, this, &IotDocumentEditor::onRemoveItemTriggered);
    connect(editPositionAction, &QAction::triggered, this,
            &IotDocumentEditor::onEditItemPositionTriggered);
    connect(editPositionManuallyAction, &QAction::triggered, this,
            &IotDocumentEditor::onEditItemPositionManuallyTriggered);
    connect(editGroupAction, &QAction::triggered, this, &IotDocumentEditor::onEditGroupTriggered);
    connect(setFixedSizeAction, &QAction::triggered, this,
            &IotDocumentEditor::onSetGroupFixedSizeTriggered);
    connect(editViewConfigAction, &QAction::triggered, this,
            &IotDocumentEditor::onEditViewConfigTriggered);
    connect(setBgImageAction, &QAction::triggered, this, &IotDocumentEditor::onSetGroupBGImageTriggered);
    connect(removeBgImageAction, &QAction::triggered, this,
            &IotDocumentEditor::onRemoveGroupBGImageTriggered);
    connect(toggleTitleAction, &QAction::triggered, this, &IotDocumentEditor::onToggleShowTitleTriggered);
    connect(editUserCommandAction, &QAction::triggered, this,
            &IotDocumentEditor::onEditUserCommandTriggered);
    connect(saveAction, &QAction::triggered, this, &IotDocumentEditor::onSaveTriggered);
    connect(treeView, &QWidget::customContextMenuRequested, this,
            &IotDocumentEditor::onTreeContextMenuRequested);
    connect(model, &IotDocumentEditorModel::moveDataItems, this, &IotDocumentEditor::onMoveDataItems);
    connect(model, &IotDocumentEditorModel::changeItemTitle, this, &IotDocumentEditor::onChangeItemTitle);
    connect(treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IotDocumentEditor::onTreeSelectionChanged);

    buildView();
}

IotDocumentEditor::~IotDocumentEditor()
{
    closeChildEditors();
    save();
    dropView();
    data.root.clear();
    model->resetModel();
}

// ---- the framework's operations ----

bool IotDocumentEditor::readInto(IotDocumentData &fresh)
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (descr().type != IotDevicesController::dashboardType || !documents)
        return false;
    return documents->getObjectData(descr(), &fresh);
}

void IotDocumentEditor::replaceDocument(IotDocumentData &fresh)
{
    // The frames use the items: they go before the items are exchanged.
    dropView();
    data.root.swapContents(fresh.root);
    model->resetModel();
    buildView();
    modified = false;
}

bool IotDocumentEditor::loadDocument()
{
    // Read into a document of its own: a failed read leaves the shown one whole.
    IotDocumentData fresh;
    if (!readInto(fresh))
        return false;
    replaceDocument(fresh);
    return true;
}

bool IotDocumentEditor::onDescrReloaded()
{
    return true;
}

bool IotDocumentEditor::reloadData()
{
    IotDocumentData fresh;
    if (!readInto(fresh))
        return false;
    replaceDocument(fresh);
    return true;
}

bool IotDocumentEditor::isModified()
{
    commitPendingTitle();
    return modified;
}

void IotDocumentEditor::commitPendingTitle()
{
    const QModelIndex index = treeView->currentIndex();
    QWidget *field = index.isValid() ? treeView->indexWidget(index) : nullptr;
    if (!field)
        return;
    if (QAbstractItemDelegate *delegate = treeView->itemDelegate(index))
        delegate->setModelData(field, model, index);
}

void IotDocumentEditor::onSaveTriggered()
{
    QPointer<IotDocumentEditor> self(this);
    if (save() || !self)
        return;
    QMessageBox::warning(this, QStringLiteral("Warning!"),
                         QStringLiteral("The dashboard was not saved: %1").arg(lastError()));
}

bool IotDocumentEditor::saveData()
{
    if (!modified)
        return true;
    IDocumentsStorageManager *documents = storages().documentsManager;
    BaseDocumentDescr target = descr();
    if (!documents || !documents->setObjectData(target, &data)) {
        m_lastError = documents ? documents->lastError() : QString();
        return false;
    }
    modified = false;
    return true;
}

void IotDocumentEditor::onReadOnlyChanged(bool readOnly)
{
    treeView->setDragDropMode(readOnly ? QAbstractItemView::NoDragDrop
                                       : QAbstractItemView::InternalMove);
    treeView->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::DoubleClicked |
                                             QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::SelectedClicked);
    if (rootItem) {
        QList<IotDocumentEditorItem *> frames{rootItem};
        while (!frames.isEmpty()) {
            IotDocumentEditorItem *frame = frames.takeFirst();
            guardFrame(frame);
            frames += frame->children();
        }
    }
}

void IotDocumentEditor::clearDocument()
{
    dropView();
    data.root.clear();
    model->resetModel();
    modified = false;
    buildView();
}

// ---- the view ----

void IotDocumentEditor::dropView()
{
    forgetFrames(&data.root);
    delete rootItem;
    rootItem = nullptr;
}

void IotDocumentEditor::buildView()
{
    // The root group is selected first, so that its frame is made with the selection mark.
    if (model->rowCount() > 0) {
        const QModelIndex root = model->index(0, 0);
        treeView->selectionModel()->select(root, QItemSelectionModel::ClearAndSelect);
        treeView->setCurrentIndex(root);
    }
    QPointer<IotDocumentEditor> self(this);
    buildGroup(nullptr, &data.root);
    if (!self)
        return;
    if (rootItem) {
        layoutArea->layout()->addWidget(rootItem);
        rootItem->show();
    }
    treeView->expandAll();
}

void IotDocumentEditor::buildGroup(IotDocumentEditorItem *parentFrame, IotDocumentDataItemGroup *group)
{
    QPointer<IotDocumentEditorItem> frame(createFrame(parentFrame, group));
    for (IotDocumentDataItemBase *child : group->children()) {
        if (!frame)
            return;
        if (IotDocumentDataItemGroup *childGroup = child->asGroup())
            buildGroup(frame, childGroup);
        else
            createFrame(frame, child);
    }
    if (frame)
        frame->rebuildLayout();
}

IotDocumentEditorItem *IotDocumentEditor::createFrame(IotDocumentEditorItem *parentFrame,
                                                      IotDocumentDataItemBase *item)
{
    auto *frame = new IotDocumentEditorItem(controller, item, parentFrame);
    // The root frame stays hidden, out of the area's layout, until its tree is built
    // (buildView): pending events then never lay out or paint a half-built view.
    if (!parentFrame) {
        rootItem = frame;
        frame->setParent(layoutArea);
    }
    // Marked while it has no children yet: a frame's mark restyles everything below it.
    if (item->modelIndex.isValid() && treeView->selectionModel()->isSelected(item->modelIndex))
        frame->setSelected(true);
    item->editorItem = frame;
    connect(frame, &IotDocumentEditorItem::contentChanged, this, &IotDocumentEditor::onContentChanged);
    connect(frame, &IotDocumentEditorItem::saveMathDocument, this, &IotDocumentEditor::saveMathDocument);
    connect(frame, &IotDocumentEditorItem::openLink, this, &IotDocumentEditor::openLink);
    connect(frame, &IotDocumentEditorItem::selectMe, this, &IotDocumentEditor::onSelectItem);
    guardFrame(frame);
    // Pending events (repaints, device signals) run while a large dashboard is built, at most
    // every few milliseconds: running them after every frame costs more than the frames.
    if (!m_eventsClock.isValid() || m_eventsClock.elapsed() >= eventsInterval) {
        QPointer<IotDocumentEditorItem> guarded(frame);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_eventsClock.start();
        if (!guarded)
            return nullptr;
    }
    // The root frame is shown once its tree is built.
    if (parentFrame)
        frame->show();
    return frame;
}

// While read-only, the frame's own mouse handling (moves, resizes) and its text editing are
// kept from the document.
void IotDocumentEditor::guardFrame(IotDocumentEditorItem *frame)
{
    frame->installEventFilter(this);
    if (frame->titleBar())
        frame->titleBar()->label()->installEventFilter(this);
    if (frame->editButton())
        frame->editButton()->setEnabled(!isReadOnly());
}

bool IotDocumentEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (!isReadOnly())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    if (auto *label = qobject_cast<QLabel *>(watched)) {
        // A click on a title still selects the item.
        if (type == QEvent::MouseButtonPress) {
            for (QWidget *w = label->parentWidget(); w; w = w->parentWidget()) {
                if (auto *frame = qobject_cast<IotDocumentEditorItem *>(w)) {
                    frame->onLabelClicked();
                    break;
                }
            }
        }
        return true;
    }
    return qobject_cast<IotDocumentEditorItem *>(watched) != nullptr;
}

// ---- the selected item and its menu ----

IotDocumentDataItemBase *IotDocumentEditor::selectedItem() const
{
    const QModelIndex current = treeView->currentIndex();
    if (!current.isValid() || !treeView->selectionModel()->isSelected(current))
        return nullptr;
    return IotDocumentEditorModel::itemOf(current);
}

void IotDocumentEditor::buildMenu(QMenu *menu)
{
    IotDocumentDataItemBase *item = selectedItem();
    if (!item)
        return;
    const bool writable = !isReadOnly();
    toggleTitleAction->setText(item->showTitle ? QStringLiteral("hide title")
                                               : QStringLiteral("show title"));
    menu->addAction(toggleTitleAction);
    if (item->parentGroup())
        menu->addAction(removeAction);
    if (IotDocumentDataItemGroup *group = item->asGroup()) {
        menu->addMenu(addMenu);
        menu->addAction(editGroupAction);
        if (group->layout == IotDocumentDataItemGroup::FIXED) {
            menu->addAction(setBgImageAction);
            menu->addAction(removeBgImageAction);
            if (group->bgImage.isNull())
                menu->addAction(setFixedSizeAction);
        }
    } else if (item->isView()) {
        menu->addAction(editViewConfigAction);
    } else if (item->isUserCommand()) {
        menu->addAction(editUserCommandAction);
    }
    if (IotDocumentDataItemGroup *parent = item->parentGroup()) {
        if (parent->layout == IotDocumentDataItemGroup::FIXED) {
            menu->addAction(editPositionAction);
            menu->addAction(editPositionManuallyAction);
        } else if (parent->layout == IotDocumentDataItemGroup::GRID) {
            menu->addAction(editPositionManuallyAction);
        }
    }
    // Every entry changes the dashboard.
    for (QAction *a : menu->actions())
        a->setEnabled(writable);
    addMenu->menuAction()->setEnabled(writable);
    for (QAction *a : addMenu->actions())
        a->setEnabled(writable);
}

QList<QAction *> IotDocumentEditor::contextMenuActions()
{
    QMenu menu;
    buildMenu(&menu);
    return menu.actions();
}

void IotDocumentEditor::onTreeContextMenuRequested(QPoint p)
{
    if (!selectedItem())
        return;
    QMenu menu;
    buildMenu(&menu);
    menu.exec(treeView->viewport()->mapToGlobal(p));
}

void IotDocumentEditor::onTreeSelectionChanged(const QItemSelection &selected,
                                               const QItemSelection &deselected)
{
    for (const QModelIndex &index : deselected.indexes()) {
        IotDocumentDataItemBase *item = IotDocumentEditorModel::itemOf(index);
        if (!item)
            return;
        if (item->editorItem)
            item->editorItem->setSelected(false);
    }
    for (const QModelIndex &index : selected.indexes()) {
        IotDocumentDataItemBase *item = IotDocumentEditorModel::itemOf(index);
        if (!item)
            return;
        if (item->editorItem)
            item->editorItem->setSelected(true);
    }
}

void IotDocumentEditor::setModified()
{
    modified = true;
}

void IotDocumentEditor::onContentChanged()
{
    if (!isReadOnly())
        setModified();
}

void IotDocumentEditor::onSelectItem(bool)
{
    auto *frame = qobject_cast<IotDocumentEditorItem *>(sender());
    if (!frame || !frame->item())
        return;
    const QModelIndex index = frame->item()->modelIndex;
    if (!index.isValid() || IotDocumentEditorModel::itemOf(index) != frame->item())
        return;
    treeView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

void IotDocumentEditor::onChangeItemTitle(IotDocumentDataItemBase *item, QString title)
{
    // The field of a title being typed is taken at every save: the same text again is no
    // change.
    if (isReadOnly() || !item || item->title == title)
        return;
    item->title = title;
    if (item->editorItem) {
        item->editorItem->updateTitle();
        guardFrame(item->editorItem);
    }
    setModified();
}

// ---- adding and removing ----

void IotDocumentEditor::onAddActionClicked()
{
    if (isReadOnly())
        return;
    IotDocumentDataItemBase *selected = selectedItem();
    IotDocumentDataItemGroup *group = selected ? selected->asGroup() : nullptr;
    if (!group || !group->editorItem)
        return;
    const QModelIndex groupIndex = treeView->currentIndex();
    auto *action = qobject_cast<QAction *>(sender());
    QPointer<IotDocumentEditor> self(this);
    IotDocumentDataItemBase *item = makeItem(action);
    if (!self) {
        delete item;
        return;
    }
    if (!item)
        return;
    // A dialog's wait may have changed the document: the group must still be shown.
    if (selectedItem() != group || !group->editorItem) {
        delete item;
        return;
    }
    if (!model->addItem(groupIndex, item).isValid()) {
        delete item;
        return;
    }
    IotDocumentEditorItem *frame = createFrame(group->editorItem, item);
    if (frame && group->layout == IotDocumentDataItemGroup::GRID)
        group->editorItem->updateChildGeometry(frame);
    treeView->expand(groupIndex);
    setModified();
}

IotDocumentDataItemBase *IotDocumentEditor::makeItem(QAction *action)
{
    if (action == addControlAction || action == addCommandAction || action == addUserCommandAction)
        return makeDeviceItem(action);
    if (action == addViewAction)
        return makeViewItem();
    if (action == addGroupAction) {
        GroupPropertiesDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        auto *group = new IotDocumentDataItemGroup;
        group->layout = IotDocumentDataItemGroup::Layout(dialog.layoutCode());
        group->title = QStringLiteral("group");
        return group;
    }
    if (action == addTextAction) {
        auto *text = new IotDocumentDataItemText;
        text->title = QStringLiteral("text");
        return text;
    }
    if (action == addLabelAction) {
        auto *label = new IotDocumentDataItemLabel;
        label->title = QStringLiteral("label");
        return label;
    }
    return nullptr;
}

IotDocumentDataItemBase *IotDocumentEditor::makeDeviceItem(QAction *action)
{
    QPointer<IotDocumentEditor> self(this);
    DeviceSelectDialog devices(controller, this);
    if (devices.exec() != QDialog::Accepted || !self)
        return nullptr;
    // The server or the device may have gone while the dialog was open.
    IotServerIDevicesSource *source = devices.serverId().isNull()
        ? static_cast<IotServerIDevicesSource *>(controller->localSource())
        : controller->devicesSource(devices.serverId());
    if (!source)
        return nullptr;
    QPointer<RealDevice> device = source->device(devices.deviceId());
    if (!device)
        return nullptr;
    const QUuid deviceId = devices.deviceId();
    const QByteArray deviceName = device->name();

    if (action == addUserCommandAction) {
        UserCommandDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted || !self)
            return nullptr;
        auto *item = new IotDocumentDataItemUserCommand;
        item->deviceId = deviceId;
        item->deviceName = deviceName;
        item->command = dialog.command();
        item->args = dialog.arguments();
        item->buttonText = dialog.buttonText();
        item->title = QStringLiteral("User defined command: ") + QString::fromUtf8(item->command) +
                      QStringLiteral(" (") + QString::fromUtf8(item->args.join('|')) +
                      QStringLiteral(")");
        return item;
    }

    ControlsGroup controls;
    // The query waits for the device's answer in the event loop.
    const bool described = device->queryControls(controls);
    if (!self || !described)
        return nullptr;
    if (action == addControlAction) {
        auto *item = new IotDocumentDataItemControl;
        item->deviceId = deviceId;
        item->deviceName = deviceName;
        item->controls = controls;
        item->title = QStringLiteral("Device control: ") + QString::fromUtf8(deviceName);
        return item;
    }
    CommandSelectDialog commands(controls, this);
    if (commands.exec() != QDialog::Accepted || !self)
        return nullptr;
    auto *item = new IotDocumentDataItemCommand;
    item->deviceId = deviceId;
    item->deviceName = deviceName;
    item->control = commands.selectedCommand();
    item->title = QStringLiteral("Device command: ") +
                  QString::fromUtf8(item->control.title.isEmpty() ? item->control.command
                                                                  : item->control.title);
    return item;
}

IotDocumentDataItemBase *IotDocumentEditor::makeViewItem()
{
    QPointer<IotDocumentEditor> self(this);
    SensorSelectDialog sensors(controller, this);
    if (sensors.exec() != QDialog::Accepted || !self)
        return nullptr;
    IStoragesDatabase *database = sensors.serverId().isNull()
        ? static_cast<IStoragesDatabase *>(controller->localStorages())
        : controller->storagesDatabase(sensors.serverId());
    if (!database)
        return nullptr;
    const StorageId id = sensors.storageId();
    ISensorStorage *storage = database->storage(id);
    if (!self || !storage)
        return nullptr;
    auto *item = new IotDocumentDataItemView;
    item->serverId = sensors.serverId();
    item->deviceId = id.deviceId;
    item->deviceName = storage->deviceName();
    item->sensorName = QString::fromUtf8(id.sensorName);
    item->title = QStringLiteral("Sensor view: ") + QString::fromUtf8(item->deviceName) +
                  QStringLiteral(": ") + item->sensorName;
    // Packets and sessions have no configurable view.
    const int mode = storage->storeMode();
    if (storage->effectiveValueType().packType == SensorDef::PACKET ||
        (mode != SensorStorageTypes::CONTINUOUS && mode != SensorStorageTypes::LAST_N_VALUES))
        return item;
    SensorViewConfigDialog config(this);
    if (config.exec() != QDialog::Accepted || !self) {
        delete item;
        return nullptr;
    }
    item->config = config.config();
    return item;
}

void IotDocumentEditor::onRemoveItemTriggered()
{
    if (isReadOnly())
        return;
    IotDocumentDataItemBase *item = selectedItem();
    if (!item)
        return;
    const QModelIndex parentIndex = model->parent(treeView->currentIndex());
    IotDocumentDataItemGroup *parent = item->parentGroup();
    if (!parentIndex.isValid() || !parent || IotDocumentEditorModel::itemOf(parentIndex) != parent)
        return;
    QPointer<IotDocumentEditor> self(this);
    const auto answer = QMessageBox::question(this, QStringLiteral("sure?"),
                                              QStringLiteral("remove item?"),
                                              QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::NoButton);
    if (!self || answer != QMessageBox::Yes)
        return;
    // The question's wait may have changed the tree.
    if (selectedItem() != item || item->parentGroup() != parent)
        return;
    // The frame's widgets use the item: the frame goes first.
    if (IotDocumentEditorItem *frame = item->editorItem) {
        forgetFrames(item);
        if (parent->editorItem)
            parent->editorItem->deleteChild(frame);
        else
            delete frame;
    }
    if (model->removeItem(model->parent(treeView->currentIndex()), item))
        setModified();
}

// ---- editing the selected item ----

void IotDocumentEditor::editPosition(bool manual)
{
    IotDocumentDataItemBase *item = selectedItem();
    if (isReadOnly() || !item || !item->editorItem || !item->editorItem->parentItem())
        return;
    IotDocumentEditorItem *parentFrame = item->editorItem->parentItem();
    QPointer<IotDocumentEditor> self(this);
    EditItemPositionDialog dialog(parentFrame->snapshot(), manual, this);
    dialog.setRect(item->pos);
    if (!manual)
        dialog.setWindowState(Qt::WindowMaximized);
    if (dialog.exec() != QDialog::Accepted || !self || selectedItem() != item || !item->editorItem)
        return;
    QRect r = dialog.rect();
    const IotDocumentDataItemGroup *parent = item->parentGroup();
    if (parent && parent->layout == IotDocumentDataItemGroup::GRID) {
        r = r.intersected(QRect(0, 0, maxGridCells, maxGridCells));
        if (r.isEmpty())
            return;
    } else {
        // Kept inside the group's area as a move with the mouse keeps it.
        const QSize area = parentFrame->groupAreaSize();
        r.moveLeft(std::max(0, std::min(area.width() - r.width(), r.left())));
        r.moveTop(std::max(0, std::min(area.height() - r.height(), r.top())));
    }
    item->pos = r;
    item->editorItem->parentItem()->updateChildGeometry(item->editorItem);
    setModified();
}

void IotDocumentEditor::onEditItemPositionTriggered()
{
    editPosition(false);
}

void IotDocumentEditor::onEditItemPositionManuallyTriggered()
{
    editPosition(true);
}

void IotDocumentEditor::onEditGroupTriggered()
{
    IotDocumentDataItemBase *item = selectedItem();
    IotDocumentDataItemGroup *group = item ? item->asGroup() : nullptr;
    if (isReadOnly() || !group)
        return;
    QPointer<IotDocumentEditor> self(this);
    GroupPropertiesDialog dialog(this);
    dialog.setLayoutCode(group->layout);
    if (dialog.exec() != QDialog::Accepted || !self || selectedItem() != group)
        return;
    group->layout = IotDocumentDataItemGroup::Layout(dialog.layoutCode());
    setModified();
    if (group->editorItem) {
        IotDocumentEditorItem *frame = group->editorItem;
        if (frame->rebuildLayout()) {
            for (IotDocumentEditorItem *child : frame->children())
                guardFrame(child);
        }
    }
}

void IotDocumentEditor::onSetGroupFixedSizeTriggered()
{
    IotDocumentDataItemBase *item = selectedItem();
    IotDocumentDataItemGroup *group = item ? item->asGroup() : nullptr;
    if (isReadOnly() || !group)
        return;
    QPointer<IotDocumentEditor> self(this);
    EditItemSizeDialog dialog(this);
    dialog.setSize(group->fixedLayoutSize);
    if (dialog.exec() != QDialog::Accepted || !self || selectedItem() != group)
        return;
    group->fixedLayoutSize = dialog.size();
    if (group->editorItem)
        group->editorItem->showFixedSize();
    setModified();
}

void IotDocumentEditor::onEditUserCommandTriggered()
{
    IotDocumentDataItemBase *selected = selectedItem();
    IotDocumentDataItemUserCommand *item = selected ? selected->asUserCommand() : nullptr;
    if (isReadOnly() || !item)
        return;
    QPointer<IotDocumentEditor> self(this);
    UserCommandDialog dialog(this);
    dialog.setData(item->command, item->args, item->buttonText);
    if (dialog.exec() != QDialog::Accepted || !self || selectedItem() != selected)
        return;
    item->command = dialog.command();
    item->args = dialog.arguments();
    item->buttonText = dialog.buttonText();
    if (item->editorItem)
        item->editorItem->refreshUserCommand();
    setModified();
}

void IotDocumentEditor::onEditViewConfigTriggered()
{
    IotDocumentDataItemBase *selected = selectedItem();
    IotDocumentDataItemView *item = selected ? selected->asView() : nullptr;
    if (isReadOnly() || !item)
        return;
    QPointer<IotDocumentEditor> self(this);
    SensorViewConfigDialog dialog(this);
    dialog.setConfig(item->config);
    if (dialog.exec() != QDialog::Accepted || !self || selectedItem() != selected)
        return;
    item->config = dialog.config();
    if (item->editorItem)
        item->editorItem->refreshView();
    setModified();
}

void IotDocumentEditor::onSetGroupBGImageTriggered()
{
    IotDocumentDataItemBase *item = selectedItem();
    IotDocumentDataItemGroup *group = item ? item->asGroup() : nullptr;
    if (isReadOnly() || !group || group->layout != IotDocumentDataItemGroup::FIXED)
        return;
    QPointer<IotDocumentEditor> self(this);
    const QString path = imageFileChooser()(this);
    if (!self || path.isEmpty() || selectedItem() != group)
        return;
    QImage image;
    if (!loadImage(path, image))
        return;
    group->bgImage = image;
    if (group->editorItem)
        group->editorItem->showBackground();
    setModified();
}

void IotDocumentEditor::onRemoveGroupBGImageTriggered()
{
    IotDocumentDataItemBase *item = selectedItem();
    IotDocumentDataItemGroup *group = item ? item->asGroup() : nullptr;
    if (isReadOnly() || !group || group->layout != IotDocumentDataItemGroup::FIXED)
        return;
    group->bgImage = QImage();
    if (group->editorItem)
        group->editorItem->showBackground();
    setModified();
}

void IotDocumentEditor::onToggleShowTitleTriggered()
{
    IotDocumentDataItemBase *item = selectedItem();
    if (isReadOnly() || !item)
        return;
    item->showTitle = !item->showTitle;
    if (item->editorItem) {
        item->editorItem->updateTitle();
        guardFrame(item->editorItem);
    }
    setModified();
}

// ---- moving by drag and drop in the tree ----

void IotDocumentEditor::onMoveDataItems(IotDocumentDataItemGroup *toGroup,
                                        QList<IotDocumentDataItemBase *> items, int index)
{
    if (isReadOnly() || !toGroup || index < 0 || index > toGroup->childCount())
        return;
    for (IotDocumentDataItemBase *item : qAsConst(items)) {
        IotDocumentDataItemGroup *from = item->parentGroup();
        if (!from)
            continue;
        if (from == toGroup && from->indexOf(item) < index)
            --index;
        if (!from->removeItem(item))
            continue;
        IotDocumentEditorItem *frame = item->editorItem;
        if (frame && from->editorItem)
            from->editorItem->takeChild(frame);
        toGroup->insertItem(index, item);
        if (frame && toGroup->editorItem)
            toGroup->editorItem->insertChild(index, frame);
        ++index;
    }
    if (rootItem)
        rootItem->clearSelectionMarks();
    model->resetModel();
    QPointer<IotDocumentEditor> self(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!self)
        return;
    const QModelIndex root = model->index(0, 0);
    if (root.isValid())
        treeView->expand(root);
    setModified();
}
