#pragma once

#include "elementtype.h"

#include <QByteArray>
#include <QList>
#include <QString>

class IElementHistory;

namespace QBrows {

// One element a tab showed before or after the current one: its kind, the page name of an
// internal page, and its history as the bytes of IElementHistory::save.
struct ElementHistoryEntry
{
    ElementType kind = None;
    QString address;
    QByteArray state;
};

// The history of one tab across elements of different kinds: the current element's own
// history plus the saved histories of the elements before and after it. Back and Forward step
// inside the current element first and change elements only past its ends.
class ElementHistoryChain
{
public:
    // Where a step leads when it leaves the current element.
    struct Target
    {
        bool change = false;
        ElementType kind = None;
        QString address;
    };

    void setElement(IElementHistory *history, ElementType kind);
    void setCustomElement(IElementHistory *history, const QString &pageName);

    bool canGoBack() const;
    bool canGoForward() const;
    // Steps inside the current element when it can; otherwise says which element to make.
    Target backTarget();
    Target forwardTarget();
    // The element made for a step takes the saved history of the entry it stands for.
    void restoreBack(IElementHistory *history);
    void restoreForward(IElementHistory *history);
    void clearForwardEntries() { m_forwardEntries.clear(); }
    // The current element is going away without a successor (its tab closes).
    void forgetCurrent() { m_current = nullptr; }

    QList<ElementHistoryEntry> backEntries() const { return m_backEntries; }
    QList<ElementHistoryEntry> forwardEntries() const { return m_forwardEntries; }
    IElementHistory *current() const { return m_current; }
    ElementType currentKind() const { return m_currentKind; }
    QString currentAddress() const { return m_currentAddress; }

private:
    void set(IElementHistory *history, ElementType kind, const QString &address);
    void pushCurrent(bool toBack);
    void restore(IElementHistory *history, const ElementHistoryEntry &entry);

    QList<ElementHistoryEntry> m_backEntries;
    QList<ElementHistoryEntry> m_forwardEntries;
    IElementHistory *m_current = nullptr;   // not owned
    ElementType m_currentKind = None;
    QString m_currentAddress;
};

} // namespace QBrows
