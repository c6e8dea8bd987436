#include "webenginedownloadrequest.h"

#include <QFileInfo>

QString WebEngineDownloadRequest::suggestedPath() const
{
    return m_item ? m_item->suggestedFileName() : QString();
}

void WebEngineDownloadRequest::setPath(const QString &path)
{
    if (!m_item)
        return;
    const QFileInfo info(path);
    m_item->setDownloadDirectory(info.absolutePath());
    m_item->setDownloadFileName(info.fileName());
}

void WebEngineDownloadRequest::accept()
{
    if (!m_item)
        return;
    m_item->accept();
    m_accepted = true;
}
