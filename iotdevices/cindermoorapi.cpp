#include "cindermoorapi.h"

#include "iotexportsettings.h"
#include "sensorvalue.h"
#include "zadeauth.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>

#include <cmath>

namespace {

const char *const replyTooLarge = "lumenhallReplyTooLarge";

// A transfer that ended with an answer of the service itself: no network error, no redirect.
bool answered(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300
        && !reply->property(replyTooLarge).toBool();
}

bool isUnsignedDecimal(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

CindermoorNoCookieJar::CindermoorNoCookieJar(const QString &domain, QObject *parent)
    : QNetworkCookieJar(parent), m_domain(domain)
{
}

QList<QNetworkCookie> CindermoorNoCookieJar::cookiesForUrl(const QUrl &url) const
{
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool CindermoorNoCookieJar::insertCookie(const QNetworkCookie &cookie)
{
    const QString domain = cookie.domain();
    if (!m_domain.isEmpty()
        && (domain == m_domain || domain.endsWith(QLatin1Char('.') + m_domain)))
        return false;
    return QNetworkCookieJar::insertCookie(cookie);
}

CindermoorApi::CindermoorApi(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_network->setCookieJar(
        new CindermoorNoCookieJar(IotExportSettings::effectiveCookieDomain(), m_network));
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

CindermoorApi::~CindermoorApi()
{
    // Replies still open are given up; their handlers must not run on a half-destroyed client.
    const QList<QNetworkReply *> replies = m_network->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
}

QString CindermoorApi::numTypeWord(const SensorDef::Type &type)
{
    return type.numType == SensorDef::TEXT ? QStringLiteral("Text") : QStringLiteral("Float");
}

QString CindermoorApi::packWord(const SensorDef::Type &type)
{
    return type.packType == SensorDef::PACKET ? QStringLiteral("Packet") : QStringLiteral("Single");
}

QString CindermoorApi::timestampWord(const SensorDef::Type &type)
{
    switch (type.tsType) {
    case SensorDef::GLOBAL_TIME:
        return QStringLiteral("Global");
    case SensorDef::LOCAL_TIME:
        return QStringLiteral("Local");
    default:
        return QStringLiteral("No");
    }
}

QByteArray CindermoorApi::devicePath(quint64 userId, const QUuid &deviceId)
{
    return QByteArray::number(userId) + deviceId.toByteArray(QUuid::WithBraces);
}

QUrl CindermoorApi::serviceUrl(const QByteArray &host, const QString &path)
{
    return QUrl(QStringLiteral("https://") + QString::fromUtf8(host) + path);
}

QNetworkRequest CindermoorApi::makeRequest(const QUrl &url, const QByteArray &token) const
{
    QNetworkRequest request(url);
    request.setRawHeader("X-CmIotServer", "1.0");
    request.setRawHeader("Authorization", "Bearer " + token);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(ZADEAuth::instance().transferTimeout());
    return request;
}

QNetworkReply *CindermoorApi::track(QNetworkReply *reply)
{
    // A body beyond the cap is abandoned as it arrives rather than kept in memory.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maxReplyBytes || total > maxReplyBytes) {
            reply->setProperty(replyTooLarge, true);
            reply->abort();
        }
    });
    return reply;
}

QNetworkReply *CindermoorApi::post(const QByteArray &host, const QString &path,
                                   const QByteArray &token, const QByteArray &body)
{
    QNetworkRequest request = makeRequest(serviceUrl(host, path), token);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return track(m_network->post(request, body));
}

QByteArray CindermoorApi::readCapped(QNetworkReply *reply)
{
    if (reply->property(replyTooLarge).toBool())
        return QByteArray();
    return reply->read(maxReplyBytes + 1);
}

const CindermoorApi::SignIn *CindermoorApi::signIn(const QByteArray &host,
                                                   const QByteArray &email) const
{
    const auto it = m_accounts.constFind(qMakePair(host, email));
    return it == m_accounts.constEnd() ? nullptr : &it.value();
}

bool CindermoorApi::isAuthenticated(const QByteArray &host, const QByteArray &email) const
{
    return signIn(host, email) != nullptr;
}

void CindermoorApi::authenticate(const QByteArray &host, const QByteArray &email)
{
    if (isAuthenticated(host, email)) {
        emit authenticationComplete(true, host, email);
        return;
    }
    ILocalAuthStorage *storage = ZADEAuth::instance().localAuthStorage();
    const QString password = storage
        ? storage->password(QStringLiteral("https://") + QString::fromUtf8(host) + QLatin1Char('/'),
                            QString::fromUtf8(email))
        : QString();
    if (password.isEmpty()) {
        qDebug() << "No user password found";
        emit authenticationComplete(false, host, email);
        return;
    }
    QJsonObject user;
    user.insert(QStringLiteral("email"), QString::fromUtf8(email));
    user.insert(QStringLiteral("password"), password);
    QJsonObject body;
    body.insert(QStringLiteral("user"), user);
    body.insert(QStringLiteral("scope"), QStringLiteral("iot"));
    QNetworkReply *reply = post(host, QStringLiteral("/users/sign_in/token"), QByteArray(),
                                QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, host, email] { onSignInFinished(reply, host, email); });
}

void CindermoorApi::onSignInFinished(QNetworkReply *reply, const QByteArray &host,
                                     const QByteArray &email)
{
    reply->deleteLater();
    auto fail = [&](const char *why) {
        qDebug() << "Cindermoor authentication failed:" << why;
        emit authenticationComplete(false, host, email);
    };
    if (!answered(reply)) {
        fail(reply->property(replyTooLarge).toBool() ? "reply too large" : "no answer");
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(readCapped(reply));
    if (!doc.isObject()) {
        fail("not a JSON object");
        return;
    }
    const QJsonObject object = doc.object();
    if (!object.contains(QStringLiteral("user_id")) || !object.contains(QStringLiteral("email"))
        || !object.contains(QStringLiteral("access_token"))) {
        fail("keys missing");
        return;
    }
    if (object.value(QStringLiteral("email")).toString().toUtf8() != email) {
        fail("another account");
        return;
    }
    // Only a whole positive number that fits in 64 bits is a user id.
    const QJsonValue idValue = object.value(QStringLiteral("user_id"));
    const double id = idValue.toDouble(0);
    if (!idValue.isDouble() || !(id >= 1) || id >= 18446744073709551616.0 || std::floor(id) != id) {
        fail("bad user id");
        return;
    }
    const QJsonValue tokenValue = object.value(QStringLiteral("access_token"));
    const QByteArray token = tokenValue.toString().toUtf8();
    if (!tokenValue.isString() || token.isEmpty()) {
        fail("no token");
        return;
    }
    SignIn account;
    account.userId = quint64(id);
    account.token = token;
    m_accounts.insert(qMakePair(host, email), account);
    qDebug().noquote() << "Cindermoor authentication complete: " + QString::number(account.userId)
                              + QLatin1Char(':') + QString::fromUtf8(host) + QLatin1Char(':')
                              + QString::fromUtf8(email);
    emit authenticationComplete(true, host, email);
}

void CindermoorApi::setupSensor(const QByteArray &host, const QByteArray &email,
                                const QUuid &deviceId, const QByteArray &deviceName,
                                const SensorDef &sensor)
{
    const SignIn *account = signIn(host, email);
    if (!account) {
        qDebug() << "Cindermoor sensor setup: no user";
        emit sensorCreated(false, host, email, deviceId, sensor.name);
        return;
    }
    const QString path = QStringLiteral("/iot/devices/")
        + QString::fromUtf8(devicePath(account->userId, deviceId));
    QNetworkReply *reply = track(m_network->get(makeRequest(serviceUrl(host, path), account->token)));
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, host, email, deviceId, deviceName, sensor] {
                onDeviceFinished(reply, host, email, deviceId, deviceName, sensor);
            });
}

void CindermoorApi::onDeviceFinished(QNetworkReply *reply, const QByteArray &host,
                                     const QByteArray &email, const QUuid &deviceId,
                                     const QByteArray &deviceName, const SensorDef &sensor)
{
    reply->deleteLater();
    qDebug() << "Cindermoor devices list loaded";
    auto fail = [&](const char *why) {
        qDebug() << "Cindermoor sensor setup:" << why;
        emit sensorCreated(false, host, email, deviceId, sensor.name);
    };
    const SignIn *account = signIn(host, email);
    if (!account) {
        fail("no user");
        return;
    }
    const QByteArray path = devicePath(account->userId, deviceId);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!answered(reply)) {
        if (status != 404 || reply->property(replyTooLarge).toBool()) {
            fail("device request failed");
            return;
        }
        QJsonObject device;
        device.insert(QStringLiteral("id"), QString::fromUtf8(path));
        device.insert(QStringLiteral("name"), QString::fromUtf8(deviceName));
        device.insert(QStringLiteral("components"), QJsonArray());
        QNetworkReply *creation = post(host, QStringLiteral("/iot/devices"), account->token,
                                       QJsonDocument(device).toJson());
        connect(creation, &QNetworkReply::finished, this,
                [this, creation, host, email, deviceId, sensor] {
                    creation->deleteLater();
                    if (!answered(creation)) {
                        qDebug() << "Cindermoor device creation failed";
                        emit sensorCreated(false, host, email, deviceId, sensor.name);
                        return;
                    }
                    createSensor(host, email, deviceId, sensor);
                });
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(readCapped(reply));
    if (!doc.isObject()) {
        fail("not a JSON object");
        return;
    }
    const QJsonObject object = doc.object();
    if (object.value(QStringLiteral("id")).toString().toUtf8() != path) {
        fail("another device");
        return;
    }
    const QJsonValue components = object.value(QStringLiteral("components"));
    if (!components.isArray()) {
        fail("wrong format");
        return;
    }
    const QString sensorName = QString::fromUtf8(sensor.name);
    for (const QJsonValue &entry : components.toArray()) {
        const QJsonObject component = entry.toObject();
        if (!entry.isObject() || component.value(QStringLiteral("id")).toString() != sensorName)
            continue;
        if (!componentMatches(component, sensor.type)) {
            fail("wrong format");
            return;
        }
        qDebug() << "Cindermoor sensor setup: sensor found";
        emit sensorCreated(true, host, email, deviceId, sensor.name);
        return;
    }
    qDebug() << "Cindermoor sensor not found, creating";
    createSensor(host, email, deviceId, sensor);
}

bool CindermoorApi::componentMatches(const QJsonObject &component, const SensorDef::Type &type)
{
    if (component.value(QStringLiteral("format")).toString() != packWord(type)
        || component.value(QStringLiteral("timestampType")).toString() != timestampWord(type))
        return false;
    const QJsonValue fieldsValue = component.value(QStringLiteral("fields"));
    if (!fieldsValue.isArray())
        return false;
    const QJsonArray fields = fieldsValue.toArray();
    const bool localTime = type.tsType == SensorDef::LOCAL_TIME;
    if (quint64(fields.size()) != quint64(type.dim) + (localTime ? 1 : 0))
        return false;
    const QString numWord = numTypeWord(type);
    for (const QJsonValue &entry : fields) {
        const QJsonObject field = entry.toObject();
        const QString name = field.value(QStringLiteral("name")).toString();
        const QString fieldType = field.value(QStringLiteral("type")).toString();
        if (!entry.isObject())
            return false;
        if (name == QLatin1String("lt")) {
            if (!localTime || fieldType != QLatin1String("Float"))
                return false;
            continue;
        }
        bool ok = false;
        const qulonglong index = name.toULongLong(&ok);
        if (!isUnsignedDecimal(name) || !ok || index >= type.dim || fieldType != numWord)
            return false;
    }
    return true;
}

QByteArray CindermoorApi::componentDocument(const SensorDef &sensor)
{
    QJsonObject component;
    component.insert(QStringLiteral("id"), QString::fromUtf8(sensor.name));
    component.insert(QStringLiteral("name"), QString::fromUtf8(sensor.title));
    component.insert(QStringLiteral("format"), packWord(sensor.type));
    component.insert(QStringLiteral("timestampType"), timestampWord(sensor.type));
    component.insert(QStringLiteral("type"), numTypeWord(sensor.type));
    if (!sensor.unit.isEmpty())
        component.insert(QStringLiteral("unit"), QString::fromUtf8(sensor.unit));
    QJsonArray fields;
    auto field = [](const QString &name, const QString &type) {
        QJsonObject f;
        f.insert(QStringLiteral("name"), name);
        f.insert(QStringLiteral("type"), type);
        f.insert(QStringLiteral("unit"), QString());
        return f;
    };
    if (sensor.type.tsType == SensorDef::LOCAL_TIME)
        fields.append(field(QStringLiteral("lt"), QStringLiteral("Float")));
    for (quint32 i = 0; i < sensor.type.dim; ++i)
        fields.append(field(QString::number(i), numTypeWord(sensor.type)));
    component.insert(QStringLiteral("fields"), fields);
    return QJsonDocument(component).toJson();
}

void CindermoorApi::createSensor(const QByteArray &host, const QByteArray &email,
                                 const QUuid &deviceId, const SensorDef &sensor)
{
    const SignIn *account = signIn(host, email);
    if (!account)
        return;
    const QString path = QStringLiteral("/iot/components/")
        + QString::fromUtf8(devicePath(account->userId, deviceId));
    QNetworkReply *reply = post(host, path, account->token, componentDocument(sensor));
    const QByteArray sensorName = sensor.name;
    connect(reply, &QNetworkReply::finished, this, [this, reply, host, email, deviceId, sensorName] {
        onCreationFinished(reply, host, email, deviceId, sensorName, "component");
    });
}

void CindermoorApi::onCreationFinished(QNetworkReply *reply, const QByteArray &host,
                                       const QByteArray &email, const QUuid &deviceId,
                                       const QByteArray &sensorName, const char *what)
{
    reply->deleteLater();
    if (!answered(reply)) {
        qDebug() << "Cindermoor" << what << "creation failed";
        emit sensorCreated(false, host, email, deviceId, sensorName);
        return;
    }
    qDebug() << "Cindermoor" << what << "created";
    emit sensorCreated(true, host, email, deviceId, sensorName);
}

bool CindermoorApi::measurementDocument(const QByteArray &devicePath, const QByteArray &sensorName,
                                        const SensorValue *value, const QUuid &sessionId,
                                        QByteArray &body)
{
    const SensorDef::Type &type = value->type();
    QJsonObject measurement;
    if (type.tsType == SensorDef::GLOBAL_TIME)
        measurement.insert(QStringLiteral("timestamp"), double(value->timestamp()));
    if (!sessionId.isNull())
        measurement.insert(QStringLiteral("sessionId"), sessionId.toString(QUuid::WithBraces));
    QJsonArray values;
    if (type.tsType == SensorDef::LOCAL_TIME)
        values.append(double(value->timestamp()));
    for (quint32 p = 0; p < value->packetCount(); ++p) {
        for (quint32 i = 0; i < type.dim; ++i) {
            if (type.numType == SensorDef::TEXT) {
                values.append(QString::fromUtf8(value->elementText(int(i), int(p))));
                continue;
            }
            const double number = value->elementToDouble(int(i), int(p));
            if (!std::isfinite(number))
                return false;
            values.append(number);
        }
    }
    measurement.insert(QStringLiteral("values"), values);
    QJsonObject sensorObject;
    sensorObject.insert(QString::fromUtf8(sensorName), QJsonArray{measurement});
    QJsonObject document;
    document.insert(QString::fromUtf8(devicePath), sensorObject);
    body = QJsonDocument(document).toJson();
    return true;
}

void CindermoorApi::sendMeasurement(const QByteArray &host, const QByteArray &email,
                                    const QUuid &deviceId, const QByteArray &sensorName,
                                    const SensorValue *value, const QUuid &sessionId)
{
    const SignIn *account = signIn(host, email);
    if (!account || !value)
        return;
    QByteArray body;
    if (!measurementDocument(devicePath(account->userId, deviceId), sensorName, value, sessionId,
                             body)) {
        qDebug() << "Cindermoor measurement not sent: an element is not a finite number";
        return;
    }
    QNetworkReply *reply = post(host, QStringLiteral("/iot/measurements"), account->token, body);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
