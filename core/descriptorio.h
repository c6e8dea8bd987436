#pragma once

#include "basedocumentdescr.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

class QDataStream;
class QSettings;

// Text form of a category-id list: decimal ids joined by "," without spaces.
QString categoriesToString(const QList<qint64> &ids);
// Pieces that are not numbers are skipped.
QList<qint64> categoriesFromString(const QString &text);

// Writes the entry count, then the entries from the greatest key to the smallest. Qt's own map
// writer picks its order from the deprecation level the code is built with, while stored maps
// and the backup names hashed from them must keep one order.
void writeAttribs(QDataStream &stream, const QVariantMap &attribs);

// Byte form of moreAttribs in descriptor files: a QVariantMap at QDataStream version 13.
// Reading accepts the entries in either order.
QByteArray attribsToBytes(const QVariantMap &attribs);
QVariantMap attribsFromBytes(const QByteArray &bytes);

// The same map at an explicit stream version (the SQL storages keep their column at 12).
QByteArray attribsToBytes(const QVariantMap &attribs, int streamVersion);
QVariantMap attribsFromBytes(const QByteArray &bytes, int streamVersion);

// The INI group "document"; the settings file holds nothing else after writing.
bool writeDocumentDescr(const BaseDocumentDescr &descr, QSettings &settings);
// Reads every field but id; a missing key gives the type's empty value, not the default.
bool readDocumentDescr(BaseDocumentDescr &descr, QSettings &settings);
