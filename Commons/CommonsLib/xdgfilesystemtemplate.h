#pragma once

#include "ifilesystemtemplate.h"

#include <QList>

// One new-file template: a copy of a file. The name shown is the type name followed by the
// extension, which for a file of the templates folder is its own file name.
struct FileSystemTemplateEntry
{
    enum Kind { NullFile = 0, FileName = 1, Command = 2, Data = 3 };

    QString extension;   // with its leading dot, or empty
    QString typeName;
    int kind = FileName;
    QString fileOrCommand;
    QByteArray data;

    QString name() const { return typeName + extension; }
};

// The templates of the user's XDG templates folder, listed once when the provider is made.
class XdgFileSystemTemplate final : public IFileSystemTemplate
{
public:
    // The folder to list; by default the user's templates folder.
    XdgFileSystemTemplate();
    explicit XdgFileSystemTemplate(const QString &folder);

    QStringList templateNames() override;
    QIcon templateIcon(const QString &name) override;
    bool templateData(const QString &name, QByteArray &bytes) override;

    const QList<FileSystemTemplateEntry> &entries() const { return m_entries; }

private:
    void readFolder(const QString &folder);

    QList<FileSystemTemplateEntry> m_entries;
};
