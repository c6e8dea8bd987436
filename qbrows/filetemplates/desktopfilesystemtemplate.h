#pragma once

#include "qbrowsfilesystemtemplate.h"
#include "xdgfilesystemtemplate.h"

namespace QBrows {

// The browser's face of the desktop's templates that the common library reads: the same
// entries, less the files that could not be copied (not regular, unreadable, too large).
class DesktopFileSystemTemplate final : public QBrowsFileSystemTemplate
{
public:
    DesktopFileSystemTemplate();
    explicit DesktopFileSystemTemplate(const QString &folder);

    QStringList names() override;
    QIcon icon(const QString &name) override;
    bool templateData(const QString &name, QByteArray &data) override;

private:
    void keepUsable();

    XdgFileSystemTemplate m_source;
    QList<FileSystemTemplateEntry> m_entries;
};

} // namespace QBrows
