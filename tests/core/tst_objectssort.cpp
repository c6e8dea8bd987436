/*
 * Checks the order that ObjectsSort gives documents, categories and files. Most tests set a mode
 * and a direction on a sorter, take a comparator from it and either call it on two objects or sort
 * pointers with it. Hand-made samples pin down single rules, such as the fallbacks on ties and the
 * place of unset dates. Generated samples, repeatable through fixed seeds, check properties that
 * must hold for every pair or triple; std::sort has undefined behaviour when its comparison is not
 * a strict weak order.
 */
#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "basefiledescr.h"
#include "objectssort.h"
#include "testhome.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// A whole second, so adding 0 to 999 ms stays within the same second and adding 1000 reaches the
// next.
const QDateTime base = QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC);

BaseDocumentDescr document(const QString &title, qint64 type = 1)
{
    BaseDocumentDescr d;
    d.title = title;
    d.type = type;
    d.createdAt = d.modifiedAt = base;
    return d;
}

QStringList titles(const std::vector<const BaseDocumentDescr *> &list)
{
    QStringList out;
    for (const BaseDocumentDescr *d : list)
        out << d->title;
    return out;
}

// Sorts pointers, not the documents. They point into the caller's list, so docs must not change
// before titles has read them.
QStringList sortedTitles(QList<BaseDocumentDescr> &docs, ObjectsSort::DocumentsLessThan less)
{
    std::vector<const BaseDocumentDescr *> list;
    for (const BaseDocumentDescr &d : docs)
        list.push_back(&d);
    std::sort(list.begin(), list.end(), less);
    return titles(list);
}

// Values that make the keys tie in the awkward ways: titles equal but for case, unset times,
// times within one second of each other, unset first dates, equal priorities.
template <class T>
std::vector<std::unique_ptr<T>> generated(int count, quint32 seed)
{
    static const QStringList titlePool{QStringLiteral("alpha"), QStringLiteral("Alpha"),
                                       QStringLiteral("ALPHA"), QStringLiteral("beta"),
                                       QStringLiteral(""), QStringLiteral("\u00e9t\u00e9"),
                                       QStringLiteral("\u00c9T\u00c9")};
    // The -1 is a marker for an unset time, not an offset. 0, 400 and 900 share a second, while
    // 900 and 1400 do not although they are only 500 ms apart. A comparison that called times
    // equal when less than 1000 ms apart would tie 0 with 900 and 900 with 1400 but order 0 before
    // 1400, which strictWeakOrderFault would report.
    static const qint64 offsets[] = {-1, 0, 400, 900, 1400, 2000, -600};
    // The seed fixes the whole sequence, so adding or moving a draw changes the values of all
    // later ones.
    QRandomGenerator random(seed);
    auto time = [&random]() {
        const qint64 offset = offsets[random.bounded(int(std::size(offsets)))];
        return offset == -1 ? QDateTime() : base.addMSecs(offset);
    };
    std::vector<std::unique_ptr<T>> out;
    for (int i = 0; i < count; ++i) {
        auto d = std::make_unique<T>();
        d->id = i;
        d->type = random.bounded(2);
        d->title = titlePool.at(random.bounded(titlePool.size()));
        d->createdAt = time();
        d->modifiedAt = time();
        // Only documents get a first date here, and files get no priority; if constexpr drops the
        // assignment for the other types at compile time. Day 0 stands for an unset date, days 1
        // and 2 for dates in May 2020.
        if constexpr (std::is_same_v<T, BaseDocumentDescr>) {
            const int day = random.bounded(3);
            d->date1 = day == 0 ? QDate() : QDate(2020, 5, day);
        }
        if constexpr (!std::is_same_v<T, BaseFileDescr>)
            d->priority = random.bounded(2);
        out.push_back(std::move(d));
    }
    return out;
}

// Irreflexive, asymmetric, transitive, and "neither orders first" transitive too: what
// std::sort needs of a comparison.
template <class T, class Less>
QString strictWeakOrderFault(const std::vector<std::unique_ptr<T>> &items, Less less)
{
    // Tries all triples, so the cost grows with the cube of the count: 48 items mean 110592 rounds
    // of the inner loop. The first broken rule is returned with its indexes, and a null string
    // means that none was found.
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        const T *a = items[i].get();
        if (less(a, a))
            return QStringLiteral("reflexive at %1").arg(i);
        for (int j = 0; j < n; ++j) {
            const T *b = items[j].get();
            const bool ab = less(a, b);
            if (ab && less(b, a))
                return QStringLiteral("not asymmetric at %1, %2").arg(i).arg(j);
            for (int k = 0; k < n; ++k) {
                const T *c = items[k].get();
                if (ab && less(b, c) && !less(a, c))
                    return QStringLiteral("not transitive at %1, %2, %3").arg(i).arg(j).arg(k);
                // Equivalent means that neither orders first. If a ties with b and b ties with c,
                // then a must tie with c, which the transitivity check above does not cover.
                const bool abEqual = !ab && !less(b, a);
                const bool bcEqual = !less(b, c) && !less(c, b);
                if (abEqual && bcEqual && (less(a, c) || less(c, a)))
                    return QStringLiteral("equivalence not transitive at %1, %2, %3")
                        .arg(i).arg(j).arg(k);
            }
        }
    }
    return QString();
}

} // namespace

class TestObjectsSort : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAndSetters();
    void titleOrderIgnoresCase();
    void titleComparisonIsQtsIgnoringCase();
    void equalTitlesFallBackToTypeThenCreation();
    void firstDateOrder_data();
    void firstDateOrder();
    void dateModeLeavesCategoriesUnordered();
    void priorityOrder();
    void mixedKindsIgnorePriority();
    void timesWithinOneSecondAreEqual();
    void modeOutsideRangeOrdersByType();
    void inversedIsExactReverse_data();
    void inversedIsExactReverse();
    void comparatorsAreStrictWeakOrders_data();
    void comparatorsAreStrictWeakOrders();
};

void TestObjectsSort::defaultsAndSetters()
{
    ObjectsSort sort;
    QCOMPARE(sort.sortMode(), 0);
    QVERIFY(!sort.isInversed());
    // Both date setters lead to mode 4. Each setter is called with true and then with false, which
    // shows that it sets the direction every time and does not leave an earlier one in place.
    const QList<std::pair<void (ObjectsSort::*)(bool), int>> setters{
        {&ObjectsSort::setSortByType, 0},     {&ObjectsSort::setSortByTitle, 1},
        {&ObjectsSort::setSortByCreated, 2},  {&ObjectsSort::setSortByModified, 3},
        {&ObjectsSort::setSortByDate1, 4},    {&ObjectsSort::setSortByAssignedDate, 4},
        {&ObjectsSort::setSortByPriority, 5}};
    for (const auto &setter : setters) {
        (sort.*setter.first)(true);
        QCOMPARE(sort.sortMode(), setter.second);
        QVERIFY(sort.isInversed());
        (sort.*setter.first)(false);
        QVERIFY(!sort.isInversed());
    }
    sort.setSortMode(3, true);
    QCOMPARE(sort.sortMode(), 3);
    QVERIFY(sort.isInversed());
}

void TestObjectsSort::titleOrderIgnoresCase()
{
    QList<BaseDocumentDescr> docs{document(QStringLiteral("beta")),
                                  document(QStringLiteral("Alpha"), 2),
                                  document(QStringLiteral("alpha"), 1)};
    ObjectsSort sort;
    sort.setSortByTitle(false);
    QCOMPARE(sortedTitles(docs, sort.documentsLessThan()),
             (QStringList{"alpha", "Alpha", "beta"}));   // equal titles: by type
    sort.setSortByTitle(true);
    QCOMPARE(sortedTitles(docs, sort.documentsLessThan()).first(), QStringLiteral("beta"));
}

// Holds compareIgnoringCase against QString::compare on 20000 random pairs. The signs between 'Z'
// and 'a' show which way letters are folded: '_' is 95, below 'a' at 97 but above 'A' at 65, so
// folding to upper case would put it on the wrong side.
void TestObjectsSort::titleComparisonIsQtsIgnoringCase()
{
    // Pieces that meet the quick ASCII path and its hand-over to Qt in every way: letters of
    // either case, the signs between 'Z' and 'a', letters that fold from outside ASCII to
    // inside it (Kelvin sign, long s), accents, a surrogate pair and a lone half of one.
    const QStringList pieces{QString(), QStringLiteral("a"), QStringLiteral("A"),
                             QStringLiteral("z"), QStringLiteral("Z"), QStringLiteral("_"),
                             QStringLiteral("["), QStringLiteral("`"), QStringLiteral("k"),
                             QStringLiteral("\u212a"), QStringLiteral("s"), QStringLiteral("\u017f"),
                             QStringLiteral("\u00e9"), QStringLiteral("\u00c9"),
                             QStringLiteral("\U0001F600"), QStringLiteral("\U00010400"),
                             QStringLiteral("\U00010428"), QString(QChar(0xd801)),
                             QStringLiteral("A document people wrote"), QStringLiteral("1"),
                             QStringLiteral(" ")};
    QRandomGenerator random(80);
    const auto title = [&]() {
        QString t;
        for (int n = random.bounded(5); n > 0; --n)
            t += pieces.at(random.bounded(pieces.size()));
        return t;
    };
    const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (int i = 0; i < 20000; ++i) {
        // For the second title, bounded excludes its upper limit, so the + 1 lets b keep all of a
        // and avoids a limit of 0 when a is empty. The cut may also fall inside a surrogate pair.
        const QString a = title();
        // Often the same start, so the comparison reaches its later characters.
        const QString b = random.bounded(2) ? a.left(random.bounded(a.size() + 1)) + title() : title();
        QVERIFY2(sign(compareIgnoringCase(a, b)) == sign(a.compare(b, Qt::CaseInsensitive)),
                 qPrintable(QStringLiteral("\"%1\" against \"%2\"").arg(a, b)));
    }
}

// Three equal titles leave the type and then the creation time to decide. lowType goes first for
// its type 0 although it was created last, at 20 s; early at 0 s then goes before late at 10 s.
void TestObjectsSort::equalTitlesFallBackToTypeThenCreation()
{
    BaseDocumentDescr late = document(QStringLiteral("late"));
    late.title = QStringLiteral("same");
    late.createdAt = base.addSecs(10);
    BaseDocumentDescr early = late;
    early.createdAt = base;
    BaseDocumentDescr lowType = late;
    lowType.type = 0;
    lowType.createdAt = base.addSecs(20);
    late.description = QStringLiteral("late");
    early.description = QStringLiteral("early");
    lowType.description = QStringLiteral("lowType");

    std::vector<const BaseDocumentDescr *> list{&late, &early, &lowType};
    ObjectsSort sort;
    sort.setSortByTitle(false);
    std::sort(list.begin(), list.end(), sort.documentsLessThan());
    QStringList order;
    for (const BaseDocumentDescr *d : list)
        order << d->description;
    QCOMPARE(order, (QStringList{"lowType", "early", "late"}));
}

void TestObjectsSort::firstDateOrder_data()
{
    QTest::addColumn<bool>("inversed");
    QTest::addColumn<QStringList>("expected");
    // Undated documents go last in ascending order and first when inversed, because the inverse is
    // a full reversal with no exception for them. An unset creation time behaves the other way and
    // orders before the set ones.
    QTest::newRow("ascending") << false << QStringList{"2019", "2020", "undated"};
    QTest::newRow("inversed") << true << QStringList{"undated", "2020", "2019"};
}

void TestObjectsSort::firstDateOrder()
{
    QFETCH(bool, inversed);
    QFETCH(QStringList, expected);
    QList<BaseDocumentDescr> docs{document(QStringLiteral("2020")),
                                  document(QStringLiteral("undated")),
                                  document(QStringLiteral("2019"))};
    docs[0].date1 = QDate(2020, 5, 1);
    docs[2].date1 = QDate(2019, 1, 1);
    ObjectsSort sort;
    sort.setSortByDate1(inversed);
    QCOMPARE(sortedTitles(docs, sort.documentsLessThan()), expected);
}

// Neither object may order before the other, in either direction. A sort then sees them as equal
// even though the titles "a" and "b" differ, and only a stable sort would keep their input order.
void TestObjectsSort::dateModeLeavesCategoriesUnordered()
{
    BaseCategoryDescr a, b;
    a.title = QStringLiteral("a");
    b.title = QStringLiteral("b");
    BaseFileDescr f;
    for (bool inversed : {false, true}) {
        ObjectsSort sort;
        sort.setSortByAssignedDate(inversed);
        QVERIFY(!sort.categoriesLessThan()(&a, &b));
        QVERIFY(!sort.categoriesLessThan()(&b, &a));
        QVERIFY(!sort.nodesLessThan()(&a, &b));
        QVERIFY(!sort.nodesLessThan()(&b, &a));
        QVERIFY(!sort.categoriesLessThan()(&f, &a));
    }
}

// The higher priority goes first when not inversed. The titles point the other way, with "z" on
// the high one, so a comparison that went by title would fail.
void TestObjectsSort::priorityOrder()
{
    BaseDocumentDescr high = document(QStringLiteral("z high"));
    high.priority = 3;
    BaseDocumentDescr low = document(QStringLiteral("a low"));
    low.priority = 1;
    ObjectsSort sort;
    sort.setSortByPriority(false);
    QVERIFY(sort.documentsLessThan()(&high, &low));
    QVERIFY(!sort.documentsLessThan()(&low, &high));
    BaseCategoryDescr highCat, lowCat;
    highCat.priority = 3;
    highCat.title = QStringLiteral("z");
    lowCat.priority = 1;
    lowCat.title = QStringLiteral("a");
    QVERIFY(sort.categoriesLessThan()(&highCat, &lowCat));
    sort.setSortByPriority(true);
    QVERIFY(sort.documentsLessThan()(&low, &high));
    QVERIFY(sort.categoriesLessThan()(&lowCat, &highCat));
}

// Between a document and a category the priorities 9 and 0 have no effect, although two documents
// or two categories are ordered by theirs in the same mode.
void TestObjectsSort::mixedKindsIgnorePriority()
{
    BaseDocumentDescr doc = document(QStringLiteral("b"), 0);
    doc.priority = 9;
    BaseCategoryDescr cat;
    cat.title = QStringLiteral("a");
    cat.priority = 0;
    ObjectsSort sort;
    sort.setSortByPriority(false);
    // Type and title decide: the category's "a" first.
    QVERIFY(sort.nodesLessThan()(&cat, &doc));
    QVERIFY(!sort.nodesLessThan()(&doc, &cat));

    BaseFileDescr lowFile, highFile;
    lowFile.title = QStringLiteral("a");
    highFile.title = QStringLiteral("b");
    QVERIFY(sort.categoriesLessThan()(&lowFile, &highFile));
}

void TestObjectsSort::timesWithinOneSecondAreEqual()
{
    // The titles run against the variable names to make the tie-break visible: at 100 and 900 ms b
    // wins by its title "a", at 100 and 1100 ms a wins by time.
    BaseDocumentDescr a = document(QStringLiteral("b"));
    BaseDocumentDescr b = document(QStringLiteral("a"));
    a.createdAt = base.addMSecs(100);
    b.createdAt = base.addMSecs(900);
    ObjectsSort sort;
    sort.setSortByCreated(false);
    // Same second: the title decides.
    QVERIFY(sort.documentsLessThan()(&b, &a));
    b.createdAt = base.addMSecs(1100);
    QVERIFY(sort.documentsLessThan()(&a, &b));
    // An unset time orders before every set one.
    b.createdAt = QDateTime();
    QVERIFY(sort.documentsLessThan()(&b, &a));
    QVERIFY(!sort.documentsLessThan()(&a, &b));
}

// A mode outside 0 to 5 is stored unchanged but has to sort like mode 0.
void TestObjectsSort::modeOutsideRangeOrdersByType()
{
    auto items = generated<BaseDocumentDescr>(40, 7);
    std::vector<const BaseDocumentDescr *> byType, byOdd;
    for (const auto &d : items)
        byType.push_back(d.get());
    byOdd = byType;
    ObjectsSort sort;
    sort.setSortByType(false);
    // A stable sort keeps equal items in input order, so the pointer lists can be compared one to
    // one. With std::sort, ties could end up in different places.
    std::stable_sort(byType.begin(), byType.end(), sort.documentsLessThan());
    for (int mode : {-1, 6, 1000}) {
        sort.setSortMode(mode, false);
        QCOMPARE(sort.sortMode(), mode);
        std::vector<const BaseDocumentDescr *> list = byOdd;
        std::stable_sort(list.begin(), list.end(), sort.documentsLessThan());
        QCOMPARE(list, byType);
    }
}

void TestObjectsSort::inversedIsExactReverse_data()
{
    QTest::addColumn<int>("mode");
    for (int mode = 0; mode <= 5; ++mode)
        QTest::newRow(qPrintable(QStringLiteral("mode %1").arg(mode))) << mode;
}

// Inversing must equal swapping the operands for every pair, ties included: two documents that tie
// in one direction have to tie in the other.
void TestObjectsSort::inversedIsExactReverse()
{
    QFETCH(int, mode);
    auto items = generated<BaseDocumentDescr>(60, 11);
    ObjectsSort sort;
    sort.setSortMode(mode, false);
    // This comparator is taken before the sorter is switched to inversed and used afterwards, so
    // it has to carry its own settings.
    const auto ascending = sort.documentsLessThan();
    sort.setSortMode(mode, true);
    const auto descending = sort.documentsLessThan();
    for (const auto &a : items) {
        for (const auto &b : items)
            QCOMPARE(descending(a.get(), b.get()), ascending(b.get(), a.get()));
    }
}

void TestObjectsSort::comparatorsAreStrictWeakOrders_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("inversed");
    // Mode 9 stands for the modes outside the known range, which have to give a usable comparison
    // too.
    for (int mode : {0, 1, 2, 3, 4, 5, 9}) {
        for (bool inversed : {false, true}) {
            QTest::newRow(qPrintable(QStringLiteral("mode %1%2").arg(mode).arg(
                inversed ? QStringLiteral(" inversed") : QString())))
                << mode << inversed;
        }
    }
}

void TestObjectsSort::comparatorsAreStrictWeakOrders()
{
    QFETCH(int, mode);
    QFETCH(bool, inversed);
    ObjectsSort sort;
    sort.setSortMode(mode, inversed);
    const auto documents = generated<BaseDocumentDescr>(48, 1);
    const auto categories = generated<BaseCategoryDescr>(48, 2);
    const auto files = generated<BaseFileDescr>(48, 3);
    const ObjectsSort::DocumentsLessThan documentLess = sort.documentsLessThan();
    const ObjectsSort::DescrLessThan categoryLess = sort.categoriesLessThan();
    const ObjectsSort::DescrLessThan nodeLess = sort.nodesLessThan();
    // Wraps the comparator in a lambda that takes plain BaseDescr pointers, so category and file
    // pointers convert to the base on the call.
    auto asBase = [](ObjectsSort::DescrLessThan less) {
        return [less](const BaseDescr *a, const BaseDescr *b) { return less(a, b); };
    };
    QCOMPARE(strictWeakOrderFault(documents, documentLess), QString());
    QCOMPARE(strictWeakOrderFault(categories, asBase(nodeLess)), QString());
    QCOMPARE(strictWeakOrderFault(categories, asBase(categoryLess)), QString());
    QCOMPARE(strictWeakOrderFault(files, asBase(categoryLess)), QString());
}

LUMENHALL_TEST_MAIN(TestObjectsSort)
#include "tst_objectssort.moc"
