/*
 * Supplies the maker functions for the two built-in pages and loads their icon resources first.
 */
#include "browserpages.h"

#include "bookmarkswidget.h"
#include "browserparams.h"
#include "customwidgetsfactory.h"
#include "settingswidget.h"

// Stands outside the namespace because Q_INIT_RESOURCE can't be used inside one.
static void initQbrowsIcons()
{
    Q_INIT_RESOURCE(qbrowsicons);
}

namespace QBrows {

void registerBuiltInPages()
{
    initQbrowsIcons();
    CustomWidgetsFactory::registerBuiltInPage(
        QStringLiteral("settings"),
        [](BrowserParams *, QWidget *parent) -> ICustomWidget * {
            return new SettingsWidget(QStringLiteral("settings"), parent);
        });
    CustomWidgetsFactory::registerBuiltInPage(
        QStringLiteral("bookmarks"),
        [](BrowserParams *owner, QWidget *parent) -> ICustomWidget * {
            // Without an owner the page gets default parameters.
            return new BookmarksWidget(owner ? *owner : BrowserParams(),
                                       QStringLiteral("bookmarks"), parent);
        });
}

} // namespace QBrows
