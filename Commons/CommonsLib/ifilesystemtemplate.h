#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QStringList>

// The kinds of new files the desktop offers; the caller lists the names, the user chooses
// one and the provider gives the new file's bytes.
class IFileSystemTemplate
{
public:
    virtual ~IFileSystemTemplate() = default;

    virtual QStringList templateNames() = 0;
    virtual QIcon templateIcon(const QString &name) = 0;
    // False when no template has that name or its bytes cannot be produced; `bytes` is then
    // left as it was.
    virtual bool templateData(const QString &name, QByteArray &bytes) = 0;
};

// A provider over the desktop's templates, read now; the caller deletes it.
IFileSystemTemplate *createFileSystemTemplate();
