/*
 * Builds category and file descriptors from a number and rewrites them in place, so that a test
 * can write, change and read back known values. The content depends on n and fixed dates, not on
 * the clock, so two calls with the same n give equal descriptors. The change functions leave type
 * and counter alone.
 */
#pragma once

#include "basecategorydescr.h"
#include "basefiledescr.h"

#include <QColor>
#include <QDateTime>
#include <QStringList>

// Descriptors with every field a storage keeps set, and a change of each of those fields, for
// the storage suites of every categories and files back-end; n tells samples apart.
inline BaseCategoryDescr sampleCategory(int n)
{
    BaseCategoryDescr d;
    d.type = 2;
    d.title = QStringLiteral("Category %1").arg(n);
    d.description = QStringLiteral("about %1").arg(n);
    d.keywords = QStringList{"one", "two"};
    d.background = QColor(200, 100, 50, 128);
    d.access = 3;
    d.priority = n;
    d.counter = 17;
    d.moreAttribs = {{"when", QDateTime(QDate(2020, 2, 29), QTime(12, 0))}, {"n", n}};
    d.hashtags = QStringList{"#a", "#b"};
    return d;
}

inline void changeCategory(BaseCategoryDescr &d)
{
    d.title += QStringLiteral(" (renamed)");
    d.description = QStringLiteral("changed");
    d.keywords = QStringList{"k"};
    d.background = QColor(10, 20, 30, 40);
    d.access = 9;
    d.priority = -4;
    // Assigning replaces the whole map, so "when" and "n" have to be gone after an update, not
    // merged with "other".
    d.moreAttribs = {{"other", QStringList{"x", "y"}}};
    d.hashtags = QStringList{"#new"};
}

inline BaseFileDescr sampleFile(int n)
{
    BaseFileDescr d;
    d.type = 1;
    d.title = QStringLiteral("notes %1.txt").arg(n);
    d.description = QStringLiteral("about %1").arg(n);
    d.keywords = QStringList{"one", "two"};
    d.documentId = 10 + n;
    d.counter = 17;
    d.moreAttribs = {{"when", QDateTime(QDate(2020, 2, 29), QTime(12, 0))}, {"n", n}};
    return d;
}

inline void changeFile(BaseFileDescr &d)
{
    // Goes in front so that the suffix stays last: "notes 2.txt" becomes "renamed notes 2.txt".
    d.title = QStringLiteral("renamed ") + d.title;
    d.description = QStringLiteral("changed");
    d.keywords = QStringList{"k"};
    d.documentId = 99;
    d.moreAttribs = {{"other", QStringList{"x", "y"}}};
}
