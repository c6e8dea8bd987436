/*
 * Reads typed column values either from a QSqlQuery or directly from a statement stepped through
 * SQLite. For the direct way, sqliteHandle borrows the connection under a Qt database,
 * SqliteStatement prepares and steps a statement on it, and row() gives a view of the current row.
 * That view holds only the statement pointer, so it follows each step and must not outlive the
 * statement. The typed getters read the expected storage kinds directly and leave the others to
 * value() and QVariant, so both ways convert alike.
 */
#include "sqlrows.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

QVariant QueryRow::value(int column) const
{
    return m_query.value(column);
}

// The driver's own reading of a column (a float as a double, NULL as a null string).
QVariant StatementRow::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_BLOB:
        // QByteArray copies the bytes here; SQLite's pointer is good only until the next step or
        // conversion.
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_NULL:
        // A null of string type: toString() gives a null QString and toLongLong() gives 0.
        return QVariant(QVariant::String);
    default:
        return storedText(column);
    }
}

// Plain ASCII reads the same whatever decodes it; anything else is decoded by SQLite, as for
// the driver.
QString StatementRow::storedText(int column) const
{
    // The text is fetched before its size, because this call may convert the value to UTF-8 and
    // the size must be that of the converted form.
    const auto *bytes = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = bytes[i] < 0x80;
    if (ascii && bytes)
        return QString::fromLatin1(reinterpret_cast<const char *>(bytes), size);
    // For "é" the UTF-8 bytes C3 A9 end the ASCII scan at the first byte; its UTF-16 form has 2
    // bytes, and 2 / 2 gives one QChar.
    return QString(static_cast<const QChar *>(sqlite3_column_text16(m_statement, column)),
                   sqlite3_column_bytes16(m_statement, column) / int(sizeof(QChar)));
}

bool StatementRow::isInteger(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_INTEGER;
}

// A text converts to a number as QString does, as in QVariant.
qint64 StatementRow::integer(int column) const
{
    // SQLite's own conversion would differ: it reads the text "12abc" as 12, while QString gives
    // 0, and it cuts the float 2.7 to 2, while QVariant rounds it to 3.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_statement, column);
    case SQLITE_TEXT:
        return storedText(column).toLongLong();
    default:
        return value(column).toLongLong();
    }
}

qulonglong StatementRow::unsignedInteger(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        // The 64 bits are kept as they are, so a stored -1 reads as 18446744073709551615.
        return qulonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_TEXT:
        return storedText(column).toULongLong();
    default:
        return value(column).toULongLong();
    }
}

bool StatementRow::boolean(int column) const
{
    if (isInteger(column))
        return sqlite3_column_int64(m_statement, column) != 0;
    // Text follows QVariant's rule: empty, "0" and "false" are false, other text is true.
    return value(column).toBool();
}

double StatementRow::real(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(m_statement, column));
    default:
        return value(column).toDouble();
    }
}

QString StatementRow::text(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_TEXT:
        return storedText(column);
    default:
        return value(column).toString();
    }
}

QByteArray StatementRow::bytes(int column) const
{
    if (sqlite3_column_type(m_statement, column) == SQLITE_BLOB)
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    return value(column).toByteArray();
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type name is checked before the cast, because other drivers put a different pointer type
    // in the variant. constData() points at the stored pointer, hence the extra dereference below.
    // The connection still belongs to the Qt database.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// A failed prepare leaves the statement null and the reason in error(); next() then returns false
// at once.
SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql) : m_db(db)
{
    if (!m_db) {
        m_error = QStringLiteral("no SQLite connection");
        return;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), text.size(), &m_statement, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    // Finalizing null does nothing. The object has to go before the connection is closed, as an
    // unfinalized statement keeps SQLite from closing it fully.
    sqlite3_finalize(m_statement);
}

bool SqliteStatement::next()
{
    if (!m_statement)
        return false;
    // Do not step on after a false: SQLite would start a finished statement again from its first
    // row.
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    return false;
}
