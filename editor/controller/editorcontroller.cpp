/*
 * Builds and runs the editing area of a document: a toolbar, a main page editor, a side area with
 * child documents and host panels, and a busy page for long steps. Toolbar commands go to the
 * current editor, which is the main one or that of a child document's tab, whichever last took the
 * focus or was set. Opening, closing and deleting child documents is requested through signals,
 * and the surrounding program answers by calling back. Several slots open dialogs or read the page
 * with events running, and hold guarded pointers to notice that the controller was closed
 * meanwhile.
 */
#include "editorcontroller.h"
#include "editorcontroller_p.h"

#include "actionstreewidget.h"
#include "addlinkdialog.h"
#include "basedocumentdescr.h"
#include "benchmark.h"
#include "commentslistwidget.h"
#include "commentwidget.h"
#include "editordocument.h"
#include "editorfontdialog.h"
#include "editortoolbar.h"
#include "editortranslator.h"
#include "editorwidget.h"
#include "frameparamsdialog.h"
#include "htmlimport.h"
#include "htmlstyleprocessors.h"
#include "iexternaleditor.h"
#include "iimageeditor.h"
#include "ilinkselector.h"
#include "imagesdatabase.h"
#include "imapscontroller.h"
#include "manualshowinglayoutitem.h"
#include "mapscontrollermaker.h"
#include "menuaction.h"
#include "newcommentwidget.h"
#include "pastedfilelink.h"
#include "qrcodetoimage.h"
#include "tracelog.h"
#include "twopanelselect.h"
#include "viewcontentswidget.h"
#include "zadeauth.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMovie>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <qrencode.h>

#include <memory>

using namespace EditorControllerParts;

namespace {

const char specialStyleProperty[] = "specialStyleObject";

// The deferred layout update after a show; registered once for the process.
QEvent::Type layoutEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

// The steps depend on each other: icons get their defaults before a widget or processor takes one,
// the menu entries go into the toolbar settings before the toolbar is built from them, and texts
// and read-only state are applied once the widgets exist. The body reads m_params throughout,
// because params has been moved from.
EditorController::EditorController(EditorControllerParams params,
                                   const QList<IExternalEditor *> &externalEditors,
                                   ImagesDatabase *images, bool withLinkButtons, QWidget *parent,
                                   QWebEngineProfile *profile)
    : QWidget(parent), m_params(std::move(params)), m_images(images), m_profile(profile)
{
    registerEditorToolbarPictures();
    EditorControllerIcons::fillDefaults(m_params.icons);
    m_params.toolbarSettings.icons.fillDefaults();
    m_showTitleBar = m_params.showTitleBar;

    m_externalEditors = externalEditors;
    for (IExternalEditor *editor : m_externalEditors) {
        editor->setParent(this);
        editor->host = this;
    }

    m_openFilesChooser = [](QWidget *parent, const QString &title, const QString &filter) {
        return QFileDialog::getOpenFileNames(parent, title, QString(), filter);
    };
    m_saveFileChooser = [](QWidget *parent, const QString &title, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, title, QString(), filter);
    };

    buildMap();

    const QVector<StatePixmaps> &icons = m_params.icons;
    // Positions in this list matter: buildUi picks entries 0 to 10 by index for the semantic group
    // and takes the last one, here 11, as the delimiter for the styling group. A new processor
    // therefore goes before the last entry, and the index list in buildUi has to name it, or it
    // gets no toolbar action.
    m_processors = {new CommentHtmlStyleProcessor(icons, this),
                    new ImportantHtmlStyleProcessor(icons, this),
                    new QuoteHtmlStyleProcessor(icons, this),
                    new H1HtmlStyleProcessor(icons, this),
                    new H2HtmlStyleProcessor(icons, this),
                    new H3HtmlStyleProcessor(icons, this),
                    new HiddenHtmlStyleProcessor(icons, this),
                    new Hidden2HtmlStyleProcessor(icons, this),
                    new IdeaHtmlStyleProcessor(icons, this),
                    new AuthorHtmlStyleProcessor(icons, this),
                    new UserFilledStyleProcessor(icons, this),
                    new DelimeterHtmlStyleProcessor(this)};

    m_navigationEntry = new MenuAction(icons.value(EditorControllerIcons::Navigation).toIcon(), this);
    // This must happen before buildUi, which passes the toolbar settings to the toolbar's
    // constructor.
    m_params.toolbarSettings.systemMenuActions.append({3, m_navigationEntry});
    // Without an album viewer the slideshow would show nothing.
    if (EditorWidget::canShowPhotoAlbums()) {
        m_albumEntry = new MenuAction(icons.value(EditorControllerIcons::PhotoAlbum).toIcon(), this);
        m_params.toolbarSettings.systemMenuActions.append({4, m_albumEntry});
    }

    buildUi(withLinkButtons);

    applySidePanel();
    setCurrentEditor(m_mainEditor);
    retranslate();
    refreshChildDocumentsAction();
    // setReadOnly also chooses the visible side page, so a new controller starts on the list of
    // child documents and not on the creation form that buildUi made current.
    setReadOnly(false);
}

// Tears down by hand in a fixed order. clear runs while the main editor is still alive, because
// finding out which newly added pictures are unused means reading its page. The editor's signals
// are then cut, so nothing it emits while being deleted reaches a half-destroyed controller.
EditorController::~EditorController()
{
    qCDebug(lumenhallTrace) << "EditorController::~EditorController():1";
    // Closed in the middle of a long step: the wait cursor goes with the controller.
    if (m_busyDepth > 0)
        QApplication::restoreOverrideCursor();
    // One restore is enough for any depth, since beginBusy sets the cursor only when going from 0
    // to 1. The zero keeps a late endBusy from restoring it a second time.
    m_busyDepth = 0;
    clear();
    if (m_mainEditor)
        disconnect(m_mainEditor, nullptr, this, nullptr);
    // The map dialog was created without a parent, so it has to be deleted explicitly.
    delete m_mapDialog;
    m_mapDialog = nullptr;
    delete m_mainStack;
    m_mainStack = nullptr;
    delete m_toolbar;
    qCDebug(lumenhallTrace) << "EditorController::~EditorController():2";
}

// ---- construction

void EditorController::buildMap()
{
    OSMaps::MapsSettings settings = m_params.mapsSettings;
    settings.name = QStringLiteral("EditorExec");
    m_maps = OSMaps::makeMapsController(OSMaps::WikimediaSchema, settings, this);
    // When no maps controller can be made, the dialog and its two buttons are not created;
    // retranslate tests the button pointer and hideUnavailableActions hides the toolbar entry for
    // that case.
    if (!m_maps)
        return;
    m_maps->setErrorTile(QImage(QStringLiteral(":/editor/errorTile.png")));
    m_mapDialog = new QDialog;
    auto *layout = new QVBoxLayout(m_mapDialog);
    if (QWidget *panel = m_maps->controlWidget(QString()))
        layout->addWidget(panel);
    if (QWidget *view = m_maps->mapWidget(QString()))
        layout->addWidget(view, 1);
    auto *buttons = new QHBoxLayout;
    m_screenshotButton = new QPushButton(m_mapDialog);
    m_insertMapButton = new QPushButton(m_mapDialog);
    for (QPushButton *button : {m_screenshotButton, m_insertMapButton}) {
        button->setProperty("styleExButton", true);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_screenshotButton, &QPushButton::clicked, this, &EditorController::onTakeMapScreenshot);
    connect(m_insertMapButton, &QPushButton::clicked, this, &EditorController::onInsertMapObject);
}

// The action belongs to the toolbar and disappears with it, so removeToolbars has to empty
// m_ownActions too. The text stays empty here because retranslate fills it in, looking the action
// up by the same key; a new key needs an entry there.
QAction *EditorController::addOwnAction(const QString &key, int icon,
                                        void (EditorController::*slot)())
{
    auto *action = new QAction(m_params.icons.value(icon).toIcon(), QString(), m_toolbar);
    connect(action, &QAction::triggered, this, slot);
    m_ownActions.insert(key, action);
    return action;
}

// Builds the widgets from the outside in. The order in which pages are added to the stacks must be
// kept, because other methods address pages by number: 0 in the main stack is the busy page, and
// in the comments stack the list is 0, the creation form 1, and opened tabs start at 2.
void EditorController::buildUi(bool withLinkButtons)
{
    const bool vertical = m_params.toolbarSettings.orientation == Qt::Vertical;
    auto *layout = new QBoxLayout(vertical ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_toolbar = new EditorToolbar(m_params.toolbarSettings, this);
    m_mainStack = new QStackedWidget(this);
    m_mainStack->setProperty("styleTransparent", true);
    layout->addWidget(m_toolbar, 0);
    layout->addWidget(m_mainStack, 1);

    // The busy page: the animation and, while pictures are fetched, which one.
    auto *busyPage = new QWidget(m_mainStack);
    auto *busyLayout = new QVBoxLayout(busyPage);
    m_loadingLabel = new QLabel(busyPage);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingMovie = new QMovie(QStringLiteral(":/editor/loading.gif"), QByteArray(), this);
    m_loadingLabel->setMovie(m_loadingMovie);
    m_progressLabel = new QLabel(busyPage);
    m_progressLabel->setObjectName(QStringLiteral("EditorImportProgress"));
    m_progressLabel->setAlignment(Qt::AlignCenter);
    busyLayout->addStretch(1);
    busyLayout->addWidget(m_loadingLabel);
    busyLayout->addWidget(m_progressLabel);
    busyLayout->addStretch(1);
    // showWait selects this page as index 0, so it has to be the first one added.
    m_mainStack->addWidget(busyPage);

    m_content = new QWidget(m_mainStack);
    m_content->setObjectName(QStringLiteral("EditorContent"));
    m_mainStack->addWidget(m_content);
    // A stacked widget shows the page that was added first, here the busy one, until told
    // otherwise.
    m_mainStack->setCurrentWidget(m_content);
    auto *contentLayout = new QHBoxLayout(m_content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    m_toolsTabs = new QTabWidget(m_content);
    m_toolsItem = new ManualShowingLayoutItem(m_toolsTabs);
    contentLayout->addItem(m_toolsItem);
    // With stretches of 1 and 4 the tools tabs, when shown, get about a fifth of the width: of
    // 1000 pixels, some 200 go to them and 800 to the two panels, as far as size limits allow.
    contentLayout->setStretch(0, 1);
    m_twoPanel = new TwoPanelSelect(m_params.icons.value(EditorControllerIcons::SplitterToLeft),
                                    m_params.icons.value(EditorControllerIcons::SplitterToRight),
                                    m_content);
    contentLayout->addWidget(m_twoPanel, 4);

    // The editing side: title bar and the main editor.
    auto *container = new QWidget;
    auto *containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    if (m_showTitleBar) {
        m_titleBar = new QWidget(container);
        auto *titleLayout = new QHBoxLayout(m_titleBar);
        titleLayout->setContentsMargins(0, 0, 0, 0);
        m_titleEdit = new QLineEdit(m_titleBar);
        m_titleEdit->setProperty("styleExLineEdit", "true");
        titleLayout->addWidget(m_titleEdit, 1);
        if (withLinkButtons) {
            m_copyLinkButton = new QPushButton(m_titleBar);
            m_qrCodeButton = new QPushButton(m_titleBar);
            titleLayout->addWidget(m_copyLinkButton);
            titleLayout->addWidget(m_qrCodeButton);
            connect(m_copyLinkButton, &QPushButton::clicked, this, &EditorController::copyLinkToDocument);
            connect(m_qrCodeButton, &QPushButton::clicked, this, &EditorController::makeQrCodeToDocument);
        }
        m_showInTreeButton = new QPushButton(m_titleBar);
        titleLayout->addWidget(m_showInTreeButton);
        connect(m_showInTreeButton, &QPushButton::clicked, this, &EditorController::showDocInTree);
        for (QPushButton *button : m_titleBar->findChildren<QPushButton *>())
            button->setProperty("styleExButton", true);
        // textEdited fires only for typing by the user; the setText calls in setTitle and
        // onTitleChanged do not come back here.
        connect(m_titleEdit, &QLineEdit::textEdited, this, &EditorController::onTitleChanged);
        containerLayout->addWidget(m_titleBar, 0);
    }
    m_mainEditor = new EditorWidget(m_images, m_params.editorFontSize, container, m_profile);
    containerLayout->addWidget(m_mainEditor, 1);
    registerEditor(m_mainEditor, true);
    m_twoPanel->setLeftWidget(container);

    // The side: comments first, then one page per host panel.
    m_sideStack = new QStackedWidget;
    m_commentsSide = new QWidget(m_sideStack);
    auto *grid = new QGridLayout(m_commentsSide);
    m_addCommentButton = new QPushButton(m_commentsSide);
    m_addCommentButton->setCheckable(true);
    m_addCommentButton->setChecked(true);
    m_allCommentsButton = new QPushButton(m_commentsSide);
    m_allCommentsButton->setCheckable(true);
    for (QPushButton *button : {m_addCommentButton, m_allCommentsButton})
        button->setProperty("styleExButton", true);
    m_tabsCombo = new QComboBox(m_commentsSide);
    grid->addWidget(m_addCommentButton, 0, 0);
    grid->addWidget(m_allCommentsButton, 0, 1);
    grid->addWidget(m_tabsCombo, 0, 2);
    m_commentsStack = new QStackedWidget(m_commentsSide);
    grid->addWidget(m_commentsStack, 1, 0, 1, 3);
    m_commentsList = new CommentsListWidget(m_processors, m_commentsStack);
    m_newComment = new NewCommentWidget(m_processors, m_params.templateSource, m_commentsStack);
    m_commentsStack->addWidget(m_commentsList);
    m_commentsStack->addWidget(m_newComment);
    m_commentsStack->setCurrentWidget(m_newComment);
    m_sideStack->addWidget(m_commentsSide);
    // A host panel without a widget gets no page; a click on its action is then ignored by
    // onShowExternalEditorClicked.
    for (IExternalEditor *editor : m_externalEditors) {
        if (QWidget *panel = editor->widget()) {
            panel->setParent(m_sideStack);
            m_sideStack->addWidget(panel);
        }
    }
    m_twoPanel->setRightWidget(m_sideStack);

    connect(m_commentsList, &CommentsListWidget::openComment, this, &EditorController::onOpenComment);
    connect(m_commentsList, &CommentsListWidget::createEmptyComment, this,
            &EditorController::onAddCommentClicked);
    // activated reports only a choice made by the user, so the setCurrentIndex calls elsewhere in
    // this class change the box without switching the page a second time.
    connect(m_tabsCombo, QOverload<int>::of(&QComboBox::activated), this,
            &EditorController::onCommentTabClicked);
    connect(m_addCommentButton, &QPushButton::clicked, this, &EditorController::onAddCommentClicked);
    connect(m_allCommentsButton, &QPushButton::clicked, this, &EditorController::onAllCommentsClicked);
    connect(m_newComment, &NewCommentWidget::createEmptyComment, this,
            [this] { emit createCommentFromContent(QByteArrayLiteral("<p></p>")); });
    connect(m_newComment, &NewCommentWidget::createFromContent, this,
            &EditorController::createCommentFromContent);
    connect(m_newComment, &NewCommentWidget::createFromSelector, this,
            [this](const SimpleTagSelector &selector) {
                if (!m_mainEditor)
                    return;
                const QByteArray html = m_mainEditor->blocksHtml(selector);
                if (!html.isEmpty())
                    emit createCommentFromContent(html);
            });
    connect(m_newComment, &NewCommentWidget::createFromIdea, this, [this](const QByteArray &title) {
        if (!m_mainEditor)
            return;
        const QByteArray html = m_mainEditor->ideaBlockContents(QString::fromUtf8(title));
        if (!html.isEmpty())
            emit createCommentFromContent(html);
    });

    // The tools panel lists the toolbar's groups.
    m_actionsTree = new ActionsTreeWidget(m_toolsTabs);
    m_actionsTree->setShowIcons(true);
    m_toolsTabs->addTab(m_actionsTree, QString());

    // The toolbar's semantic entries, then the controller's own actions.
    IHtmlStyleProcessor *delimiter = m_processors.last();
    // Headings come first (3 to 5), then the comment, important and quote styles (0 to 2), then
    // the rest up to 10. Each action carries its processor in a property, which lets one slot
    // serve them all.
    for (int index : {3, 4, 5, 0, 1, 2, 6, 7, 8, 9, 10}) {
        IHtmlStyleProcessor *processor = m_processors.at(index);
        QAction *action = processor->action()->createAction(m_toolbar);
        action->setProperty(specialStyleProperty, QVariant::fromValue<QObject *>(processor));
        connect(action, &QAction::triggered, this, &EditorController::onSpecialStyleActionTriggered);
        m_toolbar->insertSemanticAction(action, -1);
    }
    {
        QAction *action = delimiter->action()->createAction(m_toolbar);
        action->setProperty(specialStyleProperty, QVariant::fromValue<QObject *>(delimiter));
        connect(action, &QAction::triggered, this, &EditorController::onSpecialStyleActionTriggered);
        m_toolbar->insertStylingAction(action, -1);
    }
    using I = EditorControllerIcons;
    m_toolbar->addExtensionAction(addOwnAction("editingTools", I::EditingTools,
                                               &EditorController::onViewDocEditTriggered));
    m_toolbar->insertInsertingAction(addOwnAction("insertHtml", I::InsertRawHtml,
                                                  &EditorController::onInsertRawHtml), 2);
    m_toolbar->insertInsertingAction(addOwnAction("editHtml", I::EditHtmlSource,
                                                  &EditorController::onEditHtmlTriggered), -1);
    m_toolbar->insertInsertingAction(addOwnAction("maps", I::AddMap, &EditorController::onAddMap), -1);
    m_toolbar->insertInsertingAction(addOwnAction("iframe", I::Iframe,
                                                  &EditorController::onInsertIframe), 4);
    m_toolbar->insertInsertingAction(addOwnAction("video", I::Video, &EditorController::onInsertVideo), -1);
    m_toolbar->insertInsertingAction(addOwnAction("audio", I::Audio, &EditorController::onInsertAudio), -1);
    m_toolbar->insertStylingAction(addOwnAction("removeFormat", I::RemoveFormat,
                                                &EditorController::onRemoveFormat), 0);
    m_toolbar->insertStylingAction(addOwnAction("strike", I::Strike,
                                                &EditorController::makeStrikedText), -1);
    m_toolbar->insertSemanticAction(addOwnAction("bookmark", I::Bookmark,
                                                 &EditorController::onInsertBookmark), -1);
    if (m_params.showChildDocuments) {
        m_childDocsAction = new QAction(m_toolbar);
        m_toolbar->addExtensionAction(m_childDocsAction);
    }
    // Two maps are kept: from action to panel for clicks, and from panel to action for icon
    // changes. A panel object that offers no action is left out of both and has no button here.
    for (IExternalEditor *editor : m_externalEditors) {
        QAction *action = editor->action();
        if (!action)
            continue;
        action->setIcon(editor->icon().toIcon());
        m_toolbar->addExtensionAction(action);
        m_editorToAction.insert(editor, action);
        m_actionToEditor.insert(action, editor);
        connect(editor, &IExternalEditor::iconChanged, this,
                &EditorController::onExternalEditorIconChanged);
    }

    // The headings are blank for now: the constructor calls retranslate afterwards, which clears
    // the tree and fills it again with translated ones.
    m_actionsTree->addTitle(QString());
    m_actionsTree->addActions(m_toolbar->insertingActions());
    m_actionsTree->addTitle(QString());
    m_actionsTree->addActions(m_toolbar->stylingActions());
    m_actionsTree->addTitle(QString());
    m_actionsTree->addActions(m_toolbar->semanticActions());

    EditorToolbar *bar = m_toolbar;
    connect(bar, &EditorToolbar::save, this, &EditorController::save);
    connect(bar, &EditorToolbar::toggleEditViewMode, this, &EditorController::onToggleEditViewMode);
    connect(bar, &EditorToolbar::setAlignment, this, &EditorController::onSetAlignment);
    connect(bar, &EditorToolbar::export2Pdf, this, &EditorController::onExport2Pdf);
    connect(bar, &EditorToolbar::makeBold, this, &EditorController::makeBoldText);
    connect(bar, &EditorToolbar::makeItalic, this, &EditorController::makeItalicText);
    connect(bar, &EditorToolbar::makeUnderline, this, &EditorController::makeUnderlinedText);
    connect(bar, &EditorToolbar::printAll, this, &EditorController::onPrintAll);
    connect(bar, &EditorToolbar::undo, this, &EditorController::onUndo);
    connect(bar, &EditorToolbar::redo, this, &EditorController::onRedo);
    connect(bar, &EditorToolbar::setFontStyle, this, &EditorController::onSetFontStyle);
    connect(bar, &EditorToolbar::setTextColor, this, &EditorController::onSetTextColor);
    connect(bar, &EditorToolbar::setTextBGColor, this, &EditorController::onSetTextBGColor);
    connect(bar, &EditorToolbar::addImagesFromFS, this, &EditorController::onAddImagesFromFS);
    connect(bar, &EditorToolbar::insertQrCode, this, &EditorController::onInsertQrCode);
    connect(bar, &EditorToolbar::insertTable, this, &EditorController::onInsertTable);
    connect(bar, &EditorToolbar::addUrl, this, &EditorController::onAddUrl);
    connect(bar, &EditorToolbar::insertNewImage, this, &EditorController::onInsertNewImage);
    connect(bar, &EditorToolbar::selectOrderedList, this, &EditorController::onSelectOrderedList);
    connect(bar, &EditorToolbar::selectUnorderedList, this, &EditorController::onSelectUnorderedList);
    connect(bar, &EditorToolbar::customSourcesMenuActionTriggered, this,
            &EditorController::customSourcesMenuActionTriggered);
    connect(bar, &EditorToolbar::customSystemMenuActionTriggered, this,
            &EditorController::onCustomSystemMenuActionTriggered);
    connect(bar, &EditorToolbar::extensionActivated, this,
            &EditorController::onShowExternalEditorClicked);

    // The tools panel starts hidden; onViewDocEditTriggered shows it.
    m_toolsItem->setVisible(false);
}

// Called for the main editor and for the editor of each child document tab. The latter belongs to
// another EditorController; the connections made here let this controller's toolbar follow its
// undo state and focus as well. Links, pasting, picture and fragment requests are taken from the
// main editor only.
void EditorController::registerEditor(EditorWidget *editor, bool main)
{
    editor->setObjectName(QStringLiteral("EditorText"));
    editor->setReadOnly(m_readOnly);
    connect(editor, &EditorWidget::undoAvailable, this, &EditorController::undoEnable);
    connect(editor, &EditorWidget::redoAvailable, this, &EditorController::redoEnable);
    connect(editor, &EditorWidget::focusCaptured, this, &EditorController::onEditorFocusCaptured);
    connect(editor, &EditorWidget::contentChanged, this, &EditorController::onEditorContentChanged);
    connect(editor, &EditorWidget::updateUndoRedo, this, &EditorController::onUpdateUndoRedo);
    if (!main)
        return;
    connect(editor, &EditorWidget::linkClicked, this, &EditorController::onOpenLink);
    connect(editor, &EditorWidget::pasteFromBuffer, this, &EditorController::onPasteFromBuffer);
    connect(editor, &EditorWidget::editImage, this, &EditorController::onEditImage);
    connect(editor, &EditorWidget::saveImage, this, &EditorController::onSaveImage);
    connect(editor, &EditorWidget::editLink, this, &EditorController::onEditLink);
    connect(editor, &EditorWidget::forceModified, this, &EditorController::onForceContentModified);
    connect(editor, &EditorWidget::makeDocFragment, this, &EditorController::onMakeDocFragment);
}

// setReadOnly calls this after the toolbar has switched itself, so the visibility decided here is
// the last word. The maps entry needs both write mode and a maps controller, the new image entry
// write mode and an available image editor.
void EditorController::hideUnavailableActions()
{
    if (!m_toolbar)
        return;
    if (QAction *maps = m_ownActions.value(QStringLiteral("maps")))
        maps->setVisible(!m_readOnly && m_maps);
    if (QAction *newImage = m_toolbar->newImageAction())
        newImage->setVisible(!m_readOnly && canMakeImageEditor());
}

// Run by the constructor and on each language change. Several targets are optional, since link
// buttons, title bar, maps and toolbar may be missing, hence the pointer tests.
void EditorController::retranslate()
{
    struct Text
    {
        const char *key;
        const char *source;
    };
    // The keys must equal those given to addOwnAction. An action that is not found is skipped,
    // which is the normal case after removeToolbars has emptied the map.
    static const Text texts[] = {
        {"editingTools", "Editing tools"},
        {"maps", "Maps (screenshot and interactive)"},
        {"iframe", "Iframe"},
        {"video", "Video player from link"},
        {"audio", "Audio player from link"},
        {"removeFormat", "Remove formatting"},
        {"strike", "Strike"},
        {"bookmark", "Named bookmark"},
    };
    for (const Text &entry : texts) {
        if (QAction *action = m_ownActions.value(QLatin1String(entry.key))) {
            action->setText(text(entry.source));
            action->setToolTip(text(entry.source));
        }
    }
    // These two are the same in every language.
    for (const char *key : {"insertHtml", "editHtml"}) {
        if (QAction *action = m_ownActions.value(QLatin1String(key))) {
            const QString name = QLatin1String(key) == QLatin1String("insertHtml")
                                     ? QStringLiteral("Insert html fragment")
                                     : QStringLiteral("Edit document html source");
            action->setText(name);
            action->setToolTip(name);
        }
    }
    m_navigationEntry->setText(text("Document navigation"));
    if (m_albumEntry)
        m_albumEntry->setText(text("Document slideshow"));
    if (m_childDocsAction)
        m_childDocsAction->setToolTip(text("Child documents"));
    if (m_copyLinkButton)
        m_copyLinkButton->setText(text("Copy link"));
    if (m_qrCodeButton)
        m_qrCodeButton->setText(text("Make QR code"));
    if (m_showInTreeButton)
        m_showInTreeButton->setText(text("Show in tree"));
    m_addCommentButton->setText(text("Add document"));
    m_allCommentsButton->setText(text("Child multimedia documents"));
    if (m_screenshotButton) {
        m_screenshotButton->setText(text("Take Screenshot"));
        m_insertMapButton->setText(text("Insert object into note"));
    }
    if (m_actionsTree) {
        m_toolsTabs->setTabText(0, text("Editing tools"));
        rebuildActionsTree();
    }
    for (IHtmlStyleProcessor *processor : m_processors)
        processor->retranslate();
}

// Clears and refills the tools tree from the toolbar's action groups. It runs on a language change
// and on each setReadOnly call, and does nothing without a toolbar or a tree.
void EditorController::rebuildActionsTree()
{
    if (!m_actionsTree || !m_toolbar)
        return;
    m_actionsTree->clear();
    m_actionsTree->addTitle(QCoreApplication::translate("EditorController",
                                                        "Objects inserting, editing and converting"));
    m_actionsTree->addActions(m_toolbar->insertingActions());
    m_actionsTree->addTitle(text("Text styling"));
    m_actionsTree->addActions(m_toolbar->stylingActions());
    m_actionsTree->addTitle(text("Semantics markup"));
    m_actionsTree->addActions(m_toolbar->semanticActions());
    m_actionsTree->refresh();
}

// ---- document

void EditorController::loadDocument(const EditorDocument &doc)
{
    // The page is not emptied first: a second replacement while the first one is still being
    // applied would be dropped by the page, leaving it empty.
    m_savedChanges = -1;
    // Pictures added to the old document but no longer in its text are dropped by this call, which
    // reads the old page, so setHtml has to come after it.
    clearState(false);
    showWait();
    if (m_mainEditor)
        m_mainEditor->setHtml(doc.html);
    m_modified = false;
    showContent();
    refreshChildDocumentsAction();
    if (m_mainEditor)
        m_mainEditor->setFocus();
}

QString EditorController::pageError() const
{
    return m_mainEditor ? m_mainEditor->lastError() : QString();
}

// Reads the page body into doc. On failure doc stays as it was, and pageError gives the editor's
// last error. On success the change count of this read is remembered for resetModified.
bool EditorController::saveToDocument(EditorDocument &doc)
{
    QByteArray body;
    if (!m_mainEditor || !m_mainEditor->bodyHtml(body))
        return false;
    doc.html = body;
    // Taken right after this read, because resetModified may read the page again, in
    // removeUnusedImages, before it uses the count.
    m_savedChanges = m_mainEditor->lastReadChanges();
    return true;
}

void EditorController::insertHtml(const QString &html)
{
    if (m_readOnly)
        return;
    importAndInsertHtml(html, m_currentEditor, false);
}

void EditorController::clear()
{
    clearState(true);
}

// The order matters: resetMarks looks at the page to find unused pictures, so it has to run before
// the page is cleared. With clearPage set to false the text stays, as loadDocument needs.
void EditorController::clearState(bool clearPage)
{
    // The page settles its clean state itself when the next text is loaded into it.
    resetMarks();
    m_savedChanges = -1;
    if (m_mainEditor && clearPage)
        m_mainEditor->clear();
    m_modified = false;
    setCurrentEditor(m_mainEditor);
    removeUnusedImages();
    m_addedImageIds.clear();
    refreshChildDocumentsAction();
}

// One source is enough: the flag set by onForceContentModified or a link edit, the page's own
// state, or a host panel with changes.
bool EditorController::isModified()
{
    if (m_modified)
        return true;
    if (m_mainEditor && m_mainEditor->isModified())
        return true;
    for (IExternalEditor *editor : m_externalEditors) {
        if (editor->isModified())
            return true;
    }
    return false;
}

// Marks the document as saved. If saveToDocument has recorded a change count, it is handed to
// markSaved, so the editor is told which state was saved; with -1, meaning no such read since the
// last load or reset, the page is marked unmodified as it stands. The undo history is dropped in
// both cases, and the count is used once.
void EditorController::resetModified()
{
    resetMarks();
    if (m_mainEditor) {
        if (m_savedChanges >= 0)
            m_mainEditor->markSaved(m_savedChanges);
        else
            m_mainEditor->markUnmodified();
        m_mainEditor->clearUndoStack();
    }
    m_savedChanges = -1;
}

void EditorController::resetMarks()
{
    m_modified = false;
    removeUnusedImages();
    m_addedImageIds.clear();
    for (IExternalEditor *editor : m_externalEditors)
        editor->resetModified();
}

// Deletes from the picture store those pictures that were added since the last reset and are no
// longer in the page. With 5 and 7 added and only 7 shown, 5 is removed. Once the page could be
// read the list is emptied, so a picture whose removal failed is logged but not tried again.
void EditorController::removeUnusedImages()
{
    if (m_readOnly || !m_images || m_addedImageIds.isEmpty() || !m_mainEditor)
        return;
    QList<qint64> shown;
    // An unreadable page must not look like a document without pictures.
    QByteArray page;
    if (!m_mainEditor->html(page)) {
        qWarning() << "EditorController: page unreadable, stored pictures kept:"
                   << m_mainEditor->lastError();
        return;
    }
    m_mainEditor->collectImages(shown);
    for (qint64 id : qAsConst(m_addedImageIds)) {
        if (!shown.contains(id) && !m_images->removeImage(id))
            qWarning() << "EditorController: could not remove picture" << id << m_images->lastError();
    }
    m_addedImageIds.clear();
}

void EditorController::clearUndoStack()
{
    if (m_mainEditor)
        m_mainEditor->clearUndoStack();
}

// Empty titles are ignored. The signal is sent even when the title is unchanged, so receivers
// compare first, as CommentWidget::onDocTitleChanged does. Unlike typing in the field, this works
// in read-only mode too.
void EditorController::setTitle(const QString &title)
{
    if (title.isEmpty())
        return;
    m_title = title;
    if (m_titleEdit) {
        m_titleEdit->setText(title);
        // The title reads from its start, as far as the field reaches.
        m_titleEdit->setCursorPosition(0);
    }
    emit titleChanged(title);
}

// In read-only mode the stored title is put back into the field. Otherwise titleChanged is sent
// before m_title takes the new text, so m_title still holds the former title while the receivers
// run.
void EditorController::onTitleChanged(const QString &newText)
{
    if (m_readOnly) {
        if (m_titleEdit)
            m_titleEdit->setText(m_title);
        return;
    }
    if (newText != m_title) {
        emit titleChanged(newText);
        m_title = newText;
    }
}

// ---- modes and state

void EditorController::setReadOnly(bool ro)
{
    m_readOnly = ro;
    if (m_mainEditor)
        m_mainEditor->setReadOnly(ro);
    if (m_titleEdit)
        m_titleEdit->setReadOnly(ro);
    m_commentsList->setReadOnly(ro);
    // A call in either mode also brings the side area back to the list, so the creation form or an
    // opened tab no longer shows, and both buttons and the box are set to match.
    m_commentsStack->setCurrentWidget(m_commentsList);
    m_tabsCombo->setCurrentIndex(-1);
    m_allCommentsButton->setChecked(true);
    m_addCommentButton->setChecked(false);
    for (IExternalEditor *editor : m_externalEditors)
        editor->setReadOnly(ro);
    if (m_toolbar) {
        m_toolbar->setReadOnly(ro);
        hideUnavailableActions();
    }
    rebuildActionsTree();
    m_addCommentButton->setEnabled(!ro);
    m_addCommentButton->setVisible(!ro);
}

// Strips the controller of toolbar, tools tree and title bar. Pointers to actions and buttons that
// are deleted with their parents are reset here, so that later calls of retranslate, setReadOnly
// or refreshChildDocumentsAction skip them. The navigation and album entries survive, as they were
// created with the controller as parent.
void EditorController::removeToolbars()
{
    if (m_toolbar) {
        for (QAction *action : m_editorToAction.values())
            action->setParent(this);   // the host panels keep their actions
        delete m_toolbar;
    }
    if (m_toolsItem)
        m_toolsItem->setVisible(false);
    delete m_actionsTree;
    m_ownActions.clear();
    m_childDocsAction = nullptr;
    if (m_titleBar) {
        delete m_titleBar;
        m_titleBar = nullptr;
        m_titleEdit = nullptr;
        m_copyLinkButton = nullptr;
        m_qrCodeButton = nullptr;
        m_showInTreeButton = nullptr;
        m_showTitleBar = false;
    }
    m_editorToAction.clear();
    m_actionToEditor.clear();
}

bool EditorController::isToolsPanelShown() const
{
    return m_toolsItem && m_toolsItem->isShown();
}

bool EditorController::isBusy() const
{
    return m_mainStack && m_mainStack->currentWidget() != m_content;
}

void EditorController::showWait()
{
    m_mainStack->setCurrentIndex(0);
    m_loadingMovie->start();
    if (m_toolbar)
        m_toolbar->setEnabled(false);
}

void EditorController::showContent()
{
    m_mainStack->setCurrentWidget(m_content);
    if (m_content->layout())
        m_content->layout()->update();
    m_loadingMovie->stop();
    m_progressLabel->clear();
    if (m_toolbar)
        m_toolbar->setEnabled(true);
}

// Calls may be nested, and each needs its endBusy. Only the step from 0 to 1 shows the busy page
// and sets the cursor, and only the step back to 0 undoes it: begin, begin, end leaves the depth
// at 1 and the page still busy.
void EditorController::beginBusy()
{
    if (m_busyDepth++ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        showWait();
    }
    // Lets the busy page be painted before the long step blocks the event loop. Clicks and keys
    // are held back, but timers and other events do run here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void EditorController::endBusy()
{
    // A surplus call at depth 0 has no effect.
    if (m_busyDepth > 0 && --m_busyDepth == 0) {
        showContent();
        QApplication::restoreOverrideCursor();
    }
}

// Makes an editor the target of the toolbar commands. A null editor is allowed: the commands then
// do nothing, and the toolbar has no focus proxy.
void EditorController::setCurrentEditor(EditorWidget *editor)
{
    m_currentEditor = editor;
    if (!m_toolbar)
        return;
    // A click on a button takes the focus to the first widget above it that accepts one, the
    // sub-window, which gives it back to the page: the page then sees its text lose and regain
    // the focus after the button's command, and the regained focus drops the caret out of what
    // the command just made (bold on a caret, typed on at once, came out plain). With the
    // editor as the toolbar's focus proxy the click finds the focus already there and leaves it.
    m_toolbar->setFocusProxy(editor ? editor->editView() : nullptr);
    if (editor)
        m_toolbar->setViewMode(editor->isViewMode());
}

void EditorController::onEditorFocusCaptured()
{
    // Editors in child document tabs report here too, which is how a click into a tab redirects
    // the toolbar to it.
    auto *editor = qobject_cast<EditorWidget *>(sender());
    if (editor && editor != m_currentEditor)
        setCurrentEditor(editor);
}

void EditorController::onForceContentModified()
{
    m_modified = true;
}

// The editors of all open tabs report here; only the current one may change the button, else an
// editor in the background would switch it. The maskUndoRedo setting keeps the button off whatever
// the page reports. redoEnable and onUpdateUndoRedo follow the same rule.
void EditorController::undoEnable(bool available)
{
    if (!m_toolbar || sender() != m_currentEditor.data())
        return;
    m_toolbar->setUndoEnabled(available && !m_params.maskUndoRedo);
}

void EditorController::redoEnable(bool available)
{
    if (!m_toolbar || sender() != m_currentEditor.data())
        return;
    m_toolbar->setRedoEnabled(available && !m_params.maskUndoRedo);
}

void EditorController::onUpdateUndoRedo(bool canUndo, bool canRedo)
{
    if (!m_toolbar || sender() != m_currentEditor.data())
        return;
    m_toolbar->setUndoEnabled(canUndo && !m_params.maskUndoRedo);
    m_toolbar->setRedoEnabled(canRedo && !m_params.maskUndoRedo);
}

bool EditorController::event(QEvent *e)
{
    if (e->type() == layoutEventType()) {
        // showEvent posts this event, so the layout is refreshed in a later turn of the event loop
        // and not in the middle of showing.
        if (m_content && m_content->layout())
            m_content->layout()->update();
        return true;
    }
    return QWidget::event(e);
}

void EditorController::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    applySidePanel();
    QCoreApplication::postEvent(this, new QEvent(layoutEventType()));
    if (m_currentEditor)
        m_currentEditor->setFocus();
}

void EditorController::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(e);
}

// ---- simple editing commands

void EditorController::printAll()
{
    if (m_currentEditor)
        m_currentEditor->printAll();
}

void EditorController::onPrintAll()
{
    printAll();
}

void EditorController::printOnPrinter(QPrinter *printer)
{
    if (m_currentEditor)
        m_currentEditor->printOnPrinter(printer);
}

// The return inside the macro leaves the calling slot, not just the loop, so nothing placed after
// it in a slot would run in read-only mode or without an editor. The loop form makes the macro one
// statement that takes a semicolon.
#define EDIT_CURRENT(call)                      \
    do {                                        \
        if (m_readOnly || !m_currentEditor)     \
            return;                             \
        m_currentEditor->call;                  \
    } while (false)

void EditorController::makeBoldText() { EDIT_CURRENT(setBold()); }
void EditorController::makeItalicText() { EDIT_CURRENT(setItalic()); }
void EditorController::makeUnderlinedText() { EDIT_CURRENT(setUnderline()); }
void EditorController::makeStrikedText() { EDIT_CURRENT(setStrike()); }
void EditorController::onInsertBookmark() { EDIT_CURRENT(insertBookmark()); }
void EditorController::onRemoveFormat() { EDIT_CURRENT(removeFormatting()); }
void EditorController::onSetAlignment(Qt::Alignment alignment)
{
    EDIT_CURRENT(setSelectionAlignment(alignment));
}
void EditorController::onUndo() { EDIT_CURRENT(undo()); }
void EditorController::onRedo() { EDIT_CURRENT(redo()); }
void EditorController::onSelectOrderedList() { EDIT_CURRENT(selectOrderedList()); }
void EditorController::onSelectUnorderedList() { EDIT_CURRENT(selectUnorderedList()); }
void EditorController::onEditHtmlTriggered() { EDIT_CURRENT(editSource()); }

#undef EDIT_CURRENT

void EditorController::changeCurrentFont()
{
    bool ok = false;
    // The dialog is modal and runs its own event loop, so the editor is tested after it. Of the
    // chosen font only the family is used; size and weight are ignored.
    const QFont font = QFontDialog::getFont(&ok, this);
    if (ok && m_currentEditor)
        m_currentEditor->setFontName(font.family());
}

// The processor comes from the property that buildUi put on the sending action. This works through
// signals only, since a direct call has no sender and returns at once.
void EditorController::onSpecialStyleActionTriggered()
{
    if (m_readOnly || !m_currentEditor || !sender())
        return;
    auto *processor = qobject_cast<IHtmlStyleProcessor *>(
        sender()->property(specialStyleProperty).value<QObject *>());
    if (processor)
        processor->apply(m_currentEditor);
}

void EditorController::onViewPhotoAlbumClicked()
{
    if (m_currentEditor)
        m_currentEditor->viewPhotoAlbum();
}

void EditorController::onExport2Pdf()
{
    if (m_currentEditor)
        m_currentEditor->export2Pdf();
}

void EditorController::onToggleEditViewMode()
{
    if (!m_currentEditor)
        return;
    m_currentEditor->toggleEditViewMode();
    // The toolbar asks the editor for its mode after the toggle instead of assuming that it
    // changed.
    if (m_toolbar)
        m_toolbar->setViewMode(m_currentEditor->isViewMode());
}

// The null test before each comparison matters because m_albumEntry is null when photo albums
// cannot be shown; a null action would otherwise match it and open the album. Entries that are not
// the controller's own are passed on.
void EditorController::onCustomSystemMenuActionTriggered(MenuAction *action)
{
    if (action && action == m_albumEntry)
        onViewPhotoAlbumClicked();
    else if (action && action == m_navigationEntry)
        onViewDocNavClicked();
    else
        emit customSystemMenuActionTriggered(action);
}

void EditorController::onViewDocNavClicked()
{
    if (!m_toolbar || !m_currentEditor)
        return;
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *contents = new ViewContentsWidget(&dialog);
    contents->setEditor(m_currentEditor);
    layout->addWidget(contents, 1);
    auto *close = new QPushButton(text("Close"), &dialog);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
}

void EditorController::onViewDocEditTriggered()
{
    if (!m_toolbar || !m_actionsTree || m_readOnly)
        return;
    // A second click hides the panel only if the actions tab is the one in front; with another tab
    // in front it brings the actions tab forward.
    if (m_toolsItem->isShown() && m_toolsTabs->currentWidget() == m_actionsTree) {
        m_toolsItem->setVisible(false);
    } else {
        m_toolsTabs->setCurrentWidget(m_actionsTree);
        m_toolsItem->setVisible(true);
    }
    m_content->layout()->invalidate();
}

void EditorController::onMakeDocFragment()
{
    if (m_readOnly)
        return;
    // The sender is the editor whose page asked; a direct call has none and falls back on the
    // current editor.
    QPointer<EditorWidget> editor = qobject_cast<EditorWidget *>(sender());
    if (!editor)
        editor = m_currentEditor;
    if (!editor)
        return;
    // The page is read with user input going on: the window may be closed meanwhile.
    QPointer<EditorController> self(this);
    const QString html = editor->selectedHtml();
    if (!self)
        return;
    if (!html.isEmpty())
        emit makeDocFragment(html);
}

// ---- side panels

void EditorController::onShowExternalEditorClicked(QAction *action)
{
    QWidget *page = nullptr;
    if (action && action == m_childDocsAction)
        page = m_commentsSide;
    else if (IExternalEditor *editor = m_actionToEditor.value(action))
        page = editor->widget();
    if (!page || m_sideStack->indexOf(page) < 0)
        return;
    // Another page is always shown, while the same page toggles: with panel A open, a click on B
    // shows B, a second click on B hides the side, and a click on A opens it again with A.
    if (m_sideStack->currentWidget() != page) {
        m_sidePanelShown = true;
        m_sideStack->setCurrentWidget(page);
    } else {
        m_sidePanelShown = !m_sidePanelShown;
    }
    applySidePanel();
}

// showEvent calls this too, so the widgets match m_sidePanelShown each time the controller
// appears.
void EditorController::applySidePanel()
{
    if (!m_twoPanel)
        return;
    if (m_sidePanelShown) {
        m_twoPanel->showBoth();
        m_twoPanel->setButtonsVisible(true);
    } else {
        m_twoPanel->showLeftSideOnly();
        m_twoPanel->setButtonsVisible(false);
    }
}

void EditorController::onExternalEditorIconChanged()
{
    auto *editor = qobject_cast<IExternalEditor *>(sender());
    if (QAction *action = m_editorToAction.value(editor))
        action->setIcon(editor->icon().toIcon());
}

// Has to follow each change in the number of comments. Three entries give the text (3) and the
// icon for existing comments; none gives no text and the other icon.
void EditorController::refreshChildDocumentsAction()
{
    if (!m_childDocsAction)
        return;
    const int count = m_commentsList ? m_commentsList->count() : 0;
    if (count > 0) {
        m_childDocsAction->setText(QStringLiteral("(%1)").arg(count));
        m_childDocsAction->setIcon(m_params.icons.value(EditorControllerIcons::WithComments).toIcon());
    } else {
        m_childDocsAction->setText(QString());
        m_childDocsAction->setIcon(m_params.icons.value(EditorControllerIcons::NoComments).toIcon());
    }
}

// ---- comments

void EditorController::addComment(const BaseDocumentDescr &descr)
{
    m_commentsList->addComment(descr.id, descr.title);
    refreshChildDocumentsAction();
}

void EditorController::removeComment(qint64 id)
{
    m_commentsList->removeComment(id);
    refreshChildDocumentsAction();
}

void EditorController::updateComment(const BaseDocumentDescr &descr)
{
    m_commentsList->updateComment(descr.id, descr.title);
}

// Returns null when the document has no open tab. Callers rely on that for ids that are only in
// the list.
CommentWidget *EditorController::commentTab(qint64 id) const
{
    for (CommentWidget *tab : m_commentTabs) {
        if (tab->docId() == id)
            return tab;
    }
    return nullptr;
}

void EditorController::onAddCommentClicked()
{
    if (m_readOnly)
        return;
    if (m_mainEditor)
        m_newComment->setIdeas(m_mainEditor->ideaTitles());
    m_commentsStack->setCurrentWidget(m_newComment);
    m_addCommentButton->setChecked(true);
    m_allCommentsButton->setChecked(false);
}

void EditorController::onAllCommentsClicked()
{
    m_commentsStack->setCurrentWidget(m_commentsList);
    m_tabsCombo->setCurrentIndex(-1);
    m_allCommentsButton->setChecked(true);
    m_addCommentButton->setChecked(false);
}

void EditorController::onCommentTabClicked(int index)
{
    if (index < 0 || index >= m_commentTabs.size())
        return;
    // Tabs follow the list and the creation form in the stack, so tab 0 is page 2 and tab 3 is
    // page 5.
    m_commentsStack->setCurrentIndex(index + 2);
    m_allCommentsButton->setChecked(false);
}

void EditorController::onOpenComment(qint64 id)
{
    // commentTab gives null for a document that is not open, and searching for null yields -1
    // because no null tab is ever stored. The request is then passed on through openComment, and
    // addCommentTab takes the opened document's controller.
    const int index = m_commentTabs.indexOf(commentTab(id));
    if (index >= 0) {
        m_commentsStack->setCurrentIndex(index + 2);
        m_tabsCombo->setCurrentIndex(index);
        return;
    }
    emit openComment(id);
}

// Takes over the given controller: the new tab becomes its parent, and if the document is open
// already, a different controller passed for it is deleted. m_commentTabs, the box and the stack
// pages from 2 on are extended together and have to keep the same order, since tabs are found by
// position.
void EditorController::addCommentTab(EditorController *commentController, qint64 id)
{
    if (!commentController)
        return;
    // A second tab of one comment would be two editors saving over each other.
    if (CommentWidget *open = commentTab(id)) {
        if (open->controller() != commentController)
            commentController->deleteLater();
        onOpenComment(id);
        return;
    }
    auto *tab = new CommentWidget(m_params, commentController, m_commentsStack);
    if (EditorWidget *editor = commentController->editorWidget())
        registerEditor(editor, false);
    tab->setReadOnly(m_readOnly);
    tab->setDocId(id);
    m_tabsCombo->addItem(commentController->title());
    m_commentsStack->addWidget(tab);
    m_commentsStack->setCurrentWidget(tab);
    m_commentTabs.append(tab);
    m_tabsCombo->setCurrentIndex(m_commentTabs.size() - 1);
    m_addCommentButton->setChecked(false);
    m_allCommentsButton->setChecked(false);
    setCurrentEditor(commentController->editorWidget());
    connect(tab, &CommentWidget::editAttributes, this, &EditorController::onEditCommentAttributesClicked);
    connect(tab, &CommentWidget::closeComment, this, &EditorController::onCloseCommentClicked);
    // The tab pointer is only compared, never followed, so a title change that arrives after the
    // tab was closed finds index -1 and is dropped.
    connect(commentController, &EditorController::titleChanged, this, [this, tab](const QString &title) {
        const int index = m_commentTabs.indexOf(tab);
        if (index >= 0)
            m_tabsCombo->setItemText(index, title);
    });
    refreshChildDocumentsAction();
}

// Removes the tab at the same position from the list, the box and the stack. Deletion is deferred,
// because the call may come in answer to closeComment, while the tab's own close button is still
// sending its signal.
void EditorController::closeCommentTab(qint64 id)
{
    CommentWidget *tab = commentTab(id);
    if (!tab)
        return;
    const int index = m_commentTabs.indexOf(tab);
    m_commentTabs.removeAt(index);
    m_tabsCombo->removeItem(index);
    m_commentsStack->removeWidget(tab);
    tab->hide();
    tab->deleteLater();
    setCurrentEditor(m_mainEditor);
}

void EditorController::onCloseCommentClicked()
{
    if (m_readOnly)
        return;
    // Only reports the wish: the tab stays until closeCommentTab is called.
    if (auto *tab = qobject_cast<CommentWidget *>(sender()))
        emit closeComment(tab->docId());
}

void EditorController::onEditCommentAttributesClicked()
{
    if (m_readOnly)
        return;
    if (auto *tab = qobject_cast<CommentWidget *>(sender()))
        emit editCommentAttributes(tab->docId());
}

void EditorController::onDelComment(qint64 id)
{
    if (m_readOnly)
        return;
    ScopedDialog<QMessageBox> box(QMessageBox::Question, text("Are your sure?"),
                                  text("Do you wan't to delete comment?"),
                                  QMessageBox::Yes | QMessageBox::No, this);
    box->setDefaultButton(QMessageBox::NoButton);
    // The question runs an event loop in which the controller or the box can be destroyed, so both
    // are tested before members are touched. The tab is looked up afterwards for the same reason:
    // it may have been closed meanwhile.
    QPointer<EditorController> self(this);
    const int answer = box->exec();
    if (!self || !box.isAlive() || answer != QMessageBox::Yes)
        return;
    if (CommentWidget *tab = commentTab(id)) {
        const bool wasCurrent = m_currentEditor == tab->controller()->editorWidget();
        const int index = m_commentTabs.indexOf(tab);
        m_commentTabs.removeAt(index);
        m_tabsCombo->removeItem(index);
        m_commentsStack->removeWidget(tab);
        delete tab;
        if (wasCurrent || !m_currentEditor)
            setCurrentEditor(m_mainEditor);
        onAllCommentsClicked();
    }
    // Sent also when the comment had no open tab, and after the tab is gone, so that no editor of
    // it is left when the receiver acts on the signal.
    emit deleteComment(id);
}

// ---- links

void EditorController::onAddUrl()
{
    if (m_readOnly || !m_currentEditor)
        return;
    QPointer<EditorController> self(this);
    // The target is fixed before the dialog opens; the current editor could change while it is up.
    QPointer<EditorWidget> editor = m_currentEditor;
    ScopedDialog<AddLinkDialog> dialog(m_params.linkSelectors, this);
    if (!dialog.exec() || !self || !editor)
        return;
    const QString link = dialog->link();
    // insertLink reads the selection with user input going on: the tab may close meanwhile.
    editor->insertLink(link);
}

void EditorController::onEditLink(const QString &href)
{
    // The link belongs to the page that sent the signal, which need not be the current editor.
    QPointer<EditorWidget> editor = qobject_cast<EditorWidget *>(sender());
    if (!editor)
        editor = m_currentEditor;
    QPointer<EditorController> self(this);
    ScopedDialog<AddLinkDialog> dialog(m_params.linkSelectors, this);
    dialog->setLink(href);
    if (!dialog.exec() || !self)
        return;
    const QString link = dialog->link();
    if (link.isEmpty() || !editor)
        return;
    editor->setCurrentLink(link);
    m_modified = true;
}

void EditorController::onOpenLink(const QUrl &url)
{
    QString link = url.toString();
    // Links within the page start with # and are not handed to a selector.
    if (link.startsWith(QLatin1Char('#')))
        return;
    // There are two passes: a selector that accepts the link as it is wins over one that can only
    // repair it, even if the latter comes first in the list. With A only able to fix the link and
    // B accepting it, B opens it.
    for (ILinkSelector *selector : qAsConst(m_params.linkSelectors)) {
        if (selector->acceptsLink(link)) {
            selector->openLink(link, this);
            return;
        }
    }
    for (ILinkSelector *selector : qAsConst(m_params.linkSelectors)) {
        // Each selector gets a fresh copy, so an unsuccessful attempt cannot alter what the next
        // one sees. If none can handle the link, nothing happens.
        QString fixed = link;
        if (selector->fixLink(fixed)) {
            selector->openLink(fixed, this);
            return;
        }
    }
}
