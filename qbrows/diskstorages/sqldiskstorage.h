#pragma once

#include "idiskstorage.h"

#include <QSqlDatabase>

// A disk storage over the SQLite file ".strorage.db" at its root folder, on a connection of
// its own. Files ids are 64-bit, so a storage of any size never mixes up its items.
class SqlDiskStorage final : public IDiskStorage
{
    Q_OBJECT
public:
    static const QString databaseName;

    explicit SqlDiskStorage(QObject *parent = nullptr);
    ~SqlDiskStorage() override;

    QString findRoot(const QString &path) override;
    bool open(const QString &rootFolder) override;
    bool isOpen() override;
    QUuid uid() override;
    QString rootPath() override { return m_root; }

    void setAttribute(const QString &name, const QString &key, const QString &value) override;
    QString attribute(const QString &name, const QString &key) override;
    QStringList attributeKeys(const QString &name) override;
    QList<QPair<QString, QString>> attributes(const QString &name) override;

    bool create(const QString &rootFolder) override;
    bool removeStorage() override;
    bool removePath(const QString &name) override;
    bool renameFile(const QString &oldName, const QString &newName) override;
    bool renameDirectory(const QString &oldFolder, const QString &newFolder) override;
    QStringList search(const QString &text) override;

    // The names of the entry and of everything below it ("name/..."), the entry first when
    // it has one.
    QStringList namesFrom(const QString &name);

    // Whether the folder holds a database file that could be a storage: a regular file (or
    // a link to one). Opens nothing.
    static bool hasDatabaseFile(const QString &folder);

private:
    void close();
    bool openDatabase(const QString &file);
    qint64 fileId(const QString &name);
    bool removeKey(const QString &name, const QString &key);
    bool renameEntry(const QString &oldName, const QString &newName);
    bool removeEntries(const QString &name, bool withOwnEntry);

    QString m_root;
    QString m_connectionName;
    QSqlDatabase m_database;
};
