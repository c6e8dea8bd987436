#pragma once

#include <QString>

// Makes a file or folder unchangeable for the life of the object. Plain permissions do not
// stop root, so when the tests run as root the file system's immutable flag is used instead.
class ReadOnlyPath
{
public:
    explicit ReadOnlyPath(const QString &path);
    ~ReadOnlyPath();

    // False when neither way worked (the test should skip).
    bool isActive() const { return m_active; }

private:
    bool setImmutable(bool on);

    QString m_path;
    bool m_active = false;
    bool m_immutable = false;
    unsigned m_oldMode = 0;
};
