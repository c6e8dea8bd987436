#pragma once

#include <QByteArray>
#include <QString>

// Base of every content object; the types configuration makes the right kind per type code.
class BaseData
{
public:
    virtual ~BaseData() = default;
};

// Content held as one byte array: file contents and the portable form of a document.
class RawData : public BaseData
{
public:
    RawData() = default;
    explicit RawData(const QByteArray &bytes) : data(bytes) {}

    QByteArray data;
};

// The content of a note: its plain text.
class NoteData : public BaseData
{
public:
    NoteData() = default;
    explicit NoteData(const QString &text) : text(text) {}

    QString text;
};

// The content of an internet bookmark: the encoded bytes of its picture (JPEG when it came
// from the service), empty when it has none.
class InetBookmarkData : public BaseData
{
public:
    InetBookmarkData() = default;
    explicit InetBookmarkData(const QByteArray &image) : image(image) {}

    // Kept for the bookmarks module's editors; a bookmark never holds unsaved state here.
    virtual bool hasUnsavedChanges() const { return false; }

    QByteArray image;
};
