#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Takes an object's files out of its storage folder before its row is deleted: they move into
// one hidden folder, so that either all of them go or none does, and a row is never deleted
// while its files stay behind (nor kept once they are gone).
class ObjectFilesRemoval
{
public:
    ObjectFilesRemoval(const QString &dataDir, qint64 id);

    // Moves the paths that exist (files or folders) aside; false when one cannot be moved,
    // after everything moved so far has been put back.
    bool setAside(const QStringList &paths);
    // Puts everything back where it was (the row could not be deleted).
    void restore();
    // Deletes what was set aside; a leftover is logged, the object is gone either way.
    void discard();

    // At open: a hidden folder that a crash left behind goes back in place when the object
    // is still stored (the row was not deleted) and is deleted when it is not.
    static void recover(const QString &dataDir, const std::function<bool(qint64 id)> &stored);

private:
    QString aside(const QString &path) const;

    QString m_trash;
    QStringList m_moved;
};
