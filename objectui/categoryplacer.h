#pragma once

#include "basecategorydescr.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

// Puts the categories of one list into a tree in list order, parents before their children,
// as every category tree of the pickers does. A category goes under the root when its
// parent is -1 and under its parent's item once that is placed; a parent is placed first
// when it stands later in the list. Categories the filter refuses, whose parent is missing
// or whose parent chain loops are left out with their subtrees; with `loopsUnderRoot` the
// category whose parent chain fails is put under the root instead.
//
// The parent chain is walked with an explicit stack and parents are found through a hash, so
// chains thousands deep cost neither stack nor a scan of the list per category.
class CategoryPlacer
{
public:
    // Creates the tree entry of `descr` under the entry of `parentId` (-1: the root).
    using Create = std::function<void(const BaseCategoryDescr &descr, qint64 parentId)>;
    using Filter = std::function<bool(const BaseCategoryDescr &descr)>;

    CategoryPlacer(const QList<BaseCategoryDescr> &list, Filter admits, bool loopsUnderRoot);

    // Places every category of the list; each gets at most one entry.
    void placeAll(const Create &create);
    bool isPlaced(qint64 id) const { return m_placed.contains(id); }

private:
    enum class Outcome { Failed, Placed };

    const QList<BaseCategoryDescr> &m_list;
    Filter m_admits;
    bool m_loopsUnderRoot;
    QHash<qint64, int> m_indexById;   // first list position of each id
    QSet<qint64> m_placed;
};
