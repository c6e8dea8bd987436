#pragma once

#include <QString>

class QWebEngineDownloadItem;

// A download the embedded web engine asks permission for: where it would like to save the
// file, and the two things this module does with it. Lives only while the request is handled.
class IWebDownloadRequest
{
public:
    virtual ~IWebDownloadRequest();

    // The path the engine suggests; only its file-name part is ever offered to the user.
    virtual QString suggestedPath() const = 0;
    virtual void setPath(const QString &path) = 0;
    virtual void accept() = 0;
    virtual bool isAccepted() const = 0;
    // The engine's own item, for those who follow the download; null when there is none.
    virtual QWebEngineDownloadItem *engineItem() const = 0;
};
