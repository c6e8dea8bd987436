#pragma once

#include <QVector>
#include <QtGlobal>

// A map from object id to a record's slot, kept in one flat array (open addressing with linear
// probing), so that a lookup touches one or two cache lines however many records there are.
// The id -1 names no object and cannot be a key.
class IdSlotTable
{
public:
    // The slot stored for the id, or nullptr.
    const int *find(qint64 id) const;
    int *find(qint64 id);
    // Stores the slot for an id that is not in the table yet.
    void insert(qint64 id, int slot);
    void erase(qint64 id);
    void clear();
    int size() const { return m_size; }

private:
    struct Entry
    {
        qint64 id = -1;   // -1: free
        int slot = 0;
    };

    int indexOf(qint64 id) const;   // the entry holding the id, or the free one that would
    void grow();

    QVector<Entry> m_entries;
    int m_size = 0;
};
