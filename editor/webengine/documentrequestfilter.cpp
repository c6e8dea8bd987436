#include "documentrequestfilter.h"

#include "imagesdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

DocumentRequestFilter::DocumentRequestFilter(ImagesDatabase *images, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_images(images)
{
}

void DocumentRequestFilter::setImagesDatabase(ImagesDatabase *images)
{
    m_images = images;
}

bool DocumentRequestFilter::isStoredPicture(const QUrl &url) const
{
    if (!m_images || m_images->storagePath().isEmpty())
        return false;
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return false;
    const QString folder = QDir(m_images->storagePath()).canonicalPath();
    // Links resolved, so that none leads out of the folder.
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

void DocumentRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    if (!url.isLocalFile())
        return;
    // The page's own document is the program's to load (a large view page comes from a
    // temporary file); the edit page hands a clicked link on as a signal instead of going.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;
    if (!isStoredPicture(url))
        info.block(true);
}
