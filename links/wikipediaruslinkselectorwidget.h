#pragma once

#include "resultslinkselectorwidget.h"

class QLineEdit;
class QPushButton;

// Finds articles of the Russian-language Wikipedia through the site's MediaWiki search; a
// result's link is the article's address.
class WikipediaRusLinkSelectorWidget : public ResultsLinkSelectorWidget
{
    Q_OBJECT
public:
    WikipediaRusLinkSelectorWidget(ILinkSelector *selector, QWidget *parent = nullptr);

    QLineEdit *queryEdit() const { return m_query; }
    QPushButton *searchButton() const { return m_search; }

    QString resultLink(QTreeWidgetItem *item) const override;
    void search();

protected:
    void fillResults(const QByteArray &body) override;

private:
    QNetworkAccessManager *m_network;
    QLineEdit *m_query;
    QPushButton *m_search;
};
