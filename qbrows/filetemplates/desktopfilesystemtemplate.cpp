#include "desktopfilesystemtemplate.h"

#include "systemfiletypes.h"

#include <QFileInfo>

namespace QBrows {

QBrowsFileSystemTemplate::~QBrowsFileSystemTemplate() = default;

QBrowsFileSystemTemplate *createQBrowsFileSystemTemplate()
{
    return new DesktopFileSystemTemplate();
}

QBrowsFileSystemTemplate *createQBrowsFileSystemTemplate(const QString &folder)
{
    return new DesktopFileSystemTemplate(folder);
}

DesktopFileSystemTemplate::DesktopFileSystemTemplate()
{
    keepUsable();
}

DesktopFileSystemTemplate::DesktopFileSystemTemplate(const QString &folder) : m_source(folder)
{
    keepUsable();
}

void DesktopFileSystemTemplate::keepUsable()
{
    for (const FileSystemTemplateEntry &entry : m_source.entries()) {
        switch (entry.kind) {
        case FileSystemTemplateEntry::NullFile:
        case FileSystemTemplateEntry::Data:
            m_entries.append(entry);
            break;
        case FileSystemTemplateEntry::FileName: {
            // Followed through links: a link to a device or a FIFO is no template.
            const QFileInfo info(entry.fileOrCommand);
            if (info.isFile() && info.isReadable()
                && info.size() <= SystemFileTypes::maxTemplateSize)
                m_entries.append(entry);
            break;
        }
        default:
            break;   // commands are never run, so they are never offered
        }
    }
}

QStringList DesktopFileSystemTemplate::names()
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const FileSystemTemplateEntry &entry : qAsConst(m_entries))
        result.append(entry.name());
    return result;
}

QIcon DesktopFileSystemTemplate::icon(const QString &)
{
    return QIcon();
}

bool DesktopFileSystemTemplate::templateData(const QString &name, QByteArray &data)
{
    for (const FileSystemTemplateEntry &entry : qAsConst(m_entries)) {
        if (entry.name() == name)
            return m_source.templateData(name, data);
    }
    return false;
}

} // namespace QBrows
