#pragma once

#include "ifilesstorage.h"

class ITypesConfig;

// The current user's files storage as its holders see it: opened on a folder with the
// SQLite or the folder back-end, which it owns and forwards to, so that the back-end can change
// with the user without the holders noticing. Until opened it is an unopened SQL storage.
class DiskFilesStorage final : public IFilesStorage
{
    Q_OBJECT
public:
    explicit DiskFilesStorage(ITypesConfig *types, QObject *parent = nullptr);

    // Replaces the back-end with a new one of the chosen kind opened on the path; what the
    // old one had open is closed. The new back-end's signals are relayed from then on.
    void open(const QString &path, bool useSql);
    IFilesStorage *backend() const { return m_backend; }

    bool getObjects(QList<BaseFileDescr> &list) override;
    bool getObjectsIds(QList<qint64> &ids) override;
    bool getObjectsMap(QMap<qint64, BaseFileDescr> &map) override;
    bool addObject(BaseFileDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseFileDescr &descr) override;
    bool setObjectDescr(BaseFileDescr &descr) override;
    bool setObjectData(BaseFileDescr &descr, BaseData *data) override;
    bool getObjectData(const BaseFileDescr &descr, BaseData *data) override;
    bool hasObject(qint64 id, bool &exists) override;
    QPixmap getPreview(const BaseFileDescr &descr) override;
    QString getPretext(const BaseFileDescr &descr) override;
    QString getFilePath(const BaseFileDescr &descr) override;

private:
    ITypesConfig *m_types;
    IFilesStorage *m_backend;   // a child of the facade
};
