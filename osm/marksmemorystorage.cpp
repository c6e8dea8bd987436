/*
 * Keeps a map's marks in a list and finds them by a linear search on the id. Ids are numbered by
 * the store, and icon pointers are looked up again from the icon name on every add or update, so
 * whatever pointer a caller's mark carries is not kept.
 */
#include "marksmemorystorage.h"

#include "markiconscache.h"

namespace OSMaps {

MarksMemoryStorage::MarksMemoryStorage(MarkIconsCache *icons, QObject *parent)
    : IMarksStorage(parent), m_icons(icons)
{
}

QList<Mark> MarksMemoryStorage::marks(const GPixelRect &rect, int zoom)
{
    QList<Mark> inside;
    for (const Mark &m : qAsConst(m_marks)) {
        if (m.isInRect(rect, zoom))
            inside.append(m);
    }
    return inside;
}

qint64 MarksMemoryStorage::addMark(const GPixelPoint &pos, int zoom, const QString &iconName,
                                   const QString &title, int type)
{
    Mark m(pos, zoom, m_nextId++, iconName, title);
    m.setType(type);
    m.icon = iconFor(iconName);
    m_marks.append(m);
    return m.id;
}

// Writes to the caller's list as well: its marks come back with the ids and icons they are stored
// under, replacing any id they brought.
int MarksMemoryStorage::addMarks(QList<Mark> &marks)
{
    for (Mark &m : marks) {
        m.setId(m_nextId++);
        m.icon = iconFor(m.iconName);
        m_marks.append(m);
    }
    return marks.size();
}

Mark MarksMemoryStorage::mark(qint64 id)
{
    const Mark *m = find(id);
    // An unknown id gives a default mark, recognisable by its id of -1.
    return m ? *m : Mark();
}

void MarksMemoryStorage::removeMark(qint64 id)
{
    for (int i = 0; i < m_marks.size(); ++i) {
        if (m_marks.at(i).id == id) {
            m_marks.removeAt(i);
            return;
        }
    }
}

void MarksMemoryStorage::updateMark(const Mark &mark)
{
    Mark *m = find(mark.id);
    if (!m)
        return;
    *m = mark;
    m->icon = iconFor(mark.iconName);
}

void MarksMemoryStorage::removeMarks(int type)
{
    // Type -1 stands for all marks and also restarts the numbering at 0, so an id kept from before
    // may then name a new mark.
    if (type == -1) {
        m_marks.clear();
        m_nextId = 0;
        return;
    }
    // Goes backwards so that a removal does not shift the marks still to be visited.
    for (int i = m_marks.size() - 1; i >= 0; --i) {
        if (m_marks.at(i).type == type)
            m_marks.removeAt(i);
    }
}

void MarksMemoryStorage::setMarkType(qint64 id, int type)
{
    if (Mark *m = find(id))
        m->setType(type);
}

// Without a cache, or for an unknown name, the icon is null; such a mark is neither drawn nor hit.
const QImage *MarksMemoryStorage::iconFor(const QString &name) const
{
    return m_icons ? m_icons->icon(name) : nullptr;
}

// The pointer leads into m_marks, so use it before the list is changed again.
Mark *MarksMemoryStorage::find(qint64 id)
{
    for (Mark &m : m_marks) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

} // namespace OSMaps
