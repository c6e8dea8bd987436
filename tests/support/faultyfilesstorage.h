#pragma once

#include "faultylocalstorage.h"
#include "ifilesstorage.h"

// A real files storage whose operations can be made to fail.
class FaultyFilesStorage final : public FaultyLocalStorage<IFilesStorage>
{
public:
    using FaultyLocalStorage::FaultyLocalStorage;

    QString getFilePath(const BaseFileDescr &descr) override
    {
        return forcedFilePath.isEmpty() ? m_inner->getFilePath(descr) : forcedFilePath;
    }

    // When set, every file's path, so that a test can point writes where they must fail.
    QString forcedFilePath;
};
