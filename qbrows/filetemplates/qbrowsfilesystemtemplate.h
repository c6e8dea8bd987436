#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace QBrows {

// The kinds of new files the file-system browser offers in its Create menu: names to list,
// and the initial bytes of a new file of the chosen kind.
class QBrowsFileSystemTemplate
{
public:
    virtual ~QBrowsFileSystemTemplate();

    // In list order; a name may occur twice.
    virtual QStringList names() = 0;
    virtual QIcon icon(const QString &name) = 0;
    // False when no template has that name or its bytes cannot be had; data is then left
    // as it was.
    virtual bool templateData(const QString &name, QByteArray &data) = 0;
};

// The desktop's templates (the user's XDG templates folder), read now; the caller owns it.
QBrowsFileSystemTemplate *createQBrowsFileSystemTemplate();
// The templates of one folder, for tests and for callers that know their folder.
QBrowsFileSystemTemplate *createQBrowsFileSystemTemplate(const QString &folder);

} // namespace QBrows
