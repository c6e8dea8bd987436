/*
 * Extends the generic object storage with the path of a file on disk and a query by document,
 * whose default body filters the stored descriptors and can be overridden.
 */
#pragma once

#include "basefiledescr.h"
#include "iobjectsstorage.h"

// Local storage of files, each kept as a real file on disk.
class IFilesStorage : public IObjectsStorage<BaseFileDescr>
{
    Q_OBJECT
public:
    using IObjectsStorage::IObjectsStorage;

    virtual QString getFilePath(const BaseFileDescr &descr) = 0;
    virtual bool getFilesOfDocument(qint64 documentId, QList<BaseFileDescr> &list)
    {
        // Cleared first, so that an error left by an earlier call is not taken for this one's.
        m_lastError.clear();
        return filtered(list, [documentId](const BaseFileDescr &f) {
            return f.documentId == documentId;
        });
    }

signals:
    void objectCreated(const BaseFileDescr &descr);
    void objectDeleted(qint64 id);
    void objectDescrChanged(const BaseFileDescr &descr);
    void objectDataChanged(const BaseFileDescr &descr);
};
