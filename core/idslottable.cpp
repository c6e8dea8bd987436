#include "idslottable.h"

namespace {

// Ids are often consecutive; mixing the bits spreads them over the whole table.
quint64 mixed(qint64 id)
{
    quint64 x = quint64(id);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

} // namespace

int IdSlotTable::indexOf(qint64 id) const
{
    const int mask = m_entries.size() - 1;
    int i = int(mixed(id) & quint64(mask));
    while (m_entries.at(i).id != -1 && m_entries.at(i).id != id)
        i = (i + 1) & mask;
    return i;
}

const int *IdSlotTable::find(qint64 id) const
{
    if (m_size == 0 || id == -1)
        return nullptr;
    const Entry &entry = m_entries.at(indexOf(id));
    return entry.id == id ? &entry.slot : nullptr;
}

int *IdSlotTable::find(qint64 id)
{
    return const_cast<int *>(static_cast<const IdSlotTable *>(this)->find(id));
}

void IdSlotTable::grow()
{
    QVector<Entry> previous(qMax(16, m_entries.size() * 2));
    previous.swap(m_entries);
    m_size = 0;
    for (const Entry &entry : qAsConst(previous)) {
        if (entry.id != -1)
            insert(entry.id, entry.slot);
    }
}

void IdSlotTable::insert(qint64 id, int slot)
{
    if (id == -1)
        return;
    // At most half full, so that probe runs stay short.
    if (2 * (m_size + 1) > m_entries.size())
        grow();
    Entry &entry = m_entries[indexOf(id)];
    if (entry.id == -1)
        ++m_size;
    entry.id = id;
    entry.slot = slot;
}

void IdSlotTable::erase(qint64 id)
{
    if (m_size == 0 || id == -1)
        return;
    const int mask = m_entries.size() - 1;
    int hole = indexOf(id);
    if (m_entries.at(hole).id != id)
        return;
    // Shift later entries of the run back into the hole, so that no lookup stops early.
    int i = hole;
    for (;;) {
        i = (i + 1) & mask;
        const Entry &next = m_entries.at(i);
        if (next.id == -1)
            break;
        const int home = int(mixed(next.id) & quint64(mask));
        // The entry may move to the hole unless its home lies cyclically in (hole, i].
        const bool homeBetween = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!homeBetween) {
            m_entries[hole] = next;
            hole = i;
        }
    }
    m_entries[hole] = Entry();
    --m_size;
}

void IdSlotTable::clear()
{
    m_entries.clear();
    m_size = 0;
}
