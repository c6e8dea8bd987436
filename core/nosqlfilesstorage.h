#pragma once

#include "folderobjectsindex.h"
#include "ifilesstorage.h"

class ITypesConfig;

// Files kept one folder per file object under <path>/Storage/<id>/: the descriptor as the INI
// group "file" of "attrs" and the content as an ordinary file named by the title in "file/".
// A title is only ever a plain name inside that folder. Every descriptor is read at open and
// every query is answered from memory.
class NoSqlFilesStorage final : public IFilesStorage
{
    Q_OBJECT
public:
    explicit NoSqlFilesStorage(ITypesConfig *types, QObject *parent = nullptr);

    // Reads every file object under <path>/Storage/ (created when missing); an empty path
    // closes the storage. Folders whose attributes cannot be read stay on disk, out of the
    // index, and are named in lastError.
    void open(const QString &path);
    bool isOpen() const { return m_index.isOpen(); }
    QString rootPath() const { return m_index.root(); }

    bool getObjects(QList<BaseFileDescr> &list) override;
    bool getObjectsIds(QList<qint64> &ids) override;
    bool getObjectsMap(QMap<qint64, BaseFileDescr> &map) override;
    bool addObject(BaseFileDescr &descr) override;
    bool deleteObject(qint64 id) override;
    // The stored descriptor with the times of the file itself, as the file system tells them.
    bool getObjectDescr(BaseFileDescr &descr) override;
    bool setObjectDescr(BaseFileDescr &descr) override;
    bool setObjectData(BaseFileDescr &descr, BaseData *data) override;
    bool getObjectData(const BaseFileDescr &descr, BaseData *data) override;
    bool hasObject(qint64 id, bool &exists) override;
    // The file type's icon when the object has no preview of its own.
    QPixmap getPreview(const BaseFileDescr &descr) override;
    QString getPretext(const BaseFileDescr &descr) override;
    // Empty for id -1, on a closed storage and for a title that is no plain file name.
    QString getFilePath(const BaseFileDescr &descr) override;

private:
    bool checkOpen();
    bool checkIndexed(qint64 id, const char *missingText);
    bool readAttributes(BaseFileDescr &descr);
    // previous, when given, is what the file holds now: a failed write leaves it in force.
    bool writeAttributes(const BaseFileDescr &descr, const BaseFileDescr *previous);
    static QString translated(const char *text);   // in the storage's translation context

    ITypesConfig *m_types;
    FolderObjectsIndex<BaseFileDescr> m_index;
};
