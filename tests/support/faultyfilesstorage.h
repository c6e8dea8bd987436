#pragma once

#include "faultylocalstorage.h"
#include "ifilesstorage.h"

// A real files storage whose operations can be made to fail.
class FaultyFilesStorage final : public FaultyLocalStorage<IFilesStorage>
{
public:
    using FaultyLocalStorage::FaultyLocalStorage;

    QString getFilePath(const BaseFileDescr &descr) override { return m_inner->getFilePath(descr); }
};
