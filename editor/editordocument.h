#pragma once

#include "basedata.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The content of a text document: one HTML fragment (the children of the body), stored as a
// ZIP archive of two stored entries, "version" holding "1" and "content.html".
class EditorDocument : public BaseData
{
public:
    // Larger entries are refused before anything is read: no document comes near this, and a
    // forged size must not make the reader allocate it.
    static constexpr qint64 maxContentSize = qint64(256) * 1024 * 1024;

    EditorDocument() = default;
    explicit EditorDocument(const QByteArray &html) : html(html) {}
    ~EditorDocument() override = default;

    // Writes the archive at the device's position; the caller opened the device for writing
    // and commits or closes it (on failure, a QSaveFile is best cancelled, so that the stored
    // document stays as it was).
    bool writeToDevice(QIODevice *device);
    // Empties html, then reads the archive from the device's position. A device without bytes
    // is an empty document and succeeds; anything but a version-1 archive holding
    // "content.html" fails and leaves html empty, so a caller never mistakes an unreadable
    // document for an empty one.
    bool readFromDevice(QIODevice *device);

    QString lastError() const { return m_lastError; }

    QByteArray html;

private:
    bool fail(const QString &text);

    QString m_lastError;
};
