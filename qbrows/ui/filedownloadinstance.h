#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEngineDownloadItem>

#include "qbrowsmanualshowinglayoutitem.h"

class QProgressBar;
class QPushButton;
class QWidget;

namespace QBrows {

// One download on the downloads page: its source, a progress bar, an action button (Stop,
// Open or Error) and a close button "X". The item may go away before the row does; the row
// then keeps its last state and its buttons do no harm.
class FileDownloadInstance final : public QObject
{
    Q_OBJECT
public:
    enum State { Requested = 0, InProgress = 1, Completed = 2, Cancelled = 3, Interrupted = 4 };

    FileDownloadInstance(QWebEngineDownloadItem *item, QObject *parent = nullptr);
    ~FileDownloadInstance() override;

    // The row shown in the list, built on first use; deleted with the instance.
    QWidget *row();
    QWidget *existingRow() const { return m_row; }

    QWebEngineDownloadItem *item() const { return m_item; }
    QUrl url() const { return m_url; }
    QString path() const { return m_path; }
    int state() const { return m_state; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *actionButton() const { return m_actionButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    bool isActionShown() const { return m_actionItem && m_actionItem->isShown(); }

    // A progress bar holds ints: sizes beyond that are scaled down together, never negative.
    static void scaleToInt(qint64 received, qint64 total, int &value, int &maximum);

signals:
    void open();
    void close();

public slots:
    void onDownloadProgress(qint64 received, qint64 total);
    void onActionBtnClicked();
    void onDownloadStateChanged();
    void updateActionBtnText();
    void onCloseClicked();

private:
    void cancelItem();
    void resetBar();

    QPointer<QWebEngineDownloadItem> m_item;
    QUrl m_url;
    QString m_path;
    int m_state = Requested;
    // Set by Stop: the engine may go on retrying a broken-off body after a cancel.
    bool m_stopped = false;
    QPointer<QWidget> m_row;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_actionButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QBrowsManualShowingLayoutItem *m_actionItem = nullptr;
};

} // namespace QBrows
