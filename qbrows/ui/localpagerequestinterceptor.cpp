#include "localpagerequestinterceptor.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVector>

namespace QBrows {

namespace {

// Content that lives in the page itself: nothing is read from disk or sent away for it.
bool isInPage(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("data") || scheme == QLatin1String("blob")
        || scheme == QLatin1String("about");
}

} // namespace

LocalPageRequestInterceptor::LocalPageRequestInterceptor(std::function<bool()> personJustActed,
                                                         QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_personJustActed(std::move(personJustActed))
{
}

bool LocalPageRequestInterceptor::isLocalFile(const QUrl &url)
{
    return url.isLocalFile()
        && (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
}

bool LocalPageRequestInterceptor::isOwnFile(const QUrl &document, const QUrl &target)
{
    if (!isLocalFile(document) || !isLocalFile(target))
        return false;
    const QString folder = QFileInfo(document.toLocalFile()).dir().canonicalPath();
    const QString file = QFileInfo(target.toLocalFile()).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty())
        return false;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!file.startsWith(prefix))
        return false;
    // Hidden folders hold what programs keep for themselves (keys, settings, account stores),
    // never the parts of a saved page.
    const QVector<QStringRef> parts = file.midRef(prefix.size()).split(QLatin1Char('/'));
    for (const QStringRef &part : parts) {
        if (part.startsWith(QLatin1Char('.')))
            return false;
    }
    return true;
}

void LocalPageRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl target = info.requestUrl();
    if (isInPage(target))
        return;
    // The engine names the page's top document for every request of the page, its frames,
    // workers and the windows it wrote into; a navigation names the document that started it.
    const QUrl document = info.firstPartyUrl();
    const bool fromLocalPage = info.initiator().isLocalFile();

    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
        // Typed addresses, the program's own loads and the history have no initiator; another
        // local page that takes the tab gets these same rules.
        if (!fromLocalPage || isLocalFile(target))
            return;
        switch (info.navigationType()) {
        case QWebEngineUrlRequestInfo::NavigationTypeBackForward:
        case QWebEngineUrlRequestInfo::NavigationTypeReload:
            return;
        case QWebEngineUrlRequestInfo::NavigationTypeLink:
        case QWebEngineUrlRequestInfo::NavigationTypeFormSubmitted:
            // A person who clicks a link of a saved page wants the web page; a script that
            // clicks it or a refresh that fires by itself is refused.
            if (m_personJustActed && m_personJustActed())
                return;
            break;
        default:
            break;
        }
        info.block(true);
        return;
    }

    if (!document.isLocalFile() && !fromLocalPage)
        return;
    if (!isOwnFile(document, target))
        info.block(true);
}

} // namespace QBrows
