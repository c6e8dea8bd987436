#pragma once

#include <QHash>
#include <QList>

// The descriptors of one server storage kept during a synchronisation run, so that per-object
// reads and existence tests are answered from the last listing instead of the service. Looked
// up by id through an index, so that a run over N objects costs N look-ups, not N scans.
template <class T>
class DescrCache
{
public:
    bool enabled() const { return m_enabled; }
    // Holds the last listing, and caching is on.
    bool usable() const { return m_enabled && m_valid; }

    // A change of the switch, and only a change, drops what was kept.
    void setEnabled(bool on)
    {
        if (on == m_enabled)
            return;
        m_enabled = on;
        clear();
    }
    void clear()
    {
        m_list.clear();
        m_index.clear();
        m_valid = false;
    }
    void fill(const QList<T> &list)
    {
        if (!m_enabled)
            return;
        m_list = list;
        reindex();
        m_valid = true;
    }

    bool find(qint64 id, T &descr) const
    {
        const int at = m_index.value(id, -1);
        if (at < 0)
            return false;
        descr = m_list.at(at);
        return true;
    }
    bool contains(qint64 id) const { return m_index.contains(id); }

    void append(const T &descr)
    {
        if (!usable())
            return;
        m_list.append(descr);
        if (!m_index.contains(descr.id))
            m_index.insert(descr.id, m_list.size() - 1);
    }
    // The first entry with the id, as the listing gave them.
    void remove(qint64 id)
    {
        if (!usable())
            return;
        const int at = m_index.value(id, -1);
        if (at < 0)
            return;
        m_list.removeAt(at);
        reindex();
    }
    void replace(const T &descr)
    {
        if (!usable())
            return;
        const int at = m_index.value(descr.id, -1);
        if (at >= 0)
            m_list[at] = descr;
    }

private:
    void reindex()
    {
        m_index.clear();
        m_index.reserve(m_list.size());
        for (int i = 0; i < m_list.size(); ++i) {
            if (!m_index.contains(m_list.at(i).id))
                m_index.insert(m_list.at(i).id, i);
        }
    }

    QList<T> m_list;
    QHash<qint64, int> m_index;   // id -> position of its first entry
    bool m_valid = false;
    bool m_enabled = false;
};
