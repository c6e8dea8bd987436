#pragma once

#include <QList>

class IFileUploadPlugin;

// The upload plugins the program offers, in the order they are offered.
class IFileUploadPluginsStorage
{
public:
    virtual QList<IFileUploadPlugin *> plugins() = 0;

protected:
    ~IFileUploadPluginsStorage() = default;
};
