#pragma once

#include "ilinksearchengine.h"

#include <QPointer>

#include <QNetworkReply>

// The service's public documents found by its search, linked by their page on the service.
// At most one request is in flight: a new search aborts the pending one. Network and parse
// errors and the service's empty list ("nil-classes") emit nothing.
class CindermoorDocsLinkSearch : public ILinkSearchEngine
{
    Q_OBJECT
public:
    explicit CindermoorDocsLinkSearch(QObject *parent = nullptr);
    ~CindermoorDocsLinkSearch() override;

    void search(const QString &text) override;
    QString name() override { return QStringLiteral("Cindermoor public documents"); }

    bool isRequestPending() const { return m_pending != nullptr; }

private slots:
    void onRequestFinished();

private:
    void dropPending();

    QPointer<QNetworkReply> m_pending;
};
