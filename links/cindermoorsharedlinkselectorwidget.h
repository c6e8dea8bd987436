#pragma once

#include "resultslinkselectorwidget.h"

class QPushButton;

// Lists the documents shared with the current user on the service, at once and on each
// "Update"; a result's link is the document's page on the service, previewed with the user's
// own sign-in. A user who is not signed in online sends nothing and sees an empty list.
class CindermoorSharedLinkSelectorWidget : public ResultsLinkSelectorWidget
{
    Q_OBJECT
public:
    CindermoorSharedLinkSelectorWidget(ILinkSelector *selector, QWidget *parent = nullptr);

    QPushButton *updateButton() const { return m_update; }

    QString resultLink(QTreeWidgetItem *item) const override;
    void refreshList();

protected:
    void fillResults(const QByteArray &body) override;
    QWebEngineProfile *previewProfile() const override;

private:
    QPushButton *m_update;
};
