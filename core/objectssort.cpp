#include "objectssort.h"

#include "basecategorydescr.h"

#include <limits>

namespace {

// Three-way results: negative when a orders first.
template <class N>
int compareNumbers(N a, N b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareType(const BaseDescr &a, const BaseDescr &b)
{
    return compareNumbers(a.type, b.type);
}

int compareTitle(const BaseDescr &a, const BaseDescr &b)
{
    return compareIgnoringCase(a.title, b.title);
}

// Times are equal to the second. They are cut to whole seconds since the epoch first: taking
// the seconds between two times instead would make 0.4 s equal 0.9 s and 0.9 s equal 1.4 s
// while 0.4 s orders before 1.4 s, which std::sort cannot cope with. A time that is not set
// orders before every time that is.
qint64 secondsKey(const QDateTime &time)
{
    if (!time.isValid())
        return std::numeric_limits<qint64>::min();
    const qint64 msecs = time.toMSecsSinceEpoch();
    return msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
}

int compareCreated(const BaseDescr &a, const BaseDescr &b)
{
    return compareNumbers(secondsKey(a.createdAt), secondsKey(b.createdAt));
}

int compareModified(const BaseDescr &a, const BaseDescr &b)
{
    return compareNumbers(secondsKey(a.modifiedAt), secondsKey(b.modifiedAt));
}

// Higher priority first; only between two documents or two categories (files have none).
int comparePriority(const BaseDescr &a, const BaseDescr &b)
{
    if (a.isDocument() && b.isDocument())
        return compareNumbers(static_cast<const BaseDocumentDescr &>(b).priority,
                              static_cast<const BaseDocumentDescr &>(a).priority);
    if (a.isCategory() && b.isCategory())
        return compareNumbers(static_cast<const BaseCategoryDescr &>(b).priority,
                              static_cast<const BaseCategoryDescr &>(a).priority);
    return 0;
}

// Dated documents before undated ones.
int compareDate1(const BaseDocumentDescr &a, const BaseDocumentDescr &b)
{
    const bool aValid = a.date1.isValid();
    const bool bValid = b.date1.isValid();
    if (aValid != bValid)
        return aValid ? -1 : 1;
    if (!aValid)
        return 0;
    return compareNumbers(a.date1.toJulianDay(), b.date1.toJulianDay());
}

using KeyCompare = int (*)(const BaseDescr &, const BaseDescr &);

int compareKeys(const BaseDescr &a, const BaseDescr &b, std::initializer_list<KeyCompare> keys)
{
    for (KeyCompare key : keys) {
        if (const int result = key(a, b))
            return result;
    }
    return 0;
}

template <int Mode>
int compareDescrs(const BaseDescr &a, const BaseDescr &b)
{
    switch (Mode) {
    case ObjectsSort::ByTitle:
        return compareKeys(a, b, {compareTitle, compareType, compareCreated, compareModified});
    case ObjectsSort::ByCreated:
        return compareKeys(a, b, {compareCreated, compareType, compareTitle, compareModified});
    case ObjectsSort::ByModified:
        return compareKeys(a, b, {compareModified, compareType, compareTitle, compareCreated});
    case ObjectsSort::ByPriority:
        return compareKeys(a, b, {comparePriority, compareType, compareTitle, compareCreated});
    default:
        return compareKeys(a, b, {compareType, compareTitle, compareCreated, compareModified});
    }
}

template <int Mode>
int compareDocuments(const BaseDocumentDescr &a, const BaseDocumentDescr &b)
{
    if (Mode != ObjectsSort::ByDate1)
        return compareDescrs<Mode>(a, b);
    if (const int result = compareDate1(a, b))
        return result;
    return compareKeys(a, b, {compareType, compareTitle});
}

// Reversing swaps the arguments, so the inversed order is the exact reverse of the other.
template <int Mode, bool Inversed>
bool descrLess(const BaseDescr *a, const BaseDescr *b)
{
    if (Mode == ObjectsSort::ByDate1)
        return false;
    return Inversed ? compareDescrs<Mode>(*b, *a) < 0 : compareDescrs<Mode>(*a, *b) < 0;
}

template <int Mode, bool Inversed>
bool documentLess(const BaseDocumentDescr *a, const BaseDocumentDescr *b)
{
    return Inversed ? compareDocuments<Mode>(*b, *a) < 0 : compareDocuments<Mode>(*a, *b) < 0;
}

template <bool Inversed>
ObjectsSort::DescrLessThan descrLessFor(int mode)
{
    switch (mode) {
    case ObjectsSort::ByTitle: return descrLess<ObjectsSort::ByTitle, Inversed>;
    case ObjectsSort::ByCreated: return descrLess<ObjectsSort::ByCreated, Inversed>;
    case ObjectsSort::ByModified: return descrLess<ObjectsSort::ByModified, Inversed>;
    case ObjectsSort::ByDate1: return descrLess<ObjectsSort::ByDate1, Inversed>;
    case ObjectsSort::ByPriority: return descrLess<ObjectsSort::ByPriority, Inversed>;
    default: return descrLess<ObjectsSort::ByType, Inversed>;
    }
}

template <bool Inversed>
ObjectsSort::DocumentsLessThan documentLessFor(int mode)
{
    switch (mode) {
    case ObjectsSort::ByTitle: return documentLess<ObjectsSort::ByTitle, Inversed>;
    case ObjectsSort::ByCreated: return documentLess<ObjectsSort::ByCreated, Inversed>;
    case ObjectsSort::ByModified: return documentLess<ObjectsSort::ByModified, Inversed>;
    case ObjectsSort::ByDate1: return documentLess<ObjectsSort::ByDate1, Inversed>;
    case ObjectsSort::ByPriority: return documentLess<ObjectsSort::ByPriority, Inversed>;
    default: return documentLess<ObjectsSort::ByType, Inversed>;
    }
}

} // namespace

int compareIgnoringCase(const QString &a, const QString &b)
{
    // Qt folds each character and compares the folded ones; an ASCII character folds to its
    // lower case. At the first character outside ASCII Qt's own comparison takes the rest (no
    // character before it is half of a surrogate pair, so it folds the rest the same way).
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    const int common = qMin(a.size(), b.size());
    int i = 0;
    for (; i < common; ++i) {
        uint ca = pa[i].unicode();
        uint cb = pb[i].unicode();
        if (ca >= 0x80 || cb >= 0x80)
            break;
        if (ca - 'A' < 26)
            ca += 'a' - 'A';
        if (cb - 'A' < 26)
            cb += 'a' - 'A';
        if (ca != cb)
            return int(ca) - int(cb);
    }
    if (i == common)
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    return QStringView(a).mid(i).compare(QStringView(b).mid(i), Qt::CaseInsensitive);
}

ObjectsSort::ObjectsSort(QObject *parent) : QObject(parent) {}

ObjectsSort::DescrLessThan ObjectsSort::nodesLessThan() const
{
    return m_inversed ? descrLessFor<true>(m_mode) : descrLessFor<false>(m_mode);
}

ObjectsSort::DocumentsLessThan ObjectsSort::documentsLessThan() const
{
    return m_inversed ? documentLessFor<true>(m_mode) : documentLessFor<false>(m_mode);
}

ObjectsSort::DescrLessThan ObjectsSort::categoriesLessThan() const
{
    return nodesLessThan();
}

void ObjectsSort::setSortByType(bool inversed) { setSortMode(ByType, inversed); }
void ObjectsSort::setSortByTitle(bool inversed) { setSortMode(ByTitle, inversed); }
void ObjectsSort::setSortByCreated(bool inversed) { setSortMode(ByCreated, inversed); }
void ObjectsSort::setSortByModified(bool inversed) { setSortMode(ByModified, inversed); }
void ObjectsSort::setSortByDate1(bool inversed) { setSortMode(ByDate1, inversed); }
void ObjectsSort::setSortByPriority(bool inversed) { setSortMode(ByPriority, inversed); }

void ObjectsSort::setSortMode(int mode, bool inversed)
{
    m_mode = mode;
    m_inversed = inversed;
}
