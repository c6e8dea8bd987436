#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The key/value store an upload plugin keeps its own settings in, one per plugin and user.
class IFilePluginSettings
{
public:
    virtual QStringList keys() = 0;
    // An invalid value when the key is not stored.
    virtual QVariant value(const QString &key) = 0;
    virtual void remove(const QString &key) = 0;
    // Inserts the key or replaces its value.
    virtual void setValue(const QString &key, const QVariant &value) = 0;

protected:
    // Stores are owned by their host, never deleted through this interface.
    ~IFilePluginSettings() = default;
};
