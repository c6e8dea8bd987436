/*
 * Runs the life of a result list: a subclass builds its controls and calls startRequest(), the
 * finished reply comes back through onReplyFinished(), and a good body goes to the subclass's
 * fillResults(). m_pending names the one reply whose answer still counts; any other reply that
 * finishes is only freed. Clicks on the tree turn an item into an address through resultLink().
 */
#include "resultslinkselectorwidget.h"

#include "linkrequests.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

ResultsLinkSelectorWidget::ResultsLinkSelectorWidget(ILinkSelector *selector, const QString &title,
                                                     QWidget *parent)
    : SimpleLinkSelectorWidget(selector, false, title, parent)
{
    auto *content = new QWidget;
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(content);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    setContentWidget(content);

    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { setLinkText(resultLink(item)); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            &ResultsLinkSelectorWidget::onItemDoubleClicked);
}

ResultsLinkSelectorWidget::~ResultsLinkSelectorWidget()
{
    if (QNetworkReply *reply = m_pending.data()) {
        m_pending = nullptr;
        // abort() emits finished() before it returns. With the connection cut no handler runs on
        // the widget being destroyed, so the reply has to be scheduled for deletion here.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

// Rows are stacked in call order, so this has to run before addResultsTree() for the row to stand
// above the tree.
QPushButton *ResultsLinkSelectorWidget::addSearchRow(QLineEdit **query)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    *query = new QLineEdit(this);
    (*query)->setProperty("styleExLineEdit", true);
    row->addWidget(*query, 1);
    auto *search = new QPushButton(QStringLiteral("Search"), this);
    search->setProperty("styleExButton", true);
    row->addWidget(search);
    m_layout->addLayout(row);
    return search;
}

void ResultsLinkSelectorWidget::addResultsTree()
{
    m_layout->addWidget(m_tree, 1);
}

void ResultsLinkSelectorWidget::abortPending()
{
    if (QNetworkReply *reply = m_pending.data()) {
        // Forgotten first: its completion, which abort() runs, then only frees it.
        m_pending = nullptr;
        reply->abort();
    }
}

void ResultsLinkSelectorWidget::startRequest(QNetworkAccessManager *manager,
                                             const QNetworkRequest &request)
{
    abortPending();
    if (!manager)
        return;
    // The caller's request is const, so the time-out goes on a copy.
    QNetworkRequest timed = request;
    LinkRequests::applyTransferTimeout(timed);
    QNetworkReply *reply = manager->get(timed);
    // Set before control returns to the event loop, because onReplyFinished() compares the
    // finished reply with it.
    m_pending = reply;
    LinkRequests::capReplySize(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReplyFinished(reply); });
    setCursor(Qt::WaitCursor);
}

void ResultsLinkSelectorWidget::onReplyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_pending.data()) {
        // During abortPending() nothing is pending, so the wait cursor goes; if startRequest()
        // made that call, it sets the cursor again for the new request. A late old reply leaves
        // the cursor of a newer one alone.
        if (!m_pending)
            unsetCursor();
        return;
    }
    unsetCursor();
    m_pending = nullptr;
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QByteArray body = reply->readAll();
    // Checked again on the whole body, so the limit holds here without relying on a progress
    // signal.
    if (body.size() <= LinkRequests::maxReplySize())
        fillResults(body);
}

void ResultsLinkSelectorWidget::onItemDoubleClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Taken before exec(), whose event loop may deliver a reply that clears the tree and deletes
    // the item; the item must not be used after that.
    const QUrl address(resultLink(item));
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QWebEngineView(&dialog);
    if (QWebEngineProfile *profile = previewProfile())
        view->setPage(new QWebEnginePage(profile, view));
    layout->addWidget(view, 1);
    auto *close = new QPushButton(QStringLiteral("Close"), &dialog);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout->addWidget(close);
    view->load(address);
    dialog.exec();
}
