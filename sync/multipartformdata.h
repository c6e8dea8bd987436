#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

class QNetworkRequest;
class QRandomGenerator;

// The multipart/form-data body of every request that creates or updates an object on the
// service: text fields and file contents, serialised byte for byte in the order they were added.
class MultipartFormData
{
public:
    struct Part
    {
        QMap<QByteArray, QByteArray> dispositionParams;   // "name" and, for files, "filename"
        QMap<QByteArray, QByteArray> headers;             // further header lines of the part
        QByteArray contentType;
        QByteArray data;
    };

    MultipartFormData();
    ~MultipartFormData();
    MultipartFormData(const MultipartFormData &other);
    MultipartFormData &operator=(const MultipartFormData &other);

    void addFilePart(const QByteArray &name, const QByteArray &filename, const QByteArray &data);
    void addFilePart(const QByteArray &name, const QByteArray &filename,
                     const QByteArray &contentType, const QByteArray &data);
    // Text values are passed in UTF-8.
    void addTextPart(const QByteArray &name, const QByteArray &value);

    const QList<Part> &parts() const { return m_parts; }

    // The body; sets the request's Content-Type (with the boundary) and Content-Length.
    QByteArray build(QNetworkRequest &request) const;

    // Makes the boundaries of this object repeatable (tests); by default they come from a
    // generator seeded once per thread from the system's entropy.
    void setSeed(quint32 seed);

    static constexpr int boundaryLength = 32;
    // A disposition value with '"', CR and LF written as %22, %0D and %0A, so that a title or
    // file name can neither end the quoted value nor start a header line of its own.
    static QByteArray escapeDispositionValue(const QByteArray &value);

private:
    QByteArray drawBoundary() const;
    bool occursInData(const QByteArray &boundary) const;

    QList<Part> m_parts;
    QRandomGenerator *m_seeded = nullptr;   // owned; null: the thread's own generator
};
