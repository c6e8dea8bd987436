#pragma once

#include <QPointer>
#include <QWebEngineUrlRequestInterceptor>

class ImagesDatabase;

// The request filter of the pages that show a document. Document HTML comes from the service
// and from other users: of this machine's files it shows only the pictures the images
// database keeps, so it can neither read another file nor frame a local page that would.
// Pictures, frames and players it links on the web still show, as a person put them there;
// the pages the program loads itself are let through.
class DocumentRequestFilter final : public QWebEngineUrlRequestInterceptor
{
public:
    explicit DocumentRequestFilter(ImagesDatabase *images = nullptr, QObject *parent = nullptr);

    // The database's folder is looked up at each request, so a database opened on another
    // folder later is followed.
    void setImagesDatabase(ImagesDatabase *images);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    bool isStoredPicture(const QUrl &url) const;

    QPointer<ImagesDatabase> m_images;
};
