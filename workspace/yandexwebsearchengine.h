#pragma once

#include "queryitemwebsearchengine.h"

// The built-in Yandex web search.
class YandexWebSearchEngine final : public QueryItemWebSearchEngine
{
    Q_OBJECT
public:
    explicit YandexWebSearchEngine(QObject *parent = nullptr)
        : QueryItemWebSearchEngine(
              {QStringLiteral("Yandex"), QStringLiteral("Yandex"), QStringLiteral("http"),
               QStringLiteral("yandex.ru"), QStringLiteral("/yandsearch"), QStringLiteral("text"),
               QStringLiteral("https://yandex.ru"), QStringLiteral(":/commons/web_search_yandex.png")},
              parent)
    {
    }
};
