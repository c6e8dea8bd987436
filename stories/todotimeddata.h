#pragma once

#include "basedata.h"
#include "todoitem.h"

#include <QMap>
#include <QTime>

// The content of a day plan (document type 12): items by time of day and items without a
// time.
class TodoTimedData : public BaseData
{
public:
    TodoItems untimed;
    QMap<QTime, TodoItems> timed; // one list per time, ascending
};
