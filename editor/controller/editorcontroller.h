#pragma once

#include "actionstreewidget.h"
#include "editorcontrollerparams.h"
#include "editortoolbar.h"
#include "editorwidget.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class CommentWidget;
class CommentsListWidget;
class EditorDocument;
class IExternalEditor;
class IHtmlStyleProcessor;
class ImagesDatabase;
class ManualShowingLayoutItem;
class MenuAction;
class NewCommentWidget;
class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMovie;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QWebEngineProfile;
class TwoPanelSelect;
class BaseDocumentDescr;
class SimpleTagSelector;

namespace OSMaps {
class IMapsController;
}

// The window of one rich-text document: the editing page with its toolbar, a title bar, the
// tools tree, the comments side and the host's side panels. It loads and saves the document's
// HTML, brings content in (clipboard, pictures, links, tables, frames, QR codes, maps), keeps
// the pictures it stored until the document shows them no more, and tells the host through
// its signals what only the host can do.
class EditorController : public QWidget
{
    Q_OBJECT
public:
    // What "Select images" and "Image file" ask; tests answer without a dialog.
    using OpenFilesChooser = std::function<QStringList(QWidget *parent, const QString &title,
                                                       const QString &filter)>;
    using SaveFileChooser = std::function<QString(QWidget *parent, const QString &title,
                                                  const QString &filter)>;

    // A null profile takes the web engine's default one.
    EditorController(EditorControllerParams params, const QList<IExternalEditor *> &externalEditors,
                     ImagesDatabase *images, bool withLinkButtons, QWidget *parent = nullptr,
                     QWebEngineProfile *profile = nullptr);
    ~EditorController() override;

    void loadDocument(const EditorDocument &doc);
    // False, with the document unchanged, when the page could not be read.
    bool saveToDocument(EditorDocument &doc);
    void insertHtml(const QString &html);
    void clear();
    bool isModified();
    // After the text of the last saveToDocument was stored: that text becomes the page's
    // clean state (what was typed since still counts). Without such a read, the page's text as
    // it is now becomes the clean state.
    void resetModified();
    void removeUnusedImages();
    void clearUndoStack();
    EditorWidget *editorWidget() const { return m_mainEditor; }
    // Why the page's last read failed (empty when it did not, or there is no page).
    QString pageError() const;
    EditorWidget *currentEditor() const { return m_currentEditor; }
    QString title() const { return m_title; }
    void setReadOnly(bool ro);
    bool isReadOnly() const { return m_readOnly; }

    void addComment(const BaseDocumentDescr &descr);
    void removeComment(qint64 id);
    void updateComment(const BaseDocumentDescr &descr);
    void addCommentTab(EditorController *commentController, qint64 id);
    void closeCommentTab(qint64 id);
    void removeToolbars();

    // The ids of pictures this controller stored since the last load, clear or clean-up.
    QList<qint64> addedImageIds() const { return m_addedImageIds; }
    const EditorControllerParams &params() const { return m_params; }
    QList<IHtmlStyleProcessor *> processors() const { return m_processors; }
    QList<CommentWidget *> commentTabs() const { return m_commentTabs; }
    CommentWidget *commentTab(qint64 id) const;

    // Parts reached by the host and the tests.
    EditorToolbar *toolbar() const { return m_toolbar; }
    ActionsTreeWidget *actionsTree() const { return m_actionsTree; }
    bool isToolsPanelShown() const;
    QLineEdit *titleEdit() const { return m_titleEdit; }
    QWidget *titleBar() const { return m_titleBar; }
    QStackedWidget *mainStack() const { return m_mainStack; }
    QStackedWidget *sideStack() const { return m_sideStack; }
    QStackedWidget *commentsStack() const { return m_commentsStack; }
    QWidget *commentsSide() const { return m_commentsSide; }
    CommentsListWidget *commentsList() const { return m_commentsList; }
    NewCommentWidget *newCommentPanel() const { return m_newComment; }
    QComboBox *commentTabsCombo() const { return m_tabsCombo; }
    QPushButton *addCommentButton() const { return m_addCommentButton; }
    QPushButton *allCommentsButton() const { return m_allCommentsButton; }
    TwoPanelSelect *twoPanel() const { return m_twoPanel; }
    bool isSidePanelShown() const { return m_sidePanelShown; }
    QAction *childDocumentsAction() const { return m_childDocsAction; }
    QAction *ownAction(const QString &key) const { return m_ownActions.value(key); }
    OSMaps::IMapsController *mapsController() const { return m_maps; }
    QDialog *mapDialog() const { return m_mapDialog; }
    bool isBusy() const;
    double lastMapLongitude() const { return m_lastMapLongitude; }
    double lastMapLatitude() const { return m_lastMapLatitude; }
    int lastMapZoom() const { return m_lastMapZoom; }
    QWebEngineProfile *profile() const { return m_profile; }

    void setOpenFilesChooser(OpenFilesChooser chooser);
    void setSaveFileChooser(SaveFileChooser chooser);

    // The iframe of the interactive map for a view box, as it is inserted.
    static QString mapEmbedHtml(const QString &host, double west, double south, double east,
                                double north);

signals:
    void closeEditor();
    void save();
    void saveAndSync();
    void titleChanged(QString newTitle);
    void copyLinkToDocument();
    void makeQrCodeToDocument();
    void editCommentAttributes(qint64 id);
    void deleteComment(qint64 id);
    void openComment(qint64 id);
    void closeComment(qint64 id);
    void createCommentFromContent(QByteArray html);
    void showDocInTree();
    void makeDocFragment(QString html);
    void customSystemMenuActionTriggered(MenuAction *action);
    void customSourcesMenuActionTriggered(MenuAction *action);

public slots:
    void setTitle(const QString &title);
    void saveLocal() {}
    void loadLocal() {}
    void showWait();
    void showContent();
    void printAll();
    void onPrintAll();
    void printOnPrinter(QPrinter *printer);
    void makeBoldText();
    void makeItalicText();
    void makeUnderlinedText();
    void makeStrikedText();
    void changeCurrentFont();
    void onAddUrl();
    void onAddMap();
    void onTakeMapScreenshot();
    void onInsertMapObject();
    void redoEnable(bool available);
    void undoEnable(bool available);
    void onUpdateUndoRedo(bool canUndo, bool canRedo);
    void onOpenLink(const QUrl &url);
    void onInsertBookmark();
    void onSpecialStyleActionTriggered();
    void onForceContentModified();
    void onRemoveFormat();
    void onSetTextColor();
    void onSetTextBGColor();
    void onInsertQrCode();
    void onSetAlignment(Qt::Alignment alignment);
    void onShowExternalEditorClicked(QAction *action);
    void onEditorFocusCaptured();
    void onAddImagesFromFS();
    void onUndo();
    void onRedo();
    void onInsertNewImage();
    void onViewPhotoAlbumClicked();
    void onViewDocEditTriggered();
    void onViewDocNavClicked();
    void onExport2Pdf();
    void onInsertTable();
    void onSelectOrderedList();
    void onSelectUnorderedList();
    void onInsertIframe();
    void onInsertVideo();
    void onInsertAudio();
    void onEditImage(const QString &src);
    void onSaveImage(const QString &src);
    void onEditLink(const QString &href);
    void onPasteFromBuffer();
    void onEditorContentChanged() {}
    void onTitleChanged(const QString &text);
    void onInsertRawHtml();
    void onExternalEditorIconChanged();
    void onMakeDocFragment();
    void onSetFontStyle();
    void onEditHtmlTriggered();
    void onCustomSystemMenuActionTriggered(MenuAction *action);
    void onToggleEditViewMode();
    void onCommentTabClicked(int index);
    void onOpenComment(qint64 id);
    void onDelComment(qint64 id);
    void onEditCommentAttributesClicked();
    void onAddCommentClicked();
    void onAllCommentsClicked();
    void onCloseCommentClicked();
    void onConvertCommentToDocClicked() {}

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMap();
    void clearState(bool clearPage);
    // The controller's and panels' marks reset; the page's clean state is left to the load.
    void resetMarks();
    void buildUi(bool withLinkButtons);
    QAction *addOwnAction(const QString &key, int icon, void (EditorController::*slot)());
    void registerEditor(EditorWidget *editor, bool main);
    void setCurrentEditor(EditorWidget *editor);
    void refreshChildDocumentsAction();
    void applySidePanel();
    void retranslate();
    void rebuildActionsTree();
    void hideUnavailableActions();

    // The controller that owns the editor: this one, or the comment tab's own, so that every
    // picture is credited to the document it went into.
    EditorController *ownerOf(EditorWidget *editor);
    EditorWidget *sendingEditor();
    // False when the HTML is no document, so nothing went in.
    bool importAndInsertHtml(const QString &html, EditorWidget *target, bool keepClassAndStyle);
    void pasteFromClipboard(EditorWidget *target);
    bool addImageFromFile(const QString &path, EditorWidget *target);
    bool addPixmapImage(const QPixmap &pixmap, EditorWidget *target);
    void insertStoredImage(qint64 id, bool big, EditorWidget *target);
    void creditImage(EditorWidget *target, qint64 id);
    void insertFrame(int kind);
    // The image id of a page image source, -1 when it is not one of the stored pictures.
    qint64 imageIdOfSource(const QString &src) const;
    bool runImageEditor(const QImage &image, const QByteArray &links, bool styled, QImage &result,
                        QPixmap &preview, QByteArray &resultLinks);
    void beginBusy();
    void endBusy();

    EditorControllerParams m_params;
    ImagesDatabase *m_images;
    QWebEngineProfile *m_profile;
    QList<IExternalEditor *> m_externalEditors;
    QMap<IExternalEditor *, QAction *> m_editorToAction;
    QMap<QAction *, IExternalEditor *> m_actionToEditor;
    QList<IHtmlStyleProcessor *> m_processors;
    QList<qint64> m_addedImageIds;
    QList<CommentWidget *> m_commentTabs;
    QPointer<EditorWidget> m_mainEditor;
    QPointer<EditorWidget> m_currentEditor;
    bool m_modified = false;
    // The page's change count of the text the last saveToDocument read: resetModified, which
    // callers run once that text is stored, makes it the page's clean state.
    qint64 m_savedChanges = -1;
    bool m_sidePanelShown = false;
    bool m_readOnly = false;
    bool m_showTitleBar = true;
    QString m_title;
    double m_lastMapLongitude = 0;
    double m_lastMapLatitude = 0;
    int m_lastMapZoom = 0;
    int m_busyDepth = 0;

    OSMaps::IMapsController *m_maps = nullptr;
    QDialog *m_mapDialog = nullptr;
    QPushButton *m_screenshotButton = nullptr;
    QPushButton *m_insertMapButton = nullptr;
    MenuAction *m_navigationEntry = nullptr;
    MenuAction *m_albumEntry = nullptr;

    QStackedWidget *m_mainStack = nullptr;
    QLabel *m_loadingLabel = nullptr;
    QLabel *m_progressLabel = nullptr;
    QMovie *m_loadingMovie = nullptr;
    QWidget *m_content = nullptr;
    QTabWidget *m_toolsTabs = nullptr;
    ManualShowingLayoutItem *m_toolsItem = nullptr;
    QPointer<ActionsTreeWidget> m_actionsTree;
    TwoPanelSelect *m_twoPanel = nullptr;
    QWidget *m_titleBar = nullptr;
    QLineEdit *m_titleEdit = nullptr;
    QPushButton *m_copyLinkButton = nullptr;
    QPushButton *m_qrCodeButton = nullptr;
    QPushButton *m_showInTreeButton = nullptr;
    QStackedWidget *m_sideStack = nullptr;
    QWidget *m_commentsSide = nullptr;
    QPushButton *m_addCommentButton = nullptr;
    QPushButton *m_allCommentsButton = nullptr;
    QComboBox *m_tabsCombo = nullptr;
    QStackedWidget *m_commentsStack = nullptr;
    CommentsListWidget *m_commentsList = nullptr;
    NewCommentWidget *m_newComment = nullptr;
    QPointer<EditorToolbar> m_toolbar;
    QAction *m_childDocsAction = nullptr;
    QMap<QString, QAction *> m_ownActions;

    OpenFilesChooser m_openFilesChooser;
    SaveFileChooser m_saveFileChooser;
};
