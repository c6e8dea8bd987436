#pragma once

#include <QString>
#include <QUuid>

// A folder whose files carry attributes kept in a hidden database at its root. Of it the shell
// needs its identity and place; the browser's storage implements it.
class IDiskStorage
{
public:
    virtual ~IDiskStorage() = default;

    virtual bool isOpen() = 0;
    virtual QUuid uid() = 0;
    // The absolute root folder, ending with "/".
    virtual QString rootPath() = 0;
};
