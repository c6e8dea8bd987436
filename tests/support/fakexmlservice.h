#pragma once

#include "fakehttpreply.h"
#include "fakehttprequest.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class FakeHttpService;

// The service's XML interface of documents, categories and uploaded files on a
// FakeHttpService, kept in memory: lists (with "nil-classes" for none), reads with and without
// content, creates and updates from multipart forms, HEAD, 404 for unknown ids, the delete
// form, binary parts, file bytes, and the subcategories and documents of a knowledge database.
//
// Objects are kept as the element texts the service writes ("title", "categories-ids", ...);
// form fields "kind[some_name]" land in the element "some-name".
class FakeXmlService : public QObject
{
    Q_OBJECT
public:
    enum Kind { Documents, Categories, Files };
    using Fields = QMap<QString, QString>;

    struct FormPart
    {
        QByteArray name;
        QByteArray filename;
        bool hasFilename = false;
        QList<QPair<QByteArray, QByteArray>> headers;   // as written, in order
        QByteArray data;
    };

    // Routes go under `basePath`, which must begin and end with "/".
    explicit FakeXmlService(FakeHttpService *http, const QString &basePath = QStringLiteral("/"),
                            QObject *parent = nullptr);

    // Adds an object; missing elements get the service's empty values, "id", the times and
    // "counter" are set unless given. Returns the id.
    qint64 add(Kind kind, const Fields &fields = Fields());
    bool contains(Kind kind, qint64 id) const;
    Fields fields(Kind kind, qint64 id) const;
    void setField(Kind kind, qint64 id, const QString &element, const QString &text);
    // Leaves the element out of every reply about the object.
    void removeField(Kind kind, qint64 id, const QString &element);
    int size(Kind kind) const;
    void clear();

    QByteArray content(qint64 documentId) const { return m_contents.value(documentId); }
    void setContent(qint64 documentId, const QByteArray &content) { m_contents[documentId] = content; }
    bool hasBinary(qint64 documentId) const { return m_binaries.contains(documentId); }
    QByteArray binary(qint64 documentId) const { return m_binaries.value(documentId); }
    void setBinary(qint64 documentId, const QByteArray &bytes) { m_binaries[documentId] = bytes; }
    QByteArray fileBytes(qint64 fileId) const { return m_fileBytes.value(fileId); }
    void setFileBytes(qint64 fileId, const QByteArray &bytes) { m_fileBytes[fileId] = bytes; }
    // The file name of the last file part received for a file.
    QByteArray fileName(qint64 fileId) const { return m_fileNames.value(fileId); }

    // When set, a request it refuses is answered 401.
    void setAuthorizer(std::function<bool(const FakeHttpRequest &)> check) { m_authorizer = std::move(check); }

    // The body of the list of all objects of a kind, as the service answers it.
    QByteArray listBody(Kind kind) const { return listReply(kind, store(kind).objects.keys()).body; }

    // The page the service answers for an unknown id.
    static QByteArray notFoundPage();
    // One object element with its child elements in key order.
    static QByteArray objectXml(const QString &root, const Fields &fields,
                                const QByteArray *content = nullptr);
    // Parts of a multipart/form-data body; false when it is not well formed.
    static bool parseMultipart(const QByteArray &contentType, const QByteArray &body,
                               QList<FormPart> &parts);
    static QString elementName(const QByteArray &formName, const QByteArray &kindPrefix);

private:
    struct Store
    {
        QMap<qint64, Fields> objects;
    };

    Store &store(Kind kind) { return m_stores[kind]; }
    const Store &store(Kind kind) const { return m_stores[kind]; }
    Fields defaults(Kind kind) const;
    QString nextTime();
    FakeHttpReply listReply(Kind kind, const QList<qint64> &ids) const;
    FakeHttpReply itemReply(Kind kind, qint64 id, bool withContent) const;
    FakeHttpReply onCollection(Kind kind, const FakeHttpRequest &request);
    FakeHttpReply onItem(Kind kind, qint64 id, const FakeHttpRequest &request);
    FakeHttpReply onBinary(qint64 id, const FakeHttpRequest &request);
    FakeHttpReply onDownload(qint64 id);
    FakeHttpReply onSubcategories(qint64 id) const;
    FakeHttpReply onKnowledgeDocuments(qint64 id) const;
    bool applyForm(Kind kind, qint64 id, const FakeHttpRequest &request);
    bool authorized(const FakeHttpRequest &request) const;
    QList<qint64> descendants(qint64 categoryId) const;

    FakeHttpService *m_http;
    Store m_stores[3];
    QMap<qint64, QByteArray> m_contents;
    QMap<qint64, QByteArray> m_binaries;
    QMap<qint64, QByteArray> m_fileBytes;
    QMap<qint64, QByteArray> m_fileNames;
    qint64 m_nextId[3] = {1, 1, 1};
    int m_clock = 0;
    std::function<bool(const FakeHttpRequest &)> m_authorizer;
};
