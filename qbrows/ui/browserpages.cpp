#include "browserpages.h"

#include "customwidgetsfactory.h"
#include "settingswidget.h"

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
}

} // namespace QBrows
