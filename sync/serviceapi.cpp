#include "serviceapi.h"

#include "zadeauth.h"
#include "zadestoragestranslator.h"

#include <QPointer>

ServiceApi::ServiceApi(ITypesConfig *typesConfig, QObject *parent)
    : QObject(parent), m_typesConfig(typesConfig)
{
}

QString ServiceApi::translated(const char *text) const
{
    return ZADEStoragesTranslator::text(metaObject()->className(), text);
}

bool ServiceApi::fail(const char *text)
{
    m_lastError = translated(text);
    return false;
}

bool ServiceApi::failRequest(const ServiceRequest::Reply &reply, bool withBody)
{
    m_lastError = translated("connection error: ") + reply.errorString;
    if (withBody)
        m_lastError += QLatin1Char('\n') + QString::fromUtf8(reply.body);
    return false;
}

bool ServiceApi::checkOnline()
{
    if (ZADEAuth::instance().isOnline())
        return true;
    return fail("user not authorized on the server");
}

bool ServiceApi::existsAt(qint64 id, const QString &path, bool &exists)
{
    if (!checkOnline())
        return false;
    if (id == -1)
        return fail("invalid object id");
    const ServiceRequest::Reply reply = ServiceRequest::head(path, this);
    if (reply.ownerGone)
        return false;
    if (!reply.ok) {
        if (reply.status == 404) {
            exists = false;
            m_lastError.clear();
            return true;
        }
        return failRequest(reply);
    }
    exists = true;
    m_lastError.clear();
    return true;
}
