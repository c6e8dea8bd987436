#pragma once

#include "noteslistcontrollersettings.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class BaseDocumentDescr;
class IDocumentsStorageManager;
class InsertAllowVBoxLayout;
class ManualShowingLayoutItem;
class MenuAction;
class NoteData;
class NotesListWidgetItem;
class QScrollArea;
class QWidget;
class SearchLineEdit;

// The notes of one notebook as a searchable column of boxes, newest on top. It keeps no
// storage logic: edits and requests go up as signals and the notes controller carries them
// out.
class NotesListController : public QObject
{
    Q_OBJECT
public:
    NotesListController(const NotesListControllerSettings &settings,
                        IDocumentsStorageManager *documents, QObject *parent = nullptr);
    ~NotesListController() override;

    QWidget *widget();
    // False as soon as the widget starts being destroyed.
    bool hasWidget() const { return !m_widget.isNull() && m_container; }

    // The descriptor is copied; the data stays the caller's and must outlive the note here.
    void addNote(const BaseDocumentDescr &descr, NoteData *data);
    void removeNote(qint64 id);
    void refreshNote(qint64 id);
    void showNote(qint64 id);

    QList<qint64> noteIds() const { return m_ids; }
    NotesListWidgetItem *box(qint64 id) const;
    QList<NotesListWidgetItem *> boxes() const { return m_boxes; }
    bool isBoxShown(qint64 id) const;
    SearchLineEdit *searchField() const { return m_search; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *container() const { return m_container; }
    // True from the start of the destruction on: the boxes may still report edits, but the
    // list must not be touched any more.
    bool isTearingDown() const { return m_tearingDown; }

    QPixmap redPixmap() const { return m_red; }
    QPixmap greenPixmap() const { return m_green; }

signals:
    void delNoteRequest(qint64 id);
    void expandNoteRequest(qint64 id);
    void linkClicked(const QString &link);
    void noteChanged(qint64 id, const QString &newText);
    void noteActionTriggered(MenuAction *action, qint64 id);
    void syncNote(qint64 id);

public slots:
    void onResized();
    void onSearchUpdated();

private:
    void buildWidget();
    void buildBoxes();
    void deleteBoxes();
    void forgetWidget();
    void insertBox(int index);
    void wireBox(NotesListWidgetItem *box);
    void updateSyncState(NotesListWidgetItem *box);
    QString searchText() const;

    NotesListControllerSettings m_settings;
    IDocumentsStorageManager *m_documents;
    QList<qint64> m_ids;
    QList<BaseDocumentDescr *> m_descrs;
    QList<NoteData *> m_data;
    QList<NotesListWidgetItem *> m_boxes;
    QList<ManualShowingLayoutItem *> m_items;
    QPixmap m_red;
    QPixmap m_green;
    bool m_tearingDown = false;

    QPointer<QWidget> m_widget;
    SearchLineEdit *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_container = nullptr;
    InsertAllowVBoxLayout *m_layout = nullptr;
};
