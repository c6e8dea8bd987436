#pragma once

#include "basedata.h"
#include "todoitem.h"

// The content of a to-do list (document type 13): the items and two free texts.
class TodoNoTimedData : public BaseData
{
public:
    TodoItems todos;
    QString reports;
    QString notes;
};
