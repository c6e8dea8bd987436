/*
 * Climbs from each list position through its parents, keeping the waiting positions on a stack,
 * then unwinds the stack so that `create` sees a parent before its children. The set of placed ids
 * lasts across all climbs, which is why a category is created once however many climbs pass
 * through it.
 */
#include "categoryplacer.h"

#include <vector>

// The list is held by reference, so the caller has to keep it alive and unchanged until placeAll
// has returned.
CategoryPlacer::CategoryPlacer(const QList<BaseCategoryDescr> &list, Filter admits,
                               bool loopsUnderRoot)
    : m_list(list), m_admits(std::move(admits)), m_loopsUnderRoot(loopsUnderRoot)
{
    m_indexById.reserve(list.size());
    // Filled from the back so that the first of several equal ids wins: with id 7 at positions 2
    // and 5, the entry for 5 is overwritten by 2.
    for (int i = list.size() - 1; i >= 0; --i)
        m_indexById.insert(list.at(i).id, i);
}

void CategoryPlacer::placeAll(const Create &create)
{
    QSet<qint64> inProgress;
    std::vector<int> chain;   // list positions; each one's parent is the next
    for (int start = 0; start < m_list.size(); ++start) {
        int current = start;
        Outcome outcome = Outcome::Failed;
        // Walk up the parents until one is settled: refused, already placed, under the
        // root, under a placed parent, or missing from the list.
        for (;;) {
            const BaseCategoryDescr &descr = m_list.at(current);
            if (descr.isNull() || !m_admits(descr) || inProgress.contains(descr.id)) {
                outcome = Outcome::Failed;
                break;
            }
            // Met only at the start of a climb, since a placed parent already ends the climb
            // below. It skips categories placed earlier as someone's parent, and repeated ids.
            if (m_placed.contains(descr.id)) {
                outcome = Outcome::Placed;
                break;
            }
            inProgress.insert(descr.id);
            chain.push_back(current);
            if (descr.parentId == -1 || m_placed.contains(descr.parentId)) {
                create(descr, descr.parentId);
                m_placed.insert(descr.id);
                inProgress.remove(descr.id);
                chain.pop_back();
                outcome = Outcome::Placed;
                break;
            }
            const auto parent = m_indexById.constFind(descr.parentId);
            if (parent == m_indexById.constEnd()) {
                inProgress.remove(descr.id);
                chain.pop_back();
                outcome = Outcome::Failed;
                break;
            }
            current = parent.value();
        }
        // Unwind: each waiting category learns how its parent fared.
        while (!chain.empty()) {
            const BaseCategoryDescr &descr = m_list.at(chain.back());
            chain.pop_back();
            // Where a loop is cut. If 1 has parent 2 and 2 has parent 1, the climb from 1 stacks
            // both and fails on meeting 1 again; 2 then goes under the root and 1 under 2. Without
            // the flag both are left out.
            if (outcome == Outcome::Failed && m_loopsUnderRoot) {
                create(descr, -1);
                m_placed.insert(descr.id);
                outcome = Outcome::Placed;
            } else if (outcome == Outcome::Placed && m_placed.contains(descr.parentId)) {
                create(descr, descr.parentId);
                m_placed.insert(descr.id);
            } else {
                outcome = Outcome::Failed;
            }
            inProgress.remove(descr.id);
        }
    }
}
