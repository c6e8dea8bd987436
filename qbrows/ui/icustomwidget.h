#pragma once

#include "ibrowsableelement.h"

#include <QWidget>

namespace QBrows {

class SimpleElementHistory;

// An internal page a browser tab shows in place of a web page (settings://main, downloads://,
// bookmarks:///): a widget that is a browsable element with an address history of its own.
class ICustomWidget : public QWidget, public IBrowsableElement
{
    Q_OBJECT
public:
    explicit ICustomWidget(QWidget *parent = nullptr);
    ~ICustomWidget() override;

    // The page's scheme name, the registry key that creates it.
    virtual QString name() const = 0;
    virtual void zoomUp() {}
    virtual void zoomDown() {}

    void goBack() override;
    void goForward() override;

    SimpleElementHistory *history() const { return m_history; }

signals:
    void urlChanged(const QString &address);
    void newInstance(QBrows::ICustomWidget *page);
    void closeRequest();
    void titleChanged(const QString &title);
    void beginLoading();
    void endLoading();
    void openTab(const QString &address);

private:
    SimpleElementHistory *m_history;
};

} // namespace QBrows
