#pragma once

#include "mark.h"

#include <QList>
#include <QObject>

namespace OSMaps {

// The marks of one map instance.
class IMarksStorage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IMarksStorage() override = default;

    // The marks strictly inside rect at zoom, in storage order.
    virtual QList<Mark> marks(const GPixelRect &rect, int zoom) = 0;
    virtual qint64 addMark(const GPixelPoint &pos, int zoom, const QString &iconName,
                           const QString &title, int type) = 0;
    // Each mark of the list receives its new id and resolved icon.
    virtual int addMarks(QList<Mark> &marks) = 0;
    // A copy, or a default mark (id -1).
    virtual Mark mark(qint64 id) = 0;
    virtual void removeMark(qint64 id) = 0;
    virtual void updateMark(const Mark &mark) = 0;
    // -1 removes every mark and restarts the ids at 0.
    virtual void removeMarks(int type) = 0;
    virtual void setMarkType(qint64 id, int type) = 0;
};

} // namespace OSMaps
