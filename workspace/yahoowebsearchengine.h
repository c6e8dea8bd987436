#pragma once

#include "queryitemwebsearchengine.h"

// The built-in Yahoo web search.
class YahooWebSearchEngine final : public QueryItemWebSearchEngine
{
    Q_OBJECT
public:
    explicit YahooWebSearchEngine(QObject *parent = nullptr)
        : QueryItemWebSearchEngine(
              {QStringLiteral("Yahoo"), QStringLiteral("Yahoo"), QStringLiteral("https"),
               QStringLiteral("search.yahoo.com"), QStringLiteral("/search"), QStringLiteral("p"),
               QStringLiteral("https://www.yahoo.com"), QStringLiteral(":/commons/web_search_yahoo.png")},
              parent)
    {
    }
};
