#pragma once

#include "browserparams.h"
#include "ilinkselector.h"

#include <QList>
#include <QString>

class IWebSearchEngine;

// Links to web pages: typed or pasted into the tab, started from a web search engine, or
// taken from the address a browser shows when the user presses OK. It takes every http and
// https address, so it decides for web addresses found in the other tabs too.
class BrowserLinkSelector : public ILinkSelector
{
    Q_OBJECT
public:
    BrowserLinkSelector(const QString &iconPath, const QBrows::BrowserParams &params,
                        const QList<IWebSearchEngine *> &engines, QObject *parent = nullptr);

    // Makes the editors that build their own selector list (the simple editor) offer this one.
    static void registerMaker();

    StatePixmaps icon() override;
    QString title() override;
    QString shortName() override;
    ILinkSelectorWidget *createWidget(QWidget *parent) override;
    bool acceptsLink(const QString &link) override;
    // An address without a scheme becomes an http address.
    bool fixLink(QString &link) override;
    // Shows the page in a modal browser dialog.
    void openLink(const QString &link, QWidget *parent) override;

    const QBrows::BrowserParams &browserParams() const { return m_params; }
    QList<IWebSearchEngine *> engines() const { return m_engines; }

private:
    QString m_iconPath;
    QBrows::BrowserParams m_params;
    QList<IWebSearchEngine *> m_engines;   // not owned
};
