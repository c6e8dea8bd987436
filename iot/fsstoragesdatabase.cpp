/*
 * Keeps a map of storage objects in step with the folders under one root directory. Opening fills
 * the map by scanning the root; creating builds a folder aside, renames it and reads it back;
 * removing deletes the folder first and the map entry after. The map owns the objects, so a
 * pointer handed out is valid until its storage is removed or the database is closed or destroyed.
 * Lookups by device walk the map in key order and return the first match.
 */
#include "fsstoragesdatabase.h"

#include "basefssensorstorage.h"
#include "continuousstorage.h"
#include "crashpoint.h"
#include "lastnvaluesstorage.h"
#include "sessionstorage.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The percent sign is in the set so that names stay distinct: "a/b" becomes "a%2Fb", and a sensor
// really called "a%2Fb" becomes "a%252Fb".
bool needsEncoding(uchar c)
{
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%';
}

// The high half of the byte comes first: for "/" (0x2F) the digits are hex[2] and hex[15], giving
// "%2F".
QByteArray percentByte(uchar c)
{
    static const char hex[] = "0123456789ABCDEF";
    return QByteArray("%") + hex[c >> 4] + hex[c & 15];
}

// Removes everything under the folder open as fd, without following a link anywhere.
bool removeEntriesAt(int fd)
{
    // On success the directory stream takes over fd and closedir() closes it; on failure fd is
    // closed by hand. Either way the caller must not close it again.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        struct stat st;
        // The entry itself is examined, so a link to a folder does not count as a folder and is
        // unlinked below, leaving its target alone.
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW makes the open fail if the entry has become a link since it was examined.
            const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // A folder can be unlinked just when empty, so its contents go first. A failure stops
            // the walk, and what was already removed stays removed.
            if (child < 0 || !removeEntriesAt(child) || ::unlinkat(fd, name, AT_REMOVEDIR) != 0) {
                ok = false;
                break;
            }
        } else if (::unlinkat(fd, name, 0) != 0) {
            ok = false;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

} // namespace

FSStoragesDatabase::FSStoragesDatabase(QObject *parent) : IStoragesDatabase(parent)
{
    StorageId::registerMetaType();
}

FSStoragesDatabase::~FSStoragesDatabase()
{
    // The storages are deleted without going through close(), so closed() is not emitted during
    // destruction.
    qDeleteAll(m_storages);
}

QString FSStoragesDatabase::storageFolderName(const QUuid &deviceId, const QByteArray &sensorName)
{
    // A name that survives the round trip is valid UTF-8 and keeps its non-ASCII letters.
    // Otherwise its bytes from 0x80 up are encoded: "a" followed by 0xFF becomes "a%FF".
    const bool utf8 =
        QString::fromUtf8(sensorName.constData(), sensorName.size()).toUtf8() == sensorName;
    QByteArray name;
    if (sensorName == "." || sensorName == "..") {
        name = QByteArray(sensorName.size() == 1 ? "%2E" : "%2E%2E");
    } else {
        for (const char ch : sensorName) {
            const uchar c = uchar(ch);
            if (needsEncoding(c) || (!utf8 && c >= 0x80))
                name += percentByte(c);
            else
                name += ch;
        }
    }
    return deviceId.toString() + QLatin1Char('_') + QString::fromUtf8(name);
}

bool FSStoragesDatabase::removeFolderRecursively(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A path that is itself a link is refused here. The descriptor passes to removeEntriesAt(),
    // which closes it, and the emptied folder is then removed by name.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!removeEntriesAt(fd))
        return false;
    return ::rmdir(name.constData()) == 0;
}

bool FSStoragesDatabase::open(const QString &path)
{
    close();
    m_dbDir = QDir(path);
    // QDir takes an empty path as the current directory, which exists, so it has to be refused
    // separately.
    if (path.isEmpty() || !m_dbDir.exists())
        return false;
    const QString root = m_dbDir.absolutePath();
    // Links are no storages: removing one would reach outside the root.
    const QStringList folders =
        m_dbDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    // The filter lacks QDir::Hidden, so folders left half made by createStorage(), whose names
    // start with a dot, are not visited.
    for (const QString &folder : folders) {
        ISensorStorage *storage = BaseFSSensorStorage::preOpen(root + QLatin1Char('/') + folder);
        if (!storage)
            continue;
        const StorageId id = storage->id();
        // If two folders carry the same id, the first one listed wins. The listing is unsorted, so
        // which one that is may vary.
        if (m_storages.contains(id)) {
            delete storage;
            continue;
        }
        m_storages.insert(id, storage);
    }
    m_opened = true;
    emit opened();
    return true;
}

void FSStoragesDatabase::close()
{
    if (!m_opened)
        return;
    m_opened = false;
    // Listeners run while the storage objects still exist, but storage() already returns null for
    // them.
    emit closed();
    // The member map is emptied before the objects are deleted, so it never holds pointers to
    // deleted storages.
    const QMap<StorageId, ISensorStorage *> storages = m_storages;
    m_storages.clear();
    qDeleteAll(storages);
}

bool FSStoragesDatabase::listStorages(QList<StorageId> &ids)
{
    if (!m_opened)
        return false;
    ids = m_storages.keys();
    return true;
}

bool FSStoragesDatabase::listStoragesWithNames(QList<StorageId> &ids, QByteArrayList &deviceNames)
{
    if (!m_opened)
        return false;
    ids.clear();
    deviceNames.clear();
    // One pass fills both lists, so the name at a position belongs to the id at the same position.
    for (auto i = m_storages.constBegin(); i != m_storages.constEnd(); ++i) {
        ids.append(i.key());
        deviceNames.append(i.value()->deviceName());
    }
    return true;
}

ISensorStorage *FSStoragesDatabase::storage(const StorageId &id)
{
    return m_opened ? m_storages.value(id) : nullptr;
}

bool FSStoragesDatabase::hasStorage(const StorageId &id)
{
    return m_storages.contains(id);
}

ISensorStorage *FSStoragesDatabase::createStorage(const QUuid &deviceId,
                                                  const QByteArray &deviceName, int storeMode,
                                                  const SensorDef &sensor, int timestampRule,
                                                  int storedValuesCount, bool globalTimeIndex)
{
    const StorageId id{deviceId, sensor.name};
    if (!m_opened || deviceId.isNull() || sensor.name.isEmpty() || m_storages.contains(id))
        return nullptr;
    // A ring of more values than this would not fit in memory: refused before anything is made.
    const bool ring = storeMode == SensorStorageTypes::LAST_N_VALUES
        || storeMode == SensorStorageTypes::MEMORY;
    // Other modes do not use the count, so it is not checked for them.
    if (ring
        && (storedValuesCount < 0 || storedValuesCount > SensorStorageTypes::maxStoredValuesCount))
        return nullptr;
    const QString root = m_dbDir.absolutePath();
    const QString name = storageFolderName(deviceId, sensor.name);
    const QString path = root + QLatin1Char('/') + name;
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so links are tested separately.
    if (info.exists() || info.isSymLink())
        return nullptr;
    // The storage is made whole in a hidden folder (never read as a storage) and then renamed
    // to its name, so a crash while it is made never leaves a storage that does not open.
    const QString aside = root + QStringLiteral("/.") + name + QStringLiteral(".new");
    // Something may be left here from a creation that was cut short; a link is removed as a link
    // and a folder with its contents.
    if (QFileInfo(aside).isSymLink())
        QFile::remove(aside);
    else if (QFileInfo::exists(aside))
        removeFolderRecursively(aside);
    bool created = false;
    {
        // The block ends this object's life before the folder is renamed. If nothing was made, the
        // casts below all give null and created stays false.
        const std::unique_ptr<ISensorStorage> made(BaseFSSensorStorage::preCreate(
            aside, deviceId, deviceName, sensor, storeMode, timestampRule));
        if (auto *continuous = dynamic_cast<ContinuousStorage *>(made.get()))
            created = continuous->create(globalTimeIndex);
        else if (auto *sessions = dynamic_cast<SessionStorage *>(made.get()))
            created = sessions->create(globalTimeIndex);
        else if (auto *lastN = dynamic_cast<LastNValuesStorage *>(made.get()))
            created = lastN->create(storedValuesCount);
        else if (auto *memory = dynamic_cast<LastNValuesInMemoryStorage *>(made.get()))
            created = memory->create(storedValuesCount);
    }
    if (!created) {
        removeFolderRecursively(aside);
        return nullptr;
    }
    crashPoint("fsStorages.create.madeAside");
    if (std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) != 0) {
        removeFolderRecursively(aside);
        return nullptr;
    }
    // The storage is read again from its final folder, as the first object was made for the path
    // aside.
    ISensorStorage *storage = BaseFSSensorStorage::preOpen(path);
    if (!storage || !storage->open()) {
        delete storage;
        removeFolderRecursively(path);
        return nullptr;
    }
    m_storages.insert(id, storage);
    // The map already holds the storage, so a listener can look it up at once.
    emit storageCreated(id);
    return storage;
}

bool FSStoragesDatabase::isDirectChildOfRoot(const QString &path) const
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.isSymLink() || !info.isDir())
        return false;
    // With a root of "/data", the folder "/data/x" passes and "/data/x/y" does not.
    return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(m_dbDir.absolutePath())
        && info.fileName() != QLatin1String(".") && info.fileName() != QLatin1String("..");
}

bool FSStoragesDatabase::removeStorage(const StorageId &id)
{
    if (!m_opened || !m_storages.contains(id))
        return false;
    ISensorStorage *storage = m_storages.value(id);
    if (storage->isOpened())
        storage->close();
    // The folder the storage was read from, whatever its name, and never one outside the root.
    const QString path = BaseFSSensorStorage::folderPathOf(storage);
    // On failure the storage stays in the map, already closed.
    if (!isDirectChildOfRoot(path) || !removeFolderRecursively(path))
        return false;
    m_storages.remove(id);
    // The signal comes after the entry has left the map but before the object is deleted, so
    // listeners can still drop their pointers to it.
    emit storageRemoved(id);
    delete storage;
    return true;
}

QUuid FSStoragesDatabase::findDeviceId(const QByteArray &deviceIdOrName)
{
    for (auto i = m_storages.constBegin(); i != m_storages.constEnd(); ++i) {
        // The id has to be given as QUuid prints it, in braces and lower case.
        if (i.key().deviceId.toString().toUtf8() == deviceIdOrName)
            return i.key().deviceId;
        const QByteArray &name = i.value()->deviceName();
        // Devices without a name are skipped, so an empty argument finds nothing and yields a null
        // id.
        if (!name.isEmpty() && name == deviceIdOrName)
            return i.key().deviceId;
    }
    return QUuid();
}

ISensorStorage *FSStoragesDatabase::findStorage(const QByteArray &deviceIdOrName,
                                                const QByteArray &sensorName, QUuid &deviceId)
{
    for (auto i = m_storages.constBegin(); i != m_storages.constEnd(); ++i) {
        if (i.key().sensorName != sensorName)
            continue;
        const QByteArray &name = i.value()->deviceName();
        if (i.key().deviceId.toString().toUtf8() == deviceIdOrName
            || (!name.isEmpty() && name == deviceIdOrName)) {
            // The output id is set on a match and otherwise left as the caller passed it.
            deviceId = i.key().deviceId;
            return i.value();
        }
    }
    return nullptr;
}
