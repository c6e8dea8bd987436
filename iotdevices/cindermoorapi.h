#pragma once

#include "sensordef.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <QUuid>

class QNetworkAccessManager;
class QNetworkReply;
class SensorValue;

// A cookie jar that never keeps the service's own cookies: the IoT interface is signed in by
// token alone, and a session cookie must not sign in a request of another account.
class CindermoorNoCookieJar : public QNetworkCookieJar
{
    Q_OBJECT
public:
    // `domain`: the service's cookie domain, compared case-sensitively.
    explicit CindermoorNoCookieJar(const QString &domain, QObject *parent = nullptr);

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool insertCookie(const QNetworkCookie &cookie) override;

private:
    QString m_domain;
};

// The client of the service's IoT REST interface: signs accounts in by token with their stored
// password, makes sure the service knows a device and a sensor, and posts measurements. Every
// request is asynchronous; results come back as signals. Tokens stay in memory only.
class CindermoorApi : public QObject
{
    Q_OBJECT
public:
    // A reply body beyond this is no answer of the service: the transfer is abandoned.
    static constexpr qint64 maxReplyBytes = 1024 * 1024;

    explicit CindermoorApi(QObject *parent = nullptr);
    ~CindermoorApi() override;

    void authenticate(const QByteArray &host, const QByteArray &email);
    bool isAuthenticated(const QByteArray &host, const QByteArray &email) const;
    void setupSensor(const QByteArray &host, const QByteArray &email, const QUuid &deviceId,
                     const QByteArray &deviceName, const SensorDef &sensor);
    void createSensor(const QByteArray &host, const QByteArray &email, const QUuid &deviceId,
                      const SensorDef &sensor);
    void sendMeasurement(const QByteArray &host, const QByteArray &email, const QUuid &deviceId,
                         const QByteArray &sensorName, const SensorValue *value,
                         const QUuid &sessionId);

    // The service's words for the parts of a value type.
    static QString numTypeWord(const SensorDef::Type &type);
    static QString packWord(const SensorDef::Type &type);
    static QString timestampWord(const SensorDef::Type &type);
    // The service's name of a device: the user id in decimal, then the braced device id.
    static QByteArray devicePath(quint64 userId, const QUuid &deviceId);
    // The measurement document of one value; false when an element has no JSON form.
    static bool measurementDocument(const QByteArray &devicePath, const QByteArray &sensorName,
                                    const SensorValue *value, const QUuid &sessionId,
                                    QByteArray &body);
    // The component object that describes a sensor to the service.
    static QByteArray componentDocument(const SensorDef &sensor);
    // Whether a component the service knows has the sensor's form.
    static bool componentMatches(const QJsonObject &component, const SensorDef::Type &type);

signals:
    void authenticationComplete(bool ok, QByteArray host, QByteArray email);
    void sensorCreated(bool ok, QByteArray host, QByteArray email, QUuid devId,
                       QByteArray sensorName);

private:
    struct SignIn
    {
        quint64 userId = 0;
        QByteArray token;
    };
    using AccountKey = QPair<QByteArray, QByteArray>;

    QNetworkRequest makeRequest(const QUrl &url, const QByteArray &token) const;
    QNetworkReply *post(const QByteArray &host, const QString &path, const QByteArray &token,
                        const QByteArray &body);
    QNetworkReply *track(QNetworkReply *reply);
    void onSignInFinished(QNetworkReply *reply, const QByteArray &host, const QByteArray &email);
    void onDeviceFinished(QNetworkReply *reply, const QByteArray &host, const QByteArray &email,
                          const QUuid &deviceId, const QByteArray &deviceName,
                          const SensorDef &sensor);
    void onCreationFinished(QNetworkReply *reply, const QByteArray &host,
                            const QByteArray &email, const QUuid &deviceId,
                            const QByteArray &sensorName, const char *what);
    static QUrl serviceUrl(const QByteArray &host, const QString &path);
    static QByteArray readCapped(QNetworkReply *reply);
    const SignIn *signIn(const QByteArray &host, const QByteArray &email) const;

    QMap<AccountKey, SignIn> m_accounts;
    QNetworkAccessManager *m_network;
};
