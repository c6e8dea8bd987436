#include "serialdriver.h"

#include "commreader.h"

SerialDriver::SerialDriver(const QString &portName, QObject *parent)
    : QObject(parent), m_portName(portName)
{
}

SerialDriver::~SerialDriver()
{
    close();
}

bool SerialDriver::open()
{
    if (isOpened())
        return false;
    if (!m_port.open(m_portName)) {
        m_lastError = 1;
        emit error();
        return false;
    }
    m_lastError = 0;
    m_reader = new CommReader(m_port.handle(), this);
    connect(m_reader, &CommReader::newData, this, &SerialDriver::newData, Qt::QueuedConnection);
    return true;
}

void SerialDriver::startReader()
{
    if (m_reader && !m_reader->isRunning())
        m_reader->start();
}

void SerialDriver::write(const QByteArray &bytes)
{
    if (m_reader)
        m_reader->write(bytes);
}

void SerialDriver::close()
{
    if (!isOpened())
        return;
    // The thread ends before the descriptor closes, so that it never polls or reads a number
    // the system may already have given to another file.
    m_reader->stop();
    m_reader->wait();
    delete m_reader;
    m_reader = nullptr;
    m_port.close();
}
