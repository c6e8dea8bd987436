#pragma once

#include "descrcache.h"
#include "iobjectsserverstorage.h"
#include "servicerequest.h"
#include "zadeauth.h"
#include "zadestoragestranslator.h"

#include <QPointer>

class ITypesConfig;

// State and wording that the documents, categories and files server storages share: the
// types configuration, the knowledge database they may serve, the descriptor cache of a
// synchronisation run, the checks before a request and the texts of failed requests. Texts
// are translated with the concrete class name as the context.
template <class T>
class ServerStorageBase : public IObjectsServerStorage<T>
{
public:
    ServerStorageBase(ITypesConfig *typesConfig, QObject *parent)
        : IObjectsServerStorage<T>(parent), m_typesConfig(typesConfig)
    {
    }

    // -1 serves the user's own objects; otherwise the objects of that knowledge database,
    // which can be read but not changed.
    void setKnowledgeDatabaseId(qint64 id)
    {
        m_knowledgeDatabaseId = id;
        m_cache.clear();
    }
    qint64 knowledgeDatabaseId() const { return m_knowledgeDatabaseId; }

    void setCachingEnabled(bool on) override { m_cache.setEnabled(on); }
    bool cachingEnabled() const { return m_cache.enabled(); }
    ITypesConfig *typesConfig() const { return m_typesConfig; }

protected:
    // Runs a call of the storage's reader, whose wait may see the storage destroyed: then the
    // answer is false and nothing of the storage is touched; otherwise the reader's last error
    // becomes the storage's.
    template <class Api, class Call>
    bool viaApi(const Api &api, Call call)
    {
        QPointer<QObject> alive(this);
        const bool ok = call();
        if (!alive)
            return false;
        this->m_lastError = api.lastError();
        return ok;
    }

    QString translated(const char *text) const
    {
        return ZADEStoragesTranslator::text(this->metaObject()->className(), text);
    }
    bool failText(const char *text)
    {
        this->m_lastError = translated(text);
        return false;
    }
    bool failRequest(const ServiceRequest::Reply &reply, bool withBody)
    {
        this->m_lastError = translated("connection error: ") + reply.errorString;
        if (withBody)
            this->m_lastError += QLatin1Char('\n') + QString::fromUtf8(reply.body);
        return false;
    }
    bool failFrom(const QString &text)
    {
        this->m_lastError = text;
        return false;
    }
    bool checkOnline()
    {
        return ZADEAuth::instance().isOnline() || failText("user not authorized on the server");
    }
    // `text` names the kind in the storage's own words.
    bool checkWritable(const char *text)
    {
        return m_knowledgeDatabaseId == -1 || failText(text);
    }

    ITypesConfig *m_typesConfig;
    qint64 m_knowledgeDatabaseId = -1;
    DescrCache<T> m_cache;
};
