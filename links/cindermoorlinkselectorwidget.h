#pragma once

#include "resultslinkselectorwidget.h"

class QLineEdit;
class QPushButton;

// Finds the service's public documents through its search; a result's link is the
// document's page on the service.
class CindermoorLinkSelectorWidget : public ResultsLinkSelectorWidget
{
    Q_OBJECT
public:
    CindermoorLinkSelectorWidget(ILinkSelector *selector, QWidget *parent = nullptr);

    QLineEdit *queryEdit() const { return m_query; }
    QPushButton *searchButton() const { return m_search; }

    QString resultLink(QTreeWidgetItem *item) const override;
    void search();

    // The service's JSON list of documents into the tree: for an array the tree is refilled
    // with one item per object with a title, its server id as user data; any other body
    // leaves the tree as it was.
    static void fillServiceResults(QTreeWidget *tree, const QByteArray &body);
    static QString serviceResultLink(QTreeWidgetItem *item);

protected:
    void fillResults(const QByteArray &body) override;

private:
    QNetworkAccessManager *m_network;
    QLineEdit *m_query;
    QPushButton *m_search;
};
