#pragma once

#include <QString>

#include <memory>
#include <vector>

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

// Makes a folder of SQLite databases unwritable: the folder, so that no file can be made in it,
// and each write-ahead log in it, which takes the commits of a database that is open already.
class ReadOnlyDatabaseFolder
{
public:
    explicit ReadOnlyDatabaseFolder(const QString &folder);

    bool isActive() const { return m_active; }

private:
    std::vector<std::unique_ptr<ReadOnlyPath>> m_paths;
    bool m_active = false;
};
