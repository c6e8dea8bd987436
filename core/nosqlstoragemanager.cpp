/*
 * Stores sync records, each tying a local id to a server id, as INI files whose names carry the
 * two ids, and answers lookups from memory. Opening first settles interrupted writes, then loads
 * the files into a vector of slots with one index per kind of id. Changes reach the disk first;
 * slots and indexes follow only when that worked. The indexes hold slot numbers, so a removed
 * record leaves a dead slot behind until a compaction renumbers them all. The public methods by
 * local or server id mostly pass a Key to one shared implementation.
 */
#include "nosqlstoragemanager.h"

#include "basedescr.h"
#include "commonstranslator.h"
#include "inivalues.h"
#include "crashpoint.h"
#include "storagefiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>


namespace {

// The whole name must be a record name: "copy of 12_5.object" is no second record 12_5.
const QRegularExpression &recordName()
{
    // Either group may be empty, for a record that lacks that id. "_.object" matches as well, but
    // loadRecords turns it down because fileName gives no name to a record without ids.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]*)_([0-9]*)\\.object$"));
    return pattern;
}

// No digits mean "no such id" and are valid, giving -1. Digits beyond the range of qint64 clear
// ok, and the returned number must not be used then.
qint64 idFromName(const QString &digits, bool &ok)
{
    ok = true;
    if (digits.isEmpty())
        return -1;
    return digits.toLongLong(&ok);
}


// A default SyncObject converts two local times; copying a prepared one does not, and the
// stores make one per lookup.
const SyncObject &blankRecord()
{
    static const SyncObject blank;
    return blank;
}

} // namespace

NoSqlStorageManager::NoSqlStorageManager(QObject *parent) : ISyncObjectsStore(parent) {}

NoSqlStorageManager::~NoSqlStorageManager() = default;

QString NoSqlStorageManager::translated(const char *text)
{
    return CommonsTranslator::text("NoSqlStorageManager", text);
}

// The reverse of recordName and idFromName: ids 12 and 5 give "12_5.object", local id 12 alone
// "12_.object", server id 5 alone "_5.object". The underscore stays in each case, as it tells the
// two sides apart. Without both ids the name is empty.
QString NoSqlStorageManager::fileName(const SyncObject &o)
{
    if (!o.hasLocalId() && !o.hasServerId())
        return QString();
    return (o.hasLocalId() ? QString::number(o.localId) : QString()) + QLatin1Char('_')
        + (o.hasServerId() ? QString::number(o.serverId) : QString()) + QStringLiteral(".object");
}

// The object needs at least one id; without any, this would be the path of the folder itself. The
// add and update methods check that before they come here.
QString NoSqlStorageManager::filePath(const SyncObject &object) const
{
    return m_folder + QLatin1Char('/') + fileName(object);
}

// Slots and indexes are emptied together, because an index entry is nothing but a position in
// m_slots.
void NoSqlStorageManager::clearRecords()
{
    m_slots.clear();
    m_deadSlots = 0;
    m_byLocalId = Index();
    m_byServerId = Index();
}

// An empty path just drops the records and the folder, and counts as success. Record files that
// can't be used do not make open fail either: they are logged and left out.
bool NoSqlStorageManager::open(const QString &path)
{
    m_lastError.clear();
    clearRecords();
    m_folder.clear();
    if (path.isEmpty())
        return true;
    const QString folder = QDir::cleanPath(QDir(path).absoluteFilePath(QStringLiteral("SyncDb")));
    if (!QDir().mkpath(folder))
        return fail(translated("can't create sync folder"));
    // Must be set before loading, which takes the folder from this member.
    m_folder = folder;
    loadRecords();
    return true;
}

void NoSqlStorageManager::finishInterruptedWrites()
{
    QDir folder(m_folder);
    // A record that was taking a new name: its new fields wait in ".<new>~<old>". While the old
    // file is there the rename had not begun (the old record stands); once it is gone the
    // waiting file is the record.
    static const QRegularExpression renaming(
        QStringLiteral("^\\.([0-9]*_[0-9]*\\.object)~([0-9]*_[0-9]*\\.object)$"));
    // Dot names are taken as this store's own temporary files: each is either turned into its
    // record or removed.
    const QStringList hidden = folder.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : hidden) {
        const QRegularExpressionMatch match = renaming.match(name);
        // For ".12_5.object~12_.object" group 1 is the new name "12_5.object" and group 2 the old
        // "12_.object". The file is promoted only if neither exists; a record already under the
        // new name is complete and is not overwritten.
        if (match.hasMatch() && !folder.exists(match.captured(2))
            && !folder.exists(match.captured(1))) {
            qDebug() << "NoSqlStorageManager::open: finishing a renamed record:" << match.captured(1);
            if (folder.rename(name, match.captured(1)))
                continue;
        }
        qDebug() << "NoSqlStorageManager::open: removing an interrupted write:" << name;
        folder.remove(name);
    }
    // Temporary files of earlier versions, not hidden yet; the record they replaced is intact.
    const QStringList leftovers =
        folder.entryList({QStringLiteral("*.object.tmp-*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : leftovers) {
        qDebug() << "NoSqlStorageManager::open: removing an interrupted write:" << name;
        folder.remove(name);
    }
}

void NoSqlStorageManager::loadRecords()
{
    // Comes before the listing, so that a record whose rename is finished here is loaded with the
    // others.
    finishInterruptedWrites();
    QDir folder(m_folder);
    // Sorted, so that of two files claiming one id the same one wins at every open.
    const QStringList names = folder.entryList({QStringLiteral("*.object")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = recordName().match(name);
        if (!match.hasMatch()) {
            qDebug() << "NoSqlStorageManager::open: not a record file:" << name;
            continue;
        }
        SyncObject object = blankRecord();
        bool localOk = false;
        bool serverOk = false;
        // The ids come from the file name alone; readRecord fills in the remaining fields.
        object.localId = idFromName(match.captured(1), localOk);
        object.serverId = idFromName(match.captured(2), serverOk);
        // Only the name this store writes for the ids counts ("012_.object" would be saved
        // back as "12_.object", leaving the original behind).
        if (!localOk || !serverOk || fileName(object) != name) {
            qDebug() << "NoSqlStorageManager::open: not a record file:" << name;
            continue;
        }
        // With "12_5.object" and "12_7.object" both claiming local id 12, the first is loaded and
        // the second skipped but left on disk. Right after loading, no id therefore belongs to two
        // records.
        int ignored;
        if ((object.hasLocalId() && slotOf(Key::Local, object.localId, ignored))
            || (object.hasServerId() && slotOf(Key::Server, object.serverId, ignored))) {
            qDebug() << "NoSqlStorageManager::open: skipped" << name
                     << "- its id belongs to an earlier record";
            continue;
        }
        // An unreadable file is not appended, so its ids stay free for a later file in the list.
        if (!readRecord(m_folder + QLatin1Char('/') + name, object)) {
            qDebug() << "NoSqlStorageManager::open: unreadable record file:" << name;
            continue;
        }
        appendRecord(object);
    }
}

// Both failure exits come before the first assignment, so o is unchanged on false. On success a
// missing key gives false, 0 or an invalid time.
bool NoSqlStorageManager::readRecord(const QString &path, SyncObject &o) const
{
    const CheckedIniFile checked(path);
    if (checked.path().isEmpty())
        return false;
    const QSettings file(checked.path(), QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return false;
    o.isDeletedLocal = file.value(QStringLiteral("isDeletedLocal")).toBool();
    o.isDeletedServer = file.value(QStringLiteral("isDeletedServer")).toBool();
    o.isLocalOnly = file.value(QStringLiteral("isLocalOnly")).toBool();
    o.isModifiedLocalData = file.value(QStringLiteral("isModifiedLocalData")).toBool();
    o.isModifiedLocalDescr = file.value(QStringLiteral("isModifiedLocalDescr")).toBool();
    o.isModifiedServer = file.value(QStringLiteral("isModifiedServer")).toBool();
    o.isNewLocal = file.value(QStringLiteral("isNewLocal")).toBool();
    o.isNewServer = file.value(QStringLiteral("isNewServer")).toBool();
    o.localCounter = file.value(QStringLiteral("localCounter")).toULongLong();
    o.localModified = file.value(QStringLiteral("localModified")).toDateTime();
    o.serverCounter = file.value(QStringLiteral("serverCounter")).toULongLong();
    o.serverModified = file.value(QStringLiteral("serverModified")).toDateTime();
    return true;
}

// An empty replaced means that the record keeps its name or is new; otherwise it is the bare name
// of the file this record takes over from.
bool NoSqlStorageManager::writeRecord(const SyncObject &o, const QString &replaced) const
{
    // The record is complete in a temporary file of its own before it is renamed over the old
    // one. Writing through QSettings on the record's own path would keep a failed write in
    // QSettings' process-wide cache, and the next QSettings on that path would save it after all.
    // A record taking a new name says in its temporary name which file it replaces, so that
    // open can finish the change once the old file is gone (see finishInterruptedWrites).
    const QString path = filePath(o);
    // A record 12 that gains server id 5 waits in ".12_5.object~12_.object", the form
    // finishInterruptedWrites looks for. The two must be changed together.
    const QString temp = replaced.isEmpty()
        ? temporarySibling(path)
        : m_folder + QStringLiteral("/.") + fileName(o) + QLatin1Char('~') + replaced;
    {
        // The block destroys the QSettings object before the file is moved, so that it can't write
        // to the temporary name later.
        QSettings file(temp, QSettings::IniFormat);
        file.setValue(QStringLiteral("isDeletedLocal"), o.isDeletedLocal);
        file.setValue(QStringLiteral("isDeletedServer"), o.isDeletedServer);
        file.setValue(QStringLiteral("isLocalOnly"), o.isLocalOnly);
        file.setValue(QStringLiteral("isModifiedLocalData"), o.isModifiedLocalData);
        file.setValue(QStringLiteral("isModifiedLocalDescr"), o.isModifiedLocalDescr);
        file.setValue(QStringLiteral("isModifiedServer"), o.isModifiedServer);
        file.setValue(QStringLiteral("isNewLocal"), o.isNewLocal);
        file.setValue(QStringLiteral("isNewServer"), o.isNewServer);
        file.setValue(QStringLiteral("localCounter"), o.localCounter);
        file.setValue(QStringLiteral("localModified"), o.localModified);
        file.setValue(QStringLiteral("serverCounter"), o.serverCounter);
        file.setValue(QStringLiteral("serverModified"), o.serverModified);
        // Writes at once, so that status() reports a failure while the old record is still
        // untouched.
        file.sync();
        if (file.status() != QSettings::NoError) {
            QFile::remove(temp);
            return false;
        }
    }
    crashPoint("records.write.tempWritten");
    // The old file goes only after the new fields are complete on disk, and before they take their
    // final name. Its absence is the sign by which open knows that the waiting file counts; a stop
    // before this point leaves the old record in force.
    if (!replaced.isEmpty()) {
        const QString oldPath = m_folder + QLatin1Char('/') + replaced;
        // A failed removal matters only if the file is still there; one that has vanished already
        // serves the purpose.
        if (!QFile::remove(oldPath) && QFileInfo::exists(oldPath)) {
            QFile::remove(temp);
            return false;
        }
        crashPoint("records.rename.oldRemoved");
    }
    if (!replaceFile(temp, path)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

qint64 NoSqlStorageManager::idOf(Key key, const SyncObject &object)
{
    return key == Key::Local ? object.localId : object.serverId;
}

// Gives the lowest live slot holding the id and leaves slot unset on false, so callers read it
// only after true. The number must not be kept across eraseRecord, which may renumber the slots.
bool NoSqlStorageManager::slotOf(Key key, qint64 id, int &slot) const
{
    const Index &index = key == Key::Local ? m_byLocalId : m_byServerId;
    const int *found = index.first.find(id);
    if (!found)
        return false;
    slot = *found;
    return true;
}

// Index.first maps an id to its lowest slot, and shadowed counts the further holders. Two records
// can share an id after an update: with 12_5 stored, giving record 7 server id 5 writes
// "7_5.object", a different file. If slots 2 and 4 hold the id, first is 2 and shadowed 1; adding
// slot 1 makes them 1 and 2. Null ids are not indexed, so many records may lack a server id.
void NoSqlStorageManager::indexInsert(Key key, qint64 id, int slot)
{
    if (isNullId(id))
        return;
    Index &index = key == Key::Local ? m_byLocalId : m_byServerId;
    int *first = index.first.find(id);
    if (!first) {
        index.first.insert(id, slot);
        return;
    }
    ++index.shadowed[id];
    if (slot < *first)
        *first = slot;
}

// Has to run while the other slots still match the index, and before the slot itself is changed or
// marked dead, because the caller's old ids are what it takes out.
void NoSqlStorageManager::indexErase(Key key, qint64 id, int slot)
{
    if (isNullId(id))
        return;
    Index &index = key == Key::Local ? m_byLocalId : m_byServerId;
    int *first = index.first.find(id);
    if (!first)
        return;
    const auto shadowed = index.shadowed.find(id);
    // No count means a single holder, so the id leaves the index without a search.
    if (shadowed == index.shadowed.end()) {
        index.first.erase(id);
        return;
    }
    // The entry goes when the count reaches 0, since its mere presence tells the test above that
    // there are more holders.
    if (--*shadowed == 0)
        index.shadowed.erase(shadowed);
    // A later holder left: the lowest slot is still right and only the count had to drop.
    if (*first != slot)
        return;
    // The first holder goes: the next live slot with the id takes its place.
    for (int i = slot + 1; i < m_slots.size(); ++i) {
        // Searching behind the erased slot is enough, because it was the lowest holder. With
        // holders 2, 4 and 7, erasing 2 leaves first at 4 and shadowed at 1.
        if (m_slots.at(i).live && idOf(key, m_slots.at(i).record) == id) {
            *first = i;
            return;
        }
    }
    index.first.erase(id);
}

void NoSqlStorageManager::appendRecord(const SyncObject &object)
{
    // The size before appending is the position the record gets, and both indexes store it.
    const int slot = m_slots.size();
    m_slots.append(Slot{object, true});
    indexInsert(Key::Local, object.localId, slot);
    indexInsert(Key::Server, object.serverId, slot);
}

// The record keeps its slot, and with it its place in listSyncObjects. Old ids are erased before
// new ones are inserted: otherwise an unchanged id would meet its own entry and be counted as
// shadowed by itself.
void NoSqlStorageManager::replaceRecord(int slot, const SyncObject &object)
{
    const SyncObject old = m_slots.at(slot).record;
    indexErase(Key::Local, old.localId, slot);
    indexErase(Key::Server, old.serverId, slot);
    m_slots[slot].record = object;
    indexInsert(Key::Local, object.localId, slot);
    indexInsert(Key::Server, object.serverId, slot);
}

// Only marks the slot, since removing it from the vector would shift the later slots and make
// their index entries wrong.
void NoSqlStorageManager::eraseRecord(int slot)
{
    const SyncObject old = m_slots.at(slot).record;
    indexErase(Key::Local, old.localId, slot);
    indexErase(Key::Server, old.serverId, slot);
    m_slots[slot].live = false;
    ++m_deadSlots;
    // Both limits must be passed: 65 dead of 129 slots compact (129 / 2 is 64), 65 of 200 do not.
    // Small stores are thus not rebuilt, and for large ones the cost is spread over many removals.
    if (m_deadSlots > 64 && m_deadSlots > m_slots.size() / 2)
        compact();
}

// Rebuilds slots and indexes from the live records in their old order, so live, dead, live becomes
// slots 0 and 1. As the order is kept, the same record stays the first holder of a shared id. Slot
// numbers taken earlier are void afterwards.
void NoSqlStorageManager::compact()
{
    QVector<Slot> previous;
    previous.swap(m_slots);
    m_deadSlots = 0;
    m_byLocalId = Index();
    m_byServerId = Index();
    m_slots.reserve(previous.size());
    for (const Slot &slot : qAsConst(previous)) {
        if (slot.live)
            appendRecord(slot.record);
    }
}

// Also clears the error of the previous call, so it has to come before any fail() of the current
// one.
bool NoSqlStorageManager::checkOpen()
{
    m_lastError.clear();
    if (!isOpen())
        return fail(translated("database not initialized"));
    return true;
}

bool NoSqlStorageManager::addSyncObject(const SyncObject &object)
{
    if (!checkOpen())
        return false;
    // Both ids are looked up in the indexes, as file names alone would not show a clash:
    // "12_.object" and "12_5.object" are different files for the same local id.
    int slot;
    if (object.hasLocalId() && slotOf(Key::Local, object.localId, slot))
        return fail(translated("sync object already exists"));
    if (!object.hasLocalId() && !object.hasServerId())
        return fail(translated("can't add null sync object"));
    if (object.hasServerId() && slotOf(Key::Server, object.serverId, slot))
        return fail(translated("sync object already exists"));
    if (!writeRecord(object))
        return fail(translated("can't write sync file"));
    appendRecord(object);
    return true;
}

// The key side of object finds the record and the rest replaces it, including the other id. If
// that id changes, so does the file name: stored 12 without a server id, updated to 12 and 5,
// moves from "12_.object" to "12_5.object".
bool NoSqlStorageManager::update(Key key, const SyncObject &object)
{
    if (!checkOpen())
        return false;
    const qint64 id = key == Key::Local ? object.localId : object.serverId;
    if (isNullId(id))
        return fail(translated("null id"));
    int slot;
    if (!slotOf(key, id, slot))
        return fail(translated("sync no note"));
    const SyncObject stored = m_slots.at(slot).record;
    const QString oldPath = filePath(stored);
    const QString newPath = filePath(object);
    const bool renamed = oldPath != newPath;
    // Another record's file stays intact.
    if (renamed && (QFileInfo::exists(newPath) || !QFileInfo::exists(oldPath)))
        return fail(translated("can't rename object's file"));
    // Passing the old name makes writeRecord remove that file as part of the change; memory is
    // replaced only after it succeeds.
    if (!writeRecord(object, renamed ? fileName(stored) : QString()))
        return fail(renamed ? translated("can't rename object's file")
                            : translated("can't write sync file"));
    replaceRecord(slot, object);
    return true;
}

bool NoSqlStorageManager::updateSyncObjectByLocalId(const SyncObject &object)
{
    return update(Key::Local, object);
}

bool NoSqlStorageManager::updateSyncObjectByServerId(const SyncObject &object)
{
    return update(Key::Server, object);
}

bool NoSqlStorageManager::remove(Key key, qint64 id)
{
    if (!checkOpen())
        return false;
    if (isNullId(id))
        return fail(translated("null id"));
    int slot;
    if (!slotOf(key, id, slot))
        return fail(translated("sync no note"));
    // The file name needs both ids, so the path comes from the stored record and not from the one
    // id given.
    const QString path = filePath(m_slots.at(slot).record);
    // A file that is already gone is no reason to keep the record.
    if (!QFile::remove(path) && QFileInfo::exists(path))
        return fail(translated("can't remove sync file"));
    eraseRecord(slot);
    return true;
}

bool NoSqlStorageManager::removeSyncObjectByLocalId(qint64 localId)
{
    return remove(Key::Local, localId);
}

bool NoSqlStorageManager::removeSyncObjectByServerId(qint64 serverId)
{
    return remove(Key::Server, serverId);
}

// In and out parameter: the id chosen by key is read from object, then the whole object is
// overwritten. On failure it stays as it was.
bool NoSqlStorageManager::get(Key key, SyncObject &object)
{
    if (!checkOpen())
        return false;
    const qint64 id = key == Key::Local ? object.localId : object.serverId;
    if (isNullId(id))
        return fail(translated("null id"));
    int slot;
    if (!slotOf(key, id, slot))
        return fail(translated("sync no note"));
    object = m_slots.at(slot).record;
    return true;
}

bool NoSqlStorageManager::getSyncObjectByLocalId(SyncObject &object)
{
    return get(Key::Local, object);
}

bool NoSqlStorageManager::getSyncObjectByServerId(SyncObject &object)
{
    return get(Key::Server, object);
}

// An unknown id is an answer, with exists false and the result true; a null id is an error and
// leaves exists alone.
bool NoSqlStorageManager::has(Key key, qint64 id, bool &exists)
{
    if (!checkOpen())
        return false;
    if (isNullId(id))
        return fail(translated("null id"));
    int slot;
    exists = slotOf(key, id, slot);
    return true;
}

bool NoSqlStorageManager::hasSyncObjectByLocalId(qint64 localId, bool &exists)
{
    return has(Key::Local, localId, exists);
}

bool NoSqlStorageManager::hasSyncObjectByServerId(qint64 serverId, bool &exists)
{
    return has(Key::Server, serverId, exists);
}

// There is no checkOpen here: before a folder is open the indexes are empty, and the id is simply
// not found. An unknown server id returns false with the error left clear, unlike in
// serverIdByLocalId.
bool NoSqlStorageManager::localIdByServerId(qint64 &localId, qint64 serverId)
{
    m_lastError.clear();
    if (isNullId(serverId))
        return fail(translated("null id"));
    int slot;
    if (!slotOf(Key::Server, serverId, slot))
        return false;
    const SyncObject &object = m_slots.at(slot).record;
    // The record is known but has no local counterpart yet: false without an error text, and
    // localId is not touched.
    if (!object.hasLocalId())
        return false;
    localId = object.localId;
    return true;
}

bool NoSqlStorageManager::serverIdByLocalId(qint64 localId, qint64 &serverId)
{
    m_lastError.clear();
    if (isNullId(localId))
        return fail(translated("null id"));
    int slot;
    // An unknown local id sets an error, while a record that only lacks its server id returns
    // false without one; the error text tells the two apart.
    if (!slotOf(Key::Local, localId, slot))
        return fail(translated("sync no note"));
    const SyncObject &object = m_slots.at(slot).record;
    if (!object.hasServerId())
        return false;
    serverId = object.serverId;
    return true;
}

bool NoSqlStorageManager::listSyncObjects(QList<SyncObject> &list)
{
    // Cleared before the check, so a failed call gives an empty list and not the caller's old
    // entries.
    list.clear();
    if (!checkOpen())
        return false;
    list.reserve(m_slots.size() - m_deadSlots);
    // Dead slots still hold their old record and must be skipped. The order is that of loading
    // followed by additions, and compaction does not change it.
    for (const Slot &slot : qAsConst(m_slots)) {
        if (slot.live)
            list << slot.record;
    }
    return true;
}
