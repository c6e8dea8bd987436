#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <memory>

// QSettings decodes the "@Variant(...)" and "@DateTime(...)" values of an INI file with Qt's
// own stream readers, which trust the bytes: a forged count throws std::bad_alloc out of
// QSettings, a forged time-spec makes a date-time that crashes Qt when it is written again.
// These helpers check every such value with AttribBytesReader before QSettings sees the file.
namespace IniValues {

// The reason for the first value that would be refused; empty when every value passes.
QString check(const QByteArray &fileBytes);
// The file with each refused value spoilt so that QSettings reads it as plain text (which
// converts to nothing); the other values are left as they are.
QByteArray withoutRefusedValues(const QByteArray &fileBytes, QString *error = nullptr);

} // namespace IniValues

// An INI file opened for reading: the file itself when its values pass, otherwise a private
// temporary copy without the refused values, so the rest of the object still reads.
class CheckedIniFile
{
public:
    explicit CheckedIniFile(const QString &path);
    CheckedIniFile(const CheckedIniFile &) = delete;
    CheckedIniFile &operator=(const CheckedIniFile &) = delete;

    // The path to hand to QSettings.
    QString path() const { return m_path; }
    // What was refused; empty for a clean file.
    QString refused() const { return m_refused; }

private:
    QString m_path;
    QString m_refused;
    std::unique_ptr<QTemporaryFile> m_copy;
};
