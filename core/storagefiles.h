#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

// Deletes a folder with everything in it. Symbolic links are unlinked, never followed, so
// removing a storage cannot reach outside it. False at the first entry that cannot go.
bool removeDirRecursively(const QDir &dir);

// Writes the whole file through a temporary file and renames it into place, so a failure
// keeps the previous content. False with a reason in error.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// A hidden temporary path beside target for content that is renamed over it with replaceFile.
QString temporarySibling(const QString &target);
// Renames source over target in one step (the old target stays until the rename succeeds).
bool replaceFile(const QString &source, const QString &target, QString *error = nullptr);

