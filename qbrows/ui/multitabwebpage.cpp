/*
 * Applies the rules for pages opened from local files: a request filter, plus a script that puts a
 * connection policy into the document. It also keeps the time of the last person input, which the
 * view reports and which the filter and the opening of windows ask for. Both rules are set at
 * construction and checked again at each load start.
 */
#include "multitabwebpage.h"

#include "localpagerequestinterceptor.h"

#include <QWebEngineScriptCollection>

namespace QBrows {

namespace {

// The request filter sees no WebSocket, so a page opened from a file gets a policy that
// refuses every connection a script opens (WebSocket, fetch, XHR, beacons), in its workers
// too. It is put into the page's head as soon as the parser makes one, before any script of
// the page runs.
const char connectionPolicySource[] = R"JS(
(function () {
    if (location.protocol !== 'file:' || !(document instanceof HTMLDocument))
        return;
    var add = function () {
        var policy = document.createElement('meta');
        policy.httpEquiv = 'Content-Security-Policy';
        policy.content = "connect-src 'none'";
        document.head.insertBefore(policy, document.head.firstChild);
    };
    if (document.head) {
        add();
        return;
    }
    var watch = new MutationObserver(function () {
        if (document.head) {
            watch.disconnect();
            add();
        }
    });
    watch.observe(document, {childList: true, subtree: true});
    document.addEventListener('DOMContentLoaded', function () { watch.disconnect(); });
})();
)JS";

} // namespace

MultiTabWebPage::MultiTabWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    setUpLocalPageRules();
}

MultiTabWebPage::MultiTabWebPage(QObject *parent) : QWebEnginePage(parent)
{
    setUpLocalPageRules();
}

void MultiTabWebPage::setUpLocalPageRules()
{
    // The filter asks at the time of each request, so it sees input that came after it was made.
    m_requestFilter = new LocalPageRequestInterceptor([this] { return personJustActed(); }, this);
    m_connectionPolicy.setName(QStringLiteral("lumenhall-local-page-connections"));
    m_connectionPolicy.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // This world has its own script variables but shares the document, so the inserted policy
    // holds for the page.
    m_connectionPolicy.setWorldId(QWebEngineScript::ApplicationWorld);
    // Each frame has a document of its own and needs its own policy.
    m_connectionPolicy.setRunsOnSubFrames(true);
    m_connectionPolicy.setSourceCode(QString::fromLatin1(connectionPolicySource));
    keepRequestFilter();
    connect(this, &QWebEnginePage::loadStarted, this, &MultiTabWebPage::keepRequestFilter);
}

void MultiTabWebPage::keepRequestFilter()
{
    setUrlRequestInterceptor(m_requestFilter);
    // Without this test every load would add another copy.
    if (!scripts().contains(m_connectionPolicy))
        scripts().insert(m_connectionPolicy);
}

void MultiTabWebPage::notePersonInput()
{
    m_personInput.start();
}

bool MultiTabWebPage::personJustActed() const
{
    // The timer is invalid until the first input. After that 9999 ms still counts and 10000 no
    // longer does.
    return m_personInput.isValid() && m_personInput.elapsed() < PersonActionMsecs;
}

void MultiTabWebPage::passOnTo(MultiTabWebPage *opened) const
{
    // The copied timer keeps its start: a window opened 4000 ms after the click has 6000 ms left.
    opened->m_personInput = m_personInput;
    // The mark passes down a chain of blank windows, as showsLocalContent counts it too.
    opened->m_openedByLocalPage = showsLocalContent();
}

bool MultiTabWebPage::showsLocalContent() const
{
    const QUrl shown = url();
    if (shown.isLocalFile())
        return true;
    const QString scheme = shown.scheme();
    // The mark alone is not enough: on an https page the answer is false, on a blank page it is
    // true again.
    return m_openedByLocalPage
        && (scheme.isEmpty() || scheme == QLatin1String("about")
            || scheme == QLatin1String("data") || scheme == QLatin1String("blob"));
}

bool MultiTabWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                              bool isMainFrame)
{
    // A link inside a frame, a reload or a step in history leaves the forward history alone. The
    // view only notes the signal and acts at the next URL change.
    if (isMainFrame && (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted))
        emit resetForwardHistory();
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace QBrows
