#pragma once

#include <QByteArray>

// Base of every content object; the types configuration makes the right kind per type code.
class BaseData
{
public:
    virtual ~BaseData() = default;
};

// Content held as one byte array: file contents and the portable form of a document.
class RawData : public BaseData
{
public:
    RawData() = default;
    explicit RawData(const QByteArray &bytes) : data(bytes) {}

    QByteArray data;
};
