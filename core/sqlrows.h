#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

// A row as the SQL storages read it, by column position: each value as QVariant converts what
// the Qt SQLite driver makes of the column (toLongLong, toString, ...). QueryRow reads a
// QSqlQuery; StatementRow the same row of a statement stepped through SQLite itself, which
// spares a QVariant per column when listing thousands of rows. Both give the same values for
// the same row, whatever a column holds.
class QueryRow
{
public:
    explicit QueryRow(const QSqlQuery &query) : m_query(query) {}

    QVariant value(int column) const;
    qint64 integer(int column) const { return value(column).toLongLong(); }
    qulonglong unsignedInteger(int column) const { return value(column).toULongLong(); }
    int int32(int column) const { return value(column).toInt(); }
    uint uint32(int column) const { return value(column).toUInt(); }
    bool boolean(int column) const { return value(column).toBool(); }
    double real(int column) const { return value(column).toDouble(); }
    QString text(int column) const { return value(column).toString(); }
    QByteArray bytes(int column) const { return value(column).toByteArray(); }

private:
    const QSqlQuery &m_query;
};

// Reads each column of the current row once: the column's kind is the one SQLite stored, as
// the driver reads it before any conversion.
class StatementRow
{
public:
    explicit StatementRow(sqlite3_stmt *statement) : m_statement(statement) {}

    // What the driver would have given for the column.
    QVariant value(int column) const;
    qint64 integer(int column) const;
    qulonglong unsignedInteger(int column) const;
    int int32(int column) const { return int(integer(column)); }
    uint uint32(int column) const { return uint(unsignedInteger(column)); }
    bool boolean(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray bytes(int column) const;

private:
    bool isInteger(int column) const;
    // The column's text, stored as text.
    QString storedText(int column) const;
    sqlite3_stmt *m_statement;
};

// The SQLite connection under an open Qt SQLite database; null for any other driver.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// A statement prepared on an SQLite connection, finalized with the object.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_statement != nullptr; }
    // True with a row to read, false at the end or on an error (then error() says which).
    bool next();
    QString error() const { return m_error; }
    StatementRow row() const { return StatementRow(m_statement); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    QString m_error;
};
