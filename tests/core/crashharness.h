#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// One object of any local storage as a reader sees it after open, in the few fields that the
// crash tests follow (times are left out: a write sets them to "now").
struct ObjectState
{
    QString title;
    QString description;
    quint64 counter = 0;
    QByteArray content;
    int backups = 0;

    bool operator==(const ObjectState &other) const
    {
        return title == other.title && description == other.description
            && counter == other.counter && content == other.content && backups == other.backups;
    }
    QByteArray toLine() const;
    static bool fromLine(const QByteArray &line, ObjectState &state);
    QString text() const;
};

using Snapshot = QMap<qint64, ObjectState>;

// The write operations the crash driver performs; arg is the new title, description or
// content (unused for add's id, remove and the backups). Replace sets description and content
// in one write; AddWithData adds an object with its title and content in one write.
enum class WriteOp { Add, SetDescr, Rename, SetData, Remove, Backup, RemoveBackup, Replace, AddWithData };
QString opName(WriteOp op);
// The operations that make a new object.
inline bool isAdd(WriteOp op)
{
    return op == WriteOp::Add || op == WriteOp::AddWithData;
}
bool opFromName(const QString &name, WriteOp &op);

// One storage of one kind in a folder, driven through the operations above and read back as
// a snapshot; whatever a reader would find wrong (content that does not read, stray or hidden
// files, files without their object or objects without their files) goes to problems.
class StorageHarness
{
public:
    virtual ~StorageHarness() = default;

    virtual bool open(const QString &folder) = 0;
    virtual bool apply(WriteOp op, qint64 &id, const QByteArray &arg) = 0;
    virtual Snapshot snapshot(QStringList &problems) = 0;
    virtual QList<WriteOp> ops() const = 0;
    // The argument of the step-th operation of a run (distinct for every step).
    virtual QByteArray argFor(WriteOp op, int step) const;
    // What op does to an object in state old; for Add, old is empty.
    virtual ObjectState expectedAfter(const ObjectState &old, WriteOp op,
                                      const QByteArray &arg) const;

protected:
    // Every entry under folder, recursively, as relative paths; directories end with "/".
    static QStringList entriesUnder(const QString &folder);
    // Adds a problem for every entry that matches none of the patterns (anchored).
    static void checkEntries(const QString &folder, const QStringList &patterns,
                             QStringList &problems);
    static QString idsPattern(const QList<qint64> &ids);
};

// The model a journal of the crash driver describes: the objects as the driver last saw them
// acknowledged, and the operation it had begun without seeing it end, if any.
struct JournalState
{
    Snapshot acknowledged;
    bool inFlight = false;
    WriteOp op = WriteOp::Add;
    qint64 id = -1;
    QByteArray arg;
};
// Reads the journal lines on top of what was known before; a cut last line is ignored.
JournalState readJournal(const QByteArray &journal, const Snapshot &before);
// Why after is not what the journal allows (each object in its acknowledged state, the one in
// flight in its old or its new state); empty when it is.
QStringList tornObjects(const StorageHarness &harness, const JournalState &journal,
                        const Snapshot &after);
// Journal lines as the driver writes them.
QByteArray beginLine(WriteOp op, qint64 id, const QByteArray &arg);
QByteArray ackLine(qint64 id, const ObjectState *state);
QByteArray failLine();

QStringList harnessKinds();
std::unique_ptr<StorageHarness> makeHarness(const QString &kind);
