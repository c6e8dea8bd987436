#pragma once

#include "pendingfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>

#include <functional>
#include <limits>

class QSettings;

// The in-memory index of a folder-per-object storage: one folder per object under
// <path>/Storage/, named by the object's id, every descriptor read at open and every query
// answered from memory. The storage that holds it reads and writes its own kind's attributes.
template <class T>
class FolderObjectsIndex
{
public:
    // Rebuilds the index from the numeric folders under <path>/Storage/ (created when
    // missing); readAttributes fills a descriptor whose id is set and says whether it could.
    // False when the root cannot be made: the index then stays closed. leftOut receives the
    // ids whose attributes could not be read.
    bool open(const QString &path, const std::function<bool(T &)> &readAttributes,
              QList<qint64> *leftOut = nullptr);

    bool isOpen() const { return !m_root.isEmpty(); }
    // The absolute path of the root, ending with "/"; empty while closed.
    QString root() const { return m_root; }
    // <root><id>/ ; empty while closed, so that nothing is ever reached outside a storage.
    QString objectFolder(qint64 id) const
    {
        return m_root.isEmpty() ? QString() : m_root + QString::number(id) + QLatin1Char('/');
    }

    bool contains(qint64 id) const { return m_index.contains(id); }
    T value(qint64 id) const { return m_index.value(id); }
    const QMap<qint64, T> &map() const { return m_index; }
    QList<T> objects() const { return m_index.values(); }
    QList<qint64> ids() const { return m_index.keys(); }
    void store(const T &descr) { m_index.insert(descr.id, descr); }
    void remove(qint64 id) { m_index.remove(id); }

    // Creates the folder of a new object (and subFolder inside it) under the next id that no
    // entry of the root uses yet, at its hidden staging place (stagingFolder); -1 when it
    // cannot. The id is used up from then on. The object's files are written there and the
    // folder then takes its place in one rename (publishObjectFolder), so that a crash leaves
    // either a whole object or a staging folder that the next open drops.
    qint64 createObjectFolder(const QString &subFolder = QString());
    // "<root>.new-<id>/"; empty while closed.
    QString stagingFolder(qint64 id) const
    {
        return m_root.isEmpty() ? QString() : m_root + QStringLiteral(".new-") + QString::number(id) + QLatin1Char('/');
    }
    bool publishObjectFolder(qint64 id);

private:
    QString m_root;
    QMap<qint64, T> m_index;
    qint64 m_nextId = 1;   // -1 once every id is used up
};

// "<path>/Storage/" as an absolute path ending with "/", created when missing; empty for an
// empty path or a root that cannot be made.
QString folderStorageRoot(const QString &path);
// Ids of the object folders under the root: names that are a decimal id as the storage writes
// it (no sign, no leading zero); anything else is stray and skipped. greatest is the largest.
QList<qint64> scanObjectFolders(const QString &root, qint64 &greatest);
// Creates a fresh folder; false when it exists already or cannot be made.
bool makeFreshFolder(const QString &path);
// Takes an object's folder out of the root in one rename and then deletes it, so that an
// object is either whole or gone. False, with nothing changed, when the folder cannot move.
// beforeRemoval sees the folder (ending with "/") at its new place, before it is deleted.
bool removeObjectFolder(const QString &root, qint64 id,
                        const std::function<void(const QString &folder)> &beforeRemoval = {});
// Deletes what an interrupted removal, add or backup left under the root (its hidden
// entries but the pending files, which the storage finishes or drops itself).
void removeLeftovers(const QString &root);
// The lock and temporary file of an "attrs" write that a crash cut short (the file itself is
// whole: it is replaced in one rename). Costs one look-up when there are none.
void removeAttributesLeftovers(const QString &objectFolder);
// Removes a file, link or folder (with everything in it); true when nothing is left.
bool removeStaleEntry(const QString &path);

// The preview ("preview.jpg") and excerpt ("pretext.txt") of an object: written in place of
// the old ones, removed when null or empty; line feeds of the excerpt become spaces.
void writePreviewAndPretext(const QString &objectFolder, const QPixmap &preview, QString pretext);
void removePreviewAndPretext(const QString &objectFolder);
QPixmap readPreview(const QString &objectFolder);
QString readPretext(const QString &objectFolder);

// Reads an object's "attrs" file: it must exist, parse as INI and hold the group (a file
// without it describes nothing); read gets the settings at the top level. Null when read;
// otherwise the reason, untranslated.
const char *readAttributesFile(const QString &objectFolder, const QString &group,
                               const std::function<void(QSettings &)> &read);
// Writes an object's "attrs" file; QSettings replaces it through QSaveFile, so a failed write
// keeps the old file. restore, given the same settings, puts back the values the file holds
// when the write fails. Null when written; otherwise the reason, untranslated.
const char *writeAttributesFile(const QString &objectFolder,
                                const std::function<bool(QSettings &)> &write,
                                const std::function<void(QSettings &)> &restore);
// True when the INI file parses and holds the group.
bool holdsIniGroup(QSettings &settings, const QString &group);
// The ids for a message, at most a few of them.
QString idsText(const QList<qint64> &ids);
// A backup id or file title names one entry inside its folder, never a path.
bool isPlainName(const QString &name);

template <class T>
bool FolderObjectsIndex<T>::open(const QString &path,
                                 const std::function<bool(T &)> &readAttributes,
                                 QList<qint64> *leftOut)
{
    m_index.clear();
    m_nextId = 1;
    m_root = folderStorageRoot(path);
    if (m_root.isEmpty())
        return path.isEmpty();
    removeLeftovers(m_root);

    qint64 greatest = 0;
    const QList<qint64> found = scanObjectFolders(m_root, greatest);
    for (qint64 id : found) {
        removeAttributesLeftovers(objectFolder(id));
        T descr;
        descr.id = id;
        if (readAttributes(descr)) {
            m_index.insert(id, descr);
        } else if (leftOut) {
            *leftOut << id;
        }
    }
    // A folder left out still holds its id: a new object never lands on top of it.
    m_nextId = greatest < std::numeric_limits<qint64>::max() ? greatest + 1 : -1;
    return true;
}

template <class T>
qint64 FolderObjectsIndex<T>::createObjectFolder(const QString &subFolder)
{
    if (m_root.isEmpty())
        return -1;
    // Entries made behind the storage's back are stepped over, never reused.
    while (m_nextId > 0 && QFileInfo::exists(m_root + QString::number(m_nextId))) {
        m_nextId = m_nextId < std::numeric_limits<qint64>::max() ? m_nextId + 1 : -1;
    }
    if (m_nextId <= 0)
        return -1;
    const qint64 id = m_nextId;
    QString folder = stagingFolder(id);
    folder.chop(1);
    // A staging folder under the id holds an add that never finished.
    if (!QDir().mkdir(folder) && (!removeStaleEntry(folder) || !QDir().mkdir(folder)))
        return -1;
    m_nextId = id < std::numeric_limits<qint64>::max() ? id + 1 : -1;
    if (!subFolder.isEmpty() && !makeFreshFolder(folder + QLatin1Char('/') + subFolder)) {
        removeStaleEntry(folder);
        return -1;
    }
    return id;
}

template <class T>
bool FolderObjectsIndex<T>::publishObjectFolder(qint64 id)
{
    QString staging = stagingFolder(id);
    staging.chop(1);
    const QString folder = m_root + QString::number(id);
    // Never in place of a folder made behind the storage's back, not even an empty one.
    if (m_root.isEmpty() || !renameNoReplace(staging, folder)) {
        removeStaleEntry(staging);
        return false;
    }
    return true;
}
