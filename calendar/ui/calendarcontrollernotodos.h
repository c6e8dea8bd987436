#pragma once

#include "basedocumentdescr.h"
#include "calendarcontrollersettings.h"
#include "icalendarpage.h"

#include <QDate>
#include <QMap>
#include <QObject>
#include <QPointer>

class BaseData;
class DateDocFilter;
class IDocumentsStorageManager;
class ObjectsSort;
class ObjectsTree;
class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;
class ZADECalendarWidget;

// The calendar page: a month coloured by the documents of each day and the list of the
// selected day's documents, over the current user's documents storage. Creating, opening
// and showing documents leave as signals for the dispatcher.
class CalendarControllerNoTodos : public ICalendarPage
{
    Q_OBJECT
public:
    explicit CalendarControllerNoTodos(const CalendarControllerSettings &settings,
                                       QObject *parent = nullptr);
    ~CalendarControllerNoTodos() override;

    QWidget *widget();
    void reloadDocuments();

    // For the page's owner and tests.
    ZADECalendarWidget *calendarWidget() const;
    QTreeWidget *documentsList() const;
    QLabel *listTitle() const;
    QList<QPushButton *> modeButtons() const;
    ObjectsTree *tree() const { return m_tree; }
    QAction *createDocumentAction() const { return m_createDocAction; }
    QAction *createNoteAction() const { return m_createNoteAction; }
    QAction *viewInTreeAction() const { return m_viewInTreeAction; }
    QDate selectedDate() const { return m_selectedDate; }
    const QMap<qint64, BaseDocumentDescr> &documents() const { return m_documents; }

public slots:
    void onDocCreated(const BaseDocumentDescr &descr);
    void onDocDeleted(qint64 id);
    void onDocChanged(const BaseDocumentDescr &descr);
    void onDateSelected(const QDate &d);
    void onModeBtnClicked();
    void onCreateDocTriggered();
    void onCreateNoteTriggered();
    void onViewDocFromListTriggered();

private:
    static bool isTodoList(qint64 type) { return type == 12 || type == 13; }
    void buildPage();
    void retranslate();
    void updateListTitle();
    // The tree's copy of the document, or its change not yet given to the tree.
    BaseDocumentDescr treeDescr(qint64 id) const;
    // Whether the document belongs to the list shown now.
    bool isListed(const BaseDocumentDescr &descr);
    void afterNotification(bool listed);
    void refilter(const QDate &date);

    CalendarControllerSettings m_settings;
    IDocumentsStorageManager *m_documentsManager = nullptr;
    QMap<qint64, BaseDocumentDescr> m_documents;
    QDate m_selectedDate;
    bool m_busy = false;
    // Changes of documents off the day's list, given to the tree at the next refilter.
    QMap<qint64, BaseDocumentDescr> m_pendingTreeChanges;

    QPointer<QWidget> m_page;
    QPointer<ZADECalendarWidget> m_calendar;
    QPointer<QTreeWidget> m_list;
    QPointer<QLabel> m_listTitle;
    QPointer<QLabel> m_highlightLabel;
    QPointer<QPushButton> m_assignedButton;
    QPointer<QPushButton> m_createdButton;
    QPointer<QPushButton> m_modifiedButton;

    QAction *m_createDocAction;
    QAction *m_createNoteAction;
    QAction *m_viewInTreeAction;
    DateDocFilter *m_filter;
    ObjectsSort *m_sort;
    ObjectsTree *m_tree;
};
