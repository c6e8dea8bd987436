#pragma once

#include "basedata.h"
#include "iobjectsstorage.h"

#include <QList>

// The service's copy of the objects of one kind, offered through the operations of a local
// storage: list, create, delete, read and write descriptor and data, test for existence.
// Every operation is synchronous; a false result comes with a text in lastError.
template <class T>
class IObjectsServerStorage : public IObjectsStorageBase
{
public:
    using Descr = T;
    using IObjectsStorageBase::IObjectsStorageBase;

    virtual bool getObjects(QList<T> &list) = 0;
    // On success descr holds the service's answer (new id, times, counter).
    virtual bool addObject(T &descr) = 0;
    virtual bool deleteObject(qint64 id) = 0;
    // Reads the descriptor whose id is set in descr.
    virtual bool getObjectDescr(T &descr) = 0;
    virtual bool setObjectDescr(T &descr) = 0;
    virtual bool setObjectData(T &descr, BaseData *data) = 0;
    // data was made by the caller for the object's type.
    virtual bool getObjectData(T &descr, BaseData *data) = 0;
    // The result says whether the question could be answered.
    virtual bool hasObject(qint64 id, bool &exists) = 0;
    // Keeps the listed descriptors during a synchronisation run.
    virtual void setCachingEnabled(bool on) = 0;
    // During a run: starts reading the data of an object that is to be read soon, so that its
    // getObjectData finds the answer on the way. A storage may ignore it.
    virtual void prefetchObjectData(qint64 id) { Q_UNUSED(id) }
};
