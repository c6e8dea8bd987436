#include "multitabwebview.h"

#include "multitabwebpage.h"
#include "qbrowstranslator.h"
#include "webelementhistory.h"

#include <QAction>
#include <QAuthenticator>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cmath>

namespace QBrows {

MultiTabWebView::MultiTabWebView(QWebEngineProfile *profile, QWidget *parent)
    : QWebEngineView(parent),
      m_profile(profile),
      m_page(profile ? new MultiTabWebPage(profile, this) : new MultiTabWebPage(this)),
      m_selectAllAction(new QAction(this)),
      m_zoomInAction(new QAction(this)),
      m_zoomOutAction(new QAction(this))
{
    setPage(m_page);

    QWebEngineSettings *settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    // A page opened from a file reads neither remote pages (it could read the service's pages
    // with the user's cookies) nor files: its scripts see none of the disk, not even the
    // pictures beside it that it shows. The page's request filter does the rest.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::XSSAuditingEnabled, true);
    settings->setDefaultTextEncoding(QStringLiteral("utf-8"));

    m_selectAllAction->setShortcuts(QKeySequence::SelectAll);
    m_zoomInAction->setShortcuts(QKeySequence::ZoomIn);
    m_zoomOutAction->setShortcuts(QKeySequence::ZoomOut);
    addAction(m_selectAllAction);
    addAction(m_zoomInAction);
    addAction(m_zoomOutAction);
    retranslate();

    connect(m_page, &QWebEnginePage::urlChanged, this, &MultiTabWebView::onUrlChanged);
    connect(m_page, &MultiTabWebPage::resetForwardHistory, this,
            &MultiTabWebView::onResetForwardHistory);
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &MultiTabWebView::closeRequest);
    connect(m_page, &QWebEnginePage::authenticationRequired, this,
            &MultiTabWebView::onAuthentificationRequested);
    connect(m_page, &QWebEnginePage::proxyAuthenticationRequired, this,
            &MultiTabWebView::onProxyAuthentificationRequested);
    connect(m_page, &QWebEnginePage::loadStarted, this, &MultiTabWebView::onLoadStarted);
    connect(m_page, &QWebEnginePage::loadFinished, this, &MultiTabWebView::onLoadFinished);
    connect(m_selectAllAction, &QAction::triggered, this, &MultiTabWebView::onSelectAllTriggered);
    connect(m_zoomInAction, &QAction::triggered, this, &MultiTabWebView::onZoomUpTriggered);
    connect(m_zoomOutAction, &QAction::triggered, this, &MultiTabWebView::onZoomDownTriggered);
}

MultiTabWebView::~MultiTabWebView()
{
    // The page goes before the profile a caller may delete next.
    setPage(nullptr);
    delete m_page;
}

WebElementHistory *MultiTabWebView::elementHistory()
{
    if (!m_elementHistory)
        m_elementHistory = new WebElementHistory(this, this);
    return m_elementHistory;
}

QUrl MultiTabWebView::urlFromAddress(const QString &address)
{
    // A local page sorted to the web view comes as a bare path; the engine needs its file URL.
    if (address.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(address);
    const QByteArray encoded = address.toUtf8();
    QUrl url = QUrl::fromEncoded(encoded, QUrl::TolerantMode);
    if (!url.isValid())
        url = QUrl(QUrl::fromPercentEncoding(encoded));
    if (!url.isValid())
        url = QUrl(QUrl::fromAce(encoded));
    if (!url.isValid())
        url = QUrl(address);
    return url;
}

void MultiTabWebView::goToAddress(const QString &address)
{
    // A change of the fragment alone would not load the page again: once the navigation has
    // begun (its URL is known) the page is reloaded.
    m_reloadPending = address.contains(QLatin1Char('#'));
    load(urlFromAddress(address));
}

void MultiTabWebView::stop()
{
    if (m_loading)
        m_page->triggerAction(QWebEnginePage::Stop);
}

void MultiTabWebView::onResetForwardHistory()
{
    m_resetPending = true;
}

void MultiTabWebView::onUrlChanged(const QUrl &url)
{
    // The engine lets a page open a window by itself only when this is on, and otherwise for
    // a click: a page opened from a file needs the click. The engine creates a window before
    // the view hears of it, so what the page writes into one could not be filtered.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows,
                             !m_page->showsLocalContent());
    if (m_resetPending) {
        m_resetPending = false;
        emit resetForwardHistory();
    }
    emit urlChanged(url.toString());
    if (m_reloadPending) {
        m_reloadPending = false;
        QPointer<MultiTabWebPage> page = m_page;
        QTimer::singleShot(0, this, [page] {
            if (page)
                page->triggerAction(QWebEnginePage::Reload);
        });
    }
}

QWebEngineView *MultiTabWebView::createWindow(QWebEnginePage::WebWindowType)
{
    // A page opened from a file opens windows only for a person: a window it opened by itself
    // could take what the page holds to the web.
    if (m_page->showsLocalContent() && !m_page->personJustActed())
        return nullptr;
    auto *view = new MultiTabWebView(m_profile);
    m_page->passOnTo(view->m_page);
    emit newWebBrowserInstance(view);
    // The engine puts a page of its own into the view once this returns.
    QTimer::singleShot(0, view->m_page, &MultiTabWebPage::keepRequestFilter);
    return view;
}

bool MultiTabWebView::event(QEvent *event)
{
    // The engine takes mouse and keys in a child widget of its own making.
    if (event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
    return QWebEngineView::event(event);
}

bool MultiTabWebView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        m_page->notePersonInput();
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void MultiTabWebView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = m_page->createStandardContextMenu();
    // The menu hides before its entry runs: an entry that opens a link is a person's choice
    // however long the menu stood.
    connect(menu, &QMenu::aboutToHide, m_page, &MultiTabWebPage::notePersonInput);
    menu->addSeparator();
    menu->addAction(m_selectAllAction);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void MultiTabWebView::onSelectAllTriggered()
{
    m_page->triggerAction(QWebEnginePage::SelectAll);
}

void MultiTabWebView::applyZoom()
{
    setZoomFactor(std::pow(2.0, m_zoomLevel / 4.0));
}

void MultiTabWebView::onZoomUpTriggered()
{
    if (m_zoomLevel < MaxZoomLevel) {
        ++m_zoomLevel;
        applyZoom();
    }
}

void MultiTabWebView::onZoomDownTriggered()
{
    if (m_zoomLevel > -MaxZoomLevel) {
        --m_zoomLevel;
        applyZoom();
    }
}

void MultiTabWebView::onLoadStarted()
{
    m_loading = true;
}

void MultiTabWebView::onLoadFinished()
{
    m_loading = false;
}

bool MultiTabWebView::askCredentials(const QString &title, const QString &proxyHost,
                                     const QUrl &requestUrl, QString &user, QString &password)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("QBrowsAuthDialog"));
    dialog.setWindowTitle(title);
    auto *grid = new QGridLayout(&dialog);
    int row = 0;
    if (!proxyHost.isNull())
        grid->addWidget(new QLabel(QStringLiteral("Proxy: ") + proxyHost, &dialog), row++, 0, 1, 2);
    grid->addWidget(new QLabel(requestUrl.toString(), &dialog), row++, 0, 1, 2);
    auto *userEdit = new QLineEdit(&dialog);
    userEdit->setObjectName(QStringLiteral("QBrowsAuthUser"));
    grid->addWidget(new QLabel(QStringLiteral("user"), &dialog), row, 0);
    grid->addWidget(userEdit, row++, 1);
    auto *passwordEdit = new QLineEdit(&dialog);
    passwordEdit->setObjectName(QStringLiteral("QBrowsAuthPassword"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(QStringLiteral("password"), &dialog), row, 0);
    grid->addWidget(passwordEdit, row++, 1);
    auto *buttons = new QWidget(&dialog);
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    auto *ok = new QPushButton(QStringLiteral("Ok"), buttons);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    buttonsLayout->addWidget(ok);
    buttonsLayout->addWidget(cancel);
    grid->addWidget(buttons, row, 0, 1, 2);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    user = userEdit->text();
    password = passwordEdit->text();
    return true;
}

void MultiTabWebView::onAuthentificationRequested(const QUrl &requestUrl,
                                                  QAuthenticator *authenticator)
{
    QString user;
    QString password;
    if (askCredentials(QStringLiteral("Site authentification requested"), QString(), requestUrl,
                       user, password)) {
        authenticator->setUser(user);
        authenticator->setPassword(password);
        return;
    }
    m_page->triggerAction(QWebEnginePage::Stop);
    // A null authenticator refuses the request.
    *authenticator = QAuthenticator();
}

void MultiTabWebView::onProxyAuthentificationRequested(const QUrl &requestUrl,
                                                       QAuthenticator *authenticator,
                                                       const QString &proxyHost)
{
    QString user;
    QString password;
    if (askCredentials(QStringLiteral("Proxy authentification requested"),
                       proxyHost.isNull() ? QStringLiteral("") : proxyHost, requestUrl, user,
                       password)) {
        authenticator->setUser(user);
        authenticator->setPassword(password);
    }
}

void MultiTabWebView::retranslate()
{
    m_selectAllAction->setText(QBrowsTranslator::text("MultiTabWebView", "Select all"));
}

void MultiTabWebView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWebEngineView::changeEvent(event);
}

} // namespace QBrows
