#pragma once

#include <QString>
#include <QStringList>

// Content files that a rewrite replaced, kept empty under hidden names in a storage's data
// folder and written again in place of new files. Every new file costs the file system an
// inode, and ext4 without a journal looks for a free one past each inode freed in the last
// minutes, so a storage that frees one inode per write makes each later write slower: with
// the spares a rewrite frees none. The first new file after a sync (every commit is one) costs
// several times what the next few do, so when there is no spare left a few empty ones are made
// at once. The spares of a folder go when the storage closes or opens it again; what a crash
// leaves of them are hidden files that the next open removes.
class SpareFiles
{
public:
    SpareFiles() = default;
    ~SpareFiles();
    SpareFiles(const SpareFiles &) = delete;
    SpareFiles &operator=(const SpareFiles &) = delete;

    // Forgets (and deletes) the spares of the previous folder and those an earlier run left
    // in folder (ends with "/"; empty: no spares at all).
    void reset(const QString &folder);

    // Moves a spare to path, which must not exist, and empties it, so that the file written
    // there next reuses it; with none left, a batch of new empty ones is made first. False
    // when there is none even so; path is then untouched.
    bool takeInto(const QString &path);

    // Moves target out of the way under a spare name, to make room for its replacement; the
    // returned name gives it back with restore when that fails. Empty when target stays
    // (none there, the pool is full or the rename fails): it is then replaced as usual.
    QString retire(const QString &target);
    void restore(const QString &spare, const QString &target);

    static constexpr int maxSpares = 32;
    static constexpr int batchSize = 16;

private:
    void removeAll();
    void makeBatch();

    QString m_folder;
    QStringList m_spares;
    quint64 m_next = 0;
};
