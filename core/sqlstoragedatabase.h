#pragma once

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

// The SQLite side that the SQL storages share: a connection of their own (named by the class
// and the folder) on "db.sqlite" of the storage folder, the data folder that "config.ini" may
// move elsewhere, and the statements run per object, prepared once per open database.
class SqlStorageDatabase
{
public:
    enum class Ids { Generated, Callers };
    enum class OpenResult { Opened, NoPath, FolderFailed, DatabaseFailed };

    SqlStorageDatabase(const QString &connectionPrefix, const QString &table,
                       const QStringList &columns);
    ~SqlStorageDatabase();
    Q_DISABLE_COPY(SqlStorageDatabase)

    // Closes any previous database first. A file that is no database (its table cannot be
    // created) is closed again rather than written to; driverError() tells why.
    OpenResult open(const QString &path, Ids ids, const char *createDebugPrefix);
    void close();
    void setConnectionPrefix(const QString &prefix) { m_connectionPrefix = prefix; }

    bool isOpen() const { return m_db.isOpen(); }
    QSqlDatabase &database() { return m_db; }
    QString path() const { return m_path; }
    QString dataDir() const { return m_dataDir; }   // ends with "/"; empty without a folder
    QString driverError() const { return m_driverError; }
    QString dataPath(qint64 id, const char *suffix) const;

    // Writes the row's new time and counter, the step that makes a content write take effect
    // (its files wait under pending names until then). error tells the driver's reason.
    bool updateCounter(qint64 id, const QDateTime &modifiedAt, quint64 counter, QString *error);

    // A transaction through statements prepared once (the driver prepares them anew each time).
    bool begin();
    bool commit();
    void rollback();

    // Every SQLite file of the storages and record stores is written through a write-ahead
    // log: a commit then costs one sync of the log instead of the rollback journal's four,
    // while "synchronous" stays FULL, so a finished commit still survives a power cut. Where
    // the file system cannot share the log's index, the rollback journal stays.
    static void useWriteAheadLog(QSqlDatabase &db, const char *debugPrefix);
    // Before closing: folds the log back into the file and returns to the rollback journal, so
    // that a closed storage is one plain file again for copies, backups and other readers. Never
    // waits: while another connection still uses the file, the last one to close does this.
    static void leaveWriteAheadLog(QSqlDatabase &db, const char *debugPrefix);

    // A prepared statement for the text, kept until the database closes; finished before use.
    QSqlQuery &prepared(const QString &statement);
    const QString &insertStatement() const { return m_insert; }
    const QString &updateStatement() const { return m_update; }

private:
    QString m_connectionPrefix;
    QString m_table;
    QStringList m_columns;
    QString m_insert;
    QString m_update;
    QString m_updateCounter;
    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_path;
    QString m_dataDir;
    QString m_driverError;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};
