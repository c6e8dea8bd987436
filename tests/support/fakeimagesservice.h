#pragma once

#include "fakehttpreply.h"
#include "fakehttprequest.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class FakeHttpService;

// The service's images interface on a FakeHttpService, kept in memory: "images.xml" (POST a
// multipart form, answer id and src), "images/<id>.xml" (PUT to replace, GET for the
// "raw-data" element) and the picture bytes under each src "/images/<id>_image.jpg".
// Malformed or delayed answers come from routes the test adds over these.
class FakeImagesService : public QObject
{
    Q_OBJECT
public:
    struct Picture
    {
        QByteArray bytes;        // the "image[file]" part
        QByteArray fileName;
        QByteArray contentType;
        QByteArray rawData;      // "image[raw_data]" as received (base64 text)
        QByteArray latitude;
        QByteArray longitude;
        int uploads = 0;         // POST and PUTs received
    };

    // Routes go under `basePath`, which must begin and end with "/".
    explicit FakeImagesService(FakeHttpService *http, const QString &basePath = QStringLiteral("/"),
                               QObject *parent = nullptr);

    // Adds a picture as if uploaded; returns its id.
    qint64 add(const QByteArray &bytes, const QByteArray &rawData = QByteArray());
    bool contains(qint64 id) const { return m_pictures.contains(id); }
    Picture picture(qint64 id) const { return m_pictures.value(id); }
    int size() const { return m_pictures.size(); }
    // The path the service gives as "src", e.g. "/images/3_image.jpg".
    QString src(qint64 id) const;

    // When set, a request it refuses is answered 401.
    void setAuthorizer(std::function<bool(const FakeHttpRequest &)> check) { m_authorizer = std::move(check); }

    // The auxiliary data the client sends: base64 of <attr-data><links/><layers/></attr-data>.
    static QByteArray rawDataFor(const QByteArray &links);
    static QByteArray imageXml(qint64 id, const QString &src, const QByteArray *rawData = nullptr);

private:
    FakeHttpReply onCreate(const FakeHttpRequest &request);
    FakeHttpReply onItem(qint64 id, const FakeHttpRequest &request);
    FakeHttpReply onBytes(qint64 id) const;
    bool applyForm(qint64 id, const FakeHttpRequest &request);
    bool authorized(const FakeHttpRequest &request) const;

    FakeHttpService *m_http;
    QString m_basePath;
    QMap<qint64, Picture> m_pictures;
    qint64 m_nextId = 1;
    std::function<bool(const FakeHttpRequest &)> m_authorizer;
};
