#pragma once

#include "iobjectsstoragemanager.h"
#include "syncobject.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QtGlobal>

// One full synchronisation of one object kind over a storage manager, and the upload of a
// single object. The run reads the server's list, the local list and the sync records, then
// decides per record whether to delete, upload, download or report a conflict; every step
// goes to the manager's live log and its list of sync log records.
//
// The synchronizer keeps nothing between calls but its last error: the run state (online,
// busy, stop request, pending reopen, conflicts) lives on the manager, so a synchronizer can
// be made on the spot by whoever needs one, and two synchronizers of one manager see the same
// run. Instantiated for documents, categories and files.
template <class T>
class ObjectsSynchronizer
{
public:
    using Manager = IObjectsStorageManager<T>;

    explicit ObjectsSynchronizer(Manager *manager);

    // One full run; false with lastError set when it did not run or a list could not be read.
    // A run already under way on the manager makes this return true at once.
    bool sync();

    // The three phases and their steps; the notes module runs checkSyncDbObject on its own.
    bool checkServerObjectsList();
    bool checkServerObject(const T &serverDescr);
    bool checkLocalObjectsList();
    bool checkLocalObject(const T &localDescr);
    bool checkSyncDbObjectsList();
    bool checkSyncDbObject(SyncObject &record);
    // The decision table over one record.
    bool resolveSyncObject(SyncObject &record);
    bool resolveConflictLogged(SyncObject &record);

    // Copies one local object to the service, creating it there when it has no server copy,
    // and brings its record in line with both sides. The data goes when forced or when the
    // record marks it modified.
    bool uploadObject(SyncObject &record, bool forceData);

    QString lastError() const { return m_lastError; }
    Manager *manager() const { return m_manager; }

    // The coloured forms of the live log lines, made from plain text.
    static QString blue(const QString &text);
    static QString red(const QString &text);

private:
    // One list phase: the stop test, the progress line and the step for every element; a
    // failing step is logged and the phase goes on.
    template <class Item, class Step>
    bool runPhase(QList<Item> &items, const char *progressPrefix, Step step);
    bool listFailed(int recordType);

    bool fail(const QString &text)
    {
        m_lastError = text;
        return false;
    }
    // The manager's text of its last failing call (a record-store call, a download).
    bool failFromManager() { return fail(m_manager->lastError()); }
    bool alive() const { return !m_guard.isNull(); }
    QString tr(const char *text) const { return m_manager->translated(text); }
    void write(const QString &html) { m_manager->writeToSyncLog(html); }
    void log(const QString &message, int type, const SyncObject &record,
             const QString &title = QString())
    {
        m_manager->appendToSyncLog(SyncLogRecord(message, type, record, title));
    }
    void stopNote();
    bool runEnded();
    BaseData *createData(qint64 type);
    QString localTitle(qint64 localId);
    // The placeholders reserved during the phases are taken back when no record can be
    // written for them, so that no run finds an orphan to copy across.
    void dropServerPlaceholder(qint64 id);
    static bool isDownload(const SyncObject &record);
    // Downloads whose data is asked for ahead of the current object.
    static constexpr int readAhead = 4;

    Manager *m_manager;
    QPointer<QObject> m_guard;   // the manager, which the event processing of a run may destroy
    QList<qint64> m_objectTypes;
    QString m_lastError;
};
