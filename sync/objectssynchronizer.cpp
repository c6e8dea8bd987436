/*
 * Brings one kind of object into agreement between the local storage and the service, using the
 * manager's sync records as the memory of what both sides looked like last time. The first two
 * phases go through the service's and the local list and mark differences as flags in the records;
 * the third goes through the records and acts on those flags by deleting, uploading, downloading
 * or resolving a conflict. The failure text travels in m_lastError, from where the loops write it
 * to the log. A failure with one object leaves the rest of the run going, while an unreadable list
 * ends it.
 */
#include "objectssynchronizer.h"

#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "basefiledescr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>

#include <memory>

namespace {

const QString blueFormat = QStringLiteral("<font color=#0000dd>%1</font>\n");
const QString redFormat = QStringLiteral("<font color=#dd0000>%1</font>\n");
const QString lineBreak = QStringLiteral("<br/>");
const QString stoppedText = QStringLiteral("sync stopped");

// Describes an empty object whose only purpose is to obtain an id from the service: addObject is
// given it, and the callers then read the id, time and counter from the same descriptor. The real
// title and type follow with the upload.
template <class T>
T placeholderDescr()
{
    T descr;
    descr.title = IObjectsStorageManager<T>::placeholderTitle();
    descr.type = IObjectsStorageManager<T>::placeholderType;
    return descr;
}

} // namespace

template <class T>
ObjectsSynchronizer<T>::ObjectsSynchronizer(Manager *manager)
    : m_manager(manager), m_guard(manager)
{
}

// Titles and error texts come from the service and the storages: they are shown as text,
// never taken for markup.
template <class T>
QString ObjectsSynchronizer<T>::blue(const QString &text)
{
    return blueFormat.arg(text.toHtmlEscaped());
}

template <class T>
QString ObjectsSynchronizer<T>::red(const QString &text)
{
    return redFormat.arg(text.toHtmlEscaped());
}

// The three specialisations differ only in the factory call on the types config. The caller owns
// the result and has to check it for null, as uploadObject does. They must be known before the
// explicit instantiations at the end.
template <>
BaseData *ObjectsSynchronizer<BaseDocumentDescr>::createData(qint64 type)
{
    return m_manager->typesConfig()->createDocumentData(type);
}

template <>
BaseData *ObjectsSynchronizer<BaseCategoryDescr>::createData(qint64 type)
{
    return m_manager->typesConfig()->createCategoryData(type);
}

template <>
BaseData *ObjectsSynchronizer<BaseFileDescr>::createData(qint64 type)
{
    return m_manager->typesConfig()->createFileData(type);
}

// A stop is recorded with the type SYNC_ERROR, yet the run that was stopped still returns true.
template <class T>
void ObjectsSynchronizer<T>::stopNote()
{
    write(stoppedText);
    m_manager->appendToSyncLog(SyncLogRecord(stoppedText, SyncLogRecord::SYNC_ERROR));
}

// The end of every run that got past its start, stopped or not.
template <class T>
bool ObjectsSynchronizer<T>::runEnded()
{
    // Busy has to be cleared before reopen: during a busy run reopen merely renews the request, so
    // in the other order the pending reopen would not be served here.
    m_manager->setBusy(false);
    if (m_manager->isReopenPending())
        m_manager->reopen();
    m_manager->server()->setCachingEnabled(false);
    return true;
}

// Runs the three phases in order and returns false when offline, when a list can't be read or when
// alive() no longer holds. Errors with single objects and a requested stop both end in true, so
// the caller has to look at the sync log for them.
template <class T>
bool ObjectsSynchronizer<T>::sync()
{
    if (!m_manager->isOnline())
        return fail(tr("offline"));
    // runPhase serves events between objects, so a handler may call sync again in the middle of a
    // run. Such a call reports success without starting anything; otherwise two runs would work on
    // the same records.
    if (m_manager->isBusy())
        return true;

    m_manager->setBusy(true);
    // A stop requested before this run must not end it at its first object.
    m_manager->setStopRequested(false);
    m_manager->setHasConflicts(false);
    // The presence and descriptor queries of the later phases are answered from the list that
    // the first phase reads, not by one request per object.
    m_manager->server()->setCachingEnabled(true);
    m_manager->clearSyncLog();
    m_manager->clearSyncLogList();
    m_objectTypes = m_manager->objectTypes();

    struct Step
    {
        bool (ObjectsSynchronizer::*phase)();
        const char *debugText;
    };
    // The order matters. Both marking phases have to be through before the third acts: if a record
    // were resolved before its local change was marked, a change on both sides would look like one
    // on the service alone and the download would replace the local edit.
    const Step steps[] = {
        {&ObjectsSynchronizer::checkServerObjectsList, "SYNC: checkServerObjectsList: "},
        {&ObjectsSynchronizer::checkLocalObjectsList, "SYNC: checkLocalObjectsList: "},
        {&ObjectsSynchronizer::checkSyncDbObjectsList, "SYNC: checkSDBObjectsList: "},
    };
    for (int i = 0; i < 3; ++i) {
        const Step &step = steps[i];
        QElapsedTimer timer;
        timer.start();
        const bool ok = (this->*step.phase)();
        // Checked before the manager is touched again; on this way out even the busy flag is left
        // as it is.
        if (!alive())
            return fail(QStringLiteral("internal error"));
        if (!ok) {
            // The phase has written its line and record and served a pending reopen.
            m_manager->setBusy(false);
            m_manager->server()->setCachingEnabled(false);
            return false;
        }
        // The timer counts milliseconds, so 1534 is printed as 1.534 seconds.
        qDebug().noquote() << step.debugText + QString::number(timer.elapsed() / 1000.0);
        // The last phase may leave the text of a failed object in m_lastError. It has been written
        // to the log already and is cleared, because the run as a whole counts as successful. The
        // stop check is needed only while another phase would follow.
        if (i == 2)
            m_lastError.clear();
        else if (m_manager->isStopRequested()) {
            stopNote();
            return runEnded();
        }
    }
    return runEnded();
}

// Common ending for a phase whose list can't be read. The caller must have put the reason in
// m_lastError first. Its false result makes sync end the run, and busy is cleared before the
// reopen for the same reason as in runEnded.
template <class T>
bool ObjectsSynchronizer<T>::listFailed(int recordType)
{
    m_manager->setBusy(false);
    write(red(m_lastError));
    m_manager->appendToSyncLog(SyncLogRecord(m_lastError, recordType));
    if (m_manager->isReopenPending())
        m_manager->reopen();
    return false;
}

// The loop shared by the three phases. A step that returns false has its error written and the
// loop goes on with the next item; a stop request leaves the loop with true, and only a failed
// alive() gives false. Items are handed over as modifiable references because the third phase
// updates its record in place.
template <class T>
template <class Item, class Step>
bool ObjectsSynchronizer<T>::runPhase(QList<Item> &items, const char *progressPrefix, Step step)
{
    const int n = items.size();
    const QString prefix = QLatin1String(progressPrefix);
    const QString of = QStringLiteral(" of ");
    for (int i = 0; i < n; ++i) {
        if (m_manager->isStopRequested()) {
            stopNote();
            // While the run is busy this only renews the request; the run's end serves it.
            if (m_manager->isReopenPending())
                m_manager->reopen();
            break;
        }
        // Counting starts at zero: with five objects the status goes from "0 of 5" to "4 of 5".
        const QString progress = prefix + QString::number(i) + of + QString::number(n);
        write(progress);
        m_manager->updateSyncStatus(progress);

        if (!step(items[i]))
            write(red(m_lastError));

        // Keeps timers, network replies and repaints going during a long phase, while user input
        // stays queued. The handlers can run other code of the program, so alive() is asked right
        // afterwards, before the next use of the manager.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!alive())
            return fail(QStringLiteral("internal error"));
    }
    return true;
}

// Marks what is new or changed on the service. Objects missing from the list are not noticed here:
// the third phase finds them by asking for the presence of each record's object.
template <class T>
bool ObjectsSynchronizer<T>::checkServerObjectsList()
{
    if (m_objectTypes.isEmpty())
        m_objectTypes = m_manager->objectTypes();
    QList<T> list;
    if (!m_manager->server()->getObjects(list)) {
        fail(tr("can't get server stories list: ") + m_manager->server()->lastError());
        return listFailed(SyncLogRecord::SERVER_ERROR);
    }
    // This phase writes only records, each of which the next run would write again: they go to
    // the disk in one commit at its end rather than one per object.
    m_manager->beginSyncRecordsBatch();
    const bool ran = runPhase(list, "checkServerObject ",
                              [this](const T &d) { return checkServerObject(d); });
    // A stopped phase closes its batch too, since runPhase returns normally then; only when
    // alive() fails is the manager left alone.
    if (alive())
        m_manager->endSyncRecordsBatch();
    return ran;
}

// Unlike the first phase this one writes its records without a batch. It also creates placeholders
// on the service, and losing the record of one would leave an object there that nothing on this
// side knows.
template <class T>
bool ObjectsSynchronizer<T>::checkLocalObjectsList()
{
    QList<T> list;
    if (!m_manager->local()->getObjects(list)) {
        fail(tr("can't get local stories list: ") + m_manager->local()->lastError());
        return listFailed(SyncLogRecord::LOCAL_ERROR);
    }
    return runPhase(list, "checkLocalObject ",
                    [this](const T &d) { return checkLocalObject(d); });
}

template <class T>
bool ObjectsSynchronizer<T>::checkSyncDbObjectsList()
{
    QList<SyncObject> list;
    if (!m_manager->listSyncObjects(list)) {
        failFromManager();
        return listFailed(SyncLogRecord::SYNC_ERROR);
    }
    // The data of the next few downloads is asked for ahead, so that it travels while the
    // current object is written.
    int next = 0;
    // askedUpTo is the first index not yet considered, so no record is looked at twice. If
    // readAhead were 3, the first object (next = 1) would cover indexes 1, 2 and 3, and the second
    // (next = 2) only index 4. The current object itself is never asked for ahead.
    int askedUpTo = 0;
    return runPhase(list, "sync object ", [this, &list, &next, &askedUpTo](SyncObject &r) {
        ++next;
        for (askedUpTo = qMax(askedUpTo, next); askedUpTo < qMin(list.size(), next + readAhead);
             ++askedUpTo) {
            const SyncObject &later = list.at(askedUpTo);
            if (isDownload(later))
                m_manager->server()->prefetchObjectData(later.serverId);
        }
        return checkSyncDbObject(r);
    });
}

// What resolveSyncObject most likely downloads (a record changed on its way is just read for
// nothing).
template <class T>
bool ObjectsSynchronizer<T>::isDownload(const SyncObject &r)
{
    // Follows the order of the branches in resolveSyncObject: deletions and new local objects are
    // handled there before any download, so they are ruled out here. Local modifications are not
    // tested, so a record changed on both sides is read ahead as well. Keep the two methods in
    // step when a branch changes.
    return r.serverId != -1 && !r.isLocalOnly && !r.isDeletedLocal && !r.isDeletedServer
        && !r.isNewLocal && (r.isNewServer || r.isModifiedServer);
}

// Cleans up after a record that couldn't be saved. A failure goes only to the debug output and
// leaves m_lastError alone, so the caller still reports the original error.
template <class T>
void ObjectsSynchronizer<T>::dropServerPlaceholder(qint64 id)
{
    if (!m_manager->server()->deleteObject(id))
        qDebug() << "ObjectsSynchronizer: can't remove server placeholder" << id
                 << m_manager->server()->lastError();
}

// Compares one object of the service's list with its record and only marks the result; no content
// is fetched. An object of an unknown type fails before any record is read or written, so a new
// one gets no record and the third phase won't meet it.
template <class T>
bool ObjectsSynchronizer<T>::checkServerObject(const T &d)
{
    write(lineBreak);
    write(blue(QStringLiteral("checkServerObject: id=%1 title=%2").arg(d.id).arg(d.title)));
    if (m_objectTypes.isEmpty())
        m_objectTypes = m_manager->objectTypes();
    if (!m_objectTypes.contains(d.type))
        return fail(tr("Unknown object type"));

    bool found = false;
    if (!m_manager->hasSyncObjectByServerId(d.id, found))
        return failFromManager();

    SyncObject r;
    if (found) {
        write(QStringLiteral("object is in sync db"));
        r.serverId = d.id;
        if (!m_manager->getSyncObjectByServerId(r))
            return failFromManager();
        // With 7 in the record and 9 on the service the record is flagged but keeps 7. If the
        // download then fails, the next run compares 7 with 9 again and still sees the change.
        if (r.serverCounter != d.counter) {
            write(blue(QStringLiteral("object is modified on server")));
            log(QStringLiteral("object has server modifications"), SyncLogRecord::INFO, r, d.title);
            // The counter stays as it was: the download takes the new one.
            r.isModifiedServer = true;
            if (!m_manager->updateSyncObjectByServerId(r))
                return failFromManager();
        }
    } else {
        write(QStringLiteral("object is not in sync db"));
        write(QStringLiteral("object is new on server"));
        log(QStringLiteral("new object found on server"), SyncLogRecord::INFO, r, d.title);
        // No local copy yet: the download adds it with its content. (An object another one
        // refers to gets its local id when the reference is mapped.)
        r.serverId = d.id;
        r.serverModified = d.modifiedAt;
        r.serverCounter = d.counter;
        r.isNewServer = true;
        if (!m_manager->addSyncObject(r))
            return failFromManager();
        // Leaves before the check for a missing local copy, which is meant for records that
        // existed before this run.
        return true;
    }

    // A record whose local copy went missing is downloaded anew.
    if (r.localId == -1 && r.serverId != -1 && !r.isNewServer) {
        r.isNewServer = true;
        if (!m_manager->updateSyncObjectByServerId(r))
            return failFromManager();
    }
    return true;
}

// Marks local changes in the record, creates a record for an object that has none, and reserves an
// id on the service for an object without one. The content itself is sent by uploadObject in the
// third phase.
template <class T>
bool ObjectsSynchronizer<T>::checkLocalObject(const T &d)
{
    write(lineBreak);
    write(blue(QStringLiteral("checkLocalObject: id=%1 title=%2").arg(d.id).arg(d.title)));

    bool found = false;
    if (!m_manager->hasSyncObjectByLocalId(d.id, found))
        return failFromManager();

    SyncObject r;
    if (found) {
        write(QStringLiteral("object is in sync db"));
        r.localId = d.id;
        if (!m_manager->getSyncObjectByLocalId(r))
            return failFromManager();
        // One counter stands for the whole object, so a difference marks both descriptor and data.
        // Here the new counter is stored at once: with 3 in the record and 5 in the storage the
        // record gets 5, and from then on only the two flags keep the upload pending, also across
        // runs.
        if (r.localCounter != d.counter) {
            write(QStringLiteral("object has local modifications"));
            log(QStringLiteral("object has local modifications"), SyncLogRecord::INFO, r, d.title);
            r.localModified = d.modifiedAt;
            r.localCounter = d.counter;
            r.isModifiedLocalDescr = true;
            r.isModifiedLocalData = true;
            if (!m_manager->updateSyncObjectByLocalId(r))
                return failFromManager();
        }
    } else {
        write(QStringLiteral("object is lost in sync db, adding to sync db"));
        r.localId = d.id;
        r.localModified = d.modifiedAt;
        r.localCounter = d.counter;
        r.isNewLocal = true;
        if (!m_manager->addSyncObject(r))
            return failFromManager();
    }

    // An object kept local ("don't sync") must not appear on the service, not even as an
    // empty placeholder.
    if (r.serverId == -1 && r.localId != -1 && !r.isLocalOnly) {
        T p = placeholderDescr<T>();
        if (!m_manager->server()->addObject(p))
            return fail(tr("can't reserve server id for object %1: ").arg(d.title)
                        + m_manager->server()->lastError());
        r.serverId = p.id;
        // The object now exists on the service. Were the flag left set, uploadObject would take
        // its branch for new objects and add a second placeholder; the modification flags make the
        // upload happen instead.
        r.isNewLocal = false;
        r.isModifiedLocalDescr = true;
        // The placeholder on the service holds no content, so the content has to follow.
        r.isModifiedLocalData = true;
        r.serverModified = p.modifiedAt;
        // Taking over the placeholder's counter keeps the next run from seeing our own placeholder
        // as a change made on the service.
        r.serverCounter = p.counter;
        if (!m_manager->updateSyncObjectByLocalId(r)) {
            // The manager's error is taken before the clean-up. Without the removal the service
            // would keep an empty object that no record refers to.
            failFromManager();
            dropServerPlaceholder(p.id);
            return false;
        }
    }
    return true;
}

// Checks that the object of a record really exists on both sides, corrects the flags where it
// doesn't, and hands the record to resolveSyncObject. Records without a local id that have
// vanished since the list was read count as done.
template <class T>
bool ObjectsSynchronizer<T>::checkSyncDbObject(SyncObject &r)
{
    write(lineBreak);
    write(blue(QStringLiteral("check object: localId=%1 serverId=%2").arg(r.localId).arg(r.serverId)));
    // A record without a local id may have got one since the list was read: an earlier object
    // of this phase referred to its object, which reserved the id.
    if (r.localId == -1 && r.serverId != -1) {
        bool known = false;
        if (!m_manager->hasSyncObjectByServerId(r.serverId, known))
            return failFromManager();
        if (!known)
            return true;
        if (!m_manager->getSyncObjectByServerId(r))
            return failFromManager();
    }
    if (r.isLocalOnly) {
        write(blue(QStringLiteral("object is \"local only\"")));
        return true;
    }

    IObjectsServerStorage<T> *server = m_manager->server();
    // The return value says whether the question could be answered, the answer itself goes to
    // onServer. The two must stay apart: a failed request taken for "not there" would mark the
    // object as deleted on the service and could cost the local copy.
    const auto askServer = [this, server](qint64 id, bool &onServer) {
        if (server->hasObject(id, onServer))
            return true;
        return fail(tr("can't check server object %1 presence: ").arg(id) + server->lastError());
    };

    if (r.localId != -1) {
        bool present = false;
        if (!m_manager->local()->hasObject(r.localId, present)) {
            fail(tr("can't check local object %1 presence: ").arg(r.localId)
                 + m_manager->local()->lastError());
            log(m_lastError, SyncLogRecord::LOCAL_ERROR, r);
            return false;
        }
        if (!present) {
            write(QStringLiteral("object is not in local db"));
            // A missing local copy is expected when the deletion is recorded. Without that flag it
            // counts as lost: if the service still has the object, isNewServer makes
            // resolveSyncObject download it again; if neither side has it, the record is removed
            // and nothing remains to resolve.
            if (!r.isDeletedLocal) {
                bool onServer = false;
                if (r.serverId != -1 && !askServer(r.serverId, onServer))
                    return false;
                if (onServer) {
                    write(QStringLiteral("object is on server"));
                    write(QStringLiteral("object is lost in local db"));
                    log(QStringLiteral("object is lost in local db"), SyncLogRecord::LOCAL_ERROR, r);
                    r.isNewServer = true;
                    if (!m_manager->updateSyncObjectByLocalId(r))
                        return failFromManager();
                } else {
                    write(QStringLiteral("object is not on server"));
                    write(QStringLiteral("object is unnecessary in sync db, deleting"));
                    log(QStringLiteral("object is unnecessary in sync db, deleting"),
                        SyncLogRecord::SYNC_ERROR, r);
                    return m_manager->removeSyncObjectByLocalId(r.localId) || failFromManager();
                }
            }
        }
    }

    if (r.serverId != -1) {
        bool onServer = false;
        if (!askServer(r.serverId, onServer))
            return false;
        if (!onServer && !r.isDeletedServer) {
            write(QStringLiteral("object is not on server"));
            write(QStringLiteral("object is deleted on server"));
            log(QStringLiteral("object is deleted on server"), SyncLogRecord::SYNC_ERROR, r);
            // Only marked here; whether the local copy is then deleted or uploaded anew is decided
            // in resolveSyncObject.
            r.isDeletedServer = true;
            if (!m_manager->updateSyncObjectByServerId(r))
                return failFromManager();
        }
    }
    return resolveSyncObject(r);
}

// For log records only: an unreadable descriptor gives an empty title instead of an error, so it
// can't hold up the sync.
template <class T>
QString ObjectsSynchronizer<T>::localTitle(qint64 localId)
{
    T descr;
    descr.id = localId;
    return m_manager->local()->getObjectDescr(descr) ? descr.title : QString();
}

// Acts on the flags of one record, and the first matching branch wins: local only, deleted here,
// deleted on the service, new here, new on the service, conflict, then a change on one side. For
// example, an object deleted here and modified on the service is deleted there too. A record
// without flags needs nothing.
template <class T>
bool ObjectsSynchronizer<T>::resolveSyncObject(SyncObject &r)
{
    m_lastError.clear();
    if (r.isLocalOnly)
        return true;

    if (r.isDeletedLocal) {
        write(QStringLiteral("object is deleted in local db"));
        if (r.serverId != -1 && !m_manager->server()->deleteObject(r.serverId)) {
            // The text is saved first because the presence query below uses the same storage and
            // may replace its last error. The query tells a real failure from an object that was
            // already gone; the latter counts as a successful deletion.
            const QString serverError = m_manager->server()->lastError();
            bool still = false;
            if (!m_manager->server()->hasObject(r.serverId, still))
                return fail(tr("can't check server object %1 presence: ").arg(r.serverId)
                            + m_manager->server()->lastError());
            if (still) {
                fail(tr("can't delete server object %1: ").arg(r.serverId) + serverError);
                log(m_lastError, SyncLogRecord::SERVER_ERROR, r);
                return false;
            }
            log(tr("object already deleted on server"), SyncLogRecord::INFO, r);
        }
        return m_manager->removeSyncObjectByLocalId(r.localId) || failFromManager();
    }

    if (r.isDeletedServer) {
        write(QStringLiteral("object is deleted on server"));
        if (r.localId != -1 && (r.isModifiedLocalDescr || r.isModifiedLocalData)) {
            // Deleting here would throw away the changes made on this side (and, for a
            // document, its backups). The local copy wins and goes up as a new object; the
            // user is told by a conflict record.
            write(QStringLiteral("object has local modifications, uploading it anew"));
            log(tr("object deleted on server has local modifications, uploaded anew"),
                SyncLogRecord::CONFLICT, r, localTitle(r.localId));
            m_manager->setHasConflicts(true);
            // The data is forced because the new object starts as an empty placeholder, even if
            // only the descriptor was modified here.
            return uploadObject(r, true);
        }
        // Reached only without local modifications. The record goes after the local copy: if that
        // deletion fails, the record stays and the next run tries again.
        if (r.localId != -1 && !m_manager->local()->deleteObject(r.localId)) {
            fail(tr("can't delete local object %1: ").arg(r.localId) + m_manager->local()->lastError());
            log(m_lastError, SyncLogRecord::LOCAL_ERROR, r);
            return false;
        }
        return m_manager->removeSyncObjectByServerId(r.serverId) || failFromManager();
    }

    if (r.isNewLocal) {
        write(QStringLiteral("object is new in local db"));
        return uploadObject(r, true);
    }
    if (r.isNewServer) {
        write(QStringLiteral("object is new on server"));
        return m_manager->downloadObject(r) || failFromManager();
    }
    const bool modifiedLocally = r.isModifiedLocalDescr || r.isModifiedLocalData;
    // Has to come before the two branches for one-sided changes; otherwise the local version would
    // be uploaded over a change made on the service.
    if (modifiedLocally && r.isModifiedServer) {
        write(QStringLiteral("object is conflict"));
        return resolveConflictLogged(r);
    }
    if (modifiedLocally) {
        write(QStringLiteral("object data is modified in local db"));
        return uploadObject(r, false);
    }
    if (r.isModifiedServer) {
        write(blue(QStringLiteral("object is modified on server")));
        return m_manager->downloadObject(r) || failFromManager();
    }
    return true;
}

template <class T>
bool ObjectsSynchronizer<T>::resolveConflictLogged(SyncObject &r)
{
    if (m_manager->resolveConflict(r))
        return true;
    failFromManager();
    log(QStringLiteral("Conflict resolve error: ") + m_lastError, SyncLogRecord::SYNC_ERROR, r);
    return false;
}

// Sends one object in stages: a placeholder if the service has no object yet, then the descriptor,
// then the data if needed. The record is saved after each stage, so an interrupted upload is taken
// up from the flags it left. forceData sends the data even when it isn't marked as modified.
template <class T>
bool ObjectsSynchronizer<T>::uploadObject(SyncObject &r, bool forceData)
{
    if (!m_manager->isOnline())
        return fail(tr("offline"));
    if (r.isLocalOnly) {
        fail(tr("object %1 has flag \"don't sync\"").arg(r.localId));
        log(m_lastError, SyncLogRecord::SYNC_ERROR, r);
        return false;
    }
    if (r.isDeletedLocal) {
        fail(tr("can't copy deleted object %1 to server").arg(r.localId));
        log(m_lastError, SyncLogRecord::SYNC_ERROR, r);
        return false;
    }
    if (r.localId == -1) {
        fail(tr("object has no local copy"));
        log(m_lastError, SyncLogRecord::LOCAL_ERROR, r);
        return false;
    }

    IObjectsStorage<T> *local = m_manager->local();
    IObjectsServerStorage<T> *server = m_manager->server();
    T localDescr;
    localDescr.id = r.localId;
    if (!local->getObjectDescr(localDescr)) {
        fail(tr("can't get local descr for note %1: ").arg(r.localId) + local->lastError());
        log(m_lastError, SyncLogRecord::LOCAL_ERROR, r);
        return false;
    }

    // Until the data has reached the service the record says it is still to be sent, so that
    // a failure on the way leaves it for the next run.
    const bool sendData = forceData || r.isModifiedLocalData;

    if (r.isNewLocal || r.isDeletedServer || r.serverId == -1) {
        T created = placeholderDescr<T>();
        if (!server->addObject(created)) {
            fail(tr("can't add new object %1 to server: ").arg(created.title) + server->lastError());
            log(m_lastError, SyncLogRecord::SERVER_ERROR, r, localDescr.title);
            return false;
        }
        // Changes are made in a copy and taken into r only once they are saved, so r doesn't claim
        // an id or state that the stored record lacks.
        SyncObject updated = r;
        updated.serverId = created.id;
        updated.isNewLocal = false;
        updated.isNewServer = false;
        updated.isModifiedLocalDescr = true;
        // Keeps a forced upload pending in the record itself. With isNewLocal cleared, a retry
        // arrives with forceData false, and this flag is what then makes sendData true.
        updated.isModifiedLocalData = sendData;
        if (!m_manager->updateSyncObjectByLocalId(updated)) {
            // No record would know the new server object.
            failFromManager();
            dropServerPlaceholder(created.id);
            return false;
        }
        r = updated;
    }

    // The ids are translated in a copy because localDescr is still needed with its local ids to
    // read the data.
    T srv = localDescr;
    srv.id = r.serverId;
    if (!m_manager->descrToServerIds(srv))
        return failFromManager();
    if (!server->setObjectDescr(srv)) {
        fail(tr("can't set object descr for %1: ").arg(srv.title) + server->lastError());
        log(m_lastError, SyncLogRecord::SERVER_ERROR, r);
        return false;
    }
    {
        SyncObject updated = r;
        updated.isModifiedLocalDescr = false;
        updated.isModifiedLocalData = sendData;
        updated.serverModified = srv.modifiedAt;
        // Saved before the data is sent: if that fails, the next run finds equal counters and
        // repeats a plain upload, instead of taking our own descriptor for a foreign change and
        // seeing a conflict.
        updated.serverCounter = srv.counter;
        if (!m_manager->updateSyncObjectByLocalId(updated))
            return failFromManager();
        r = updated;
    }

    if (sendData) {
        if (!m_manager->typesConfig())
            return fail(QStringLiteral("internal error"));
        // The container has to suit the object's type, as the local storage fills it and the
        // service's storage reads from it. The unique_ptr frees it on each of the returns below.
        std::unique_ptr<BaseData> data(createData(localDescr.type));
        if (!data)
            return fail(QStringLiteral("internal error"));
        if (!local->getObjectData(localDescr, data.get())) {
            fail(tr("can't get local data for object %1: ").arg(local->lastError()));
            log(m_lastError, SyncLogRecord::LOCAL_ERROR, r, localDescr.title);
            return false;
        }
        if (!server->setObjectData(srv, data.get())) {
            fail(tr("can't set server data for object %1: ").arg(server->lastError()));
            log(m_lastError, SyncLogRecord::SERVER_ERROR, r, srv.title);
            return false;
        }
    }

    SyncObject done = r;
    done.isDeletedLocal = false;
    done.isDeletedServer = false;
    done.isNewLocal = false;
    done.isNewServer = false;
    done.localModified = localDescr.modifiedAt;
    // Taken from localDescr, not from a fresh query. If the object was read at counter 5 and
    // edited to 6 in the meantime, the record says 5 and the next run finds the edit.
    done.localCounter = localDescr.counter;
    done.serverModified = srv.modifiedAt;
    // Read from srv once more, so that a counter changed by setObjectData would be recorded too
    // and not look like a foreign change next time.
    done.serverCounter = srv.counter;
    done.isModifiedLocalDescr = false;
    done.isModifiedLocalData = false;
    done.isModifiedServer = false;
    if (!m_manager->updateSyncObjectByLocalId(done))
        return failFromManager();
    r = done;
    log(QStringLiteral("object uploaded"), SyncLogRecord::UPLOADED, r, localDescr.title);
    return true;
}

// The member definitions live in this source file, so other sources can link only against the
// instantiations named here. A further descriptor type needs its own line and a createData
// specialisation above.
template class ObjectsSynchronizer<BaseDocumentDescr>;
template class ObjectsSynchronizer<BaseCategoryDescr>;
template class ObjectsSynchronizer<BaseFileDescr>;
