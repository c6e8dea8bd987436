#pragma once

#include "simplelinkselectorwidget.h"

#include <QList>

class BrowserLinkSelector;
class IWebSearchEngine;
class QListWidget;
class QListWidgetItem;
namespace QBrows {
struct BrowserParams;
}

// The web tab: an editable link (prefilled with a web address from the clipboard), the web
// search engines to start from, and "Open browser", whose address on OK becomes the link.
class BrowserLinkSelectorWidget : public SimpleLinkSelectorWidget
{
    Q_OBJECT
public:
    BrowserLinkSelectorWidget(BrowserLinkSelector *selector, const QBrows::BrowserParams *params,
                              const QList<IWebSearchEngine *> &engines, QWidget *parent = nullptr);

    void onButtonClicked() override;

    QListWidget *enginesList() const { return m_engines; }

private:
    void prefillFromClipboard();
    void onEngineActivated(QListWidgetItem *item);

    const QBrows::BrowserParams *m_params;
    QListWidget *m_engines;
};
