#pragma once

#include <QWebEnginePage>

namespace QBrows {

// The page of a browser tab's web view: it tells the view when a person's navigation (a link
// click, a form) must cut the tab's forward history.
class MultiTabWebPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit MultiTabWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    explicit MultiTabWebPage(QObject *parent = nullptr);

signals:
    void resetForwardHistory();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};

} // namespace QBrows
