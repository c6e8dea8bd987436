/*
 * Gives the base class the fixed parts of Google's search page; the base builds the address and
 * loads the icon from them.
 */
#pragma once

#include "queryitemwebsearchengine.h"

// The built-in Google web search.
class GoogleWebSearchEngine final : public QueryItemWebSearchEngine
{
    Q_OBJECT
public:
    // Config is filled by position, so the strings must follow its field order.
    explicit GoogleWebSearchEngine(QObject *parent = nullptr)
        : QueryItemWebSearchEngine(
              {QStringLiteral("google"), QStringLiteral("Google"), QStringLiteral("https"),
               QStringLiteral("www.google.com"), QStringLiteral("/search"), QStringLiteral("q"),
               QStringLiteral("https://www.google.com"), QStringLiteral(":/commons/web_search_google.png")},
              parent)
    {
    }
};
