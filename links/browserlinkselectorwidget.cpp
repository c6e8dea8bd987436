/*
 * Builds the web tab from a link field, a list of search engines and a button that opens a modal
 * browser. A double-clicked engine puts its main address into the link field and then takes the
 * same path as the button, so both start the browser at the current link. On OK the browser's
 * address replaces the link; on Cancel the link stays as it was when the dialog opened.
 */
#include "browserlinkselectorwidget.h"

#include "browserlinkselector.h"
#include "browsercontroller.h"
#include "iwebsearchengine.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

BrowserLinkSelectorWidget::BrowserLinkSelectorWidget(BrowserLinkSelector *selector,
                                                     const QBrows::BrowserParams *params,
                                                     const QList<IWebSearchEngine *> &engines,
                                                     QWidget *parent)
    : SimpleLinkSelectorWidget(selector, true, QStringLiteral("Open browser"),
                               QStringLiteral("Link to web resource"), parent),
      m_params(params)
{
    prefillFromClipboard();

    m_engines = new QListWidget;
    m_engines->setObjectName(QStringLiteral("webSearchEngines"));
    for (IWebSearchEngine *engine : engines) {
        if (!engine)
            continue;
        const QString address = engine->mainUrl();
        if (address.isEmpty())
            continue;
        auto *item = new QListWidgetItem(QIcon(engine->icon()), engine->title(), m_engines);
        // The address travels with the item, so onEngineActivated needs neither the engine pointer
        // nor a row number that skipped engines would have shifted.
        item->setData(Qt::UserRole, address);
    }
    connect(m_engines, &QListWidget::itemDoubleClicked, this,
            &BrowserLinkSelectorWidget::onEngineActivated);
    setContentWidget(m_engines);
}

void BrowserLinkSelectorWidget::prefillFromClipboard()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    // Only what strictly is an address is offered, and of those setLink keeps only web pages:
    // loose text, "ftp:" or "javascript:" never become the link unasked.
    if (mime->hasFormat(QStringLiteral("text/plain"))) {
        // Plain text takes precedence: when the clipboard holds both text and URLs, only the text
        // is tried, even if it turns out to be no address. Strict parsing refuses "see
        // example.org" because of the space.
        const QString text = mime->text();
        const QUrl url(text, QUrl::StrictMode);
        if (!text.isEmpty() && url.isValid())
            setLink(url.toString());
    } else if (mime->hasUrls() && !mime->urls().isEmpty()) {
        setLink(mime->urls().first().toString());
    }
}

void BrowserLinkSelectorWidget::onEngineActivated(QListWidgetItem *item)
{
    if (!item)
        return;
    // The link is set first because onButtonClicked reads its start address from there.
    setLinkText(item->data(Qt::UserRole).toString());
    onButtonClicked();
}

void BrowserLinkSelectorWidget::onButtonClicked()
{
    auto controller = std::make_unique<QBrows::BrowserController>(*m_params);
    // Created without a parent on purpose of lifetime: a tab deleted during the nested loop would
    // delete its child dialogs, and this one lives on the stack.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("webLinkBrowserDialog"));
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint);
    dialog.setWindowTitle(QStringLiteral("Web browser"));
    controller->setAddress(link());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(controller->widget(), 1);
    layout->addWidget(buttons);
    // The dialog waits in a nested loop; the tab may be gone when it returns.
    QPointer<BrowserLinkSelectorWidget> alive(this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The address is read while the controller still exists, hence before the reset. The QPointer
    // turns null if the tab was deleted during exec, and nothing after this touches a member.
    if (accepted && alive)
        setLinkText(controller->currentAddress());
    controller.reset();
}
