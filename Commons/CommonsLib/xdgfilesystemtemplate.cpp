/*
 * Offers the files of one folder as templates for new files. The constructors list the folder into
 * m_entries; templateNames() gives the names out, and templateData() looks a name up there and
 * reads the file's bytes from disk at that moment.
 */
#include "xdgfilesystemtemplate.h"

#include "systemfiletypes.h"

#include <QDebug>
#include <QFileInfo>

IFileSystemTemplate *createFileSystemTemplate()
{
    return new XdgFileSystemTemplate();
}

XdgFileSystemTemplate::XdgFileSystemTemplate()
{
    readFolder(SystemFileTypes::templatesFolder());
}

XdgFileSystemTemplate::XdgFileSystemTemplate(const QString &folder)
{
    readFolder(folder);
}

void XdgFileSystemTemplate::readFolder(const QString &folder)
{
    const QFileInfoList files = SystemFileTypes::templateFiles(folder);
    m_entries.reserve(files.size());
    for (const QFileInfo &info : files) {
        FileSystemTemplateEntry entry;
        const QString fileName = info.fileName();
        // "notes.tar.gz" gives "notes.tar" and ".gz", and "Makefile" gives an empty extension, so
        // name() puts the file name together again.
        entry.typeName = info.completeBaseName();
        entry.extension = fileName.mid(entry.typeName.size());
        entry.kind = FileSystemTemplateEntry::FileName;
        entry.fileOrCommand = info.absoluteFilePath();
        m_entries.append(entry);
    }
    qDebug() << "XdgFileSystemTemplate:" << m_entries.size() << "templates in" << folder;
}

QStringList XdgFileSystemTemplate::templateNames()
{
    QStringList names;
    names.reserve(m_entries.size());
    for (const FileSystemTemplateEntry &entry : m_entries)
        names.append(entry.name());
    return names;
}

QIcon XdgFileSystemTemplate::templateIcon(const QString &)
{
    // The selection dialog takes the desktop's icon for the name itself.
    return QIcon();
}

bool XdgFileSystemTemplate::templateData(const QString &name, QByteArray &bytes)
{
    // The first entry of that name decides, even if reading it fails.
    for (const FileSystemTemplateEntry &entry : m_entries) {
        if (entry.name() != name)
            continue;
        switch (entry.kind) {
        case FileSystemTemplateEntry::NullFile:
            // True with no bytes means an empty new file, as distinct from a failure.
            bytes.clear();
            return true;
        case FileSystemTemplateEntry::Data:
            bytes = entry.data;
            return true;
        case FileSystemTemplateEntry::FileName: {
            QString error;
            if (SystemFileTypes::readTemplate(entry.fileOrCommand, bytes, &error))
                return true;
            qDebug() << "XdgFileSystemTemplate::templateData:" << error;
            return false;
        }
        default:
            // Commands are never run.
            return false;
        }
    }
    // An unknown name leaves bytes as they were.
    return false;
}
