/*
 * Builds the browser's panel, stacks it above the toolbars and tabs, and holds the tabs back until
 * the panel has been painted once. Clicks go straight out as this widget's own signals, and
 * nothing here navigates a tab. State comes back in through calls such as setAddress,
 * setBackEnabled and beginLoading, which only change what the panel shows. At startup control runs
 * from the constructor, which hides the tabs, through eventFilter, which sees the address line's
 * first paint, to showTabs.
 */
#include "mainbrowserwidget.h"

#include "browserparams.h"
#include "fastaccesstoolbars.h"
#include "multitabbrowser.h"
#include "qbrowsbuttons.h"
#include "qbrowstranslator.h"
#include "urlhistorywidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace QBrows {

namespace {

// The context string is part of the lookup, so it has to match the context the translations are
// filed under.
QString text(const char *source)
{
    return QBrowsTranslator::text("QBrows::MainBrowserWidget", source);
}

} // namespace

// The panel is made in the initializer list because makeButton gives each button the panel as its
// parent and reads m_params.
MainBrowserWidget::MainBrowserWidget(BrowserParams *params, MultiTabBrowser *tabs,
                                     FastAccessToolbars *toolbars, QWidget *parent)
    : QWidget(parent), m_params(params), m_tabs(tabs), m_toolbars(toolbars), m_panel(new QWidget(this))
{
    setObjectName(QStringLiteral("QBrowsMainBrowserWidget"));
    // Reparenting hands both widgets to this one: they are destroyed with it as its children.
    tabs->setParent(this);
    toolbars->setParent(this);
    m_panel->setObjectName(QStringLiteral("QBrowsPanel"));
    m_panel->setProperty("styleTransparentWidget", true);

    m_go = makeButton(params->goIconPath, true, &MainBrowserWidget::goClicked);
    m_go->setObjectName(QStringLiteral("QBrowsGoBtn"));
    m_stop = makeButton(params->stopIconPath, true, &MainBrowserWidget::stopClicked);
    m_stop->setObjectName(QStringLiteral("QBrowsStopBtn"));
    // Stop is enabled only between beginLoading and endLoading.
    m_stop->setEnabled(false);
    // A button that the params switch off stays null, so later code has to test such a pointer
    // before using it.
    if (params->showBookmarksButtons) {
        m_addBookmark = makeButton(params->addBookmarkIconPath, true,
                                   &MainBrowserWidget::addBookmarkClicked);
        m_addBookmark->setObjectName(QStringLiteral("QBrowsAddBookmarkBtn"));
        m_bookmarks = makeButton(params->bookmarksIconPath, true,
                                 &MainBrowserWidget::bookmarksClicked);
        m_bookmarks->setObjectName(QStringLiteral("QBrowsBookmarksBtn"));
    }
    m_back = makeButton(params->backIconPath, true, &MainBrowserWidget::backClicked);
    m_back->setObjectName(QStringLiteral("QBrowsBackBtn"));
    m_forward = makeButton(params->forwardIconPath, true, &MainBrowserWidget::forwardClicked);
    m_forward->setObjectName(QStringLiteral("QBrowsForwardBtn"));
    if (params->showFilesButton) {
        m_files = makeButton(params->fileIconPath, true, &MainBrowserWidget::filesClicked);
        m_files->setObjectName(QStringLiteral("QBrowsFilesBtn"));
    }
    m_addTab = makeButton(params->addTabIconPath, true, &MainBrowserWidget::addTabClicked);
    m_addTab->setObjectName(QStringLiteral("QBrowsAddTabBtn"));
    m_zoomIn = makeButton(params->zoomInIconPath, false, &MainBrowserWidget::zoomUp);
    m_zoomIn->setObjectName(QStringLiteral("QBrowsZoomInBtn"));
    m_zoomOut = makeButton(params->zoomOutIconPath, false, &MainBrowserWidget::zoomDown);
    m_zoomOut->setObjectName(QStringLiteral("QBrowsZoomOutBtn"));
    if (params->showSettingsButton) {
        m_settings = makeButton(params->settingsIconPath, true, &MainBrowserWidget::settingsClicked);
        m_settings->setObjectName(QStringLiteral("QBrowsSettingsBtn"));
    }
    if (params->showDownloadsButton) {
        m_downloads = makeButton(params->downloadsIconPath, true,
                                 &MainBrowserWidget::downloadsClicked);
        m_downloads->setObjectName(QStringLiteral("QBrowsDownloadsBtn"));
    }
    if (params->showHomeButton) {
        m_home = makeButton(params->homeIconPath, true, &MainBrowserWidget::homeClicked);
        m_home->setObjectName(QStringLiteral("QBrowsHomeBtn"));
    }

    m_address = new UrlHistoryWidget(params, m_panel);

    if (params->showLoadingAnimation) {
        m_loadingLabel = new QLabel(m_panel);
        m_loadingLabel->setObjectName(QStringLiteral("QBrowsLoading"));
        m_movie = new QMovie(params->loadingIconPath, QByteArray(), m_loadingLabel);
        m_loadingLabel->setMovie(m_movie);
        // Loads the first frame, as currentPixmap has no size before that. The label is then fixed
        // at frame plus padding: a 16x16 frame with 8x8 padding gives 24x24, and the address line
        // does not shift when the animation runs.
        m_movie->jumpToFrame(0);
        m_loadingLabel->setFixedSize(m_movie->currentPixmap().size() + params->buttonPadding);
        m_movie->start();
        // Leaves the movie not running, so isLoadingShown is false until beginLoading.
        m_movie->stop();
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    layout->addWidget(toolbars);
    // The stretch gives the tabs the spare height of the window.
    layout->addWidget(tabs, 1);

    m_panelLayout = new QHBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(params->panelMargins);
    m_panelLayout->setSpacing(4);
    // Skips null, so optional widgets can be listed below in their place without a test at each
    // call.
    auto add = [this](QWidget *widget, int stretch = 0) {
        if (widget)
            m_panelLayout->addWidget(widget, stretch);
    };
    add(m_back);
    add(m_forward);
    add(m_stop);
    add(m_go);
    add(m_addTab);
    add(m_loadingLabel);
    add(m_address, 1);
    add(m_home);
    add(m_addBookmark);
    add(m_bookmarks);
    add(m_files);
    add(m_downloads);
    add(m_settings);
    add(m_zoomIn);
    add(m_zoomOut);
    // A position counts the items in the layout at that moment, earlier entries included. It is
    // clamped: with 12 items, 99 becomes 12 (the end) and -3 becomes 0. Of two entries with
    // position 0 the later one ends up further left.
    for (const PanelAction &entry : params->panelActions) {
        if (!entry.action)
            continue;
        auto *button = new QBrowsActionButton(entry.action, m_panel);
        m_panelLayout->insertWidget(qBound(0, entry.position, m_panelLayout->count()), button);
    }

    // Choosing a URL in the line counts as pressing Go. The signal carries no address, so a
    // receiver reads it from address().
    connect(m_address, &UrlHistoryWidget::urlSelected, this, &MainBrowserWidget::goClicked);
    connect(m_address, &UrlHistoryWidget::textEdited, this, &MainBrowserWidget::addressEdited);
    retranslate();

    // The first showing of a web view in a window costs the window several hundred
    // milliseconds (its composition is set up and the view's first frame rendered), and the
    // panel would wait for it. So the tabs join once the panel's first frame is out; their
    // place in the layout is kept meanwhile, so nothing moves when they come.
    QSizePolicy kept = tabs->sizePolicy();
    // The caller's own setting is remembered for showTabs to put back.
    m_tabsRetainedSize = kept.retainSizeWhenHidden();
    kept.setRetainSizeWhenHidden(true);
    tabs->setSizePolicy(kept);
    // An explicit hide keeps the tabs hidden when this widget itself is shown.
    tabs->hide();
    m_address->edit()->installEventFilter(this);
}

// Watches the address edit for its first paint. The event is passed on, not consumed, so the edit
// still paints itself.
bool MainBrowserWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tabsWaiting && watched == m_address->edit() && event->type() == QEvent::Paint) {
        // One paint is enough; with the filter gone, later paints queue no further call.
        m_address->edit()->removeEventFilter(this);
        // Queued, so the frame being painted reaches the screen first.
        QMetaObject::invokeMethod(this, &MainBrowserWidget::showTabs, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void MainBrowserWidget::showTabs()
{
    if (!m_tabsWaiting)
        return;
    m_tabsWaiting = false;
    // Shown before the old size policy returns: dropping the flag while the tabs were still hidden
    // would give up their place and make the layout jump.
    m_tabs->show();
    QSizePolicy policy = m_tabs->sizePolicy();
    policy.setRetainSizeWhenHidden(m_tabsRetainedSize);
    m_tabs->setSizePolicy(policy);
}

// A Qt signal is an ordinary member function, so the click is connected to the given signal
// directly, without a slot between; the checked flag of clicked is dropped.
QBrowsIconChangingButton *MainBrowserWidget::makeButton(const QString &path, bool padded,
                                                        void (MainBrowserWidget::*signal)())
{
    auto *button = new QBrowsIconChangingButton(m_panel);
    if (padded)
        button->setExtraSize(m_params->buttonPadding);
    button->setIconPath(path);
    connect(button, &QPushButton::clicked, this, signal);
    return button;
}

// Runs at the end of the constructor and again on each language change, so it must give the right
// result when repeated and when optional buttons are null.
void MainBrowserWidget::retranslate()
{
    auto tip = [](QBrowsIconChangingButton *button, const char *source) {
        if (button)
            button->setToolTip(text(source));
    };
    tip(m_go, "Go to");
    tip(m_stop, "Stop");
    tip(m_addBookmark, "Add link to bookmarks");
    tip(m_bookmarks, "Bookmarks");
    tip(m_back, "Back");
    tip(m_forward, "Forward");
    tip(m_addTab, "Add new tab");
    tip(m_settings, "Settings");
    tip(m_downloads, "Downloads");
    tip(m_home, "Home");
    // A Home button without a picture shows its name.
    if (m_home && m_home->pixmaps().normal.isNull())
        m_home->setButtonText(text("Home"));
}

void MainBrowserWidget::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QString MainBrowserWidget::address() const
{
    return m_address->text();
}

// The old suggestions go first, since they belong to what was typed before. The parameter hides
// the file's text() helper inside this method.
void MainBrowserWidget::setAddress(const QString &text)
{
    m_address->clearList();
    m_address->hidePopup();
    m_address->setText(text);
}

// The list replaces the previous one; an empty list closes the popup.
void MainBrowserWidget::showSuggestions(const QStringList &list)
{
    m_address->clearList();
    m_address->addItems(list);
    if (list.isEmpty())
        m_address->hidePopup();
    else
        m_address->showPopup();
}

void MainBrowserWidget::setBackEnabled(bool on)
{
    m_back->setEnabled(on);
}

void MainBrowserWidget::setForwardEnabled(bool on)
{
    m_forward->setEnabled(on);
}

// Without the loading animation there is no movie, and the answer is false even during a load.
bool MainBrowserWidget::isLoadingShown() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void MainBrowserWidget::beginLoading()
{
    if (m_movie)
        m_movie->start();
    // Stop works with or without the animation.
    m_stop->setEnabled(true);
}

void MainBrowserWidget::endLoading()
{
    if (m_movie)
        m_movie->stop();
    m_stop->setEnabled(false);
}

} // namespace QBrows
