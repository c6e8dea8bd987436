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
