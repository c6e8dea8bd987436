#pragma once

class QObject;

// What hands data tables on to become graphic documents: the IoT devices controller, for the
// "Save math doc" of its page's and its dashboards' sensor views.
class IGraphicDataSource
{
public:
    virtual ~IGraphicDataSource() = default;
    // receiver: an object that implements IGraphicDataReceiver; it replaces the one set
    // before, and null hands nothing on. The source lets go of it when it is destroyed.
    virtual void setGraphicDataReceiver(QObject *receiver) = 0;
};
