/*
 * Builds the box of one note and turns what the user does in it into signals carrying the note's
 * id; the note data is only read. m_lastText is the shared baseline: update() loads it, and
 * reportChange() compares the view with it, so an edit is reported once, whichever trigger comes
 * first. The descriptor is borrowed and must outlive the box, whose destructor still reads the id.
 */
#include "noteslistwidgetitem.h"

#include "actionbutton.h"
#include "basedata.h"
#include "basedocumentdescr.h"
#include "iconchangingbutton.h"
#include "manualshowinglayoutitem.h"
#include "menuaction.h"
#include "notesresources.h"
#include "textbrowserwithhideeventredirections.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

NotesListWidgetItem::NotesListWidgetItem(BaseDocumentDescr *descr, NoteData *data,
                                         const NotesListControllerSettings &settings,
                                         QWidget *parent)
    : QFrame(parent), m_descr(descr), m_data(data)
{
    registerNotesResources();
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);

    m_date = new QLabel(this);
    QFont bold = m_date->font();
    bold.setWeight(75);
    m_date->setFont(bold);
    grid->addWidget(m_date, 0, 0);

    m_text = new TextBrowserWithHideEventRedirections(this);
    m_text->setReadOnly(false);
    // Clicked links then arrive as anchorClicked, and the view does not navigate away from the
    // note.
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    m_text->setProperty("styleTransparentWidget", "true");
    m_text->setTextPointSize(m_text->font().pointSizeF() + 6);
    // Switched on after the size is set, as setTextPointSize() renders only when formatting is
    // already on.
    m_text->setFormatting(true);
    m_textItem = new ManualShowingLayoutItem(m_text);
    m_textItem->setVisible(true);
    grid->addItem(m_textItem, 1, 0);

    auto *buttons = new QVBoxLayout;
    m_delete = new IconChangingButton(StatePixmaps(settings.deleteIconPath), this);
    m_sync = new IconChangingButton(StatePixmaps(settings.syncIconPath), this);
    m_expand = new IconChangingButton(StatePixmaps(settings.expandIconPath), this);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_sync);
    buttons->addWidget(m_expand);
    for (int i = 0; i < settings.noteActions.size(); ++i) {
        MenuAction *menuAction = settings.noteActions.at(i);
        // Pictures go by the action's own index, so a skipped null does not shift them: for
        // actions A, null, B the button of B takes picture 2 but is m_actionButtons.at(1).
        if (!menuAction)
            continue;
        const StatePixmaps icons = settings.noteActionsIcons.value(i);
        QAction *action = menuAction->createAction(this);
        auto *button = new ActionButton(icons, action, QSize(2, 2), this);
        connect(action, &QAction::triggered, this, &NotesListWidgetItem::onActionTriggered);
        buttons->addWidget(button);
        m_actionButtons << button;
    }
    buttons->addStretch();
    grid->addLayout(buttons, 0, 1, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    connect(m_text, &TextBrowserWithHideEventRedirections::focusChanged, this,
            &NotesListWidgetItem::onTextFocusChanged);
    connect(m_text, &QTextBrowser::anchorClicked, this, &NotesListWidgetItem::onLinkClicked);
    connect(m_delete, &QPushButton::clicked, this, &NotesListWidgetItem::onDelClicked);
    connect(m_sync, &QPushButton::clicked, this, &NotesListWidgetItem::onSyncClicked);
    connect(m_expand, &QPushButton::clicked, this, &NotesListWidgetItem::onExpandClicked);

    update();
}

NotesListWidgetItem::~NotesListWidgetItem()
{
    // The text view is still alive here; its edit would be lost with it.
    reportChange();
}

qint64 NotesListWidgetItem::noteId() const
{
    return m_descr ? m_descr->id : -1;
}

// Hides QWidget::update(): this one reloads the note. Baseline and view get the same text, so a
// reload does not count as an edit.
void NotesListWidgetItem::update()
{
    m_date->setText(m_descr ? m_descr->createdAt.toString(QStringLiteral("yyyy.MM.dd hh:mm"))
                            : QString());
    m_lastText = m_data ? m_data->text : QString();
    m_text->setPlainText(m_lastText);
}

bool NotesListWidgetItem::matches(const QString &search) const
{
    if (search.isEmpty())
        return true;
    // Searches the stored text, not an edit still in the view; "milk" does not find "Milk".
    return m_data && m_data->text.contains(search, Qt::CaseSensitive);
}

bool NotesListWidgetItem::reportChange()
{
    const QString text = m_text->toPlainText();
    if (text == m_lastText)
        return false;
    // Moved on before the signal, so a receiver that causes another report finds nothing new.
    m_lastText = text;
    emit textChanged(noteId(), text);
    return true;
}

void NotesListWidgetItem::onTextFocusChanged(bool inFocus)
{
    if (inFocus) {
        m_lastText = m_text->toPlainText();
        return;
    }
    // m_lastText is read again after the signal, so a text that update() loaded meanwhile is the
    // one shown.
    if (reportChange())
        m_text->setPlainText(m_lastText);
}

void NotesListWidgetItem::onLinkClicked(const QUrl &url)
{
    emit linkClicked(url.toString());
}

void NotesListWidgetItem::onActionTriggered()
{
    // sender() is the QAction made in the constructor, so this slot depends on being reached
    // through its connection.
    MenuAction *action = MenuAction::fromAction(sender());
    if (action)
        emit actionTriggered(action, noteId());
}

void NotesListWidgetItem::onDelClicked()
{
    // Takes the current text as the baseline, so the destructor does not report an edit to a note
    // being deleted.
    m_lastText = m_text->toPlainText();
    emit delNote(noteId());
}

void NotesListWidgetItem::onSyncClicked()
{
    // A click need not take the focus from the text, so the edit is reported here, ahead of the
    // sync request.
    reportChange();
    emit syncNote(noteId());
}

void NotesListWidgetItem::onExpandClicked()
{
    reportChange();
    emit expandNote(noteId());
}
