#pragma once

#include <QString>

// How disk storages spell paths: one absolute form per place, so that a storage reached
// through a symbolic link or a path with "//" or "/./" in it is still the same storage.
namespace DiskStoragePaths {

// The absolute, clean path with symbolic links resolved as far as the path exists; the part
// that does not exist (yet, or any more) is appended as written.
QString resolved(const QString &path);
// The resolved folder: the path itself when it is a folder, else the folder that contains
// it; ends with "/".
QString folderOf(const QString &path);
// The resolved path with one trailing "/".
QString withSlash(const QString &path);

} // namespace DiskStoragePaths
