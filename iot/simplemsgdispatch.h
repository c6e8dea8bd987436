#pragma once

#include "message.h"

#include <QObject>

// Splits a device's messages into free text lines, measurements and state changes, so a
// panel or a view can connect to the one kind it shows.
class SimpleMsgDispatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void infoMsg(const QByteArray &str);
    void measurementMsg(const QByteArray &sensor, const QByteArray &value);
    // Parameter number index (1-based) of command now has value.
    void commandStateChanged(const QByteArray &command, int index, const QByteArray &value);
    void additionalStateChanged(const QByteArray &key, const QByteArray &value);

public slots:
    void onNewMessageFromDevice(const Message &m);
};
