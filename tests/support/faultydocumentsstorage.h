/*
 * Sends each backup call through the base class's pass(), which asks the fault plan before the
 * inner storage is touched. A refused call returns false, sets the last error to the plan's text
 * and leaves the output arguments alone.
 */
#pragma once

#include "faultylocalstorage.h"
#include "idocumentsstorage.h"

// A real documents storage whose operations, backups included, can be made to fail.
class FaultyDocumentsStorage final : public FaultyLocalStorage<IDocumentsStorage>
{
public:
    // Numbering goes on from the base class's 0 to 10, so GetBackups is 11 and MakeBackup 15. Both
    // enums key the same FaultPlan, and overlapping values would mix up their faults and call
    // counts.
    enum BackupOperation {
        GetBackups = OperationCount,
        GetBackupData,
        GetBackupDescr,
        RemoveBackup,
        MakeBackup
    };

    using FaultyLocalStorage::FaultyLocalStorage;

    bool getBackups(qint64 id, QList<DocumentBackup> &list) override
    {
        return pass(GetBackups, [&] { return m_inner->getBackups(id, list); });
    }
    bool getBackupData(qint64 id, const QByteArray &backupId, BackupData &data) override
    {
        return pass(GetBackupData, [&] { return m_inner->getBackupData(id, backupId, data); });
    }
    bool getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId) override
    {
        return pass(GetBackupDescr, [&] { return m_inner->getBackupDescr(descr, backupId); });
    }
    bool removeBackup(qint64 id, const QByteArray &backupId) override
    {
        return pass(RemoveBackup, [&] { return m_inner->removeBackup(id, backupId); });
    }
    bool makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                    const BackupData &data) override
    {
        return pass(MakeBackup, [&] { return m_inner->makeBackup(backup, descr, data); });
    }
};
