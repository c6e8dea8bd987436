#pragma once

#include "iwebsearchengine.h"

// An engine described by a file: its values are fixed at construction; the query goes where
// the template has "%q".
class SimpleWebSearchEngine final : public IWebSearchEngine
{
    Q_OBJECT
public:
    SimpleWebSearchEngine(const QString &id, const QString &title, const QString &queryTemplate,
                          const QString &mainUrl, const QPixmap &icon, QObject *parent);

    QString searchUrl(const QString &query) override;
    QString mainUrl() override { return m_mainUrl; }
    QString id() override { return m_id; }
    QPixmap icon() override { return m_icon; }
    QString title() override { return m_title; }

private:
    const QString m_id;
    const QString m_title;
    const QString m_queryTemplate;
    const QString m_mainUrl;
    const QPixmap m_icon;
};
