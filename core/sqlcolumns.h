#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Statements of the SQL storages are assembled only from their constant column lists, and
// every value is bound to a placeholder named ":" + column.
QStringList sqlPlaceholders(const QStringList &columns);
QString sqlInsertStatement(const QString &table, const QStringList &columns);
QString sqlUpdateStatement(const QString &table, const QStringList &columns);

// Column values as the SQLite driver keeps them. Dates are ISO text; reading thousands of
// rows is dominated by Qt's general date parser, so the layout the driver writes is read
// directly (anything else still goes through QVariant).
QDate dateFromColumn(const QVariant &value);
QDateTime dateTimeFromColumn(const QVariant &value);
// A comma-joined list, empty pieces dropped.
QStringList listFromColumn(const QVariant &value);

// "moreAttribs" columns have always been written at QDataStream version 12 (Qt 4.8) and are
// read at the same version: date-times inside the map are encoded differently later on.
QByteArray attribsToColumn(const QVariantMap &attribs);
QVariantMap attribsFromColumn(const QVariant &value);

// A column's last text and what it read as. Neighbouring rows often hold the same categories,
// keywords or extra attributes: the value read before is shared instead of parsed again.
template <class T, class Key = QString>
class LastColumnValue
{
public:
    template <class Read>
    T get(const Key &key, Read read)
    {
        if (!m_valid || key != m_key) {
            m_value = read(key);
            m_key = key;
            m_valid = true;
        }
        return m_value;
    }

private:
    Key m_key;
    T m_value;
    bool m_valid = false;
};
