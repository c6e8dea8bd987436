#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

// Turns the objects pane's query into the address of a search results page on the web.
class IWebSearchEngine : public QObject
{
    Q_OBJECT
public:
    explicit IWebSearchEngine(QObject *parent = nullptr) : QObject(parent) {}

    virtual QString searchUrl(const QString &query) = 0;
    virtual QString mainUrl() = 0;
    // Stored as the pane's chosen engine and as an active external engine.
    virtual QString id() = 0;
    // 16 x 16, for menus and the settings page.
    virtual QPixmap icon() = 0;
    virtual QString title() = 0;
};
