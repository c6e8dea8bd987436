#pragma once

#include <KArchive>
#include <KArchiveDirectory>
#include <KZip>

#include <QDateTime>

#include <sys/stat.h>

// A ZIP archive whose top folder is made without asking the system for the user's and group's
// names: the archive would look them up on every open, which costs more than reading a
// document of a megabyte, and packages and document archives store no owners.
class DocumentPackageZip final : public KZip
{
public:
    explicit DocumentPackageZip(QIODevice *device) : KZip(device) {}

protected:
    KArchiveDirectory *rootDir() override
    {
        if (!m_hasRoot) {
            setRootDir(new KArchiveDirectory(this, QStringLiteral("/"), int(S_IFDIR | 0755),
                                             QDateTime(), QString(), QString(), QString()));
            m_hasRoot = true;
        }
        return KZip::rootDir();
    }

private:
    bool m_hasRoot = false;
};
