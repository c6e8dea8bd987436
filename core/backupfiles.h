#pragma once

#include <QByteArray>

// The names and the content file of document backups, shared by the storages that keep them.

// True only for the 40 lower-case hexadecimal characters of a content hash: any other id
// (empty, "..", a path) names nothing a storage made and must not reach the file system.
bool isBackupId(const QByteArray &id);

// The bytes of a "backup.data" file (qCompress form). False for a damaged or forged file,
// which qUncompress alone would answer with an empty array that passes for an empty backup;
// the length the file claims is checked against what its size can hold before any allocation.
bool uncompressBackup(const QByteArray &compressed, QByteArray &bytes);
