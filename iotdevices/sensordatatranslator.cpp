#include "sensordatatranslator.h"

#include "cindermoorapi.h"
#include "iotexportsettings.h"
#include "sensorvalue.h"
#include "zadeauth.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUdpSocket>
#include <QUrl>

const QUuid ISensorDataTranslator::cindermoorServiceId("{22cc9b49-a596-48c6-8300-b3ecf519f70c}");
const QUuid ISensorDataTranslator::iotkitAgentServiceId("{020c84e2-f9f1-4020-850e-7375530b65de}");
const QUuid ISensorDataTranslator::thingSpeakServiceId("{de16460a-1d2a-4096-b664-bed96f0c6e9a}");

namespace {

// Every element in order: packet by packet, element by element.
QByteArrayList elementTexts(const SensorValue *value)
{
    QByteArrayList texts;
    for (quint32 p = 0; p < value->packetCount(); ++p) {
        for (quint32 i = 0; i < value->type().dim; ++i)
            texts.append(value->elementText(int(i), int(p)));
    }
    return texts;
}

} // namespace

ISensorDataTranslator::ISensorDataTranslator(const QUuid &deviceId, const QByteArray &deviceName,
                                             const SensorDef &sensor, const Config &config,
                                             QObject *parent)
    : QObject(parent), config(config), sensor(sensor), deviceId(deviceId), deviceName(deviceName)
{
}

QList<QUuid> ISensorDataTranslator::availableServices()
{
    return {cindermoorServiceId, iotkitAgentServiceId, thingSpeakServiceId};
}

void ISensorDataTranslator::serviceInfo(const QUuid &typeId, QByteArray &key,
                                        QByteArrayList &configKeys)
{
    key.clear();
    configKeys.clear();
    if (typeId == cindermoorServiceId) {
        key = "cindermoor";
        configKeys = QByteArrayList{"host", "email"};
    } else if (typeId == iotkitAgentServiceId) {
        key = "iotkit-agent";
        configKeys = QByteArrayList{"sensor_name"};
    } else if (typeId == thingSpeakServiceId) {
        key = "thingspeak";
        configKeys = QByteArrayList{"api_key"};
    }
}

ISensorDataTranslator *ISensorDataTranslator::makeTranslator(const QUuid &typeId,
                                                             const QUuid &deviceId,
                                                             const QByteArray &deviceName,
                                                             const SensorDef &sensor,
                                                             const Config &config)
{
    if (typeId == cindermoorServiceId)
        return new CindermoorSensorDataTranslator(deviceId, deviceName, sensor, config);
    if (typeId == iotkitAgentServiceId)
        return new IotkitAgentSensorDataTranslator(deviceId, deviceName, sensor, config);
    if (typeId == thingSpeakServiceId)
        return new ThingsSpeakSensorDataTranslator(deviceId, deviceName, sensor, config);
    return nullptr;
}

// ---- local agent ----

IotkitAgentSensorDataTranslator::IotkitAgentSensorDataTranslator(
    const QUuid &deviceId, const QByteArray &deviceName, const SensorDef &sensor,
    const Config &config, QObject *parent)
    : ISensorDataTranslator(deviceId, deviceName, sensor, config, parent),
      m_socket(new QUdpSocket(this))
{
}

bool IotkitAgentSensorDataTranslator::checkConfig(const Config &config)
{
    return !config.value("sensor_name").isEmpty();
}

QByteArray IotkitAgentSensorDataTranslator::datagram(const QByteArray &sensorName,
                                                     const QByteArray &text)
{
    QJsonObject object;
    object.insert(QStringLiteral("n"), QString::fromUtf8(sensorName));
    object.insert(QStringLiteral("v"), QString::fromUtf8(text));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

void IotkitAgentSensorDataTranslator::writeSensorValue(const SensorValue *value)
{
    const QByteArray name = config.value("sensor_name");
    if (name.isEmpty() || !value || value->isEmpty())
        return;
    const QByteArray text = elementTexts(value).join(' ');
    qDebug().noquote() << QStringLiteral("Write sensor value to iotkit-agent: ")
                              + QString::fromUtf8(name) + QLatin1Char('=')
                              + QString::fromUtf8(text);
    m_socket->writeDatagram(datagram(name, text), QHostAddress(QHostAddress::LocalHost),
                            IotExportSettings::current().agentPort);
}

// ---- channel service ----

ThingsSpeakSensorDataTranslator::ThingsSpeakSensorDataTranslator(
    const QUuid &deviceId, const QByteArray &deviceName, const SensorDef &sensor,
    const Config &config, QObject *parent)
    : ISensorDataTranslator(deviceId, deviceName, sensor, config, parent),
      m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ThingsSpeakSensorDataTranslator::~ThingsSpeakSensorDataTranslator()
{
    const QList<QNetworkReply *> replies = m_network->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies)
        reply->abort();
}

bool ThingsSpeakSensorDataTranslator::checkConfig(const Config &config)
{
    return !config.value("api_key").isEmpty();
}

bool ThingsSpeakSensorDataTranslator::fields(const SensorValue *value, QByteArrayList &out)
{
    out.clear();
    const SensorDef::Type &type = value->type();
    if (type.packType == SensorDef::PACKET)
        return false;
    if (type.hasTimestamp())
        out.append(QByteArray::number(value->timestamp()));
    if (value->packetCount() == 0)
        return true;
    for (quint32 i = 0; i < type.dim; ++i) {
        if (type.numType == SensorDef::TEXT)
            out.append(value->elementText(int(i), 0));
        else
            out.append(QByteArray::number(value->elementToDouble(int(i), 0), 'g', 6));
    }
    return true;
}

QByteArray ThingsSpeakSensorDataTranslator::formBody(const QByteArray &apiKey,
                                                     const QByteArrayList &fields)
{
    QByteArray body = "api_key=" + QUrl::toPercentEncoding(QString::fromUtf8(apiKey));
    for (int i = 0; i < fields.size(); ++i) {
        body += "&field" + QByteArray::number(i + 1) + '='
            + QUrl::toPercentEncoding(QString::fromUtf8(fields.at(i)));
    }
    return body;
}

void ThingsSpeakSensorDataTranslator::writeSensorValue(const SensorValue *value)
{
    QByteArrayList entries;
    if (!value || !fields(value, entries) || entries.size() > 8)
        return;
    qDebug().noquote() << QStringLiteral("VALUE EXPORT THINGSPEAK: ")
                              + deviceId.toString(QUuid::WithBraces) + QLatin1Char(':')
                              + QString::fromUtf8(sensor.name) + QLatin1Char(':')
                              + QString::fromUtf8(entries.join('|'));
    QNetworkRequest request(QUrl(QStringLiteral("https://") + IotExportSettings::current().channelHost
                                 + QStringLiteral("/update")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(ZADEAuth::instance().transferTimeout());
    QNetworkReply *reply = m_network->post(request, formBody(config.value("api_key"), entries));
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

// ---- the application's service ----

CindermoorSensorDataTranslator::CindermoorSensorDataTranslator(
    const QUuid &deviceId, const QByteArray &deviceName, const SensorDef &sensor,
    const Config &config, QObject *parent)
    : ISensorDataTranslator(deviceId, deviceName, sensor, config, parent),
      m_api(new CindermoorApi(this)),
      m_host(config.value("host")),
      m_email(config.value("email"))
{
    connect(m_api, &CindermoorApi::authenticationComplete, this,
            &CindermoorSensorDataTranslator::onAuthenticationComplete);
    connect(m_api, &CindermoorApi::sensorCreated, this,
            &CindermoorSensorDataTranslator::onSensorCreated);
    if (checkConfig(config))
        m_api->authenticate(m_host, m_email);
}

bool CindermoorSensorDataTranslator::checkConfig(const Config &config)
{
    return !config.value("host").isEmpty() && !config.value("email").isEmpty();
}

void CindermoorSensorDataTranslator::onAuthenticationComplete(bool ok, QByteArray host,
                                                              QByteArray email)
{
    if (ok && host == m_host && email == m_email)
        m_api->setupSensor(m_host, m_email, deviceId, deviceName, sensor);
}

void CindermoorSensorDataTranslator::onSensorCreated(bool ok, QByteArray host, QByteArray email,
                                                     QUuid devId, QByteArray sensorName)
{
    if (ok && host == m_host && email == m_email && devId == deviceId && sensorName == sensor.name)
        m_ready = true;
}

void CindermoorSensorDataTranslator::writeSensorValue(const SensorValue *value)
{
    if (!m_ready || !value || value->type() != sensor.type)
        return;
    qDebug().noquote() << QStringLiteral("VALUE EXPORTED CINDERMOOR: ") + QString::fromUtf8(m_host)
                              + QLatin1Char(':') + QString::fromUtf8(m_email) + QLatin1Char(':')
                              + deviceId.toString(QUuid::WithBraces) + QLatin1Char(':')
                              + QString::fromUtf8(sensor.name) + QLatin1Char(':')
                              + QString::fromUtf8(value->toMessageArgs().join('|'));
    m_api->sendMeasurement(m_host, m_email, deviceId, sensor.name, value, QUuid());
}
