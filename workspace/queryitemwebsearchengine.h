#pragma once

#include "iwebsearchengine.h"

// A built-in engine: one search page with one query item whose key is fixed. Each subclass
// keeps its host names in one place, its constructor.
class QueryItemWebSearchEngine : public IWebSearchEngine
{
    Q_OBJECT
public:
    struct Config
    {
        QString id;
        QString title;
        QString searchScheme;
        QString searchHost;
        QString searchPath;
        QString queryKey;
        QString mainUrl;
        QString iconPath;
    };

    QueryItemWebSearchEngine(const Config &config, QObject *parent);

    QString searchUrl(const QString &query) override;
    QString mainUrl() override { return m_config.mainUrl; }
    QString id() override { return m_config.id; }
    QPixmap icon() override;
    QString title() override { return m_config.title; }

private:
    Config m_config;
};
