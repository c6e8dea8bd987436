/*
 * Lays out the toolbar, passes clicks on as signals and mirrors the login and online state held by
 * ZADEAuth. The page buttons sit in m_pages at their PageButton index and share one group with
 * settings and help. A page click only emits a signal, and the mark moves when the owner calls a
 * select function; settings and help select themselves at once. The online switch, the
 * synchronisation button and the user picker sit in layout items of their own, through which they
 * are shown or hidden.
 */
#include "selfmaintoolbar.h"

#include "authdialog.h"
#include "manualshowinglayoutitem.h"
#include "mathresources.h"
#include "userselectwidget.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>

namespace {

const QString picturesFolder = QStringLiteral(":/velmeditor/style/main_toolbar/");
// Narrower screens leave the page buttons no room for the picker.
const int userSelectMinimumScreenWidth = 1600;

// The static lives inside the function, so it exists from the first call on, and the returned
// reference lets the setter and the reader share one object. It starts empty, which means the real
// screen is asked.
std::function<int()> &screenWidthSource()
{
    static std::function<int()> source;
    return source;
}

IconChangingButton *makeButton(QWidget *parent, const char *picture)
{
    auto *button = new IconChangingButton(parent);
    button->setPixmaps(picturesFolder + QLatin1String(picture));
    return button;
}

QString text(const char *source)
{
    return ZADEEditorTranslator::text("SelfMainToolbar", source);
}

} // namespace

SelfMainToolbar::SelfMainToolbar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainToolbar"));
    // Comes before the buttons are made, because the picture of the last page is taken from the
    // :/math/ resources.
    registerMathResources();
    // Without this attribute a plain QWidget subclass does not draw a style sheet background.
    setAttribute(Qt::WA_StyledBackground, true);

    m_online = makeButton(this, "offline.png");
    m_info = makeButton(this, "info.png");
    m_auth = makeButton(this, "auth.png");
    m_userSelect = new UserSelectWidget(this);
    m_userSelect->setStyleSheet(QStringLiteral(
        "QComboBox::down-arrow { image: url(:/velmeditor/style/commoncomboboxarrow.png); }"));
    m_userSelect->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_sync = makeButton(this, "sync.png");
    m_settings = makeButton(this, "settings.png");
    m_settings->setCheckable(true);
    m_help = makeButton(this, "help.png");
    m_help->setCheckable(true);
    auto *pageBox = new QWidget(this);
    pageBox->setProperty("styleTransparentWidget", true);
    // The order must match the PageButton enum, since the position becomes the index in m_pages:
    // home.png is 0 (Desktop), doc_fragments.png is 3 (Quotes), and the closing nullptr is 8
    // (MeteoServers). A new page needs an entry at the same place in both.
    const char *const pictures[] = {"home.png", "browser.png", "calendar.png", "doc_fragments.png",
                                    "map.png", "note_book.png", "editor.png", "iot.png",
                                    nullptr};
    for (const char *picture : pictures) {
        auto *button = new IconChangingButton(pageBox);
        button->setExtraSize(QSize(8, 8));
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("MainToolbarButton"));
        // The meteo servers' picture comes with the math module.
        button->setPixmaps(picture ? picturesFolder + QLatin1String(picture)
                                   : QStringLiteral(":/math/meteoserver.png"));
        m_pages.append(button);
    }
    m_group.add(m_settings);
    m_group.add(m_help);
    for (IconChangingButton *button : qAsConst(m_pages))
        m_group.add(button);

    // The layout takes ownership of these items through addItem(), which, unlike addWidget(), does
    // not reparent the widget; the three widgets therefore got the toolbar as parent when they
    // were made.
    m_onlineItem = new ManualShowingLayoutItem(m_online);
    m_userSelectItem = new ManualShowingLayoutItem(m_userSelect);
    m_syncItem = new ManualShowingLayoutItem(m_sync);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageBox);
    // Two equal stretches split the spare width around the picker: 300 spare pixels put 150 on
    // each side of it.
    layout->addStretch(1);
    layout->addItem(m_userSelectItem);
    layout->addStretch(1);
    layout->addItem(m_syncItem);
    layout->addWidget(m_settings);
    layout->addWidget(m_help);
    layout->addWidget(m_auth);
    layout->addItem(m_onlineItem);
    layout->addWidget(m_info);

    auto *pageLayout = new QHBoxLayout(pageBox);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    // The order on screen is set here, independently of the enum: DocEditors has index 6 but
    // stands second. A page left out of this list would have a button that no layout places.
    for (PageButton page : {Desktop, DocEditors, Notebook, Map, Calendar, WebBrowser, IotDevices,
                            MeteoServers, Quotes})
        pageLayout->addWidget(m_pages.at(page));

    connect(m_info, &QAbstractButton::clicked, this, &SelfMainToolbar::showAbout);
    connect(m_auth, &QAbstractButton::clicked, this, &SelfMainToolbar::onAuthClicked);
    connect(m_sync, &QAbstractButton::clicked, this, &SelfMainToolbar::syncStories);
    connect(m_online, &QAbstractButton::clicked, this, &SelfMainToolbar::onOnlineClicked);
    connect(m_settings, &QAbstractButton::clicked, this, &SelfMainToolbar::onSettingClicked);
    connect(m_help, &QAbstractButton::clicked, this, &SelfMainToolbar::onHelpClicked);
    for (IconChangingButton *button : qAsConst(m_pages))
        connect(button, &QAbstractButton::clicked, this, &SelfMainToolbar::onRootGroupClicked);
    ZADEAuth &auth = ZADEAuth::instance();
    connect(&auth, &ZADEAuth::onlineChanged, this, &SelfMainToolbar::onOnlineStateChanged);
    connect(&auth, &ZADEAuth::preAuthChanging, this, &SelfMainToolbar::onPreAuthChanging);
    connect(&auth, &ZADEAuth::authChanged, this, &SelfMainToolbar::onAuthChanged);

    setToolTips();
    // onlineChanged reports only later changes, so the current state is read once here. The call
    // needs m_onlineItem, which exists by now.
    onOnlineStateChanged();
    // The comparison is strict: a width of 1600 hides the picker and 1601 shows it. It is made
    // only here, so a later change of screen does not alter the choice.
    m_userSelectItem->setVisible(screenWidth() > userSelectMinimumScreenWidth);
}

SelfMainToolbar::~SelfMainToolbar() = default;

// The source is shared by all toolbars but read for the picker only during construction, so it has
// to be set before the toolbar is created.
void SelfMainToolbar::setScreenWidthSource(std::function<int()> source)
{
    screenWidthSource() = std::move(source);
}

// Without a primary screen the width is 0, which keeps the picker hidden.
int SelfMainToolbar::screenWidth()
{
    if (screenWidthSource())
        return screenWidthSource()();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

void SelfMainToolbar::setPageButtonHidden(PageButton page, bool hidden)
{
    m_group.setHidden(m_pages.at(page), hidden);
}

// Asks the layout item, which onAuthChanged() switches; the button's own isVisible() would also be
// false whenever the toolbar is not on screen.
bool SelfMainToolbar::isOnlineSwitchShown() const
{
    return m_onlineItem->isShown();
}

bool SelfMainToolbar::isSyncButtonShown() const
{
    return m_syncItem->isShown();
}

bool SelfMainToolbar::isUserSelectShown() const
{
    return m_userSelectItem->isShown();
}

// Ends the pause begun by onPreAuthChanging() and shows the online switch and the synchronisation
// button only to a network user.
void SelfMainToolbar::onAuthChanged()
{
    m_auth->setEnabled(true);
    const bool network = ZADEAuth::instance().isNetworkUserAuthorized();
    m_onlineItem->setVisible(network);
    m_syncItem->setVisible(network);
}

// Finds the page through sender(), so it works only as a slot of a page button; called directly it
// gets index -1 and emits nothing.
void SelfMainToolbar::onRootGroupClicked()
{
    auto *button = qobject_cast<IconChangingButton *>(sender());
    const int page = m_pages.indexOf(button);
    // A click toggles a checkable button by itself; the check follows the page the window
    // shows, which it marks through the select operations.
    if (button && page >= 0)
        button->setChecked(!button->isChecked());
    // Emitted after the toggle is undone: a window that calls selectMap() while handling showMap()
    // would otherwise have its mark flipped back.
    switch (page) {
    case WebBrowser: emit openWebBrowser(); break;
    case Map: emit showMap(); break;
    case DocEditors: emit showDocEditors(); break;
    case Notebook: emit showNotebook(); break;
    case IotDevices: emit showIotDevices(); break;
    case Calendar: emit showCalendar(); break;
    case Quotes: emit showDocFragments(); break;
    case Desktop: emit showFastAccessWidget(); break;
    case MeteoServers: emit showMeteoServers(); break;
    default: break;
    }
}

// Only requests the change; the picture follows when ZADEAuth emits onlineChanged.
void SelfMainToolbar::onOnlineClicked()
{
    ZADEAuth &auth = ZADEAuth::instance();
    auth.setOnline(!auth.isOnline());
}

void SelfMainToolbar::onOnlineStateChanged()
{
    const bool online = ZADEAuth::instance().isOnline();
    m_online->setPixmaps(picturesFolder + (online ? QStringLiteral("online.png") : QStringLiteral("offline.png")));
    // The button sizes itself to the new picture; while its item hides it, it must stay
    // shrunk to nothing.
    if (!m_onlineItem->isShown())
        m_online->setFixedSize(0, 0);
}

// The inner block destroys the dialog before the user list is rebuilt. The result of exec() is not
// looked at, so the list is rebuilt after a cancelled dialog too.
void SelfMainToolbar::onAuthClicked()
{
    {
        AuthDialog dialog;
        dialog.exec();
    }
    m_userSelect->rebuildUsers();
}

void SelfMainToolbar::onSettingClicked()
{
    // The click may just have unchecked the button if settings were already open; selecting it
    // through the group marks it again before the signal goes out.
    m_group.select(m_settings);
    emit openSettings();
}

void SelfMainToolbar::onHelpClicked()
{
    m_group.select(m_help);
    emit openHelp();
}

// Keeps the account dialog from being opened during a change of user; the button stays disabled
// until authChanged arrives.
void SelfMainToolbar::onPreAuthChanging()
{
    m_auth->setEnabled(false);
}

bool SelfMainToolbar::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setToolTips();
    return QWidget::event(event);
}

// Needs all buttons to exist, and may run repeatedly since each call replaces the old texts.
void SelfMainToolbar::setToolTips()
{
    m_pages.at(WebBrowser)->setToolTip(text("Web browser"));
    m_sync->setToolTip(text("Total synchronization app<>server"));
    m_auth->setToolTip(text("Change/create account"));
    m_online->setToolTip(text("On/off \"Online mode\""));
    m_info->setToolTip(tr("About"));
    m_pages.at(Map)->setToolTip(text("Map"));
    m_pages.at(DocEditors)->setToolTip(text("Document editors"));
    m_settings->setToolTip(text("Settings"));
    m_help->setToolTip(text("Help"));
    m_pages.at(Calendar)->setToolTip(text("Calendar"));
    m_pages.at(IotDevices)->setToolTip(text("IoT devices"));
    m_pages.at(Quotes)->setToolTip(text("Quotes"));
    m_pages.at(Desktop)->setToolTip(text("Desktop"));
    m_pages.at(MeteoServers)->setToolTip(text("Meteo servers"));
}
