#pragma once

#include "graphicdata.h"

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QUrl>

class GroupWidget;
class IotDevicesController;
class IotDocumentDataItemBase;
class IotDocumentDataItemGroup;
class IotDocumentEditorItemToolbar;
class QLayout;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QVBoxLayout;

// The frame that shows one dashboard item in the editor's layout pane: an optional title bar
// and the item's content (live controls, a command, a sensor view, a rich text, or the frames
// of a group's children under the group's layout). Inside a group with fixed positions the
// frame moves by its title bar and resizes by its border, writing the rectangle into the item.
class IotDocumentEditorItem : public QFrame
{
    Q_OBJECT
public:
    IotDocumentEditorItem(IotDevicesController *controller, IotDocumentDataItemBase *item,
                          IotDocumentEditorItem *parentItem);
    // Deletes the child frames first, then leaves the parent frame's list.
    ~IotDocumentEditorItem() override;

    IotDocumentDataItemBase *item() const { return m_item; }
    IotDocumentEditorItem *parentItem() const { return m_parentItem; }
    const QList<IotDocumentEditorItem *> &children() const { return m_children; }
    IotDocumentEditorItemToolbar *titleBar() const { return m_titleBar; }
    QWidget *contentWidget() const { return m_contentWidget; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    GroupWidget *groupWidget() const { return m_groupWidget; }
    QLayout *groupLayout() const { return m_groupLayout; }
    QPushButton *editButton() const { return m_editButton; }
    QTextBrowser *textBrowser() const { return m_textBrowser; }
    bool isSelected() const { return m_selected; }
    int resizeEdges() const { return m_resizeEdges; }

    void addChild(IotDocumentEditorItem *child);
    void insertChild(int index, IotDocumentEditorItem *child);
    bool takeChild(IotDocumentEditorItem *child);
    void deleteChild(IotDocumentEditorItem *child);

    void setSelected(bool selected);
    void clearSelectionMarks();
    void updateTitle();
    // Runs pending events twice; false when the frame was deleted meanwhile (a reload of the
    // document), and the caller must then stop touching it.
    bool rebuildLayout();
    void updateChildGeometry(IotDocumentEditorItem *child);
    QSize groupAreaSize() const;
    QPixmap snapshot() const;
    void showBackground();
    void showFixedSize();
    void refreshUserCommand();
    void refreshView();

signals:
    void contentChanged();
    void saveMathDocument(GraphicData data);
    void openLink(QString link);
    void selectMe(bool s);

public slots:
    void onEditElementClicked();
    void onAnchorClicked(QUrl u);
    void onMoveBy(QPoint p);
    void onLabelClicked();
    void onLabelDClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    IotDocumentDataItemGroup *group() const;
    bool isInFixedGroup() const;
    bool canResize() const;
    void createTitleBar();
    void followGroupLayout();
    void createContent();
    void createDeviceContent();
    void placeInGroupLayout(IotDocumentEditorItem *child);
    void updateResizeCursor(const QPoint &pos);
    void resizeBy(const QPoint &delta);

    IotDevicesController *m_controller;
    IotDocumentDataItemBase *m_item;
    QVBoxLayout *m_frameLayout = nullptr;
    IotDocumentEditorItemToolbar *m_titleBar = nullptr;
    IotDocumentEditorItem *m_parentItem = nullptr;
    bool m_selected = false;
    bool m_resizing = false;
    QPoint m_lastGlobalPos;
    int m_resizeEdges = 0;
    QList<IotDocumentEditorItem *> m_children;
    QWidget *m_contentWidget = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QLayout *m_groupLayout = nullptr;
    QPushButton *m_editButton = nullptr;
    GroupWidget *m_groupWidget = nullptr;
    QTextBrowser *m_textBrowser = nullptr;
    bool m_inMove = false;
    bool m_inResize = false;
};
