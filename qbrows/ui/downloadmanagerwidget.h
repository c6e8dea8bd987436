#pragma once

#include "icustomwidget.h"

namespace QBrows {

// The downloads page (downloads://): the rows of a downloads manager in a scroll area.
class DownloadManagerWidget final : public ICustomWidget
{
    Q_OBJECT
public:
    explicit DownloadManagerWidget(QWidget *parent = nullptr);

    static QString pageName() { return QStringLiteral("downloads"); }

    QString name() const override { return pageName(); }
    QString address() const override { return pageName() + QStringLiteral("://"); }
    QString title() const override { return QStringLiteral("Downloads"); }
    void goToAddress(const QString &address) override;
    void stop() override {}
};

} // namespace QBrows
