#pragma once

#include <QByteArray>

class TodoNoTimedData;
class TodoTimedData;

// The XML of to-do lists and day plans: the same bytes are the data file, the content sent to
// and received from the service and the raw export form. The writers cannot fail. The readers
// fail only for bytes that are not XML or lack the "todo-list" root, and then leave the data
// as it was (a missing root has already emptied the items); every other irregularity is
// absorbed.
bool writeTodoNoTimedData(const TodoNoTimedData &data, QByteArray &out);
bool readTodoNoTimedData(TodoNoTimedData &data, const QByteArray &in);
bool writeTodoTimedData(const TodoTimedData &data, QByteArray &out);
bool readTodoTimedData(TodoTimedData &data, const QByteArray &in);
