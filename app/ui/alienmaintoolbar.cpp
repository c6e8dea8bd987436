#include "alienmaintoolbar.h"

#include "zadeeditortranslator.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {

const QString picturesFolder = QStringLiteral(":/velmeditor/style/main_toolbar/");

IconChangingButton *makeButton(QWidget *parent, const char *picture)
{
    auto *button = new IconChangingButton(parent);
    button->setPixmaps(picturesFolder + QLatin1String(picture));
    return button;
}

IconChangingButton *makePageButton(QWidget *parent, const char *picture)
{
    auto *button = new IconChangingButton(parent);
    button->setExtraSize(QSize(8, 8));
    button->setCheckable(true);
    button->setObjectName(QStringLiteral("MainToolbarButton"));
    button->setPixmaps(picturesFolder + QLatin1String(picture));
    return button;
}

} // namespace

AlienMainToolbar::AlienMainToolbar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainToolbar"));
    setAttribute(Qt::WA_StyledBackground, true);

    m_info = makeButton(this, "info.png");
    m_settings = makeButton(this, "settings.png");
    m_settings->setCheckable(true);
    m_help = makeButton(this, "help.png");
    auto *pageBox = new QWidget(this);
    pageBox->setProperty("styleTransparentWidget", true);
    m_browser = makePageButton(pageBox, "browser.png");
    m_map = makePageButton(pageBox, "map.png");
    m_map->setChecked(true);
    m_group.add(m_settings);
    m_group.add(m_help);
    m_group.add(m_browser);
    m_group.add(m_map);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageBox, 1);
    layout->addWidget(m_settings);
    layout->addWidget(m_help);
    layout->addWidget(m_info);

    auto *pageLayout = new QHBoxLayout(pageBox);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_map);
    pageLayout->addWidget(m_browser);
    pageLayout->addStretch();

    connect(m_info, &QAbstractButton::clicked, this, &AlienMainToolbar::showAbout);
    connect(m_settings, &QAbstractButton::clicked, this, &AlienMainToolbar::onSettingsClicked);
    connect(m_help, &QAbstractButton::clicked, this, &AlienMainToolbar::onHelpClicked);
    connect(m_browser, &QAbstractButton::clicked, this, &AlienMainToolbar::onRootGroupClicked);
    connect(m_map, &QAbstractButton::clicked, this, &AlienMainToolbar::onRootGroupClicked);

    setToolTips();
}

void AlienMainToolbar::selectMap()
{
    m_group.select(m_map);
}

void AlienMainToolbar::selectBrowser()
{
    m_group.select(m_browser);
}

void AlienMainToolbar::onRootGroupClicked()
{
    if (sender() == m_browser) {
        selectBrowser();
        emit openWebBrowser();
    } else if (sender() == m_map) {
        selectMap();
        emit showMap();
    }
}

void AlienMainToolbar::onSettingsClicked()
{
    m_group.select(m_settings);
    emit openSettings();
}

void AlienMainToolbar::onHelpClicked()
{
    m_group.select(m_help);
    emit openHelp();
}

bool AlienMainToolbar::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setToolTips();
    return QWidget::event(event);
}

void AlienMainToolbar::setToolTips()
{
    m_browser->setToolTip(ZADEEditorTranslator::text("AlienMainToolbar", "Web browser"));
    m_info->setToolTip(tr("About"));
    m_map->setToolTip(ZADEEditorTranslator::text("AlienMainToolbar", "Map"));
    m_settings->setToolTip(ZADEEditorTranslator::text("AlienMainToolbar", "Settings"));
    m_help->setToolTip(ZADEEditorTranslator::text("AlienMainToolbar", "Help"));
}
