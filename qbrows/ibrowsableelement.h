#pragma once

#include <QString>

namespace QBrows {

// What every element a browser tab can show offers the tab: a web view, a file-system or FTP
// browser, an internal page. Element classes inherit it beside their widget class.
class IBrowsableElement
{
public:
    virtual ~IBrowsableElement() = default;

    // The address shown now, as the address bar displays it.
    virtual QString address() const = 0;
    virtual QString title() const = 0;
    virtual void goToAddress(const QString &address) = 0;
    virtual void stop() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
};

} // namespace QBrows
