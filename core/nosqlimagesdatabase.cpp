/*
 * Keeps picture records in a map and mirrors each change to one INI file per record. Opening
 * resets everything, clears leftovers of cut-short writes and fills the map from the folder;
 * lookups afterwards read only the map. Additions, edits and removals touch the disk first and the
 * map only once that worked, so memory does not run ahead of the files. An empty m_databasePath
 * marks the closed state, in which the operations on records return false.
 */
#include "nosqlimagesdatabase.h"

#include "inivalues.h"
#include "pendingfiles.h"
#include "storagefiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <limits>

namespace {

// The whole name must be a record's: "copy of 12.object" or "12.object.bak" is no record 12.
const QRegularExpression &recordName()
{
    // Group 1 is the digits that open turns into the id. A minus sign does not match, so a file
    // for a negative id is passed over.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\.object$"));
    return pattern;
}

} // namespace

// Id 12 gives "<folder>/12.object". The folder is not checked here: callers first make sure that
// m_databasePath is set, since an empty one would point at the root of the file system.
QString NoSqlImagesDatabase::recordPath(qint64 id) const
{
    return m_databasePath + QLatin1Char('/') + QString::number(id) + QStringLiteral(".object");
}

void NoSqlImagesDatabase::open(const QString &rootFolder)
{
    // Reset before anything can fail, so that an empty root or a folder that can't be made leaves
    // the database closed and without records of an earlier folder.
    m_records.clear();
    m_nextId = 0;
    m_databasePath.clear();
    if (rootFolder.isEmpty())
        return;
    // The path is made absolute once; a later change of the working directory does not move the
    // database.
    const QString folder = QDir::cleanPath(QDir(rootFolder).absoluteFilePath(QStringLiteral("Database")));
    if (!QDir().mkpath(folder)) {
        qDebug() << "NoSqlImagesDatabase::open: can't create" << folder;
        return;
    }
    // Set only once the folder exists, and before the loop below, because readRecord builds its
    // paths from it.
    m_databasePath = folder;
    // Temporary files of record writes that a crash cut short; the records they replaced are
    // intact.
    removeHiddenLeftovers(folder + QLatin1Char('/'), {});
    QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.object.tmp-*")}, QDir::Files))
        dir.remove(name);
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.object")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = recordName().match(name);
        if (!match.hasMatch())
            continue;
        // Digits too large for qint64 fail to convert; such a file is skipped and does not move
        // m_nextId.
        bool ok = false;
        const qint64 id = match.captured(1).toLongLong(&ok);
        if (!ok || id == -1)
            continue;
        // An unreadable record still holds its id, so that no new picture lands on its file.
        m_nextId = qMax(m_nextId, id);
        Record record;
        if (readRecord(id, record))
            m_records.insert(id, record);
        else
            qDebug() << "NoSqlImagesDatabase::open: unreadable record" << name;
    }
    // Turns the greatest id into the next free one: records 3 and 7 give 8, an empty folder gives
    // 1. After the greatest qint64 there is no next id, and the -1 makes addImage refuse.
    m_nextId = m_nextId < std::numeric_limits<qint64>::max() ? m_nextId + 1 : -1;
}

// On false the record may be partly filled, as the status is tested after the values are taken;
// open then drops it.
bool NoSqlImagesDatabase::readRecord(qint64 id, Record &record) const
{
    const QString path = recordPath(id);
    if (!QFileInfo::exists(path))
        return false;
    const CheckedIniFile checked(path);
    if (checked.path().isEmpty())
        return false;
    const QSettings file(checked.path(), QSettings::IniFormat);
    record.modified = file.value(QStringLiteral("modified")).toBool();
    record.modifiedAt = file.value(QStringLiteral("modifiedAt")).toDateTime();
    record.refs = file.value(QStringLiteral("refs")).toInt();
    // The explicit -1 is needed because a missing key would otherwise read as 0, which differs
    // from the "no server id" default of Record.
    record.serverId = file.value(QStringLiteral("serverId"), qint64(-1)).toLongLong();
    record.serverUrl = file.value(QStringLiteral("serverUrl")).toString();
    return file.status() == QSettings::NoError;
}

bool NoSqlImagesDatabase::writeRecord(qint64 id, const Record &record) const
{
    // The record is complete in a file of its own before it replaces the old one; QSettings on
    // the record's own path would keep a failed write in its process-wide cache.
    const QString path = recordPath(id);
    const QString temp = temporarySibling(path);
    {
        // The block ends the life of the QSettings object before the file is moved, so nothing
        // writes to the temporary name afterwards.
        QSettings file(temp, QSettings::IniFormat);
        file.setValue(QStringLiteral("modified"), record.modified);
        file.setValue(QStringLiteral("modifiedAt"), record.modifiedAt);
        file.setValue(QStringLiteral("refs"), record.refs);
        file.setValue(QStringLiteral("serverId"), record.serverId);
        file.setValue(QStringLiteral("serverUrl"), record.serverUrl);
        // Forces the write now; without it status() could not yet tell of a full disk or a refused
        // write.
        file.sync();
        if (file.status() != QSettings::NoError) {
            QFile::remove(temp);
            return false;
        }
    }
    if (!replaceFile(temp, path)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

// The callback gets the new id before the record exists and can veto the addition by returning
// false. The caller's id is assigned only on success.
bool NoSqlImagesDatabase::addImage(qint64 &id, const std::function<bool(qint64 id)> &beforeCommit,
                                   qint64 serverId, const QString &serverUrl)
{
    if (m_databasePath.isEmpty())
        return false;
    // Record files that appeared behind the database's back are stepped over, never replaced.
    while (m_nextId > 0 && QFileInfo::exists(recordPath(m_nextId)))
        m_nextId = m_nextId < std::numeric_limits<qint64>::max() ? m_nextId + 1 : -1;
    if (m_nextId <= 0)
        return false;
    const qint64 newId = m_nextId;
    // The id is used up even if the callback or the write fails: when 8 is refused, the next call
    // offers 9, so remains stored under 8 are not mixed with another picture during this session.
    m_nextId = newId < std::numeric_limits<qint64>::max() ? newId + 1 : -1;
    Record record;
    record.serverId = serverId;
    record.serverUrl = serverUrl;
    // The record file is what makes the picture exist: it comes last.
    if ((beforeCommit && !beforeCommit(newId)) || !writeRecord(newId, record))
        return false;
    m_records.insert(newId, record);
    id = newId;
    return true;
}

bool NoSqlImagesDatabase::removeImage(qint64 id)
{
    if (m_databasePath.isEmpty() || !m_records.contains(id))
        return false;
    const QString path = recordPath(id);
    // A file that is already gone is no reason to keep the record.
    if (!QFile::remove(path) && QFileInfo::exists(path))
        return false;
    // m_nextId is not lowered, so a removed id is not handed out again before the next open. Open
    // counts afresh: with 3 and 7 stored, removing 7 and reopening makes 4 the next id.
    m_records.remove(id);
    return true;
}

// Common path of the setters: the edit works on a copy, the whole record is rewritten with its
// other fields carried over, and the map takes the copy last.
bool NoSqlImagesDatabase::change(qint64 id, const std::function<void(Record &)> &edit)
{
    if (m_databasePath.isEmpty())
        return false;
    const auto it = m_records.find(id);
    if (it == m_records.end())
        return false;
    Record changed = it.value();
    edit(changed);
    // Memory follows the file: a record that could not be written keeps its old values.
    if (!writeRecord(id, changed))
        return false;
    m_records[id] = changed;
    return true;
}

bool NoSqlImagesDatabase::setServerId(qint64 id, qint64 serverId)
{
    return change(id, [serverId](Record &r) { r.serverId = serverId; });
}

bool NoSqlImagesDatabase::setServerUrl(qint64 id, const QString &url)
{
    return change(id, [&url](Record &r) { r.serverUrl = url; });
}

// False means closed or unknown id and leaves serverId alone; true with -1 means that the picture
// exists but has no server id.
bool NoSqlImagesDatabase::getServerId(qint64 id, qint64 &serverId)
{
    if (m_databasePath.isEmpty() || !m_records.contains(id))
        return false;
    serverId = m_records.value(id).serverId;
    return true;
}

bool NoSqlImagesDatabase::getServerUrl(qint64 id, QString &url)
{
    if (m_databasePath.isEmpty() || !m_records.contains(id))
        return false;
    url = m_records.value(id).serverUrl;
    return true;
}

// The return value tells whether the question could be answered, the answer itself is in exists.
bool NoSqlImagesDatabase::hasImage(qint64 id, bool &exists)
{
    if (m_databasePath.isEmpty())
        return false;
    exists = m_records.contains(id);
    return true;
}

// Walks the map in ascending id order and stops at the first match, so of records 3 and 7 with the
// same URL 3 is found. Without a match the result is still true, found is false and id keeps its
// value.
bool NoSqlImagesDatabase::find(const std::function<bool(const Record &)> &matches, qint64 &id,
                               bool &found) const
{
    if (m_databasePath.isEmpty())
        return false;
    found = false;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        if (matches(it.value())) {
            id = it.key();
            found = true;
            break;
        }
    }
    return true;
}

bool NoSqlImagesDatabase::findByServerId(qint64 serverId, qint64 &id, bool &found)
{
    return find([serverId](const Record &r) { return r.serverId == serverId; }, id, found);
}

bool NoSqlImagesDatabase::findByServerUrl(const QString &url, qint64 &id, bool &found)
{
    return find([&url](const Record &r) { return r.serverUrl == url; }, id, found);
}
