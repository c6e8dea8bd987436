/*
 * Keeps a sensor's values in sessions and reads them by session id or through the chosen read
 * session. create() or open() first settles the block kind and the use of a time index, which hold
 * for every session. openSessionFiles() then builds a Session, which openSession() puts into
 * m_readSessions and startSession() makes the write session; calls with an id find it again
 * through sessionFor(). writeSample() appends to the data first and to the index second, and
 * opening a session brings its index into step with its data.
 */
#include "sessionstorage.h"

#include "crashpoint.h"
#include "fsstoragesdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QTextCodec>
#include <QtEndian>

#include <cstdio>

namespace {

const char sessionsFolder[] = "sessions";
const char titleFileName[] = "title.txt";
const char dataFileName[] = "data.db";
const char indexFileName[] = "index.db";
const char indexTempFileName[] = "index.db.new";
const char metadataFileName[] = "metadata.ini";
// Times are read in runs of at most this many, which limits the memory a rebuild takes: 150000
// records go in runs of 65536, 65536 and 18928.
constexpr quint64 timesChunk = 64 * 1024;

std::unique_ptr<QSettings> metadataSettings(const QString &path)
{
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Set before any value is accessed, as QSettings needs for the codec to apply to the whole
    // file.
    settings->setIniCodec(QTextCodec::codecForName("UTF-8"));
    return settings;
}

bool enterable(const QString &path)
{
    // On a folder the execute permission is the right to enter it; without that the folder exists
    // but its files cannot be opened.
    const QFileInfo info(path);
    return info.isDir() && info.isExecutable();
}

} // namespace

// Only the store chosen by dbType is opened, and the index only when the storage has one. The
// attributes are a copy in memory of the session's metadata file, so reading them needs no file
// access.
class SessionStorage::Session
{
public:
    explicit Session(int dbType) : dbType(dbType) {}
    ~Session() { close(); }

    void close()
    {
        fixedDb.close();
        chainedDb.close();
        index.close();
        attributes.clear();
    }
    quint64 count() const
    {
        return dbType == FIXED_BLOCKS ? fixedDb.blocksCount() : chainedDb.blocksCount();
    }
    bool readRecord(quint64 i, QByteArray &record) const
    {
        return dbType == FIXED_BLOCKS ? fixedDb.readBlock(i, record) : chainedDb.readBlock(i, record);
    }
    bool append(const QByteArray &record)
    {
        return dbType == FIXED_BLOCKS
            ? fixedDb.appendBlock(record.constData(), quint32(record.size()))
            : chainedDb.appendBlock(record.constData(), quint32(record.size()));
    }
    bool readTimes(quint64 first, quint64 n, std::vector<qint64> &times) const;
    bool extendIndex(DBDriverGTimeIndex &into, quint64 from) const;
    bool indexAgreesWithData() const;
    bool openIndex(const QString &folder);
    bool rebuildIndex(const QString &folder);

    const int dbType;
    DBDriverFixedBlocks fixedDb;
    DBDriverChainedBlocks chainedDb;
    DBDriverGTimeIndex index;
    QMap<QByteArray, QByteArray> attributes;
};

// Takes the first eight bytes of each record as its little-endian time. Fixed blocks come in one
// read and are picked out by their size: with blocks of 16 bytes the times start at bytes 0, 16
// and 32. Chained blocks are asked one by one for just their start.
bool SessionStorage::Session::readTimes(quint64 first, quint64 n, std::vector<qint64> &times) const
{
    times.resize(size_t(n));
    if (dbType == FIXED_BLOCKS) {
        const quint32 blockSize = fixedDb.blockSize();
        std::vector<char> blocks(size_t(n * blockSize));
        if (!fixedDb.readBlocks(first, n, blocks.data()))
            return false;
        for (quint64 i = 0; i < n; ++i)
            times[size_t(i)] = qFromLittleEndian<qint64>(blocks.data() + i * blockSize);
        return true;
    }
    QByteArray start;
    for (quint64 i = 0; i < n; ++i) {
        // A record too short for its time keeps the time before it, so the times stay in order.
        if (!chainedDb.readBlockStart(first + i, 8, start))
            return false;
        times[size_t(i)] = start.size() == 8 ? qFromLittleEndian<qint64>(start.constData())
                                             : (i > 0 ? times[size_t(i - 1)] : 0);
    }
    return true;
}

// Appends the times of the records from "from" to the last one, so that entry k stands for record
// k: with 100 records and from = 97, one run of 3 is appended, starting at 97. A failure can leave
// part of the runs in the index, so the callers close or delete it then.
bool SessionStorage::Session::extendIndex(DBDriverGTimeIndex &into, quint64 from) const
{
    std::vector<qint64> times;
    const quint64 total = count();
    for (quint64 first = from; first < total; first += timesChunk) {
        const quint64 n = qMin(timesChunk, total - first);
        if (!readTimes(first, n, times) || !into.appendRun(times.data(), n, first))
            return false;
    }
    return true;
}

// Checks that each entry k points at record k, but compares only the last time with the data,
// which spares reading all records at each opening. The index must not be longer than the data, or
// the last read would go past the end; openIndex() cuts it first.
bool SessionStorage::Session::indexAgreesWithData() const
{
    const quint64 n = index.count();
    for (quint64 k = 0; k < n; ++k) {
        if (index.sampleIndexAt(k) != k)
            return false;
    }
    // An empty index agrees with any data and is filled by extendIndex() afterwards; n - 1 below
    // would wrap around for it.
    if (n == 0)
        return true;
    std::vector<qint64> last;
    return readTimes(n - 1, 1, last) && last[0] == index.timeAt(n - 1);
}

bool SessionStorage::Session::openIndex(const QString &folder)
{
    // An index a few entries off its data (a crash between the two appends) is brought into
    // step in place; anything else is made again from the data.
    QFile::remove(folder + QLatin1String(indexTempFileName));
    if (index.open(folder + QLatin1String(indexFileName))) {
        // A successful cut goes on to the second test, so a shortened index is checked as well.
        // With 10 records, an index of 12 entries is cut to 10, and one of 8 gets entries 8 and 9
        // added.
        if (index.count() > count() && !index.truncate(count()))
            index.close();
        else if (!indexAgreesWithData() || !extendIndex(index, index.count()))
            index.close();
        // Each failure above closed the index, so one still open here is in step with the data.
        if (index.isOpened())
            return true;
    }
    return rebuildIndex(folder);
}

bool SessionStorage::Session::rebuildIndex(const QString &folder)
{
    // Made aside and renamed over the old one: a crash meanwhile leaves one of the two whole.
    const QString temp = folder + QLatin1String(indexTempFileName);
    const QString path = folder + QLatin1String(indexFileName);
    // A file cannot be renamed over a folder, so this fails before all the times are read for
    // nothing.
    if (QFileInfo(path).isDir())
        return false;
    QFile::remove(temp);
    {
        // The block ends the life of this object before the rename; the index is then opened under
        // its final name.
        DBDriverGTimeIndex fresh;
        if (!fresh.create(temp) || !extendIndex(fresh, 0)) {
            fresh.close();
            QFile::remove(temp);
            return false;
        }
    }
    // std::rename replaces an existing file in one step on POSIX systems, whereas QFile::rename
    // refuses to overwrite one.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return index.open(path) && index.count() == count();
}

// The base class gets the effective value type, which follows from the sensor's type and the
// timestamp rule. Records are decoded in that type, while writeSample() accepts values of the
// sensor's own type.
SessionStorage::SessionStorage(const QString &folderPath, bool autoSessions, const QUuid &deviceId,
                               const QByteArray &deviceName, const SensorDef &sensor,
                               int timestampRule, QObject *parent)
    : ISessionSensorStorage(deviceId, deviceName, sensor,
                            autoSessions ? SensorStorageTypes::AUTO_SESSIONS
                                         : SensorStorageTypes::MANUAL_SESSIONS,
                            timestampRule, ::effectiveValueType(sensor.type, timestampRule), parent)
    , m_config(folderPath)
    , m_codec(timestampRule)
    , m_autoSessions(autoSessions)
{
}

SessionStorage::~SessionStorage()
{
    close();
}

QString SessionStorage::sessionsPath() const
{
    return m_config.path() + QLatin1Char('/') + QLatin1String(sessionsFolder);
}

QString SessionStorage::sessionPath(const QUuid &id) const
{
    // Ends in a slash so that file names can be added directly. removeSession() must test the
    // folder entry itself for being a link, so it builds that path without the slash.
    return sessionsPath() + QLatin1Char('/') + id.toString() + QLatin1Char('/');
}

bool SessionStorage::create(bool globalTimeIndex)
{
    if (m_opened || !m_config.isValid())
        return false;
    const QString sessions = sessionsPath();
    if (!QFileInfo(sessions).isDir() && !QDir().mkdir(sessions))
        return false;
    if (!enterable(sessions))
        return false;
    const bool fixed = sensor().type.hasFixedSize();
    // A value type without a fixed block layout is refused before anything is written to the
    // settings.
    if (fixed && StoredValueCodec::fixedBlocksNoteSizes(effectiveValueType()).empty())
        return false;
    // An index is kept only when the stored values carry a global time, whatever the caller asked
    // for.
    const bool hasIndex = globalTimeIndex && effectiveValueType().tsType == SensorDef::GLOBAL_TIME;
    QSettings &settings = m_config.dbSettings();
    settings.setValue(QStringLiteral("db_type"),
                      fixed ? QStringLiteral("fixed_blocks") : QStringLiteral("chained_blocks"));
    settings.setValue(QStringLiteral("gt_index"), hasIndex ? QStringLiteral("1") : QStringLiteral("0"));
    // Forces the write now, so that a failure shows in status() while the storage still counts as
    // closed.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    m_dbType = fixed ? FIXED_BLOCKS : CHAINED_BLOCKS;
    m_hasIndex = hasIndex;
    m_opened = true;
    return true;
}

bool SessionStorage::open()
{
    if (m_opened || !m_config.isValid())
        return false;
    QSettings &settings = m_config.dbSettings();
    settings.sync();
    const QString type = settings.value(QStringLiteral("db_type")).toString();
    if (type == QLatin1String("fixed_blocks"))
        m_dbType = FIXED_BLOCKS;
    else if (type == QLatin1String("chained_blocks"))
        m_dbType = CHAINED_BLOCKS;
    else
        return false;
    // The setting alone is not enough: values without a global time give nothing to index.
    m_hasIndex = settings.value(QStringLiteral("gt_index")).toString() == QLatin1String("1")
        && effectiveValueType().tsType == SensorDef::GLOBAL_TIME;
    m_opened = true;
    return true;
}

void SessionStorage::close()
{
    if (!m_opened)
        return;
    // The map holds plain pointers that it owns, so clearing it would not delete the sessions.
    qDeleteAll(m_readSessions);
    m_readSessions.clear();
    stopSession();
    m_opened = false;
}

SessionStorage::Session *SessionStorage::sessionFor(const QUuid &id) const
{
    if (!m_opened || id.isNull())
        return nullptr;
    // The same id can also be open for reading, with a Session of its own. The write session goes
    // first, so that reads go through the object the new values are appended to.
    if (id == m_writeSessionId)
        return m_writeSession.get();
    return m_readSessions.value(id);
}

quint64 SessionStorage::sampleCount() const
{
    const Session *session = sessionFor(m_readSessionId);
    return session ? session->count() : 0;
}

SensorValue *SessionStorage::sampleAt(quint64 index)
{
    return sampleAt(m_readSessionId, index);
}

bool SessionStorage::readSamples(quint64 index, quint64 count, quint64 step,
                                 PagedPointerArray<SensorValue> &out)
{
    if (!m_opened || m_readSessionId.isNull())
        return false;
    return readSamples(m_readSessionId, index, count, step, out);
}

quint64 SessionStorage::findByGlobalTime(qint64 globalTime)
{
    if (!m_opened || !m_hasIndex || m_readSessionId.isNull())
        return 0;
    const Session *session = m_readSessions.value(m_readSessionId);
    return session ? session->index.findByGlobalTime(globalTime) : 0;
}

bool SessionStorage::writeSample(const SensorValue *value)
{
    if (!m_opened || !m_writeSession || !value || value->type() != sensor().type)
        return false;
    bool hasTime = false;
    qint64 time = 0;
    // The buffer serves value after value; a record over 64 bytes still fits, as QByteArray grows
    // on demand.
    if (m_record.capacity() == 0)
        m_record.reserve(64);
    if (!m_codec.toRecord(value, hasTime, time, m_record))
        return false;
    // The data goes first: a stop between the two appends leaves the index one entry short, and
    // openIndex() can fill that from the time in the record, whereas an entry without its record
    // would have to be cut.
    if (!m_writeSession->append(m_record))
        return false;
    crashPoint("sessionStorage.write.dataAppended");
    // A failed index append leaves the index behind its data; opening the session again
    // brings it into step.
    if (m_hasIndex && m_writeSession->index.isOpened())
        m_writeSession->index.append(time, m_writeSession->count() - 1);
    // The record is decoded again only when somebody listens, so listeners get the value as
    // stored, in the effective type. It is deleted once the signal returns, so a listener must
    // copy what it wants to keep.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&ISensorStorage::newValueWritten);
    if (isSignalConnected(signal)) {
        const std::unique_ptr<SensorValue> written(
            StoredValueCodec::fromRecord(effectiveValueType(), m_record));
        if (written)
            emit newValueWritten(written.get());
    }
    return true;
}

// This and the data export calls below concern the storage as a whole and go to m_config without
// testing m_opened; attributes of a single session are kept apart, in its own folder.
void SessionStorage::setAttribute(const QByteArray &name, const QByteArray &value)
{
    m_config.setAttribute(name, value);
}

QByteArray SessionStorage::getAttribute(const QByteArray &name)
{
    return m_config.getAttribute(name);
}

void SessionStorage::addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config)
{
    m_config.addDataExport(serviceId, config);
}

bool SessionStorage::hasDataExport(const QUuid &serviceId)
{
    return m_config.hasDataExport(serviceId);
}

QMap<QByteArray, QByteArray> SessionStorage::getDataExport(const QUuid &serviceId)
{
    return m_config.getDataExport(serviceId);
}

void SessionStorage::removeDataExport(const QUuid &serviceId)
{
    m_config.removeDataExport(serviceId);
}

QList<QUuid> SessionStorage::dataExportList()
{
    return m_config.dataExportList();
}

bool SessionStorage::listSessions(QList<QUuid> &ids, QByteArrayList &titles)
{
    if (!m_opened || !enterable(sessionsPath()))
        return false;
    // Cleared only after the checks, so a false result leaves the caller's lists as they were.
    ids.clear();
    titles.clear();
    const QStringList folders = QDir(sessionsPath()).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString &folder : folders) {
        // QUuid also parses names without braces or in capitals, while toString() gives braces and
        // lower case, so such folders fail the comparison below.
        const QUuid id(folder);
        // Only the braced form is a session's folder: it is the name opening it looks for.
        if (id.isNull() || id.toString() != folder)
            continue;
        QFile title(sessionPath(id) + QLatin1String(titleFileName));
        // The file type is tested before opening, since opening a named pipe for reading could
        // wait for a writer.
        if (!QFileInfo(title.fileName()).isFile() || !title.open(QIODevice::ReadOnly))
            continue;
        // Both lists grow together, so the title at position i belongs to the id at position i.
        ids.append(id);
        titles.append(title.read(maxTitleBytes));
    }
    return true;
}

// Makes the files of a new session but leaves it closed; openSession() or startSession() opens it.
// On failure the new folder is removed again and sessionId keeps its value.
bool SessionStorage::createSession(const QByteArray &title, QUuid &sessionId)
{
    if (!m_opened || !enterable(sessionsPath()))
        return false;
    QUuid id = QUuid::createUuid();
    while (QFileInfo::exists(sessionsPath() + QLatin1Char('/') + id.toString()))
        id = QUuid::createUuid();
    const QString folder = sessionPath(id);
    if (!QDir().mkdir(folder))
        return false;
    bool made = false;
    {
        QFile titleFile(folder + QLatin1String(titleFileName));
        // QFile buffers what is written, so only flush() shows whether the system took the title,
        // for example on a full disk.
        if (titleFile.open(QIODevice::WriteOnly)
            && titleFile.write(title) == title.size() && titleFile.flush()) {
            if (m_dbType == FIXED_BLOCKS) {
                DBDriverFixedBlocks db;
                made = db.create(folder + QLatin1String(dataFileName),
                                 StoredValueCodec::fixedBlocksNoteSizes(effectiveValueType()));
            } else {
                DBDriverChainedBlocks db;
                made = db.create(folder + QLatin1String(dataFileName));
            }
            if (made && m_hasIndex) {
                DBDriverGTimeIndex index;
                made = index.create(folder + QLatin1String(indexFileName));
            }
        }
    }
    // The file objects above are gone by now, so no file of the folder is still held open when it
    // is removed.
    if (!made) {
        FSStoragesDatabase::removeFolderRecursively(folder);
        return false;
    }
    sessionId = id;
    return true;
}

// Opens a session for reading and writing alike. The data comes before the index, because
// openIndex() measures the index against count(). On an early return the Session's destructor
// closes what was opened so far.
std::unique_ptr<SessionStorage::Session> SessionStorage::openSessionFiles(const QUuid &id)
{
    if (!enterable(sessionsPath()) || !enterable(sessionPath(id)))
        return nullptr;
    const QString folder = sessionPath(id);
    auto session = std::make_unique<Session>(m_dbType);
    const QString data = folder + QLatin1String(dataFileName);
    if (m_dbType == FIXED_BLOCKS) {
        if (!session->fixedDb.open(data))
            return nullptr;
        // Blocks of another layout would read as values they are not.
        if (session->fixedDb.noteSizes() != StoredValueCodec::fixedBlocksNoteSizes(effectiveValueType()))
            return nullptr;
    } else if (!session->chainedDb.open(data)) {
        return nullptr;
    }
    if (m_hasIndex && !session->openIndex(folder))
        return nullptr;
    const QString metadata = folder + QLatin1String(metadataFileName);
    if (QFileInfo::exists(metadata)) {
        const std::unique_ptr<QSettings> settings = metadataSettings(metadata);
        // The keys were written in the form settingsKey() gives, so they are turned back into the
        // names callers use.
        for (const QString &key : settings->allKeys()) {
            session->attributes.insert(BaseFSSensorStorage::nameFromSettingsKey(key),
                                       settings->value(key).toByteArray());
        }
    }
    return session;
}

bool SessionStorage::openSession(const QUuid &id)
{
    if (!m_opened || id.isNull())
        return false;
    // Openings are not counted: one closeSession() ends reading after any number of them. A write
    // session counts as open without being added to m_readSessions, so reading it this way ends
    // with stopSession().
    if (id == m_writeSessionId || m_readSessions.contains(id))
        return true;
    std::unique_ptr<Session> session = openSessionFiles(id);
    if (!session)
        return false;
    m_readSessions.insert(id, session.release());
    return true;
}

bool SessionStorage::closeSession(const QUuid &id)
{
    if (!m_opened || id.isNull())
        return false;
    // take() gives a null pointer for a session not open for reading, and deleting that does
    // nothing, so the call still succeeds. A write session with this id goes on.
    delete m_readSessions.take(id);
    if (id == m_readSessionId)
        m_readSessionId = QUuid();
    return true;
}

bool SessionStorage::removeSession(const QUuid &id)
{
    if (!m_opened || id.isNull() || m_readSessions.contains(id) || id == m_writeSessionId)
        return false;
    const QString folder = sessionPath(id);
    const QFileInfo info(sessionsPath() + QLatin1Char('/') + id.toString());
    if (!enterable(sessionsPath()) || !info.isDir() || info.isSymLink())
        return false;
    // The title goes last: listSessions() lists only folders with a title file, so a removal that
    // fails halfway leaves the session listed and it can be tried again.
    for (const char *name : {dataFileName, indexFileName, metadataFileName, titleFileName}) {
        const QString path = folder + QLatin1String(name);
        // exists() follows links and is false for one whose target is gone, so links are tested
        // for separately; remove() deletes the link, not its target.
        if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path))
            return false;
    }
    // What else was left in it (a new index a crash left behind, planted files) goes too.
    return FSStoragesDatabase::removeFolderRecursively(info.absoluteFilePath());
}

bool SessionStorage::isSessionOpened(const QUuid &id) const
{
    // Without a write session m_writeSessionId is null, so a null id would pass for an open
    // session if it were not ruled out first.
    return !id.isNull() && (id == m_writeSessionId || m_readSessions.contains(id));
}

bool SessionStorage::startSession(const QUuid &id)
{
    // There is one write session at a time, and the running one must be stopped before another can
    // start, even one with the same id.
    if (!m_opened || id.isNull() || m_writeSession)
        return false;
    std::unique_ptr<Session> session = openSessionFiles(id);
    if (!session)
        return false;
    m_writeSession = std::move(session);
    m_writeSessionId = id;
    return true;
}

// Also true when nothing is being written. Destroying the Session closes its files.
bool SessionStorage::stopSession()
{
    m_writeSession.reset();
    m_writeSessionId = QUuid();
    return true;
}

bool SessionStorage::setReadSession(const QUuid &id)
{
    if (!m_opened)
        return false;
    // A null id clears the choice. Any other session is opened first if need be, and if that fails
    // the earlier read session stays chosen.
    if (!id.isNull() && !openSession(id))
        return false;
    m_readSessionId = id;
    return true;
}

quint64 SessionStorage::sampleCount(const QUuid &id)
{
    const Session *session = sessionFor(id);
    return session ? session->count() : 0;
}

// The value is made anew from the record and belongs to the caller; the result is null for a
// session that is not open or a record that cannot be read.
SensorValue *SessionStorage::sampleAt(const QUuid &id, quint64 index)
{
    const Session *session = sessionFor(id);
    QByteArray record;
    if (!session || !session->readRecord(index, record))
        return nullptr;
    return StoredValueCodec::fromRecord(effectiveValueType(), record);
}

bool SessionStorage::readSamples(const QUuid &id, quint64 index, quint64 count, quint64 step,
                                 PagedPointerArray<SensorValue> &out)
{
    const Session *session = sessionFor(id);
    // Only consecutive fixed blocks take the quicker way below; other steps, chained blocks and
    // sessions not open are left to the base class.
    if (!m_opened || !session || step != 1 || session->dbType != FIXED_BLOCKS)
        return ISessionSensorStorage::readSamples(id, index, count, step, out);
    out.clear();
    const quint64 total = session->count();
    if (index >= total)
        return true;
    // The index is below the total here, so the subtraction cannot wrap: with 100 records, index
    // 90 and count 50, the last 10 are read.
    StoredValueCodec::appendFixedBlocks(session->fixedDb, effectiveValueType(), index,
                                        qMin(count, total - index), out,
                                        [this, &id](quint64 i) { return sampleAt(id, i); });
    return true;
}

// The result is 0 also without an index or for a session that is not open; hasGlobalTimeIndex()
// tells the first case apart.
quint64 SessionStorage::findByGlobalTime(const QUuid &id, qint64 globalTime)
{
    if (!m_hasIndex)
        return 0;
    const Session *session = sessionFor(id);
    return session && session->index.isOpened() ? session->index.findByGlobalTime(globalTime) : 0;
}

// Sets the attribute, or removes it when value is null. The session must be open, since its copy
// in memory changes too.
bool SessionStorage::changeSessionAttribute(const QUuid &id, const QByteArray &key,
                                            const QByteArray *value)
{
    Session *session = sessionFor(id);
    if (!session || key.isEmpty())
        return false;
    {
        const std::unique_ptr<QSettings> settings =
            metadataSettings(sessionPath(id) + QLatin1String(metadataFileName));
        if (value)
            settings->setValue(BaseFSSensorStorage::settingsKey(key), *value);
        else
            settings->remove(BaseFSSensorStorage::settingsKey(key));
        // Writes the file at once, so that status() covers it; the copy in memory changes only
        // after success and stays as it was on failure.
        settings->sync();
        if (settings->status() != QSettings::NoError)
            return false;
    }
    if (value)
        session->attributes.insert(key, *value);
    else
        session->attributes.remove(key);
    return true;
}

bool SessionStorage::setSessionAttribute(const QUuid &id, const QByteArray &key, const QByteArray &value)
{
    return changeSessionAttribute(id, key, &value);
}

bool SessionStorage::removeSessionAttribute(const QUuid &id, const QByteArray &key)
{
    return changeSessionAttribute(id, key, nullptr);
}

bool SessionStorage::getSessionAttribute(const QUuid &id, const QByteArray &key, QByteArray &value)
{
    const Session *session = sessionFor(id);
    // contains() tells a missing attribute from one with an empty value.
    if (!session || !session->attributes.contains(key))
        return false;
    value = session->attributes.value(key);
    return true;
}

bool SessionStorage::listSessionAttributes(const QUuid &id, QMap<QByteArray, QByteArray> &attributes)
{
    const Session *session = sessionFor(id);
    // For a session that is not open the caller's map is left unchanged, whereas an open one
    // without attributes gives an empty map.
    if (!session)
        return false;
    attributes = session->attributes;
    return true;
}
