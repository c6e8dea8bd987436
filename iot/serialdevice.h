#pragma once

#include "realdevice.h"
#include "streamparser.h"

class SerialDriver;

// A device on a serial port of this computer.
class SerialDevice : public RealDevice
{
    Q_OBJECT
public:
    SerialDevice(const QString &portName, QObject *parent = nullptr);
    ~SerialDevice() override;

    QString portName() const;
    SerialDriver *driver() const { return m_driver; }
    bool sendMessage(const Message &m) override;

public slots:
    // Opens the port, connects and identifies: true when connected already or identified
    // (also without a usable identity); false when the port cannot be opened or nobody answers.
    bool tryOpen();
    void onNewData(const QByteArray &data);
    void onPortError();
    void onDevDirChanged();

protected slots:
    void handleSyncFailed() override;

private:
    void closeAndDisconnect();

    StreamParser m_parser;
    SerialDriver *m_driver;
};
