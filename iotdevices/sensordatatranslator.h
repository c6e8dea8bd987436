#pragma once

#include "sensordef.h"

#include <QByteArrayList>
#include <QMap>
#include <QObject>
#include <QUuid>

class CindermoorApi;
class QNetworkAccessManager;
class QUdpSocket;
class SensorValue;

// Sends a copy of each new value of one sensor to one outside service, in the service's own
// form, at once and without waiting for the answer.
class ISensorDataTranslator : public QObject
{
    Q_OBJECT
public:
    using Config = QMap<QByteArray, QByteArray>;

    ISensorDataTranslator(const QUuid &deviceId, const QByteArray &deviceName,
                          const SensorDef &sensor, const Config &config,
                          QObject *parent = nullptr);

    virtual void writeSensorValue(const SensorValue *value) = 0;
    virtual bool checkConfig(const Config &config) = 0;
    virtual QByteArray type() = 0;
    virtual QUuid uid() = 0;

    static QList<QUuid> availableServices();
    static void serviceInfo(const QUuid &typeId, QByteArray &key, QByteArrayList &configKeys);
    // A new translator the caller owns, or null for a service not known.
    static ISensorDataTranslator *makeTranslator(const QUuid &typeId, const QUuid &deviceId,
                                                 const QByteArray &deviceName,
                                                 const SensorDef &sensor, const Config &config);

    static const QUuid cindermoorServiceId;
    static const QUuid iotkitAgentServiceId;
    static const QUuid thingSpeakServiceId;

protected:
    Config config;
    SensorDef sensor;
    QUuid deviceId;
    QByteArray deviceName;
};

// The local agent of an outside party, listening for JSON datagrams on 127.0.0.1.
class IotkitAgentSensorDataTranslator : public ISensorDataTranslator
{
    Q_OBJECT
public:
    IotkitAgentSensorDataTranslator(const QUuid &deviceId, const QByteArray &deviceName,
                                    const SensorDef &sensor, const Config &config,
                                    QObject *parent = nullptr);

    void writeSensorValue(const SensorValue *value) override;
    bool checkConfig(const Config &config) override;
    QByteArray type() override { return QByteArrayLiteral("iotkit-agent"); }
    QUuid uid() override { return iotkitAgentServiceId; }

    // The datagram of one value: {"n": name, "v": the element texts joined by blanks} and "\n".
    static QByteArray datagram(const QByteArray &sensorName, const QByteArray &text);

private:
    QUdpSocket *m_socket;
};

// The channel service's update endpoint: one HTTPS form POST per value.
class ThingsSpeakSensorDataTranslator : public ISensorDataTranslator
{
    Q_OBJECT
public:
    ThingsSpeakSensorDataTranslator(const QUuid &deviceId, const QByteArray &deviceName,
                                    const SensorDef &sensor, const Config &config,
                                    QObject *parent = nullptr);
    ~ThingsSpeakSensorDataTranslator() override;

    void writeSensorValue(const SensorValue *value) override;
    bool checkConfig(const Config &config) override;
    QByteArray type() override { return QByteArrayLiteral("thingspeak"); }
    QUuid uid() override { return thingSpeakServiceId; }

    // The fields of one value (time stamp first when it has one); false for a packet value.
    static bool fields(const SensorValue *value, QByteArrayList &out);
    // application/x-www-form-urlencoded: every key and value percent-encoded.
    static QByteArray formBody(const QByteArray &apiKey, const QByteArrayList &fields);

private:
    QNetworkAccessManager *m_network;
};

// The application's own service, through its IoT interface; values go only once the service
// has confirmed the device and the sensor.
class CindermoorSensorDataTranslator : public ISensorDataTranslator
{
    Q_OBJECT
public:
    CindermoorSensorDataTranslator(const QUuid &deviceId, const QByteArray &deviceName,
                                   const SensorDef &sensor, const Config &config,
                                   QObject *parent = nullptr);

    void writeSensorValue(const SensorValue *value) override;
    bool checkConfig(const Config &config) override;
    QByteArray type() override { return QByteArrayLiteral("cindermoor"); }
    QUuid uid() override { return cindermoorServiceId; }
    bool isReady() const { return m_ready; }

public slots:
    void onAuthenticationComplete(bool ok, QByteArray host, QByteArray email);
    void onSensorCreated(bool ok, QByteArray host, QByteArray email, QUuid devId,
                         QByteArray sensorName);

private:
    bool m_ready = false;
    CindermoorApi *m_api;
    QByteArray m_host;
    QByteArray m_email;
};
