/*
 * Assembles the toolbar and turns clicks into signals. The constructor creates the actions, merges
 * the host's entries into plain lists, fills the QToolBar groups from those lists and then adds
 * buttons, layout, texts and icon sizes; later steps read what earlier ones made, so their order
 * matters. A click goes either straight to a signal, as makeAction connects it, or through a slot
 * that first finds out which action was meant. Actions inserted later pass through insertInto,
 * which keeps a list and its group in the same order.
 */
#include "editortoolbar.h"

#include "editortranslator.h"
#include "iconchangingbutton.h"
#include "menuaction.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>

namespace {

// Every text of the toolbar is looked up under the one context name, with the English literal as
// its key.
QString toolbarText(const char *text)
{
    return EditorTranslator::text("EditorToolbar", text);
}

// Where a host entry goes: at its position, or at the end when the position is negative or
// past the list.
int placeOf(int position, int count)
{
    // With 7 entries, positions -1 and 9 both give 7, the end, while 3 stays 3 and 7 is already
    // the end.
    return position < 0 || position > count ? count : position;
}

} // namespace

EditorToolbar::EditorToolbar(const EditorToolbarSettings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("EditorToolbar"));
    registerEditorToolbarPictures();
    // makeAction and the buttons below take their pictures from m_settings.icons, so the empty
    // slots are filled before the first of them is created.
    m_settings.icons.fillDefaults();

    m_undo = makeAction(EditorToolbarIcons::Undo, "Ctrl+Z", &EditorToolbar::undo);
    m_redo = makeAction(EditorToolbarIcons::Redo, "Ctrl+Y", &EditorToolbar::redo);

    // Entries are placed one after another, so a position counts the entries already inserted. Two
    // entries that both ask for position 0 end up with the second one first. Null entries are
    // skipped and take no place.
    for (const auto &entry : m_settings.systemMenuActions) {
        if (!entry.second)
            continue;
        QAction *action = entry.second->createAction(this);
        m_systemActions.insert(placeOf(entry.first, m_systemActions.size()), action);
        // Remembered apart from m_systemActions, so that onSystemMenuClicked can tell whether the
        // chosen action came from a host entry. No triggered connection is made here, because the
        // menu's exec() returns the choice.
        m_hostSystemActions << action;
    }

    m_imagesAction = makeAction(EditorToolbarIcons::ImagesFromFile, "Ctrl+I",
                                &EditorToolbar::addImagesFromFS);
    m_linkAction = makeAction(EditorToolbarIcons::Link, "Ctrl+L", &EditorToolbar::addUrl);
    m_tableAction = makeAction(EditorToolbarIcons::InsertTable, nullptr, &EditorToolbar::insertTable);
    m_orderedListAction = makeAction(EditorToolbarIcons::OrderedList, nullptr,
                                     &EditorToolbar::selectOrderedList);
    m_unorderedListAction = makeAction(EditorToolbarIcons::UnorderedList, nullptr,
                                       &EditorToolbar::selectUnorderedList);
    m_qrCodeAction = makeAction(EditorToolbarIcons::QrCode, nullptr, &EditorToolbar::insertQrCode);
    m_newImageAction = makeAction(EditorToolbarIcons::CreateImage, nullptr,
                                  &EditorToolbar::insertNewImage);
    // The order here is the order of the buttons, and host positions count in it: a first source
    // entry with position 2 lands between the link and the table action.
    m_insertingActions = {m_imagesAction, m_linkAction, m_tableAction, m_orderedListAction,
                          m_unorderedListAction, m_qrCodeAction, m_newImageAction};
    for (const auto &entry : m_settings.sourcesActions) {
        if (!entry.second)
            continue;
        QAction *action = entry.second->createAction(this);
        m_insertingActions.insert(placeOf(entry.first, m_insertingActions.size()), action);
        m_hostSourceActions << action;
        // These actions sit in a toolbar group and not in a menu run by exec(), so they need a
        // connection of their own. The shared slot finds the entry from the sender.
        connect(action, &QAction::triggered, this, &EditorToolbar::onUserSourceActionTriggered);
    }

    m_boldAction = makeAction(EditorToolbarIcons::Bold, "Ctrl+B", &EditorToolbar::makeBold);
    m_italicAction = makeAction(EditorToolbarIcons::Italic, "Ctrl+T", &EditorToolbar::makeItalic);
    m_underlineAction = makeAction(EditorToolbarIcons::Underline, "Ctrl+U",
                                   &EditorToolbar::makeUnderline);
    m_textColorAction = makeAction(EditorToolbarIcons::TextColor, nullptr,
                                   &EditorToolbar::setTextColor);
    m_bgColorAction = makeAction(EditorToolbarIcons::BackgroundColor, nullptr,
                                 &EditorToolbar::setTextBGColor);
    m_fontAction = makeAction(EditorToolbarIcons::Font, nullptr, &EditorToolbar::setFontStyle);
    m_alignJustifyAction = makeAlignAction(QStringLiteral(":/editor/alignjustify.png"));
    m_alignLeftAction = makeAlignAction(QStringLiteral(":/editor/alignleft.png"));
    m_alignRightAction = makeAlignAction(QStringLiteral(":/editor/alignright.png"));
    m_alignCenterAction = makeAlignAction(QStringLiteral(":/editor/aligncenter.png"));
    // Also the order of the buttons, and the one that the positions given to insertStylingAction
    // refer to.
    m_stylingActions = {m_boldAction, m_italicAction, m_underlineAction, m_textColorAction,
                        m_bgColorAction, m_fontAction, m_alignJustifyAction, m_alignLeftAction,
                        m_alignRightAction, m_alignCenterAction};

    // Creates one group and records it in m_groups, through which applyIconSize reaches it. A
    // group made without this helper would keep its icon size when the toolbar becomes narrow.
    const auto makeGroup = [this](bool iconsOnly) {
        auto *group = new QToolBar(this);
        group->setObjectName(QStringLiteral("EditorToolbarGroup"));
        group->setOrientation(m_settings.orientation);
        if (iconsOnly)
            group->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_groups << group;
        return group;
    };
    m_historyGroup = makeGroup(false);
    m_historyGroup->addAction(m_undo);
    m_historyGroup->addAction(m_redo);
    m_insertingGroup = makeGroup(true);
    // The groups are filled only now, when the host entries already have their places in the list.
    // From here on, list and group have to be changed together.
    m_insertingGroup->addActions(m_insertingActions);
    m_stylingGroup = makeGroup(true);
    m_stylingGroup->addActions(m_stylingActions);
    // The semantic and extension groups start empty and are filled through insertSemanticAction
    // and addExtensionAction.
    m_semanticGroup = makeGroup(true);
    m_extensionGroup = makeGroup(true);

    QList<QWidget *> separators;
    // One separator for each gap between the five groups. The object name is shared, so a single
    // style sheet rule can reach all four.
    for (int i = 0; i < 4; ++i) {
        auto *separator = new QWidget(this);
        separator->setObjectName(QStringLiteral("EditorToolbarDelimeter"));
        separator->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        separators << separator;
    }

    m_systemButton = new IconChangingButton(m_settings.icons[EditorToolbarIcons::SystemMenu], this);
    m_saveButton = new IconChangingButton(m_settings.icons[EditorToolbarIcons::Save], this);
    m_saveButton->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_modeButton = new IconChangingButton(this);
    m_systemMenu = new QMenu(m_systemButton);
    m_systemMenu->addActions(m_systemActions);

    auto *layout = new QBoxLayout(m_settings.orientation == Qt::Vertical ? QBoxLayout::TopToBottom
                                                                        : QBoxLayout::LeftToRight,
                                  this);
    layout->setContentsMargins(m_settings.margins);
    layout->addWidget(m_systemButton);
    layout->addWidget(m_modeButton);
    layout->addWidget(m_historyGroup);
    layout->addWidget(separators.at(0));
    // The four groups with stretch 1 share the spare room equally, while the history group and the
    // buttons have stretch 0.
    layout->addWidget(m_insertingGroup, 1);
    layout->addWidget(separators.at(1));
    layout->addWidget(m_stylingGroup, 1);
    layout->addWidget(separators.at(2));
    layout->addWidget(m_semanticGroup, 1);
    layout->addWidget(separators.at(3));
    layout->addWidget(m_extensionGroup, 1);
    layout->addStretch();
    layout->addWidget(m_saveButton);

    connect(m_systemButton, &QPushButton::clicked, this, &EditorToolbar::onSystemMenuClicked);
    connect(m_saveButton, &QPushButton::clicked, this, &EditorToolbar::save);
    connect(m_modeButton, &QPushButton::clicked, this, &EditorToolbar::toggleEditViewMode);
    // These calls come last because retranslate uses the actions and the mode button without a
    // null check. It also gives the actions their first texts, as makeAction creates them with an
    // empty one.
    updateModeButton();
    retranslate();
    applyIconSize();
}

// Connects the action directly to one of the toolbar's signals, so no slot is needed; the checked
// argument of triggered is dropped. A null shortcut leaves the action without a key.
QAction *EditorToolbar::makeAction(int iconSlot, const char *shortcut,
                                   void (EditorToolbar::*signal)())
{
    auto *action = new QAction(m_settings.icons[iconSlot].toIcon(), QString(), this);
    if (shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    connect(action, &QAction::triggered, this, signal);
    return action;
}

// The alignment actions share one slot because their signal carries a value, which a direct
// connection as in makeAction could not supply. Their pictures have fixed paths and are not taken
// from the settings.
QAction *EditorToolbar::makeAlignAction(const QString &iconPath)
{
    auto *action = new QAction(QIcon(iconPath), QString(), this);
    connect(action, &QAction::triggered, this, &EditorToolbar::onAlignActionTriggered);
    return action;
}

// Puts an action at the same place in the group and in its list. With three actions, position 1
// inserts before the second, while 3 or -1 appends. A null action is ignored.
void EditorToolbar::insertInto(QToolBar *group, QList<QAction *> &list, QAction *action,
                               int position)
{
    if (!action)
        return;
    // The toolbar becomes the parent, so the action is deleted together with it.
    action->setParent(this);
    if (position < 0 || position >= list.size()) {
        group->addAction(action);
        list.append(action);
    } else {
        // The group goes first: list.at(position) has to be the action that will follow the new
        // one. After list.insert it would be the new action itself.
        group->insertAction(list.at(position), action);
        list.insert(position, action);
    }
    // An action that arrives while the toolbar is read-only gets the state setReadOnly has given
    // to the others in its list.
    if (m_readOnly && group != m_extensionGroup) {
        action->setEnabled(false);
        action->setVisible(false);
    }
}

// Unlike insertInto, this leaves the action's parent as it is, so its lifetime stays with whoever
// created it. The action is not affected by the read-only state either.
void EditorToolbar::addExtensionAction(QAction *action)
{
    if (!action)
        return;
    m_extensionGroup->addAction(action);
    m_extensionActions << action;
    connect(action, &QAction::triggered, this, &EditorToolbar::onExtensionActionTriggered);
}

void EditorToolbar::insertInsertingAction(QAction *action, int position)
{
    insertInto(m_insertingGroup, m_insertingActions, action, position);
}

void EditorToolbar::insertStylingAction(QAction *action, int position)
{
    insertInto(m_stylingGroup, m_stylingActions, action, position);
}

void EditorToolbar::insertSemanticAction(QAction *action, int position)
{
    insertInto(m_semanticGroup, m_semanticActions, action, position);
}

// Compares the sender with the four alignment actions; a direct call has no matching sender and
// emits nothing. Qt::AlignCenter combines the horizontal and the vertical centre flag, so it does
// not equal Qt::AlignHCenter.
void EditorToolbar::onAlignActionTriggered()
{
    QObject *source = sender();
    if (source == m_alignCenterAction)
        emit setAlignment(Qt::AlignCenter);
    else if (source == m_alignLeftAction)
        emit setAlignment(Qt::AlignLeft);
    else if (source == m_alignRightAction)
        emit setAlignment(Qt::AlignRight);
    else if (source == m_alignJustifyAction)
        emit setAlignment(Qt::AlignJustify);
}

// Opens the menu below its button and waits in exec() until it closes. Dismissing the menu returns
// null and emits nothing, and so does choosing an action that did not come from a host entry.
void EditorToolbar::onSystemMenuClicked()
{
    QAction *chosen = m_systemMenu->exec(m_systemButton->mapToGlobal(m_systemButton->rect().bottomLeft()));
    if (chosen && m_hostSystemActions.contains(chosen)) {
        if (MenuAction *entry = MenuAction::fromAction(chosen))
            emit customSystemMenuActionTriggered(entry);
    }
}

// Finds the clicked action through sender(), so it has to be reached by a signal. A sender that is
// not in m_hostSourceActions, or has no MenuAction behind it, is ignored.
void EditorToolbar::onUserSourceActionTriggered()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || !m_hostSourceActions.contains(action))
        return;
    if (MenuAction *entry = MenuAction::fromAction(action))
        emit customSourcesMenuActionTriggered(entry);
}

void EditorToolbar::onExtensionActionTriggered()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        emit extensionActivated(action);
}

// Sets only what the button shows. It does not emit toggleEditViewMode, so a receiver of that
// signal can call it without starting a loop.
void EditorToolbar::setViewMode(bool viewMode)
{
    m_viewMode = viewMode;
    updateModeButton();
}

// Disables and hides the listed actions, and disables the save and mode buttons but leaves them
// visible. The history and extension actions are in none of these lists and keep their state.
// Passing false enables and shows every listed action, even one that the host had hidden itself.
void EditorToolbar::setReadOnly(bool ro)
{
    m_readOnly = ro;
    for (const QList<QAction *> *list :
         {&m_semanticActions, &m_insertingActions, &m_stylingActions, &m_systemActions}) {
        for (QAction *action : *list) {
            action->setEnabled(!ro);
            action->setVisible(!ro);
        }
    }
    m_saveButton->setEnabled(!ro);
    m_modeButton->setEnabled(!ro);
}

// The button shows the mode a click leads to, not the present one: in view mode it has the edit
// picture and tip.
void EditorToolbar::updateModeButton()
{
    m_modeButton->setPixmaps(m_settings.icons[m_viewMode ? EditorToolbarIcons::EditMode
                                                         : EditorToolbarIcons::ViewMode]);
    m_modeButton->setToolTip(m_viewMode ? toolbarText("Edit mode") : toolbarText("View mode"));
    applyIconSize();
}

// Picks the size from the present width, in the vertical orientation too. With a narrowWidth of
// 600, a width of 599 gives the narrow icons and 600 the normal ones.
void EditorToolbar::applyIconSize()
{
    const QSize size = width() < m_settings.narrowWidth ? m_settings.narrowIconSize
                                                       : m_settings.iconSize;
    for (IconChangingButton *button : {m_systemButton, m_saveButton, m_modeButton}) {
        if (button)
            button->setPixmapSize(size);
    }
    for (QToolBar *group : qAsConst(m_groups))
        group->setIconSize(size);
}

// Sets the texts of the toolbar's own actions and can be run any number of times. Actions from the
// host or added later are not touched, so their owners have to translate them.
void EditorToolbar::retranslate()
{
    const auto set = [](QAction *action, const QString &text) {
        action->setText(text);
        action->setToolTip(text);
    };
    set(m_undo, toolbarText("Undo"));
    set(m_redo, toolbarText("Redo"));
    set(m_boldAction, toolbarText("Bold"));
    set(m_italicAction, toolbarText("Italic"));
    set(m_underlineAction, toolbarText("Underline"));
    set(m_fontAction, toolbarText("Font family and size"));
    set(m_imagesAction, toolbarText("Images (from file)"));
    set(m_newImageAction, toolbarText("Create a new image"));
    set(m_linkAction, toolbarText("Links (to document, to web-resource)"));
    set(m_textColorAction, toolbarText("Text color"));
    set(m_bgColorAction, toolbarText("Background color"));
    set(m_tableAction, toolbarText("Insert table"));
    set(m_qrCodeAction, toolbarText("QR-code"));
    set(m_orderedListAction,
        toolbarText("Select ordered list (Shift+Enter for new line in current element)"));
    set(m_unorderedListAction,
        toolbarText("Select unordered list (Shift+Enter for new line in current element)"));
    set(m_alignCenterAction, toolbarText("Align center"));
    set(m_alignJustifyAction, toolbarText("Align justify"));
    set(m_alignLeftAction, toolbarText("Align left"));
    set(m_alignRightAction, toolbarText("Align right"));
    // This tip depends on the mode, so it is chosen again here as in updateModeButton; the two
    // places have to agree.
    m_modeButton->setToolTip(m_viewMode ? toolbarText("Edit mode") : toolbarText("View mode"));
}

void EditorToolbar::changeEvent(QEvent *event)
{
    // Qt sends LanguageChange when a translator is installed or removed, so the texts follow a
    // change of language at run time.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void EditorToolbar::resizeEvent(QResizeEvent *event)
{
    // width() already has the new value at this point, so applyIconSize decides by the size the
    // toolbar now has.
    QWidget::resizeEvent(event);
    applyIconSize();
}
