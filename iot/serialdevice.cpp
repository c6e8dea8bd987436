/*
 * Ties a RealDevice to one serial port. Bytes from the driver go through m_parser, whose messages
 * reach RealDevice, and outgoing messages are dumped into the driver. A port error, a failed sync
 * and the loss of the port's device file end in closeAndDisconnect().
 */
#include "serialdevice.h"

#include "serialdriver.h"
#include "serialnotificator.h"
#include "serialportdriver.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>

SerialDevice::SerialDevice(const QString &portName, QObject *parent)
    : RealDevice(parent), m_driver(new SerialDriver(portName, this))
{
    connect(SerialNotificator::instance(), &SerialNotificator::checkSerialPorts, this, &SerialDevice::onDevDirChanged);
    connect(m_driver, &SerialDriver::newData, this, &SerialDevice::onNewData, Qt::QueuedConnection);
    connect(m_driver, &SerialDriver::error, this, &SerialDevice::onPortError);
    connect(&m_parser, &StreamParser::newMessage, this, &RealDevice::onNewMessage);
}

SerialDevice::~SerialDevice()
{
    // The driver is still alive here: as a child object it is deleted later, by the QObject base
    // destructor.
    closeAndDisconnect();
}

QString SerialDevice::portName() const
{
    return m_driver->portName();
}

void SerialDevice::closeAndDisconnect()
{
    // A failed open() emits its error at once, so this also runs inside tryOpen(), with nothing to
    // close yet.
    if (!m_driver->isOpened() && !isConnected())
        return;
    m_driver->close();
    onDisconnected();
}

bool SerialDevice::tryOpen()
{
    if (isConnected())
        return true;
    if (!m_driver->open())
        return false;
    m_driver->startReader();
    // Code run by onConnected() may delete this device, so the guard is tested before identify()
    // uses it again.
    QPointer<SerialDevice> self(this);
    onConnected();
    if (!self)
        return false;
    return identify() != IdentifyFailed;
}

void SerialDevice::onNewData(const QByteArray &data)
{
    if (!data.isEmpty())
        m_parser.pushData(data);
}

bool SerialDevice::sendMessage(const Message &m)
{
    if (!isConnected() || !m_driver->isOpened())
        return false;
    m_driver->write(m.dump());
    return true;
}

void SerialDevice::handleSyncFailed()
{
    closeAndDisconnect();
}

void SerialDevice::onPortError()
{
    if (m_driver->lastError() == 0)
        return;
    qDebug().noquote() << "Closing tty port" << m_driver->errorString();
    closeAndDisconnect();
}

void SerialDevice::onDevDirChanged()
{
    if (!isConnected())
        return;
    if (!QFileInfo::exists(SerialPortDriver::deviceFolder() + QLatin1Char('/') + portName()))
        closeAndDisconnect();
}
