#pragma once

#include "isyncobjectsstore.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

// Behaviour both sync-record stores share, written once against ISyncObjectsStore. A back-end's
// test derives from it, says how to make its store, and adds its own layout tests beside.
class SyncStoreSuite : public QObject
{
    Q_OBJECT
protected:
    // A new store of the back-end under test, not opened.
    virtual std::unique_ptr<ISyncObjectsStore> makeStore() = 0;

    // The storage folder of the current test (created by opening a store on it).
    QString folder() const { return m_dir->filePath(QStringLiteral("Documents")); }
    std::unique_ptr<ISyncObjectsStore> openStore();

    // A record with every field set from the seed, so that records tell apart.
    static SyncObject record(qint64 localId, qint64 serverId, int seed = 1);
    // Every field as text: comparing two of these shows which field differs.
    static QString describe(const SyncObject &object);

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init();
    void cleanup();

    void addedRecordIsFoundByItsIds_data();
    void addedRecordIsFoundByItsIds();
    void recordWithoutIdsIsRefused();
    void usedIdIsRefused_data();
    void usedIdIsRefused();
    void updateByOneIdReplacesEveryField_data();
    void updateByOneIdReplacesEveryField();
    void removeByEitherId_data();
    void removeByEitherId();
    void nullIdIsRefused_data();
    void nullIdIsRefused();
    void idQueryWithoutTheOtherIdFails();
    void recordsSurviveReopening();
    void closedStoreRefusesEverything_data();
    void closedStoreRefusesEverything();
};
