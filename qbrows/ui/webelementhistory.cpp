/*
 * Passes each history question and step on to the web view and streams the view's history to bytes
 * and back. It keeps no entries itself, so the view must outlive it.
 */
#include "webelementhistory.h"

#include "multitabwebview.h"

#include <QDataStream>
#include <QWebEngineHistory>

WebElementHistory::WebElementHistory(QBrows::MultiTabWebView *view, QObject *parent)
    : IElementHistory(parent), m_view(view)
{
}

bool WebElementHistory::canGoBack() const
{
    return m_view->history()->canGoBack();
}

bool WebElementHistory::canGoForward() const
{
    return m_view->history()->canGoForward();
}

void WebElementHistory::back()
{
    m_view->back();
}

void WebElementHistory::forward()
{
    m_view->forward();
}

void WebElementHistory::save(QByteArray &bytes) const
{
    bytes.clear();
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    stream << *m_view->history();
}

void WebElementHistory::restore(const QByteArray &bytes)
{
    // Empty bytes mean nothing was saved: the view keeps the history it has.
    if (bytes.isEmpty())
        return;
    QDataStream stream(bytes);
    stream >> *m_view->history();
}
