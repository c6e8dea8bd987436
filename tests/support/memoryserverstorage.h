/*
 * Keeps descriptors and their bytes in two maps under the same id, so code written against
 * IObjectsServerStorage runs without a network. The overrides that return bool ask the fault plan
 * first through refused(), and those that need an existing object then ask known(); either one
 * leaves its text in m_lastError before false is returned. The test's own methods go straight to
 * the maps, so they are neither counted nor refused. Both sides draw on the same id counter and
 * clock.
 */
#pragma once

#include "basedata.h"
#include "faultplan.h"
#include "iobjectsserverstorage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>

// The service's copy of one kind of objects, kept in memory, for tests of what the storage
// managers and the synchronisation decide. It answers as the service does: a new object gets
// the next id, the current times and counter 1; every write raises the counter and the
// modification time; contents are the bytes of a RawData (other data objects carry nothing).
// Unknown ids fail with "object not found". Any operation can be made to fail (faults()), and
// every call is counted.
template <class T>
class MemoryServerStorage : public IObjectsServerStorage<T>
{
public:
    enum Operation {
        GetObjects,
        AddObject,
        DeleteObject,
        GetObjectDescr,
        SetObjectDescr,
        SetObjectData,
        GetObjectData,
        HasObject,
        SetCachingEnabled,
    };

    explicit MemoryServerStorage(QObject *parent = nullptr) : IObjectsServerStorage<T>(parent) {}

    bool getObjects(QList<T> &list) override
    {
        if (refused(GetObjects))
            return false;
        // QMap gives its values in key order, so the list comes sorted by id; whatever it held
        // before is replaced.
        list = m_objects.values();
        return true;
    }

    bool addObject(T &descr) override
    {
        if (refused(AddObject))
            return false;
        descr.id = m_nextId++;
        // One tick serves both times, so they start out equal. On a fresh storage the first object
        // gets id 1001 and 12:00:00, the second 1002 and 12:00:01.
        descr.createdAt = descr.modifiedAt = tick();
        descr.counter = 1;
        m_objects.insert(descr.id, descr);
        m_contents.insert(descr.id, QByteArray());
        return true;
    }

    bool deleteObject(qint64 id) override
    {
        // refused() comes first, so a call with an unknown id is still counted and a planned
        // fault's text wins over "object not found".
        if (refused(DeleteObject) || !known(id))
            return false;
        m_objects.remove(id);
        m_contents.remove(id);
        return true;
    }

    bool getObjectDescr(T &descr) override
    {
        if (refused(GetObjectDescr) || !known(descr.id))
            return false;
        descr = m_objects.value(descr.id);
        return true;
    }

    bool setObjectDescr(T &descr) override
    {
        if (refused(SetObjectDescr) || !known(descr.id))
            return false;
        // The caller's creation time and counter are ignored: with counter 4 stored, a descriptor
        // that arrives with 2 is accepted and leaves with 5.
        const T stored = m_objects.value(descr.id);
        descr.createdAt = stored.createdAt;
        descr.counter = stored.counter + 1;
        descr.modifiedAt = tick();
        m_objects.insert(descr.id, descr);
        return true;
    }

    bool setObjectData(T &descr, BaseData *data) override
    {
        if (refused(SetObjectData) || !known(descr.id))
            return false;
        // The cast gives null for a null pointer as well as for another type; both replace the
        // content with empty bytes and still raise the counter.
        const auto *raw = dynamic_cast<const RawData *>(data);
        m_contents.insert(descr.id, raw ? raw->data : QByteArray());
        // Only the counter and the modification time change here; other fields edited in descr are
        // not stored. The known() check above matters because operator[] would insert a default
        // object for a missing id.
        T &stored = m_objects[descr.id];
        stored.counter += 1;
        stored.modifiedAt = tick();
        descr.counter = stored.counter;
        descr.modifiedAt = stored.modifiedAt;
        return true;
    }

    bool getObjectData(T &descr, BaseData *data) override
    {
        if (refused(GetObjectData) || !known(descr.id))
            return false;
        // Any other data object is left as it was, and the call still succeeds.
        if (auto *raw = dynamic_cast<RawData *>(data))
            raw->data = m_contents.value(descr.id);
        return true;
    }

    bool hasObject(qint64 id, bool &exists) override
    {
        // A missing id is an answer here, not an error, so known() is not asked. When refused,
        // exists keeps the caller's value.
        if (refused(HasObject))
            return false;
        exists = m_objects.contains(id);
        return true;
    }

    void setCachingEnabled(bool on) override
    {
        // Asked for the sake of the count: there is no result to return, so a planned fault does
        // not stop the change.
        m_faults.refuses(SetCachingEnabled);
        m_cachingEnabled = on;
    }

    // The test's side: objects as the service holds them, changed without raising counters.
    qint64 put(T descr, const QByteArray &content = QByteArray())
    {
        // descr is a copy, so the caller learns the new id from the return value. Times and a
        // nonzero counter set by the test are kept, which allows an object that is already at
        // counter 7.
        descr.id = m_nextId++;
        if (descr.createdAt.isNull())
            descr.createdAt = tick();
        if (descr.modifiedAt.isNull())
            descr.modifiedAt = descr.createdAt;
        if (descr.counter == 0)
            descr.counter = 1;
        m_objects.insert(descr.id, descr);
        m_contents.insert(descr.id, content);
        return descr.id;
    }
    // Stores the descriptor exactly as given, without a tick; an unknown id is added, and the
    // content is not touched.
    void replace(const T &descr) { m_objects.insert(descr.id, descr); }
    void setContent(qint64 id, const QByteArray &content) { m_contents.insert(id, content); }
    void remove(qint64 id)
    {
        m_objects.remove(id);
        m_contents.remove(id);
    }
    bool contains(qint64 id) const { return m_objects.contains(id); }
    // An unknown id gives a default-constructed object; contains() tells the two apart.
    T object(qint64 id) const { return m_objects.value(id); }
    QByteArray content(qint64 id) const { return m_contents.value(id); }
    QList<T> objects() const { return m_objects.values(); }
    int size() const { return m_objects.size(); }

    FaultPlan &faults() { return m_faults; }
    int calls(Operation op) const { return m_faults.calls(op); }
    bool cachingEnabled() const { return m_cachingEnabled; }

private:
    bool refused(Operation op)
    {
        if (!m_faults.refuses(op))
            return false;
        this->m_lastError = m_faults.text(op);
        return true;
    }
    bool known(qint64 id)
    {
        if (m_objects.contains(id))
            return true;
        this->m_lastError = QStringLiteral("object not found");
        return false;
    }
    // The clock starts at a fixed time and moves one second per call, so runs are repeatable and a
    // later write has a later time even within the same real second.
    QDateTime tick()
    {
        return QDateTime(QDate(2024, 3, 1), QTime(12, 0)).addSecs(m_clock++);
    }

    QMap<qint64, T> m_objects;
    QMap<qint64, QByteArray> m_contents;
    FaultPlan m_faults;
    // Only ever goes up, so the id of a removed object is not handed out again.
    qint64 m_nextId = 1001;
    int m_clock = 0;
    bool m_cachingEnabled = false;
};
