/*
 * Turns local paths into links and links back into local files. A path inside a disk storage
 * becomes a storage id plus a relative path, built by makeLink and storageLink and resolved by
 * storageFilePath; a path outside them becomes a "file" URL. fixLink turns an existing plain path
 * into such a URL, and openLink passes the resolved file to the desktop or shows a warning.
 * Storages are looked up through the registered manager on each call, so an id resolves only while
 * its storage is listed there.
 */
#include "filelinkselector.h"

#include "editorresources.h"
#include "editortranslator.h"
#include "filelinkselectorwidget.h"
#include "idiskstoragemanager.h"
#include "ifileuploadplugin.h"
#include "ifileuploadpluginsstorage.h"
#include "statepixmaps.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <QUrlQuery>

namespace {

const char *const context = "QObject";

QString text(const char *source)
{
    return EditorTranslator::text(context, source);
}

void warn(QWidget *parent, const char *source)
{
    QMessageBox::warning(parent, text("Warning!"), text(source), QMessageBox::Ok);
}

// Opens an existing local file or folder with the desktop's application for it.
bool openLocal(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path)
           && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

FileLinkSelector::FileLinkSelector(IFileUploadPluginsStorage *plugins, QObject *parent)
    : ILinkSelector(parent)
{
    if (plugins)
        m_plugins = plugins->plugins();
}

StatePixmaps FileLinkSelector::icon()
{
    registerEditorResources();
    return StatePixmaps(QStringLiteral(":/editor/file.png"));
}

QString FileLinkSelector::title()
{
    return text("Link to file");
}

QString FileLinkSelector::shortName()
{
    return text("Local file");
}

ILinkSelectorWidget *FileLinkSelector::createWidget(QWidget *parent)
{
    return new FileLinkSelectorWidget(this, m_plugins, parent);
}

bool FileLinkSelector::acceptsLink(const QString &link)
{
    // The plugins are asked first, so an address one of them handles is accepted without the
    // checks below.
    for (IFileUploadPlugin *plugin : qAsConst(m_plugins)) {
        if (plugin->canHandle(link))
            return true;
    }
    const QUrl url(link);
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("file"))
        return !url.toLocalFile().isEmpty() && QFileInfo::exists(url.toLocalFile());
    if (scheme == QLatin1String("storagefile")) {
        // Judged by form alone: a storage id and a relative path must be present, but the storage
        // need not be open. Whether it can be found is settled in storageFilePath when the link is
        // opened.
        const QUrlQuery query(url);
        return !QUuid(query.queryItemValue(QStringLiteral("uid"), QUrl::FullyDecoded)).isNull()
               && !query.queryItemValue(QStringLiteral("relPath"), QUrl::FullyDecoded).isEmpty();
    }
    return false;
}

bool FileLinkSelector::fixLink(QString &link)
{
    if (acceptsLink(link))
        return true;
    if (link.isEmpty() || !QFileInfo::exists(link))
        return false;
    link = QUrl::fromLocalFile(QFileInfo(link).absoluteFilePath()).toString();
    return true;
}

void FileLinkSelector::openLink(const QString &link, QWidget *parent)
{
    const QUrl url(link);
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("file")) {
        if (!openLocal(url.toLocalFile()))
            warn(parent, "Can't open file,check if file exists");
        return;
    }
    if (scheme != QLatin1String("storagefile"))
        return;
    QString path;
    switch (storageFilePath(link, path)) {
    case NoStorageInLink:
        warn(parent, "Can't detect storage from link");
        return;
    case StorageNotFound:
        warn(parent, "Can't find storage by id");
        return;
    case PathOutsideStorage:
        warn(parent, "Can't open file,check if file exists");
        return;
    case PathFound:
        break;
    }
    if (!openLocal(path))
        warn(parent, "Can't open file,check if file exists");
}

// For the relative path "docs/a&b.txt" the query carries "relPath=docs/a%26b.txt": the slash stays
// readable, and the ampersand cannot end the value early.
QString FileLinkSelector::storageLink(const QUuid &storage, const QString &relPath)
{
    QUrl url;
    url.setScheme(QStringLiteral("storagefile"));
    url.setHost(QStringLiteral("file"));
    QUrlQuery query;
    // Encoded here so that "&", "#", "+" and "%" in names come back unchanged.
    query.setQueryItems({{QStringLiteral("uid"), QString::fromLatin1(QUrl::toPercentEncoding(storage.toString()))},
                         {QStringLiteral("relPath"), QString::fromLatin1(QUrl::toPercentEncoding(relPath, "/"))}});
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString FileLinkSelector::makeLink(const QString &path)
{
    IDiskStorageManager *manager = IDiskStorageManager::registered();
    IDiskStorage *storage = manager ? manager->storageForPath(path) : nullptr;
    if (!storage)
        return QUrl::fromLocalFile(path).toString();
    const QString root = storage->rootPath();
    if (root.isEmpty() || !path.startsWith(root, Qt::CaseSensitive))
        return QString();
    // With the root "/data/s" and the path "/data/s/a.txt" the rest is "/a.txt". The leading slash
    // does no harm, as storageFilePath cleans the doubled slash away when it joins the two.
    return storageLink(storage->uid(), path.mid(root.size()));
}

// Writes to path only when the result is PathFound. The scheme is not looked at here, so a caller
// checks it beforehand, as openLink does.
FileLinkSelector::StoragePathResult FileLinkSelector::storageFilePath(const QString &link,
                                                                      QString &path)
{
    const QUrlQuery query{QUrl(link)};
    const QUuid uid(query.queryItemValue(QStringLiteral("uid"), QUrl::FullyDecoded));
    const QString relPath = query.queryItemValue(QStringLiteral("relPath"), QUrl::FullyDecoded);
    if (uid.isNull() || relPath.isEmpty())
        return NoStorageInLink;
    IDiskStorageManager *manager = IDiskStorageManager::registered();
    IDiskStorage *storage = nullptr;
    if (manager) {
        for (IDiskStorage *candidate : manager->storages()) {
            if (candidate->uid() == uid) {
                storage = candidate;
                break;
            }
        }
    }
    if (!storage)
        return StorageNotFound;
    // The relative path comes from document text, other people's too: "../" must not lead
    // out of the storage.
    QString root = QDir::cleanPath(storage->rootPath());
    // An empty root would become "/" below, and then every absolute path would count as inside the
    // storage.
    if (root.isEmpty())
        return StorageNotFound;
    // Without the closing slash the root "/data/s" would also match "/data/s2/x", which "../s2/x"
    // leads to. cleanPath strips a trailing slash except from "/" itself, hence the test.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    // Cleaned before the comparison, so that the dots are resolved: under "/data/s/", "b/../a.txt"
    // gives "/data/s/a.txt" and passes, while "../x" gives "/data/x" and fails.
    const QString joined = QDir::cleanPath(root + relPath);
    // The size test matters for a storage at "/", where the relative path "." cleans to the root
    // itself and names no file in it.
    if (!joined.startsWith(root) || joined.size() == root.size())
        return PathOutsideStorage;
    path = joined;
    return PathFound;
}
