#pragma once

#include "servicelistreader.h"
#include "servicerequest.h"
#include "servicexml.h"

#include <QObject>
#include <QString>

class ITypesConfig;

// What the three read-only clients of the service (documents, categories, files) share: the
// last error, the online check, the existence test and the wording of failed requests. Texts
// are translated with the concrete class name as the context.
class ServiceApi : public QObject
{
    Q_OBJECT
public:
    ServiceApi(ITypesConfig *typesConfig, QObject *parent);

    QString lastError() const { return m_lastError; }
    ITypesConfig *typesConfig() const { return m_typesConfig; }

protected:
    QString translated(const char *text) const;
    bool fail(const char *text);
    // "connection error: " and the failure; with `withBody` a line break and the reply body.
    bool failRequest(const ServiceRequest::Reply &reply, bool withBody = false);
    // False with "user not authorized on the server" while offline.
    bool checkOnline();
    // HEAD of the path: 404 means absent, any other failure fails the call.
    bool existsAt(qint64 id, const QString &path, bool &exists);

    // GET of one object's attributes, the root element named rootName; the descriptor changes
    // only when the whole reply was read. parseError is the text of an unreadable reply.
    template <class T>
    bool fetchItem(const QString &path, const QString &rootName, const char *parseError, T &descr,
                   const std::function<bool(const QDomElement &, T &)> &parseItem)
    {
        const ServiceRequest::Reply reply = ServiceRequest::get(path, this);
        if (reply.ownerGone)
            return false;
        if (!reply.ok)
            return failRequest(reply);
        QDomDocument doc;
        const QDomElement root =
            ServiceXml::parse(reply.body, doc) ? ServiceXml::root(doc, rootName) : QDomElement();
        if (root.isNull())
            return fail(parseError);
        if (!parseItem(root, descr))
            return false;
        m_lastError.clear();
        return true;
    }

    // GET of a list: the list is replaced only when the whole reply was read.
    template <class T>
    bool fetchList(const QUrl &url, const ServiceListReader &reader, QList<T> &list,
                   const std::function<bool(const ServiceFields &, T &)> &readItem)
    {
        m_lastError.clear();
        const ServiceRequest::Reply reply = ServiceRequest::getUrl(url, this);
        if (reply.ownerGone)
            return false;
        if (!reply.ok)
            return failRequest(reply);
        switch (reader.read<T>(reply.body, list, readItem)) {
        case ServiceListReader::Read:
            m_lastError.clear();
            return true;
        case ServiceListReader::NotXml:
            return fail("can't parse xml");
        case ServiceListReader::WrongRoot:
        case ServiceListReader::BadItem:
            break;
        }
        return fail("invalid xml");
    }

    QString m_lastError;
    ITypesConfig *m_typesConfig;
};
