#pragma once

#include "imarksstorage.h"

namespace OSMaps {

class MarkIconsCache;

// The marks of one map in memory, in the order they were added; icons come from the cache.
class MarksMemoryStorage : public IMarksStorage
{
    Q_OBJECT
public:
    explicit MarksMemoryStorage(MarkIconsCache *icons, QObject *parent = nullptr);

    QList<Mark> marks(const GPixelRect &rect, int zoom) override;
    qint64 addMark(const GPixelPoint &pos, int zoom, const QString &iconName,
                   const QString &title, int type) override;
    int addMarks(QList<Mark> &marks) override;
    Mark mark(qint64 id) override;
    void removeMark(qint64 id) override;
    void updateMark(const Mark &mark) override;
    void removeMarks(int type) override;
    void setMarkType(qint64 id, int type) override;

private:
    const QImage *iconFor(const QString &name) const;
    Mark *find(qint64 id);

    MarkIconsCache *m_icons;
    qint64 m_nextId = 0;
    QList<Mark> m_marks;
};

} // namespace OSMaps
