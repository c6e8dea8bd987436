#include "octaveiodevicereader.h"

OctaveIODeviceReader::OctaveIODeviceReader(QObject *parent) : QObject(parent)
{
    connect(&m_parser, &OctaveStreamParser::newPendingAction, this,
            &OctaveIODeviceReader::newPendingAction);
    connect(&m_parser, &OctaveStreamParser::protocolError, this,
            &OctaveIODeviceReader::protocolError);
}

void OctaveIODeviceReader::onDataReadyToRead(const QByteArray &bytes)
{
    m_parser.appendBytes(bytes);
}

void OctaveIODeviceReader::reset()
{
    m_parser.reset();
}
