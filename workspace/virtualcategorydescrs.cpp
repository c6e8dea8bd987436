#include "virtualcategorydescrs.h"

RootCatDescr::RootCatDescr()
{
    id = Id;
    title = QStringLiteral("Unsorted");
}

BackCatDescr::BackCatDescr()
{
    id = Id;
    title = QStringLiteral("..");
}

FilesCatDescr::FilesCatDescr()
{
    id = Id;
    title = QStringLiteral("Files");
}

LastOpenedCatDescr::LastOpenedCatDescr()
{
    id = Id;
    title = QStringLiteral("Last opened");
}
