#include "meteoservercontroller.h"

#include "graphicstranslator.h"
#include "mathresources.h"
#include "meteoserverauth.h"
#include "meteoserverauthdialog.h"
#include "meteoservereditdialog.h"
#include "meteoserverserversstorage.h"
#include "sensoredit.h"

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("MeteoServerController", source);
}

} // namespace

MeteoServerController::MeteoServerController(MeteoServerServersStorage *storage, QObject *parent)
    : QObject(parent), m_storage(storage)
{
    registerMathResources();
    m_icon = QPixmap(QStringLiteral(":/math/meteoserver.png"));
    connect(&MeteoServerAuth::instance(), &MeteoServerAuth::authentificationComplete, this,
            &MeteoServerController::onAuthProcessed);
}

MeteoServerController::~MeteoServerController()
{
    if (QStackedWidget *stack = m_widget.data()) {
        stack->removeEventFilter(this);
        delete stack;
    }
}

QStackedWidget *MeteoServerController::widget()
{
    if (m_widget)
        return m_widget;
    auto *stack = new QStackedWidget;
    stack->setContentsMargins(2, 2, 2, 2);
    m_widget = stack;

    m_listPage = new QWidget(stack);
    auto *listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_addBtn = new QPushButton(m_listPage);
    m_addBtn->setObjectName(QStringLiteral("mathMeteoAddServerButton"));
    m_addBtn->setProperty("styleExButton", true);
    listLayout->addWidget(m_addBtn);
    m_list = new QListWidget(m_listPage);
    m_list->setObjectName(QStringLiteral("mathMeteoServersList"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(128, 128));
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_removeAction = new QAction(m_list);
    m_editAction = new QAction(m_list);
    m_list->addAction(m_removeAction);
    m_list->addAction(m_editAction);
    listLayout->addWidget(m_list);
    stack->addWidget(m_listPage);

    m_webPage = new QWidget(stack);
    auto *webLayout = new QVBoxLayout(m_webPage);
    webLayout->setContentsMargins(0, 0, 0, 0);
    m_backBtn = new QPushButton(m_webPage);
    m_backBtn->setObjectName(QStringLiteral("mathMeteoSelectServerButton"));
    m_backBtn->setProperty("styleExButton", true);
    webLayout->addWidget(m_backBtn);
    m_view = new QWebEngineView(m_webPage);
    // The sensor views' profile: one log-in counts for the page and the sensors.
    m_view->setPage(new QWebEnginePage(SensorEdit::meteoProfile(), m_view));
    webLayout->addWidget(m_view, 1);
    stack->addWidget(m_webPage);

    connect(m_addBtn, &QPushButton::clicked, this, &MeteoServerController::onAddServerClicked);
    connect(m_backBtn, &QPushButton::clicked, this, &MeteoServerController::onBackBtnClicked);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            &MeteoServerController::onListItemDClicked);
    connect(m_view, &QWebEngineView::urlChanged, this, &MeteoServerController::onUrlChanged);
    connect(m_view, &QWebEngineView::loadFinished, this,
            &MeteoServerController::onPageLoadFinished);
    connect(m_removeAction, &QAction::triggered, this,
            &MeteoServerController::onDelServerTriggered);
    connect(m_editAction, &QAction::triggered, this,
            &MeteoServerController::onEditServerTriggered);
    stack->installEventFilter(this);
    m_watchedPage = stack;
    retranslate();
    reloadServers();
    return stack;
}

bool MeteoServerController::eventFilter(QObject *watched, QEvent *event)
{
    // Compared as objects, without a cast: the page may be part way through its destruction.
    if (event->type() == QEvent::LanguageChange && watched == m_watchedPage)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void MeteoServerController::retranslate()
{
    m_addBtn->setText(text("Add server"));
    m_backBtn->setText(text("Select server"));
    m_removeAction->setText(text("Remove server"));
    m_editAction->setText(text("Edit server"));
}

void MeteoServerController::reloadServers()
{
    if (!m_widget)
        return;
    m_list->clear();
    for (const QString &address : m_storage->servers())
        new QListWidgetItem(QIcon(m_icon), address, m_list);
}

void MeteoServerController::onAuthProcessed()
{
    reloadServers();
}

void MeteoServerController::onAddServerClicked()
{
    MeteoServerEditDialog dialog(m_widget);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString address = dialog.url();
    if (!address.isEmpty())
        m_storage->addServer(address);
    reloadServers();
}

void MeteoServerController::onBackBtnClicked()
{
    m_current.clear();
    m_widget->setCurrentWidget(m_listPage);
    m_view->setUrl(QUrl());
}

void MeteoServerController::onListItemDClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    m_current = item->text();
    m_widget->setCurrentWidget(m_webPage);
    if (!m_opened.contains(m_current)) {
        m_opened.insert(m_current);
        MeteoServerAuth::instance().networkManager(m_current);
        emit hostUsed(m_current);
    }
    m_view->stop();
    m_view->setUrl(QUrl(m_current));
}

void MeteoServerController::onUrlChanged(const QUrl &url)
{
    if (m_current.isEmpty()
        || !url.toString().startsWith(m_current + QStringLiteral("login.php")))
        return;
    QPointer<QWebEngineView> view(m_view);
    const QString server = m_current;
    bool loggedIn = false;
    {
        MeteoServerAuthDialog dialog(server, m_widget);
        loggedIn = dialog.exec() == QDialog::Accepted;
    }
    if (!view)
        return;
    // A site that redirects to its log-in page leaves no earlier page to go back to: after a
    // successful log-in the person expects the site itself, so it is opened again.
    if (view->history()->canGoBack())
        view->back();
    else if (loggedIn && m_current == server)
        view->setUrl(QUrl(server));
}

void MeteoServerController::onPageLoadFinished()
{
    const QString path = m_view->url().path();
    if (path == QLatin1String("/generate_stat_4zade.php")
        || path == QLatin1String("/zade_api/generate_xml_4import.php"))
        m_view->back();
}

void MeteoServerController::onDelServerTriggered()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const QString address = selected.first()->text();
    if (QMessageBox::question(m_widget, text("Remove?"),
                              text("Remove meteo server %1 ?").arg(address),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_storage->removeServer(address);
    reloadServers();
}

void MeteoServerController::onEditServerTriggered()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const QString old = selected.first()->text();
    MeteoServerEditDialog dialog(m_widget);
    dialog.setUrl(old);
    if (dialog.exec() != QDialog::Accepted || dialog.url().isEmpty())
        return;
    m_storage->removeServer(old);
    m_storage->addServer(dialog.url());
    reloadServers();
}
