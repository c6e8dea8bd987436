#pragma once

#include "ifilesstorage.h"
#include "sqlobjectsstorage.h"

#include <QSqlQuery>

#include <functional>

class ITypesConfig;

// Files kept as rows of the table "tblFiles" of one SQLite database per storage folder, each
// with its content as an ordinary file named by its title in a folder of its own. A title is
// only ever a plain name inside that folder.
class SqlFilesStorage : public SqlObjectsStorage<IFilesStorage>
{
    Q_OBJECT
public:
    explicit SqlFilesStorage(ITypesConfig *types, QObject *parent = nullptr);
    ~SqlFilesStorage() override;

    bool getObjectsMap(QMap<qint64, BaseFileDescr> &map) override;
    bool addObject(BaseFileDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseFileDescr &descr) override;
    bool setObjectDescr(BaseFileDescr &descr) override;
    bool setObjectData(BaseFileDescr &descr, BaseData *data) override;
    bool getObjectData(const BaseFileDescr &descr, BaseData *data) override;
    QPixmap getPreview(const BaseFileDescr &descr) override;
    QString getPretext(const BaseFileDescr &descr) override;
    // Empty for id -1, on a closed storage and for a title that is no plain file name.
    QString getFilePath(const BaseFileDescr &descr) override;

    // Opens the storage folder; an empty path (or a database that cannot be opened) leaves the
    // storage closed, and then every database operation fails.
    virtual void open(const QString &path);
    // Creates the object's folder and an empty content file.
    virtual bool createFileContent(const BaseFileDescr &descr);
    // Removes the object's folder with everything in it; true when there was none.
    virtual bool removeFileFolder(qint64 id);
    // Writes the data's bytes as the content file, whole or not at all. Never fills the
    // preview or the excerpt.
    virtual bool writeFileContent(const BaseFileDescr &descr, BaseData *data, QPixmap &preview,
                                  QString &pretext);
    virtual bool readFileContent(const BaseFileDescr &descr, BaseData *data);
    virtual QString fileFolderPath(qint64 id) const;

    // A title names a file only when it is one plain name: no separator, not "." or "..".
    static bool isPlainFileName(const QString &title);

public slots:
    // A content file changed on disk: its object takes the file's times and a new counter.
    void onFileChanged(const QString &path);

protected:
    void finishPending(const BaseFileDescr &row, const PendingFile &file) override;

private:
    void bindDescr(QSqlQuery &query, const BaseFileDescr &descr) const override;
    BaseFileDescr descrFromRow(const QSqlQuery &query, const QString &untitledName) const;
    BaseFileDescr descrFromRow(const QSqlQuery &query) const override
    {
        return descrFromRow(query, QStringLiteral("file"));
    }
    // The row, with its times reconciled with the content file's.
    bool readDescr(qint64 id, BaseFileDescr &descr);
    bool selectAllNamed(const QString &untitledName,
                        const std::function<void(const BaseFileDescr &)> &take);
    void fillFileTimes(BaseFileDescr &descr, const QString &filePath) const;
    void fillFileTimes(BaseFileDescr &descr);

    QString previewPath(qint64 id) const;
    QString pretextPath(qint64 id) const;

    ITypesConfig *m_types;
};
