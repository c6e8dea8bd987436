#pragma once

#include "ilinkselector.h"

#include <QList>
#include <QUuid>

class IFileUploadPlugin;
class IFileUploadPluginsStorage;

// Links to files on this computer: a "file" URL, or, for a file inside one of the disk
// storages, a storage link ("storagefile://file?uid=<storage id>&relPath=<path in it>") that
// still leads to the file after the storage's folder has moved and been opened again. The
// loaded upload plugins' own addresses ("ftp://" ones of the FTP plugin) count as this
// selector's links too.
class FileLinkSelector : public ILinkSelector
{
    Q_OBJECT
public:
    // Takes a copy of the plugins' list; none without a manager.
    explicit FileLinkSelector(IFileUploadPluginsStorage *plugins, QObject *parent = nullptr);

    StatePixmaps icon() override;
    QString title() override;
    QString shortName() override;
    ILinkSelectorWidget *createWidget(QWidget *parent) override;
    bool acceptsLink(const QString &link) override;
    bool fixLink(QString &link) override;
    void openLink(const QString &link, QWidget *parent) override;

    QList<IFileUploadPlugin *> plugins() const { return m_plugins; }

    // The link for a local path: the storage link when a disk storage holds the path, empty
    // when that storage's root is not, letter for letter, the start of the path, else the
    // path's "file" URL.
    static QString makeLink(const QString &path);
    static QString storageLink(const QUuid &storage, const QString &relPath);

    enum StoragePathResult { PathFound, NoStorageInLink, StorageNotFound, PathOutsideStorage };
    // The absolute path a storage link names, the relative path cleaned and kept inside the
    // storage's root.
    static StoragePathResult storageFilePath(const QString &link, QString &path);

private:
    QList<IFileUploadPlugin *> m_plugins;
};
