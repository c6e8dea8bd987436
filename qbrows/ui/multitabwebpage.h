#pragma once

#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace QBrows {

class LocalPageRequestInterceptor;

// The page of a browser tab's web view: it tells the view when a person's navigation (a link
// click, a form) must cut the tab's forward history, and keeps pages opened from files on
// this machine (their requests are filtered, their scripts open no connection).
class MultiTabWebPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    // How long after a click or a key press a page counts as acting for a person: long enough
    // for a busy machine to start the navigation the click asked for.
    static constexpr int PersonActionMsecs = 10000;

    explicit MultiTabWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    explicit MultiTabWebPage(QObject *parent = nullptr);

    // A person clicked or typed in the page's view just now.
    void notePersonInput();
    bool personJustActed() const;
    // A window this page opens carries the page's last person input and, when this page
    // shows a local file, the rules of local pages for what it shows until it leaves.
    void passOnTo(MultiTabWebPage *opened) const;
    // Whether the page shows a file of this machine, or a blank or written page that one
    // opened.
    bool showsLocalContent() const;

public slots:
    // The engine gives a window that a page opened a page of its own and drops the filter
    // set before: it is set again.
    void keepRequestFilter();

signals:
    void resetForwardHistory();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void setUpLocalPageRules();

    LocalPageRequestInterceptor *m_requestFilter = nullptr;
    QWebEngineScript m_connectionPolicy;
    QElapsedTimer m_personInput;
    bool m_openedByLocalPage = false;
};

} // namespace QBrows
