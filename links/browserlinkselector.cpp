/*
 * Claims http and https addresses as links, repairs ones typed without a scheme, and shows them in
 * a modal browser. registerMaker hands over a factory, so a selector can be built by code that
 * does not name this class. The selector holds the icon path, the browser parameters and the
 * engine list; a tab made by createWidget works with those parameters, while openLink builds a
 * controller of its own from them. fixLink leans on acceptsLink to tell which addresses need no
 * change.
 */
#include "browserlinkselector.h"

#include "browserdialog.h"
#include "browserlinkselectormaker.h"
#include "browserlinkselectorwidget.h"
#include "browsercontroller.h"
#include "editorresources.h"
#include "editortranslator.h"
#include "statepixmaps.h"

#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

QString text(const char *source)
{
    return EditorTranslator::text("BrowserLinkSelector", source);
}

} // namespace

BrowserLinkSelector::BrowserLinkSelector(const QString &iconPath,
                                         const QBrows::BrowserParams &params,
                                         const QList<IWebSearchEngine *> &engines,
                                         QObject *parent)
    : ILinkSelector(parent), m_iconPath(iconPath), m_params(params), m_engines(engines)
{
}

void BrowserLinkSelector::registerMaker()
{
    QBrows::registerBrowserLinkSelectorMaker(
        [](const QString &iconPath, const QBrows::BrowserParams &params,
           const QList<IWebSearchEngine *> &engines, QObject *parent) -> ILinkSelector * {
            return new BrowserLinkSelector(iconPath, params, engines, parent);
        });
}

StatePixmaps BrowserLinkSelector::icon()
{
    registerEditorResources();
    return StatePixmaps(m_iconPath);
}

QString BrowserLinkSelector::title()
{
    return text("Select link from web browser");
}

QString BrowserLinkSelector::shortName()
{
    return text("Web URL");
}

ILinkSelectorWidget *BrowserLinkSelector::createWidget(QWidget *parent)
{
    // The tab gets a pointer to m_params, not a copy, so the selector has to live as long as the
    // tab may open its browser.
    return new BrowserLinkSelectorWidget(this, &m_params, m_engines, parent);
}

bool BrowserLinkSelector::acceptsLink(const QString &link)
{
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool BrowserLinkSelector::fixLink(QString &link)
{
    if (acceptsLink(link))
        return true;
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    // Any other scheme stays as it is; other selectors or the tab itself decide about it.
    if (url.scheme().isEmpty())
        link = QStringLiteral("http://") + link;
    return true;
}

void BrowserLinkSelector::openLink(const QString &link, QWidget *parent)
{
    auto controller = std::make_unique<QBrows::BrowserController>(m_params);
    controller->setAddress(link);

    QDialog dialog(parent);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint);
    dialog.setWindowTitle(text("Web browser"));
    dialog.setProperty("styleExDialog", true);
    auto *close = new QPushButton(text("Close"), &dialog);
    close->setProperty("styleExButton", true);
    // A push button in a QDialog is auto-default, so Enter pressed while browsing could otherwise
    // close the dialog.
    close->setAutoDefault(false);
    close->setDefault(false);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(controller->widget(), 1);
    layout->addWidget(close);
    dialog.exec();
    // The controller deletes the browser's widget before the dialog goes.
    controller.reset();
}
