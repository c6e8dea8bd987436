/*
 * Answers every navigation with the same signals at once, since the page has nothing to load.
 */
#include "downloadmanagerwidget.h"

namespace QBrows {

DownloadManagerWidget::DownloadManagerWidget(QWidget *parent) : ICustomWidget(parent)
{
    setObjectName(QStringLiteral("QBrowsDownloadManagerWidget"));
}

void DownloadManagerWidget::goToAddress(const QString &)
{
    emit beginLoading();
    emit endLoading();
    emit urlChanged(address());
    emit titleChanged(title());
}

} // namespace QBrows
