#pragma once

#include "simplelinkselectorwidget.h"

#include <QPointer>

class QNetworkAccessManager;
#include <QNetworkReply>
class QNetworkRequest;
class QTreeWidget;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class QVBoxLayout;
class QWebEngineProfile;

// The base of the selectors that list results found on the network: a results tree whose
// click takes the result's link and whose double click previews the page, and at most one
// request in flight, under the wait cursor, whose reply fills the tree. Errors and replies of
// another shape are silent: the cursor comes back and the tree keeps what it showed.
class ResultsLinkSelectorWidget : public SimpleLinkSelectorWidget
{
    Q_OBJECT
public:
    ResultsLinkSelectorWidget(ILinkSelector *selector, const QString &title, QWidget *parent);
    // A request still in flight is aborted and never handled.
    ~ResultsLinkSelectorWidget() override;

    QTreeWidget *resultsTree() const { return m_tree; }
    bool isRequestPending() const { return m_pending != nullptr; }

    // The address the item stands for.
    virtual QString resultLink(QTreeWidgetItem *item) const = 0;

protected:
    // The content area's layout: the subclass adds its controls above the tree.
    QVBoxLayout *contentLayout() const { return m_layout; }
    // Adds the tree below what the subclass added.
    void addResultsTree();
    // Adds a query field with a "Search" button beside it; the button is returned.
    QPushButton *addSearchRow(QLineEdit **query);

    // Aborts a pending request (its reply is freed unhandled) and sends this one.
    void startRequest(QNetworkAccessManager *manager, const QNetworkRequest &request);
    void abortPending();
    // Fills the tree from a reply body; leaves it unchanged when the body has another shape.
    virtual void fillResults(const QByteArray &body) = 0;
    // The profile of the preview's page; null for the default one.
    virtual QWebEngineProfile *previewProfile() const { return nullptr; }

private:
    void onReplyFinished(QNetworkReply *reply);
    void onItemDoubleClicked(QTreeWidgetItem *item);

    QVBoxLayout *m_layout;
    QTreeWidget *m_tree;
    QPointer<QNetworkReply> m_pending;
};
