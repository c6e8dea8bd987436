/*
 * Drives the local storages through one common set of write operations and judges what is left in
 * the folder after a run was cut short. Around each write go journal lines: a begin line with the
 * operation and its argument, then an ack line with the resulting state or a fail line. After a
 * restart, readJournal replays those lines into the acknowledged objects and the one operation
 * still in flight, snapshot reads the real storage back, and tornObjects compares the two. The
 * comparison holds only while the expectedAfter of a harness, its apply and its snapshot agree on
 * what each ObjectState field stands for.
 */
#include "crashharness.h"

#include "imagesdatabase.h"
#include "nosqlcategoriesstorage.h"
#include "nosqldocumentsstorage.h"
#include "nosqlfilesstorage.h"
#include "nosqlstoragemanager.h"
#include "sqlcategoriesstorage.h"
#include "sqldocumentsstorage.h"
#include "sqlfilesstorage.h"
#include "testtypesconfig.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSet>

#include <type_traits>

// The state becomes a single base64 word, so titles or content with spaces or line feeds can't
// break the journal, which is split on both.
QByteArray ObjectState::toLine() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The field order and the fixed qint32 width are the format that fromLine reads, so change
    // both together. No stream version is set, so writer and reader should be built with the same
    // Qt.
    out << title << description << counter << content << qint32(backups);
    return bytes.toBase64();
}

// Returns false when the bytes run out before the last field; state may then be partly filled and
// must not be used.
bool ObjectState::fromLine(const QByteArray &line, ObjectState &state)
{
    QDataStream in(QByteArray::fromBase64(line));
    qint32 backups = 0;
    in >> state.title >> state.description >> state.counter >> state.content >> backups;
    state.backups = backups;
    return in.status() == QDataStream::Ok;
}

// For messages only. The content is cut to its first 40 bytes, so two states that print alike can
// still compare as different.
QString ObjectState::text() const
{
    return QStringLiteral("{title %1, description %2, counter %3, content %4, backups %5}")
        .arg(title, description)
        .arg(counter)
        .arg(QString::fromUtf8(content.left(40)))
        .arg(backups);
}

namespace {

// The one table behind both opName and opFromName. The names are written to the journal as single
// words, so each must be unique and free of spaces, and a new WriteOp needs a row here to be read
// back.
const QList<QPair<WriteOp, QString>> &opNames()
{
    static const QList<QPair<WriteOp, QString>> names = {
        {WriteOp::Add, QStringLiteral("add")},
        {WriteOp::SetDescr, QStringLiteral("setDescr")},
        {WriteOp::Rename, QStringLiteral("rename")},
        {WriteOp::SetData, QStringLiteral("setData")},
        {WriteOp::Remove, QStringLiteral("remove")},
        {WriteOp::Backup, QStringLiteral("backup")},
        {WriteOp::RemoveBackup, QStringLiteral("removeBackup")},
        {WriteOp::Replace, QStringLiteral("replace")},
        {WriteOp::AddWithData, QStringLiteral("addWithData")}};
    return names;
}

} // namespace

// Gives an empty string for an operation that has no row in the table.
QString opName(WriteOp op)
{
    for (const auto &entry : opNames()) {
        if (entry.first == op)
            return entry.second;
    }
    return QString();
}

// On an unknown name op keeps its earlier value and the result is false; readJournal uses that
// result directly as its in-flight flag.
bool opFromName(const QString &name, WriteOp &op)
{
    for (const auto &entry : opNames()) {
        if (entry.second == name) {
            op = entry.first;
            return true;
        }
    }
    return false;
}

// The step number makes arguments differ between steps, so content left from an earlier write
// can't pass for the new one: SetDescr at step 7 gives "description 7". Titles made here also
// serve as file names in the file storages, so they must stay valid as such.
QByteArray StorageHarness::argFor(WriteOp op, int step) const
{
    switch (op) {
    case WriteOp::Add:
        return "object " + QByteArray::number(step);
    case WriteOp::SetDescr:
        return "description " + QByteArray::number(step);
    case WriteOp::Rename:
        return "title " + QByteArray::number(step);
    case WriteOp::SetData:
        return "content " + QByteArray::number(step);
    case WriteOp::Backup:
        return "backup " + QByteArray::number(step);
    case WriteOp::Replace:
        return "replaced " + QByteArray::number(step);
    case WriteOp::AddWithData:
        return "downloaded " + QByteArray::number(step);
    // Remove and RemoveBackup carry no argument.
    default:
        return QByteArray();
    }
}

// The model that real storages are measured against: a write of description, title or content
// raises the counter by exactly one, while making or removing a backup leaves it alone. Subclasses
// override this where their storage differs.
ObjectState StorageHarness::expectedAfter(const ObjectState &old, WriteOp op,
                                          const QByteArray &arg) const
{
    ObjectState state = old;
    switch (op) {
    case WriteOp::Add:
        // Nothing of old may survive into a new object, so the state starts from the defaults:
        // counter 0, no content, no backups.
        state = ObjectState();
        state.title = QString::fromUtf8(arg);
        break;
    case WriteOp::SetDescr:
        state.description = QString::fromUtf8(arg);
        ++state.counter;
        break;
    case WriteOp::Rename:
        state.title = QString::fromUtf8(arg);
        ++state.counter;
        break;
    case WriteOp::SetData:
        state.content = arg;
        ++state.counter;
        break;
    // The state stays as it was, because a removal shows as the absence of the id and not as a
    // value; tornObjects tests for that separately.
    case WriteOp::Remove:
        break;
    case WriteOp::Backup:
        ++state.backups;
        break;
    case WriteOp::RemoveBackup:
        --state.backups;
        break;
    // Two fields change but the counter rises once, since both go down in one write. A state with
    // only one of the two changed equals neither the old nor the new state and is reported as
    // torn.
    case WriteOp::Replace:
        state.description = QString::fromUtf8(arg);
        state.content = arg;
        ++state.counter;
        break;
    case WriteOp::AddWithData:
        state = ObjectState();
        state.title = QString::fromUtf8(arg);
        state.content = arg;
        // An object added together with its content starts at 1, unlike a plain Add, which starts
        // at 0.
        state.counter = 1;
        break;
    }
    return state;
}

QStringList StorageHarness::entriesUnder(const QString &folder)
{
    QStringList entries;
    const QDir base(folder);
    // Hidden and system entries are asked for explicitly, as otherwise a leftover temporary file
    // with a leading dot would go unnoticed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString relative = base.relativeFilePath(info.filePath());
        // The slash lets a pattern tell a folder from a file of the same name. A link to a folder
        // gets none, so it can't pass for a real folder.
        if (info.isDir() && !info.isSymLink())
            relative += QLatin1Char('/');
        entries << relative;
    }
    // The iterator gives no fixed order; sorting keeps the problem messages in the same order from
    // run to run.
    entries.sort();
    return entries;
}

void StorageHarness::checkEntries(const QString &folder, const QStringList &patterns,
                                  QStringList &problems)
{
    QList<QRegularExpression> expressions;
    // The anchors force a match of the whole path: without them "Storage/12.zip.tmp" would be
    // accepted by the pattern for "Storage/12.zip". Alternatives inside a pattern must stand in
    // parentheses, or each anchor would bind to just one of them.
    for (const QString &pattern : patterns)
        expressions << QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'));
    for (const QString &entry : entriesUnder(folder)) {
        bool known = false;
        for (const QRegularExpression &expression : qAsConst(expressions))
            known = known || expression.match(entry).hasMatch();
        if (!known)
            problems << QStringLiteral("stray entry ") + entry;
    }
}

// Ids 1 and 3 give "(1|3)". The parentheses are needed because callers put text before and after
// the result.
QString StorageHarness::idsPattern(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    // An alternation that matches nothing when there are no ids.
    return parts.isEmpty() ? QStringLiteral("(?!x)x") : QLatin1Char('(') + parts.join(QLatin1Char('|')) + QLatin1Char(')');
}

namespace {

// The -journal, -wal and -shm files are SQLite's own and may remain beside the database after a
// killed process, so they are no strays.
const QString sqlFilesPattern = QStringLiteral("(db\\.sqlite(-journal|-wal|-shm)?|config\\.ini|Storage/)");

// The excerpt that belongs to a content: "content 4" gives "pretext content 4", and empty content
// gives an empty excerpt. Writing and checking both use this function, so an excerpt from another
// write shows up as a mismatch.
QString pretextOf(const QByteArray &content)
{
    return content.isEmpty() ? QString() : QStringLiteral("pretext ") + QString::fromUtf8(content);
}

// Maps a storage class to its descriptor type. The folder storages inherit the mapping of their
// SQL counterparts, and ObjectsHarness derives from the descriptor whether it deals with
// documents, files or categories.
template <class T>
struct DescrOf;
template <>
struct DescrOf<SqlDocumentsStorage>
{
    using type = BaseDocumentDescr;
};
template <>
struct DescrOf<NoSqlDocumentsStorage> : DescrOf<SqlDocumentsStorage>
{
};
template <>
struct DescrOf<SqlCategoriesStorage>
{
    using type = BaseCategoryDescr;
};
template <>
struct DescrOf<NoSqlCategoriesStorage> : DescrOf<SqlCategoriesStorage>
{
};
template <>
struct DescrOf<SqlFilesStorage>
{
    using type = BaseFileDescr;
};
template <>
struct DescrOf<NoSqlFilesStorage> : DescrOf<SqlFilesStorage>
{
};

// The six object storages. Documents keep their content through the test types
// configuration (which also hands back an excerpt made from it), files keep raw bytes, and
// categories have no content of their own.
template <class Storage>
class ObjectsHarness final : public StorageHarness
{
public:
    using Descr = typename DescrOf<Storage>::type;
    // These flags are compile-time constants, but a plain if on them still compiles both branches
    // for all six storages. Calls that exist in only some of them need if constexpr, as in
    // backup().
    static constexpr bool isDocuments = std::is_same<Descr, BaseDocumentDescr>::value;
    static constexpr bool isFiles = std::is_same<Descr, BaseFileDescr>::value;
    static constexpr bool isSql = std::is_same<Storage, SqlDocumentsStorage>::value
        || std::is_same<Storage, SqlCategoriesStorage>::value
        || std::is_same<Storage, SqlFilesStorage>::value;

    bool open(const QString &folder) override
    {
        m_folder = folder;
        m_storage = std::make_unique<Storage>(&m_types);
        m_storage->open(folder);
        // Kept at once, since later calls may change the last error. The snapshot reports it even
        // when the storage did open.
        m_openError = m_storage->lastError();
        return m_storage->isOpen();
    }

    QList<WriteOp> ops() const override
    {
        QList<WriteOp> list{WriteOp::Add, WriteOp::SetDescr, WriteOp::SetData, WriteOp::Remove};
        if (isFiles)
            list << WriteOp::Rename;
        if (isDocuments)
            list << WriteOp::Backup << WriteOp::RemoveBackup;
        // A throwaway storage that is never opened answers the question, so ops() can be called
        // before open().
        TestTypesConfig types;
        if (Storage(&types).canReplaceObject())
            list << WriteOp::Replace << WriteOp::AddWithData;
        return list;
    }

    // For an add, id is an output and is set only on success; for the other operations it names
    // the object to change.
    bool apply(WriteOp op, qint64 &id, const QByteArray &arg) override
    {
        Descr d;
        d.id = id;
        // Loads the current descriptor first, so that the write below changes one field and
        // carries the others over. A missing object ends the operation here with false.
        if (!isAdd(op) && !m_storage->getObjectDescr(d))
            return false;
        switch (op) {
        case WriteOp::Add:
            // Starts from a fresh descriptor, so the id passed in by the caller doesn't reach the
            // storage.
            d = Descr();
            d.title = QString::fromUtf8(arg);
            if (!m_storage->addObject(d))
                return false;
            id = d.id;
            return true;
        case WriteOp::SetDescr:
            d.description = QString::fromUtf8(arg);
            return m_storage->setObjectDescr(d);
        case WriteOp::Rename:
            d.title = QString::fromUtf8(arg);
            return m_storage->setObjectDescr(d);
        case WriteOp::SetData: {
            // Must be set before the write, because the excerpt is expected to match the content
            // being stored; snapshot() compares the two.
            m_types.nextPretext = pretextOf(arg);
            // Categories have no content to hand over, so they get a plain BaseData, and the write
            // is then seen only in the counter.
            std::unique_ptr<BaseData> data(isDocuments || isFiles ? new RawData(arg) : new BaseData);
            return m_storage->setObjectData(d, data.get());
        }
        case WriteOp::Remove:
            return m_storage->deleteObject(id);
        case WriteOp::Backup:
            return backup(d, arg);
        case WriteOp::RemoveBackup:
            return removeBackup(d);
        case WriteOp::Replace: {
            m_types.nextPretext = pretextOf(arg);
            d.description = QString::fromUtf8(arg);
            RawData data(arg);
            return m_storage->replaceObject(d, &data);
        }
        case WriteOp::AddWithData: {
            d = Descr();
            d.title = QString::fromUtf8(arg);
            m_types.nextPretext = pretextOf(arg);
            RawData data(arg);
            if (!m_storage->addObjectWithData(d, &data))
                return false;
            id = d.id;
            return true;
        }
        }
        return false;
    }

    // For categories SetData still raises the counter, but the argument is stored nowhere, so the
    // old content is put back into the expected state.
    ObjectState expectedAfter(const ObjectState &old, WriteOp op,
                              const QByteArray &arg) const override
    {
        ObjectState state = StorageHarness::expectedAfter(old, op, arg);
        if (op == WriteOp::SetData && !isDocuments && !isFiles)
            state.content = old.content;
        return state;
    }

    Snapshot snapshot(QStringList &problems) override
    {
        Snapshot snapshot;
        if (!m_openError.isEmpty())
            problems << QStringLiteral("open: ") + m_openError;
        QList<Descr> list;
        // Without the list no id is known and each object file would look like a stray, so the
        // file check is skipped as well.
        if (!m_storage->getObjects(list)) {
            problems << QStringLiteral("can't list: ") + m_storage->lastError();
            return snapshot;
        }
        QList<qint64> ids;
        QStringList titles;
        // A copy on purpose, because getObjectDescr fills it with the details of the object.
        for (Descr d : qAsConst(list)) {
            m_storage->getObjectDescr(d);
            ObjectState state;
            state.title = d.title;
            state.description = d.description;
            state.counter = d.counter;
            if (isDocuments || isFiles) {
                RawData data;
                // A failed read is noted and the object still goes into the snapshot with whatever
                // content arrived, so that it isn't also reported as gone.
                if (!m_storage->getObjectData(d, &data))
                    problems << QStringLiteral("content of %1 can't be read: %2").arg(d.id).arg(m_storage->lastError());
                state.content = data.data;
            }
            if (isDocuments) {
                const QString pretext = m_storage->getPretext(d);
                // Catches a write that stopped between content and excerpt: each would read well
                // alone, yet they come from different steps.
                if (pretext != pretextOf(state.content))
                    problems << QStringLiteral("excerpt of %1 is \"%2\" for content \"%3\"")
                                    .arg(d.id)
                                    .arg(pretext, QString::fromUtf8(state.content));
                state.backups = countBackups(d, problems);
            }
            ids << d.id;
            // Titles go into regular expressions later, so special characters are escaped here.
            // The list runs parallel to ids, and checkFiles pairs them by index.
            titles << QRegularExpression::escape(d.title);
            snapshot.insert(d.id, state);
        }
        checkFiles(ids, titles, problems);
        return snapshot;
    }

private:
    bool backup(Descr &d, const QByteArray &arg)
    {
        // The discarded branch is not instantiated, so the other storages need no backup methods.
        // ops() offers the backup operations for documents only.
        if constexpr (isDocuments) {
            DocumentBackup made;
            made.title = QString::fromUtf8(arg);
            // Title and data are made from the same argument, which lets countBackups check one
            // against the other.
            return m_storage->makeBackup(made, d, BackupData(arg));
        }
        Q_UNUSED(d)
        Q_UNUSED(arg)
        return false;
    }

    bool removeBackup(Descr &d)
    {
        if constexpr (isDocuments) {
            QList<DocumentBackup> list;
            // With no backups there is nothing to remove and the operation fails; the expected
            // state, which counts one backup less, is then never acknowledged.
            if (!m_storage->getBackups(d.id, list) || list.isEmpty())
                return false;
            return m_storage->removeBackup(d.id, list.first().id);
        }
        Q_UNUSED(d)
        return false;
    }

    // Returns the number of listed backups, damaged ones included; damage goes to problems instead
    // of lowering the count.
    int countBackups(Descr &d, QStringList &problems)
    {
        if constexpr (isDocuments) {
            QList<DocumentBackup> list;
            m_storage->getBackups(d.id, list);
            for (const DocumentBackup &b : qAsConst(list)) {
                BackupData data;
                Descr descr;
                descr.id = d.id;
                // A backup is whole when its data reads, equals its title, and the stored
                // descriptor of the document reads too.
                if (!m_storage->getBackupData(d.id, b.id, data) || data.data != b.title.toUtf8()
                    || !m_storage->getBackupDescr(descr, b.id))
                    problems << QStringLiteral("backup %1 of %2 is damaged")
                                    .arg(QString::fromLatin1(b.id))
                                    .arg(d.id);
            }
            return list.size();
        }
        Q_UNUSED(d)
        Q_UNUSED(problems)
        return 0;
    }

    // Checks both directions: entries on disk that no listed object accounts for, then listed
    // objects whose main file is missing.
    void checkFiles(const QList<qint64> &ids, const QStringList &titles, QStringList &problems)
    {
        const QString id = idsPattern(ids);
        QStringList patterns;
        if (isSql) {
            patterns << sqlFilesPattern;
            if (isFiles) {
                patterns << QStringLiteral("Storage/") + id + QLatin1Char('/');
                // One pattern for each object rather than an alternation, so that a folder may
                // hold only the title of its own object. After a rename, a file still under the
                // old title is a stray.
                for (int i = 0; i < ids.size(); ++i)
                    patterns << QStringLiteral("Storage/%1/").arg(ids.at(i)) + titles.at(i);
            } else {
                patterns << QStringLiteral("Storage/") + id + QStringLiteral("\\.(zip|pretext|preview)")
                         << QStringLiteral("Storage/") + id + QStringLiteral("_backups/([0-9a-f]{40}/)?")
                         << QStringLiteral("Storage/") + id
                        + QStringLiteral("_backups/[0-9a-f]{40}/(backup\\.descr|doc\\.descr|backup\\.data)");
            }
        } else {
            patterns << QStringLiteral("Storage/") << QStringLiteral("Storage/") + id + QLatin1Char('/')
                     << QStringLiteral("Storage/") + id + QStringLiteral("/(attrs|data\\.bin|pretext\\.txt|preview\\.jpg)");
            if (isFiles) {
                patterns << QStringLiteral("Storage/") + id + QStringLiteral("/file/");
                for (int i = 0; i < ids.size(); ++i)
                    patterns << QStringLiteral("Storage/%1/file/").arg(ids.at(i)) + titles.at(i);
            }
            if (isDocuments) {
                patterns << QStringLiteral("Storage/") + id + QStringLiteral("/backups/([0-9a-f]{40}/)?")
                         << QStringLiteral("Storage/") + id
                        + QStringLiteral("/backups/[0-9a-f]{40}/(backup\\.descr|doc\\.descr|backup\\.data)");
            }
        }
        checkEntries(m_folder, patterns, problems);
        // And the other way round: every object has its content file.
        for (int i = 0; i < ids.size(); ++i) {
            QString required;
            if (isSql && isDocuments)
                required = QStringLiteral("Storage/%1.zip").arg(ids.at(i));
            else if (isSql && isFiles)
                required = QStringLiteral("Storage/%1/").arg(ids.at(i)) + titles.at(i);
            else if (!isSql)
                required = QStringLiteral("Storage/%1/attrs").arg(ids.at(i));
            required.remove(QLatin1Char('\\'));
            // For SQL categories required stays empty, as they have no file that must exist.
            if (!required.isEmpty() && !QFileInfo::exists(m_folder + QLatin1Char('/') + required))
                problems << QStringLiteral("missing ") + required;
        }
    }

    QString m_folder;
    TestTypesConfig m_types;
    std::unique_ptr<Storage> m_storage;
    QString m_openError;
};

// Sync records by local id: the description holds the change flags, the counter the local
// counter and the content the server id (a new server id gives the record file a new name).
class RecordsHarness final : public StorageHarness
{
public:
    bool open(const QString &folder) override
    {
        m_folder = folder;
        m_store = std::make_unique<NoSqlStorageManager>();
        return m_store->open(folder);
    }

    QList<WriteOp> ops() const override
    {
        return {WriteOp::Add, WriteOp::SetDescr, WriteOp::SetData, WriteOp::Remove};
    }

    // As in the other harnesses, id is set by an add only after the record was stored.
    bool apply(WriteOp op, qint64 &id, const QByteArray &arg) override
    {
        SyncObject o;
        if (op == WriteOp::Add) {
            QList<SyncObject> list;
            m_store->listSyncObjects(list);
            qint64 next = 1;
            // The harness picks the id itself, one above the greatest in use: records 1 and 4 give
            // 5, an empty store gives 1.
            for (const SyncObject &each : qAsConst(list))
                next = qMax(next, each.localId + 1);
            o.localId = next;
            if (!m_store->addSyncObject(o))
                return false;
            id = next;
            return true;
        }
        o.localId = id;
        if (!m_store->getSyncObjectByLocalId(o))
            return false;
        switch (op) {
        case WriteOp::SetDescr:
            // Both flags are set from the argument, so "D" also clears the data flag that an
            // earlier "DM" had set.
            o.isModifiedLocalDescr = arg.contains('D');
            o.isModifiedLocalData = arg.contains('M');
            ++o.localCounter;
            return m_store->updateSyncObjectByLocalId(o);
        case WriteOp::SetData:
            o.serverId = arg.toLongLong();
            ++o.localCounter;
            return m_store->updateSyncObjectByLocalId(o);
        case WriteOp::Remove:
            return m_store->removeSyncObjectByLocalId(id);
        default:
            return false;
        }
    }

    // Arguments must survive the way through the record unchanged. SetData at step 7 gives "1007",
    // which is parsed into a number and printed back as the same text; the flags are written D
    // before M, as the snapshot prints them.
    QByteArray argFor(WriteOp op, int step) const override
    {
        if (op == WriteOp::SetDescr)
            return step % 2 ? "D" : "DM";
        if (op == WriteOp::SetData)
            return QByteArray::number(1000 + step);
        return StorageHarness::argFor(op, step);
    }

    ObjectState expectedAfter(const ObjectState &old, WriteOp op,
                              const QByteArray &arg) const override
    {
        ObjectState state = StorageHarness::expectedAfter(old, op, arg);
        // A record has no title to read back, and a new one is expected with server id -1, which
        // the snapshot prints as content.
        if (op == WriteOp::Add) {
            state.title.clear();
            state.content = "-1";
        }
        return state;
    }

    Snapshot snapshot(QStringList &problems) override
    {
        Snapshot snapshot;
        QList<SyncObject> list;
        if (!m_store->listSyncObjects(list))
            problems << QStringLiteral("can't list records");
        QStringList patterns{QStringLiteral("SyncDb/")};
        for (const SyncObject &o : qAsConst(list)) {
            ObjectState state;
            state.description = QString::fromLatin1(QByteArray(o.isModifiedLocalDescr ? "D" : "")
                                                    + (o.isModifiedLocalData ? "M" : ""));
            state.counter = o.localCounter;
            state.content = QByteArray::number(o.serverId);
            snapshot.insert(o.localId, state);
            // Only the file name that fits the current record is allowed, so after a change of
            // server id a file left under the former name counts as a stray.
            patterns << QStringLiteral("SyncDb/") + QRegularExpression::escape(NoSqlStorageManager::fileName(o));
        }
        checkEntries(m_folder, patterns, problems);
        return snapshot;
    }

private:
    QString m_folder;
    std::unique_ptr<NoSqlStorageManager> m_store;
};

// Pictures: the title says whether picture and preview both read back, the description holds
// the service id and the content the "image_links" attribute.
class ImagesHarness final : public StorageHarness
{
public:
    explicit ImagesHarness(bool useSql) : m_useSql(useSql) {}

    bool open(const QString &folder) override
    {
        m_folder = folder;
        m_database = std::make_unique<ImagesDatabase>();
        m_database->open(folder, m_useSql);
        bool exists = false;
        // A trial query tells whether the database works. Whether picture 1 exists doesn't matter,
        // so exists is ignored.
        return m_database->hasImage(1, exists);
    }

    QList<WriteOp> ops() const override
    {
        return {WriteOp::Add, WriteOp::SetDescr, WriteOp::SetData, WriteOp::Remove};
    }

    bool apply(WriteOp op, qint64 &id, const QByteArray &arg) override
    {
        switch (op) {
        case WriteOp::Add: {
            QImage picture(48, 32, QImage::Format_RGB32);
            // The colour comes from the argument, but the snapshot doesn't compare it; it only
            // asks whether the picture loads. QPixmap needs a running QGuiApplication.
            picture.fill(QColor::fromRgb(qHash(arg)));
            return m_database->addImage(id, QPixmap::fromImage(picture), QPixmap());
        }
        case WriteOp::SetDescr:
            return m_database->setServerId(id, arg.toLongLong());
        case WriteOp::SetData:
            return m_database->setImageAttr(id, ImagesDatabase::linksAttribute, arg);
        case WriteOp::Remove:
            return m_database->removeImage(id);
        default:
            return false;
        }
    }

    QByteArray argFor(WriteOp op, int step) const override
    {
        if (op == WriteOp::SetDescr)
            return QByteArray::number(5000 + step);
        return StorageHarness::argFor(op, step);
    }

    // Doesn't build on the base version, because pictures have no counter in their snapshot and
    // the expected one must stay 0 through each write.
    ObjectState expectedAfter(const ObjectState &old, WriteOp op,
                              const QByteArray &arg) const override
    {
        ObjectState state = old;
        if (op == WriteOp::Add) {
            state = ObjectState();
            state.title = QStringLiteral("whole");
            state.description = QStringLiteral("-1");
        } else if (op == WriteOp::SetDescr) {
            state.description = QString::fromUtf8(arg);
        } else if (op == WriteOp::SetData) {
            state.content = arg;
        }
        return state;
    }

    Snapshot snapshot(QStringList &problems) override
    {
        Snapshot snapshot;
        QList<qint64> ids;
        // Ids are tried one by one, and gaps left by removed pictures are skipped below.
        for (qint64 id = 1; id <= greatestId(); ++id) {
            bool exists = false;
            if (!m_database->hasImage(id, exists)) {
                problems << QStringLiteral("can't read the records");
                break;
            }
            if (!exists)
                continue;
            ObjectState state;
            // Both files are really decoded, so one that exists but was cut short makes the
            // picture "broken", a title that expectedAfter never gives.
            const bool whole = !QImage(m_database->imagePath(id)).isNull()
                && !QImage(m_database->previewPath(id)).isNull();
            state.title = whole ? QStringLiteral("whole") : QStringLiteral("broken");
            // Starts at -1, the value expected for a picture that was given no service id.
            qint64 serverId = -1;
            m_database->getServerId(id, serverId);
            state.description = QString::number(serverId);
            bool hasLinks = false;
            // Asks for the attribute's presence first, so a picture without links keeps empty
            // content, as expected after an add.
            if (m_database->hasImageAttr(id, ImagesDatabase::linksAttribute, hasLinks) && hasLinks)
                m_database->getImageAttr(id, ImagesDatabase::linksAttribute, state.content);
            snapshot.insert(id, state);
            ids << id;
        }
        // Only ids with a record are allowed, so a picture file whose record is gone is reported
        // as a stray.
        const QString id = idsPattern(ids);
        checkEntries(m_folder,
                     {QStringLiteral("images\\.sqlite(-journal|-wal|-shm)?"),
                      QStringLiteral("Storage/"), QStringLiteral("Database/"),
                      QStringLiteral("Storage/") + id + QStringLiteral("\\.(png|preview\\.png|image_links\\.attr)"),
                      QStringLiteral("Database/") + id + QStringLiteral("\\.object")},
                     problems);
        return snapshot;
    }

private:
    // The greatest id that any record or file names: every id up to it is asked about.
    qint64 greatestId() const
    {
        qint64 greatest = 0;
        // Takes the digits before the first dot, so "12.preview.png" gives 12.
        static const QRegularExpression number(QStringLiteral("^([0-9]+)\\."));
        for (const QString &sub : {QStringLiteral("/Storage"), QStringLiteral("/Database")}) {
            const QStringList names = QDir(m_folder + sub).entryList(QDir::Files | QDir::Hidden);
            for (const QString &name : names) {
                const QRegularExpressionMatch match = number.match(name);
                if (match.hasMatch())
                    greatest = qMax(greatest, match.captured(1).toLongLong());
            }
        }
        if (m_useSql) {
            const QString connection = QStringLiteral("crashharness");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(m_folder + QStringLiteral("/images.sqlite"));
                // Read-only, so that looking at the database neither creates nor changes it.
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
                QSqlQuery query(db);
                if (db.open() && query.exec(QStringLiteral("select max(id) from tblImages;"))
                    && query.next())
                    greatest = qMax(greatest, query.value(0).toLongLong());
            }
            QSqlDatabase::removeDatabase(connection);
        }
        return greatest;
    }

    bool m_useSql;
    QString m_folder;
    std::unique_ptr<ImagesDatabase> m_database;
};

} // namespace

// Each name here must be known to makeHarness, so add a new kind in both places.
QStringList harnessKinds()
{
    return {QStringLiteral("sqlDocuments"),   QStringLiteral("sqlCategories"),
            QStringLiteral("sqlFiles"),       QStringLiteral("folderDocuments"),
            QStringLiteral("folderCategories"), QStringLiteral("folderFiles"),
            QStringLiteral("records"),        QStringLiteral("sqlImages"),
            QStringLiteral("folderImages")};
}

// Returns null for an unknown kind, so callers with a name from outside must check the result.
std::unique_ptr<StorageHarness> makeHarness(const QString &kind)
{
    if (kind == QLatin1String("sqlDocuments"))
        return std::make_unique<ObjectsHarness<SqlDocumentsStorage>>();
    if (kind == QLatin1String("sqlCategories"))
        return std::make_unique<ObjectsHarness<SqlCategoriesStorage>>();
    if (kind == QLatin1String("sqlFiles"))
        return std::make_unique<ObjectsHarness<SqlFilesStorage>>();
    if (kind == QLatin1String("folderDocuments"))
        return std::make_unique<ObjectsHarness<NoSqlDocumentsStorage>>();
    if (kind == QLatin1String("folderCategories"))
        return std::make_unique<ObjectsHarness<NoSqlCategoriesStorage>>();
    if (kind == QLatin1String("folderFiles"))
        return std::make_unique<ObjectsHarness<NoSqlFilesStorage>>();
    if (kind == QLatin1String("records"))
        return std::make_unique<RecordsHarness>();
    if (kind == QLatin1String("sqlImages"))
        return std::make_unique<ImagesHarness>(true);
    if (kind == QLatin1String("folderImages"))
        return std::make_unique<ImagesHarness>(false);
    return nullptr;
}

// Base64 keeps the argument one word: "description 7" for object 3 gives "begin setDescr 3
// ZGVzY3JpcHRpb24gNw==". An empty argument leaves a trailing space, which reads back as empty.
QByteArray beginLine(WriteOp op, qint64 id, const QByteArray &arg)
{
    return "begin " + opName(op).toLatin1() + ' ' + QByteArray::number(id) + ' '
        + arg.toBase64() + '\n';
}

// A null state means that the object no longer exists and is written as "gone". A real state takes
// at least 32 base64 characters, so the two can't be confused.
QByteArray ackLine(qint64 id, const ObjectState *state)
{
    return "ack " + QByteArray::number(id) + ' ' + (state ? state->toLine() : QByteArray("gone"))
        + '\n';
}

QByteArray failLine()
{
    return "fail\n";
}

// Replays the lines in order; each begin replaces the operation before it, and an ack or fail
// closes it. What remains open at the end is the operation the kill interrupted.
JournalState readJournal(const QByteArray &journal, const Snapshot &before)
{
    JournalState state;
    state.acknowledged = before;
    QList<QByteArray> lines = journal.split('\n');
    // The last piece has no line feed: cut by the kill, or empty.
    lines.removeLast();
    for (const QByteArray &line : qAsConst(lines)) {
        const QList<QByteArray> words = line.split(' ');
        if (words.value(0) == "begin" && words.size() >= 3) {
            state.inFlight = opFromName(QString::fromLatin1(words.at(1)), state.op);
            state.id = words.at(2).toLongLong();
            state.arg = QByteArray::fromBase64(words.value(3));
        } else if (words.value(0) == "ack" && words.size() == 3) {
            const qint64 id = words.at(1).toLongLong();
            ObjectState object;
            // Tested before decoding, because "gone" is also valid base64.
            if (words.at(2) == "gone")
                state.acknowledged.remove(id);
            else if (ObjectState::fromLine(words.at(2), object))
                state.acknowledged.insert(id, object);
            state.inFlight = false;
        } else if (words.value(0) == "fail") {
            // The acknowledged objects stay as they are, so a failed operation is expected to have
            // changed nothing.
            state.inFlight = false;
        }
    }
    return state;
}

// An interrupted operation may have happened fully or not at all; anything between is torn.
// Objects it didn't touch must equal their acknowledged state exactly.
QStringList tornObjects(const StorageHarness &harness, const JournalState &journal,
                        const Snapshot &after)
{
    QStringList torn;
    const Snapshot &known = journal.acknowledged;
    // -1 stands for no object in flight.
    qint64 flying = journal.inFlight ? journal.id : -1;
    if (journal.inFlight && isAdd(journal.op)) {
        // The new object, if it made it, is the one id that nobody knew.
        flying = -1;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (known.contains(it.key()))
                continue;
            const ObjectState expected = harness.expectedAfter(ObjectState(), journal.op, journal.arg);
            // At most one newcomer may appear, and it must be complete. With 1 and 2 known and 3
            // and 4 found, 4 is reported here as the second one and 3 by the last check below. No
            // newcomer at all is fine, as the add may not have happened.
            if (flying != -1 || !(it.value() == expected))
                torn << QStringLiteral("unexpected object %1 %2 (an add of %3 was in flight)")
                            .arg(it.key())
                            .arg(it.value().text(), expected.text());
            flying = it.key();
        }
    }
    // The union of both sides is needed, since an object can be wrong by missing as well as by
    // appearing.
    QSet<qint64> ids;
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        ids.insert(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        ids.insert(it.key());
    for (qint64 id : qAsConst(ids)) {
        // The newcomer was judged above and has no acknowledged state to compare with.
        if (journal.inFlight && isAdd(journal.op) && id == flying)
            continue;
        const bool wasThere = known.contains(id);
        const bool isThere = after.contains(id);
        if (journal.inFlight && id == flying) {
            // Old means absent both times, or present both times with the same state.
            const bool isOld = wasThere == isThere && (!isThere || after.value(id) == known.value(id));
            // New means gone for a removal. For other operations the object must have existed
            // before and now equal the modelled result: a SetDescr on counter 4 must show the new
            // description together with counter 5.
            const bool isNew = journal.op == WriteOp::Remove
                ? !isThere
                : isThere && wasThere
                    && after.value(id) == harness.expectedAfter(known.value(id), journal.op, journal.arg);
            if (!isOld && !isNew)
                torn << QStringLiteral("object %1 after an interrupted %2 is %3, was %4, would be %5")
                            .arg(id)
                            .arg(opName(journal.op), isThere ? after.value(id).text() : QStringLiteral("gone"),
                                 wasThere ? known.value(id).text() : QStringLiteral("absent"),
                                 harness.expectedAfter(known.value(id), journal.op, journal.arg).text());
            continue;
        }
        // No operation was open on this object, so a missing, additional or changed one means that
        // an acknowledged write was lost or another object was disturbed.
        if (!wasThere || !isThere || !(after.value(id) == known.value(id)))
            torn << QStringLiteral("object %1 is %2, was acknowledged as %3")
                        .arg(id)
                        .arg(isThere ? after.value(id).text() : QStringLiteral("gone"),
                             wasThere ? known.value(id).text() : QStringLiteral("absent"));
    }
    return torn;
}
