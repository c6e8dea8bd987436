#pragma once

#include "synclogrecord.h"

#include <QFrame>

class QPushButton;

// One row of the sync log viewer: the record's type name, title, ids and message, and for a
// conflict the "U" (upload) and "D" (download) buttons that settle it.
class SyncLogViewerItem : public QFrame
{
    Q_OBJECT
public:
    explicit SyncLogViewerItem(const SyncLogRecord &record, QWidget *parent = nullptr);

    qint64 localId() const { return m_localId; }
    qint64 serverId() const { return m_serverId; }
    // Null unless the record is a conflict.
    QPushButton *uploadButton() const { return m_uploadButton; }
    QPushButton *downloadButton() const { return m_downloadButton; }

signals:
    void upload(qint64 localId);
    void download(qint64 serverId);

public slots:
    void onUploadClicked();
    void onDownloadClicked();

private:
    qint64 m_localId;
    qint64 m_serverId;
    QPushButton *m_uploadButton = nullptr;
    QPushButton *m_downloadButton = nullptr;
};
