#pragma once

#include <QString>

// The user's documents, records, pictures, settings and accounts are the user's alone: the
// program makes everything with a file mode creation mask of 077 (folders 0700, files 0600),
// and tightens the folders it finds from an older run when it opens them.
namespace PrivateFiles {

// Sets the process's mask once at start-up; every folder and file made afterwards, by Qt,
// SQLite or anyone else in the process, is private.
void restrictNewFiles();

// Makes the folder with its missing parents (mode 0700), or sets an existing one to 0700 and
// the files directly in it to 0600. Deeper files need no change: nobody else can reach them
// through a private folder. False when the folder can neither be made nor tightened.
bool makePrivateFolder(const QString &path);
// The same for a folder that exists; false (and nothing made) when it does not.
bool tightenFolder(const QString &path);

} // namespace PrivateFiles
