#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class ISensorStorage;
class QWidget;
class SensorValue;

// What the sensor views share for their exports: the CSV file chooser (replaceable, so tests
// and scripted runs never open a real dialog), reading a whole range in pages with a progress
// dialog that can cancel, and writing a CSV file so that a failed or cancelled export leaves the
// old file as it was.
namespace SensorViewExport {

using FileChooser = std::function<QString(QWidget *parent)>;
// Replaces the save-file dialog of every sensor view; an empty function restores the dialog.
void setFileChooser(FileChooser chooser);
// The chosen file name with ".csv" appended when it lacks it, or empty when the user cancelled.
QString chooseCsvFile(QWidget *parent);

// Values are read this many at a time, and a range longer than this many pages shows the
// progress dialog.
constexpr quint64 pageSize = 1000;
constexpr quint64 progressPages = 10;

enum ReadResult { Complete, Cancelled, StorageGone };
// Hands every sample from start to end inclusive to visit, in order, read in pages; stops at the
// first sample that does not read (the ones before it were handed on) and when visit answers
// false. A null or closed storage gives StorageGone.
ReadResult readRange(QWidget *parent, ISensorStorage *storage, quint64 start, quint64 end,
                     const std::function<bool(const SensorValue *value)> &visit);

// Writes the CSV lines that lineOf makes of the samples from start to end through a QSaveFile;
// any failure is shown in a "Warning!" box with its reason and leaves the old file untouched.
bool writeRangeCsv(QWidget *parent, const QString &path, ISensorStorage *storage, quint64 start,
                   quint64 end, const std::function<QByteArray(const SensorValue *value)> &lineOf);
// The same for lines that are already made.
bool writeCsv(QWidget *parent, const QString &path, const QByteArray &content);

// A number as the CSV files write it: format g, precision 17.
inline QByteArray csvNumber(double v) { return QByteArray::number(v, 'g', 17); }

} // namespace SensorViewExport
