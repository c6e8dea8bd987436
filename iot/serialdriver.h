#pragma once

#include "serialportdriver.h"

#include <QObject>

class CommReader;

// Opens a serial port for a device, owns its reader thread and queues output for it.
class SerialDriver : public QObject
{
    Q_OBJECT
public:
    SerialDriver(const QString &portName, QObject *parent = nullptr);
    ~SerialDriver() override;

    bool open();            // false when open already, or when the port cannot be opened
    void startReader();
    bool isOpened() const { return m_port.isOpen(); }
    void write(const QByteArray &bytes);
    void close();
    QString portName() const { return m_portName; }
    int lastError() const { return m_lastError; }
    QString errorString() const { return m_port.errorString(); }
    CommReader *reader() const { return m_reader; }

signals:
    void newData(const QByteArray &data);
    void error();

private:
    QString m_portName;
    int m_lastError = 0;
    SerialPortDriver m_port;
    CommReader *m_reader = nullptr;
};
