#pragma once

#include "noteslistcontrollersettings.h"

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QString>

class BaseDocumentDescr;
class IconChangingButton;
class ManualShowingLayoutItem;
class MenuAction;
class NoteData;
class QLabel;
class QUrl;
class TextBrowserWithHideEventRedirections;

// The box of one note in a notes list: its creation time, its text edited in place, and the
// delete, sync, expand and note-action buttons. Edits are reported when the text view loses
// focus, before a sync or expansion, and when the box is destroyed with an edit unreported.
class NotesListWidgetItem : public QFrame
{
    Q_OBJECT
public:
    NotesListWidgetItem(BaseDocumentDescr *descr, NoteData *data,
                        const NotesListControllerSettings &settings, QWidget *parent = nullptr);
    ~NotesListWidgetItem() override;

    qint64 noteId() const;
    void update();
    bool matches(const QString &search) const;
    // The sync state's picture is kept but not shown.
    void setSyncState(const QPixmap &pixmap) { m_syncState = pixmap; }
    QPixmap syncState() const { return m_syncState; }

    TextBrowserWithHideEventRedirections *textView() const { return m_text; }
    QLabel *dateLabel() const { return m_date; }
    IconChangingButton *deleteButton() const { return m_delete; }
    IconChangingButton *syncButton() const { return m_sync; }
    IconChangingButton *expandButton() const { return m_expand; }
    QList<IconChangingButton *> actionButtons() const { return m_actionButtons; }

signals:
    void linkClicked(const QString &link);
    void delNote(qint64 id);
    void expandNote(qint64 id);
    void actionTriggered(MenuAction *action, qint64 id);
    void textChanged(qint64 id, const QString &data);
    void syncNote(qint64 id);

public slots:
    void onLinkClicked(const QUrl &url);
    void onTextFocusChanged(bool inFocus);
    void onActionTriggered();
    void onDelClicked();
    void onSyncClicked();
    void onExpandClicked();

private:
    // Reports the text when it differs from the last known one; true when it did.
    bool reportChange();

    BaseDocumentDescr *m_descr;
    NoteData *m_data;
    QString m_lastText;
    QPixmap m_syncState;
    QLabel *m_date;
    TextBrowserWithHideEventRedirections *m_text;
    ManualShowingLayoutItem *m_textItem;
    IconChangingButton *m_delete;
    IconChangingButton *m_sync;
    IconChangingButton *m_expand;
    QList<IconChangingButton *> m_actionButtons;
};
