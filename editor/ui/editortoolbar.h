/*
 * Declares the toolbar widget, which holds its actions in lists by group and reports clicks
 * through signals. The host passes its settings and entries to the constructor, may add further
 * actions by position, and tells the toolbar about the mode and the read-only state through the
 * setters. The lists, the groups and the two state flags are shared by nearly all methods, so a
 * change to one of them usually concerns the others.
 */
#pragma once

#include "editortoolbarsettings.h"

#include <QList>
#include <QWidget>

class IconChangingButton;
class MenuAction;
class QAction;
class QBoxLayout;
class QMenu;
class QToolBar;

// The bar of editing actions of the rich-text and the simple editor: history, inserting, text
// styling, semantic markup and extension groups, a system menu, a save and a mode button. It
// reports every request as a signal and never touches a document itself.
class EditorToolbar : public QWidget
{
    Q_OBJECT
public:
    // Copies the settings, so later changes to the caller's object have no effect here.
    EditorToolbar(const EditorToolbarSettings &settings, QWidget *parent = nullptr);

    // Appends to the extension group without taking ownership. A click is reported by
    // extensionActivated with this same action.
    void addExtensionAction(QAction *action);
    // The toolbar takes the action; a negative position or one past the group appends.
    void insertInsertingAction(QAction *action, int position);
    // Positions count the actions now in the group, including those inserted earlier.
    void insertStylingAction(QAction *action, int position);
    void insertSemanticAction(QAction *action, int position);

    // The list getters return copies: changing the returned list does not change the toolbar, but
    // the actions in it are the real ones.
    QList<QAction *> insertingActions() const { return m_insertingActions; }
    QList<QAction *> stylingActions() const { return m_stylingActions; }
    QList<QAction *> semanticActions() const { return m_semanticActions; }
    QList<QAction *> extensionActions() const { return m_extensionActions; }
    QList<QAction *> systemMenuActions() const { return m_systemActions; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    QAction *newImageAction() const { return m_newImageAction; }
    IconChangingButton *systemMenuButton() const { return m_systemButton; }
    IconChangingButton *saveButton() const { return m_saveButton; }
    IconChangingButton *modeButton() const { return m_modeButton; }
    QMenu *systemMenu() const { return m_systemMenu; }
    QList<QToolBar *> groups() const { return m_groups; }
    // The settings in use, with default pictures in the icon slots that came empty.
    const EditorToolbarSettings &settings() const { return m_settings; }

    // True means that the document is being viewed, so the button offers editing. No signal is
    // emitted.
    void setViewMode(bool viewMode);
    bool isViewMode() const { return m_viewMode; }
    // Also applies to actions inserted later, until it is called with false.
    void setReadOnly(bool ro);
    bool isReadOnly() const { return m_readOnly; }
    // The page's reports do not change the history actions: they stay usable.
    void setUndoEnabled(bool) {}
    void setRedoEnabled(bool) {}

signals:
    void undo();
    void redo();
    void save();
    // Carries the action that was given to addExtensionAction.
    void extensionActivated(QAction *action);
    void makeBold();
    void makeItalic();
    void makeUnderline();
    void setTextColor();
    void setTextBGColor();
    void setFontStyle();
    void setAlignment(Qt::Alignment alignment);
    // Carries the host's menu entry and not the QAction that was clicked; the same holds for the
    // sources signal below.
    void customSystemMenuActionTriggered(MenuAction *action);
    void customSourcesMenuActionTriggered(MenuAction *action);
    void printAll();
    void export2Pdf();
    void addImagesFromFS();
    void insertQrCode();
    void insertTable();
    void addUrl();
    void insertNewImage();
    void selectOrderedList();
    void selectUnorderedList();
    // Only a request: m_viewMode stays as it is until setViewMode is called.
    void toggleEditViewMode();

public slots:
    // This slot and the two for source and extension actions rely on sender(), so they do nothing
    // when called directly from outside a signal.
    void onAlignActionTriggered();
    void onSystemMenuClicked();
    void onUserSourceActionTriggered();
    void onExtensionActionTriggered();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *makeAction(int iconSlot, const char *shortcut, void (EditorToolbar::*signal)());
    QAction *makeAlignAction(const QString &iconPath);
    void insertInto(QToolBar *group, QList<QAction *> &list, QAction *action, int position);
    void updateModeButton();
    void applyIconSize();
    void retranslate();

    // The constructor fills its empty icon slots before anything reads them.
    EditorToolbarSettings m_settings;
    // Kept so that insertInto can treat late actions like the earlier ones.
    bool m_readOnly = false;
    bool m_viewMode = false;

    QToolBar *m_historyGroup = nullptr;
    QToolBar *m_insertingGroup = nullptr;
    QToolBar *m_stylingGroup = nullptr;
    QToolBar *m_semanticGroup = nullptr;
    QToolBar *m_extensionGroup = nullptr;
    // All five groups, in layout order; applyIconSize goes through this list.
    QList<QToolBar *> m_groups;

    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    // This list and the next two mirror the order of the buttons in their groups, since insertInto
    // uses an index in the list to find the place in the group.
    QList<QAction *> m_insertingActions;
    QList<QAction *> m_stylingActions;
    QList<QAction *> m_semanticActions;
    QList<QAction *> m_extensionActions;
    QList<QAction *> m_systemActions;
    // Actions made from the host's entries, told apart from the toolbar's own.
    QList<QAction *> m_hostSystemActions;
    // Filled only in the constructor and used to check the sender of a click.
    QList<QAction *> m_hostSourceActions;

    QAction *m_imagesAction = nullptr;
    QAction *m_linkAction = nullptr;
    QAction *m_tableAction = nullptr;
    QAction *m_orderedListAction = nullptr;
    QAction *m_unorderedListAction = nullptr;
    QAction *m_qrCodeAction = nullptr;
    QAction *m_newImageAction = nullptr;
    QAction *m_boldAction = nullptr;
    QAction *m_italicAction = nullptr;
    QAction *m_underlineAction = nullptr;
    QAction *m_textColorAction = nullptr;
    QAction *m_bgColorAction = nullptr;
    QAction *m_fontAction = nullptr;
    QAction *m_alignJustifyAction = nullptr;
    QAction *m_alignLeftAction = nullptr;
    QAction *m_alignRightAction = nullptr;
    QAction *m_alignCenterAction = nullptr;

    // The buttons start as null because applyIconSize tests for that.
    IconChangingButton *m_systemButton = nullptr;
    IconChangingButton *m_saveButton = nullptr;
    IconChangingButton *m_modeButton = nullptr;
    QMenu *m_systemMenu = nullptr;
};
