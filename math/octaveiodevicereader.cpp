#include "octaveiodevicereader.h"

OctaveIODeviceReader::OctaveIODeviceReader(QObject *parent) : QObject(parent)
{
    connect(&m_parser, &OctaveStreamParser::newPendingAction, this,
            &OctaveIODeviceReader::onActionQueued);
    connect(&m_parser, &OctaveStreamParser::protocolError, this,
            &OctaveIODeviceReader::protocolError);
}

void OctaveIODeviceReader::onDataReadyToRead(const QByteArray &bytes)
{
    m_chunkActions = 0;
    m_parser.appendBytes(bytes);
    // One wake-up for all the actions of the chunk; none while the other side has not yet
    // taken the count of an earlier one, which then takes these too.
    if (m_chunkActions > 0 && m_unannounced.fetch_add(m_chunkActions) == 0)
        emit actionsWaiting();
}

void OctaveIODeviceReader::reset()
{
    m_parser.reset();
}

void OctaveIODeviceReader::onActionQueued()
{
    ++m_chunkActions;
}
