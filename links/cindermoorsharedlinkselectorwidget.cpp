/*
 * Lists the documents shared with the signed-in user, asked for once on construction and again on
 * each press of the button. refreshList sends the request through the base class, and fillResults
 * uses the public document tab's parser, so resultLink can read the id from the same place in an
 * item.
 */
#include "cindermoorsharedlinkselectorwidget.h"

#include "cindermoorlinkselectorwidget.h"
#include "linkrequests.h"
#include "zadeauth.h"

#include <QNetworkRequest>
#include <QPushButton>
#include <QVBoxLayout>

CindermoorSharedLinkSelectorWidget::CindermoorSharedLinkSelectorWidget(ILinkSelector *selector,
                                                                       QWidget *parent)
    : ResultsLinkSelectorWidget(selector, QStringLiteral("Link to shared cindermoor document"), parent)
{
    m_update = new QPushButton(QStringLiteral("Update"), this);
    m_update->setProperty("styleExButton", true);
    contentLayout()->addWidget(m_update);
    addResultsTree();
    connect(m_update, &QPushButton::clicked, this, &CindermoorSharedLinkSelectorWidget::refreshList);
    // Comes after addResultsTree because fillResults writes into that tree.
    refreshList();
}

QString CindermoorSharedLinkSelectorWidget::resultLink(QTreeWidgetItem *item) const
{
    return CindermoorLinkSelectorWidget::serviceResultLink(item);
}

void CindermoorSharedLinkSelectorWidget::refreshList()
{
    // Done before the sign-in check, so a user who has signed out since the last request does not
    // keep it running.
    abortPending();
    ZADEAuth &auth = ZADEAuth::instance();
    // Only a network user signed in online has documents shared with them.
    if (!auth.isNetworkUserAuthorized() || !auth.isOnline())
        return;
    const QUrl address(LinkRequests::serviceHost() + QStringLiteral("documents.json?category_id=shared"));
    startRequest(auth.networkAccessManager(), auth.prepareRequest(address));
}

void CindermoorSharedLinkSelectorWidget::fillResults(const QByteArray &body)
{
    CindermoorLinkSelectorWidget::fillServiceResults(resultsTree(), body);
}

QWebEngineProfile *CindermoorSharedLinkSelectorWidget::previewProfile() const
{
    return ZADEAuth::instance().webProfile();
}
