#pragma once

#include "managersfixture.h"
#include "storagesset.h"

// The storage set of ManagersFixture, offline, with what the picker tests build in it.
// Objects are changed through the managers, so that the managers' own signals reach the
// pickers.
class PickersFixture : public ManagersFixture
{
public:
    PickersFixture();

    StoragesSet storages();

    BaseCategoryDescr addCategory(const QString &title, qint64 parentId = -1, qint64 type = 0);
    BaseDocumentDescr addDocument(const QString &title, const QList<qint64> &categories,
                                  qint64 type = 1);
    BaseFileDescr addFile(const QString &title, qint64 documentId = -1);
    bool setParent(qint64 categoryId, qint64 parentId);
    bool retitleCategory(qint64 id, const QString &title);
    bool retitleDocument(qint64 id, const QString &title);
    // Adds categories straight to the local storage, each the parent of the one before (the
    // deepest first, so every parent stands later in the list); returns their ids in list
    // order. No signal is sent: a manager change afterwards rebuilds the pickers.
    QList<qint64> addChainBackwards(int depth);
};
