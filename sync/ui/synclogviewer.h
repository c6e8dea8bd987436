/*
 * Declares a dialog that keeps, for each of three object kinds, the records read from its manager,
 * the rows built from them and the page that shows them. The slots refresh one kind's records, and
 * then rebuild makes the rows of all kinds again.
 */
#pragma once

#include "synclogrecord.h"

#include <QDialog>
#include <QList>

class IStoragesFactory;
class QLabel;
class QPushButton;
class QStackedWidget;
class SyncLogViewerItem;
class VerticalOnlyScrollArea;

// The records of the last synchronisation, one page per object kind (files, categories,
// documents), with upload and download of each conflicting object by hand.
class SyncLogViewer : public QDialog
{
    Q_OBJECT
public:
    // The factory is not owned and is asked for its managers again on each upload or download, so
    // it must outlive the dialog. Null is accepted.
    explicit SyncLogViewer(IStoragesFactory *factory, QWidget *parent = nullptr);

    bool hasConflicts() const { return m_hasConflicts; }
    // The row pointers hold until the next rebuild, which empties these lists and deletes the
    // rows; do not keep them across an upload or download.
    const QList<SyncLogViewerItem *> &filesItems() const { return m_filesItems; }
    const QList<SyncLogViewerItem *> &categoriesItems() const { return m_categoriesItems; }
    const QList<SyncLogViewerItem *> &documentsItems() const { return m_documentsItems; }

public slots:
    void onFilesClicked();
    void onCatsClicked();
    void onDocsClicked();
    // An id of -1 transfers nothing, but the log is still read again.
    void onUploadFile(qint64 localId);
    void onUploadCat(qint64 localId);
    void onUploadDoc(qint64 localId);
    void onDownloadFile(qint64 serverId);
    void onDownloadCat(qint64 serverId);
    void onDownloadDoc(qint64 serverId);

protected:
    void changeEvent(QEvent *event) override;

private:
    using Slot = void (SyncLogViewer::*)(qint64);

    void rebuild();
    void fillPage(QWidget *content, const QList<SyncLogRecord> &records,
                  QList<SyncLogViewerItem *> &items, Slot upload, Slot download);
    void setTexts();
    void showPage(int index);

    IStoragesFactory *m_factory;
    QList<SyncLogRecord> m_filesRecords;
    QList<SyncLogRecord> m_categoriesRecords;
    QList<SyncLogRecord> m_documentsRecords;
    VerticalOnlyScrollArea *m_filesPage;
    VerticalOnlyScrollArea *m_categoriesPage;
    VerticalOnlyScrollArea *m_documentsPage;
    QWidget *m_filesContent;
    QWidget *m_categoriesContent;
    QWidget *m_documentsContent;
    QList<SyncLogViewerItem *> m_filesItems;
    QList<SyncLogViewerItem *> m_categoriesItems;
    QList<SyncLogViewerItem *> m_documentsItems;
    QStackedWidget *m_pages;
    QPushButton *m_filesButton;
    QPushButton *m_categoriesButton;
    QPushButton *m_documentsButton;
    QLabel *m_conflictsLabel;
    bool m_hasConflicts = false;
};
