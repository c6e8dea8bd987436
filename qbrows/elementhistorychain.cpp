/*
 * Keeps a tab's history across its elements as two lists of saved states around the live current
 * element. The nearest entry is the last of the back list and the first of the forward list. A
 * step that leaves the element takes two calls: backTarget or forwardTarget names the element to
 * make, then restoreBack or restoreForward moves the entries.
 */
#include "elementhistorychain.h"

#include "ielementhistory.h"

namespace QBrows {

void ElementHistoryChain::setElement(IElementHistory *history, ElementType kind)
{
    set(history, kind, QString());
}

void ElementHistoryChain::setCustomElement(IElementHistory *history, const QString &pageName)
{
    set(history, Custom, pageName);
}

// The old element's forward steps are cleared before it is saved, so coming back to it offers
// none.
void ElementHistoryChain::set(IElementHistory *history, ElementType kind, const QString &address)
{
    m_forwardEntries.clear();
    if (m_current) {
        m_current->clearForward();
        pushCurrent(true);
    }
    m_current = history;
    m_currentKind = kind;
    m_currentAddress = kind == Custom ? address : QString();
}

// The element must still exist here, as its state is read now.
void ElementHistoryChain::pushCurrent(bool toBack)
{
    if (!m_current)
        return;
    ElementHistoryEntry entry;
    entry.kind = m_currentKind;
    entry.address = m_currentKind == Custom ? m_currentAddress : QString();
    m_current->save(entry.state);
    if (toBack)
        m_backEntries.append(entry);
    else
        m_forwardEntries.prepend(entry);
    m_current = nullptr;
}

bool ElementHistoryChain::canGoBack() const
{
    return m_current && (m_current->canGoBack() || !m_backEntries.isEmpty());
}

bool ElementHistoryChain::canGoForward() const
{
    return m_current && (m_current->canGoForward() || !m_forwardEntries.isEmpty());
}

// An unchanged target means the step was made inside the element or there was none to make. The
// entry stays listed until restoreBack takes it.
ElementHistoryChain::Target ElementHistoryChain::backTarget()
{
    Target target;
    if (!m_current)
        return target;
    if (m_current->canGoBack()) {
        m_current->back();
        return target;
    }
    if (m_backEntries.isEmpty())
        return target;
    target.change = true;
    target.kind = m_backEntries.last().kind;
    target.address = m_backEntries.last().address;
    return target;
}

ElementHistoryChain::Target ElementHistoryChain::forwardTarget()
{
    Target target;
    if (!m_current)
        return target;
    if (m_current->canGoForward()) {
        m_current->forward();
        return target;
    }
    if (m_forwardEntries.isEmpty())
        return target;
    target.change = true;
    target.kind = m_forwardEntries.first().kind;
    target.address = m_forwardEntries.first().address;
    return target;
}

void ElementHistoryChain::restoreBack(IElementHistory *history)
{
    if (m_backEntries.isEmpty())
        return;
    // Saved before kind and address are overwritten by restore.
    pushCurrent(false);
    const ElementHistoryEntry entry = m_backEntries.takeLast();
    restore(history, entry);
}

void ElementHistoryChain::restoreForward(IElementHistory *history)
{
    if (m_forwardEntries.isEmpty())
        return;
    pushCurrent(true);
    const ElementHistoryEntry entry = m_forwardEntries.takeFirst();
    restore(history, entry);
}

// With a null history the kind and address still change, but the saved state is dropped.
void ElementHistoryChain::restore(IElementHistory *history, const ElementHistoryEntry &entry)
{
    m_currentKind = entry.kind;
    m_currentAddress = entry.address;
    m_current = history;
    if (history)
        history->restore(entry.state);
}

} // namespace QBrows
