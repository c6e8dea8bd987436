#pragma once

#include <QString>

namespace QBrows {

class ICustomWidget;

// What the page registry needs of a browser's downloads: the name of the downloads page and
// the one page itself, built on demand. The downloads manager implements it.
class IDownloadsPageSource
{
public:
    virtual ~IDownloadsPageSource() = default;

    virtual QString downloadsPageName() const = 0;
    virtual ICustomWidget *downloadsPage() = 0;
};

} // namespace QBrows
