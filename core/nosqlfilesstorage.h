#pragma once

#include "folderobjectsstorage.h"
#include "ifilesstorage.h"

class ITypesConfig;

// Files kept one folder per file object under <path>/Storage/<id>/: the descriptor as the INI
// group "file" of "attrs" and the content as an ordinary file named by the title in "file/".
// A title is only ever a plain name inside that folder. Every descriptor is read at open and
// every query is answered from memory.
class NoSqlFilesStorage final : public FolderObjectsStorage<IFilesStorage>
{
    Q_OBJECT
public:
    explicit NoSqlFilesStorage(ITypesConfig *types, QObject *parent = nullptr);

    bool addObject(BaseFileDescr &descr) override;
    bool deleteObject(qint64 id) override;
    // The stored descriptor with the times of the file itself, as the file system tells them.
    bool getObjectDescr(BaseFileDescr &descr) override;
    bool setObjectDescr(BaseFileDescr &descr) override;
    bool setObjectData(BaseFileDescr &descr, BaseData *data) override;
    bool getObjectData(const BaseFileDescr &descr, BaseData *data) override;
    // The file type's icon when the object has no preview of its own.
    QPixmap getPreview(const BaseFileDescr &descr) override;
    QString getPretext(const BaseFileDescr &descr) override;
    // Empty for id -1, on a closed storage and for a title that is no plain file name.
    QString getFilePath(const BaseFileDescr &descr) override;

protected:
    void finishPending(const BaseFileDescr &descr, const PendingFile &file) override;
};
