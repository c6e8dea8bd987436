#pragma once

#include "graphicdata.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Every form of a data table and a math document outside memory: the binary stream of the
// local files and packages, the sensor XML of the service, the math archive, the rows of a
// parsed CSV file and the two text forms an Octave server speaks. Each returns true on
// success; what a failed read leaves in its output is said per function.

// The binary stream (stream version 12, format 2). False when the stream reports an error.
bool writeGraphicBinary(const GraphicData &data, QByteArray &out);
// Formats 1 and 2. Rows of another length than the column count are dropped; a stream cut
// short, a negative count or a cell of a type no table holds fails the read.
bool readGraphicBinary(GraphicData &data, const QByteArray &in);

// The service's form: a "sensor" element of version 2, cells as text.
bool writeSensorXml(const GraphicData &data, QByteArray &out);
// Versions 1 and 2; any other version, no "sensor" root or a document type declaration fail
// and leave the table as it was.
bool readSensorXml(GraphicData &data, const QByteArray &in);

// A ZIP archive of numbered items ("0.grf", "0.oct", "0.title", ...) and "comment.txt".
bool writeMathZip(const MathData &data, QByteArray &out);
// The items read before a failure stay in the document.
bool readMathZip(MathData &data, const QByteArray &in);

// How the CSV import reads date-time cells.
enum CsvDateMode { CsvIsoDate = 0, CsvCustomFormat = 1, CsvUnixSeconds = 2, CsvUnixMilliseconds = 3 };

// Rows of texts as the CSV parser gives them. A row of another length or a date-time that does
// not read fails (the rows before it stay); a number that does not read leaves a null cell.
bool graphicDataFromCsv(GraphicData &data, const QList<QStringList> &rows,
                        const QList<qint32> &columnTypes, const QStringList &columnTitles,
                        int dateMode, const QString &customDateFormat);

// A matrix as an Octave server prints a variable: the table gets the given types.
bool graphicDataFromOctaveValue(GraphicData &data, const QByteArray &value, int rowCount,
                                int columnCount, const QList<qint32> &columnTypes);

// True when the value text holds rowCount lines of columnCount cells each, split as
// graphicDataFromOctaveValue splits them (a 1 by 1 value always does). Only counts, so a
// dimension that the text does not bear out is refused before anything is built for it.
bool octaveValueHasShape(const QByteArray &value, int rowCount, int columnCount);

// An Octave matrix literal of the given columns over rows first..last (both included).
bool graphicDataToOctaveMatrix(const GraphicData &data, const QList<int> &columns, int firstRow,
                               int lastRow, bool forceReal, QByteArray &out);
