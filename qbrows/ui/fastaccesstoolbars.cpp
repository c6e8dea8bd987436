/*
 * Turns the provider's toolbars into rows of buttons, all during construction, so later changes in
 * the provider don't show. Each action carries its address as a property, which the one shared
 * click slot reads back and emits.
 */
#include "fastaccesstoolbars.h"

#include "toolbarsdata.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace QBrows {

FastAccessToolbars::FastAccessToolbars(IToolbarsDataProvider *provider, QWidget *parent)
    : QWidget(parent), m_provider(provider)
{
    // qFatal ends the program, so the provider calls below never see a null pointer.
    if (!provider)
        qFatal("Invalid argument for FastAccessToolbars");
    setObjectName(QStringLiteral("QBrowsFastAccessToolbars"));
    setProperty("styleTransparentWidget", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    QList<ToolbarInfo> toolbars;
    m_provider->toolbars(toolbars);
    for (const ToolbarInfo &info : toolbars) {
        QList<ToolbarItem> items;
        // A toolbar whose items can't be had gets no row, and the others are still built.
        if (!m_provider->toolbarItems(info.name, items))
            continue;
        auto *toolbar = new QToolBar(this);
        toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toolbar->setProperty("styleTransparentWidget", true);
        toolbar->setObjectName(QStringLiteral("QBrowsFastAccessToolbar"));
        layout->addWidget(toolbar);
        if (!info.title.isEmpty())
            toolbar->setWindowTitle(info.title);
        for (const ToolbarItem &item : items) {
            QAction *action = toolbar->addAction(QIcon(item.icon), item.title);
            action->setProperty("qbrowsUrl", item.url);
            connect(action, &QAction::triggered, this, &FastAccessToolbars::onClicked);
        }
        layout->addStretch(1);
    }
}

void FastAccessToolbars::onClicked()
{
    // sender() is the clicked action only while the slot runs from its signal.
    if (auto *action = qobject_cast<QAction *>(sender()))
        emit goToUrl(action->property("qbrowsUrl").toString());
}

} // namespace QBrows
