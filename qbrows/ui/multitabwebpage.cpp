#include "multitabwebpage.h"

namespace QBrows {

MultiTabWebPage::MultiTabWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

MultiTabWebPage::MultiTabWebPage(QObject *parent) : QWebEnginePage(parent) {}

bool MultiTabWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                              bool isMainFrame)
{
    if (isMainFrame && (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted))
        emit resetForwardHistory();
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace QBrows
