/*
 * Only supplies fixed strings, such as the path /search and the query item q, to its base class;
 * how a search is built from them is decided there.
 */
#pragma once

#include "queryitemwebsearchengine.h"

// The built-in Bing web search.
class BingWebSearchEngine final : public QueryItemWebSearchEngine
{
    Q_OBJECT
public:
    explicit BingWebSearchEngine(QObject *parent = nullptr)
        : QueryItemWebSearchEngine(
              {QStringLiteral("Bing"), QStringLiteral("Bing"), QStringLiteral("http"),
               QStringLiteral("www.bing.com"), QStringLiteral("/search"), QStringLiteral("q"),
               QStringLiteral("http://www.bing.com"), QStringLiteral(":/commons/web_search_bing.png")},
              parent)
    {
    }
};
