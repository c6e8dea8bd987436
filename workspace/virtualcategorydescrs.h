#pragma once

#include "basecategorydescr.h"

// The categories that the objects tree shows beside the stored ones. Their ids lie below -1
// (except the root's -1), so they never reach a storage; their titles are not translated.
class RootCatDescr : public BaseCategoryDescr
{
public:
    static constexpr qint64 Id = -1;
    RootCatDescr();
    virtual qint64 reservedValue() const { return 0; }
};

class BackCatDescr : public BaseCategoryDescr
{
public:
    static constexpr qint64 Id = -1000;
    BackCatDescr();
    virtual qint64 reservedValue() const { return 0; }
};

class FilesCatDescr : public BaseCategoryDescr
{
public:
    static constexpr qint64 Id = -1001;
    FilesCatDescr();
    virtual qint64 reservedValue() const { return 0; }
};

class LastOpenedCatDescr : public BaseCategoryDescr
{
public:
    static constexpr qint64 Id = -1002;
    LastOpenedCatDescr();
    virtual qint64 reservedValue() const { return 0; }
};
