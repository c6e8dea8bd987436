#pragma once

#include <QWebEngineUrlRequestInterceptor>

#include <functional>

class QUrl;

namespace QBrows {

// The request filter of a browser page. A page opened from a file on this machine reaches no
// other scheme or host, and of the local files it loads only those in its own folder and in
// the folders below it whose names do not begin with a dot: a saved page shows its pictures
// and styles, and nothing else of the disk. It takes the tab to the web only when a person
// has just clicked or typed in it.
class LocalPageRequestInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    // personJustActed tells whether a person clicked or typed in the page a moment ago.
    explicit LocalPageRequestInterceptor(std::function<bool()> personJustActed,
                                         QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // A file address on this machine (not one on another host, "file://host/...").
    static bool isLocalFile(const QUrl &url);
    // Whether a page opened from the file document may load target: a file in the document's
    // folder or below it, no folder or file on the way named with a leading dot, links
    // resolved first so that none leads out.
    static bool isOwnFile(const QUrl &document, const QUrl &target);

private:
    std::function<bool()> m_personJustActed;
};

} // namespace QBrows
