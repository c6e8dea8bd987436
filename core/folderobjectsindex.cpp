/*
 * Helpers for storages that keep each object in a folder named by its decimal id under a common
 * root. They find the root, list the ids, create and delete object folders, and read and write the
 * attributes, preview and pretext inside them. Folder paths are joined by plain concatenation, so
 * a root or object folder has to end with a slash. Deletion first renames a folder to a hidden
 * name, which removeLeftovers() can sweep up later if the process dies halfway.
 */
#include "folderobjectsindex.h"

#include "inivalues.h"
#include "crashpoint.h"
#include "pendingfiles.h"
#include "storagefiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>

namespace {

// Hidden, and never a decimal id: a scan does not take it for an object.
const QString removedPrefix = QStringLiteral(".removed-");

// A failure is only logged: what remains still bears the hidden prefix, so removeLeftovers() can
// try again.
void removeAside(const QString &path)
{
    const QFileInfo info(path);
    // A link is unlinked, never followed: removal stays inside the storage.
    const bool removed = info.isSymLink() || !info.isDir() ? QFile::remove(path)
                                                           : removeDirRecursively(QDir(path));
    if (!removed)
        qDebug() << "folder storage: can't clean up" << path;
}

QString previewPath(const QString &objectFolder)
{
    return objectFolder + QStringLiteral("preview.jpg");
}

QString pretextPath(const QString &objectFolder)
{
    return objectFolder + QStringLiteral("pretext.txt");
}

} // namespace

// "/data/u" and "/data/u/" both give "/data/u/Storage/", created if needed. An empty result means
// an empty path or a folder that could not be made.
QString folderStorageRoot(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QString root = path;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    root += QStringLiteral("Storage/");
    if (!QDir().mkpath(root))
        return QString();
    // absolutePath() ends without a slash, and callers append ids directly.
    return QDir(root).absolutePath() + QLatin1Char('/');
}

// The ids come in the order of the folder names, not of the numbers: "12" is listed before "3".
// With no objects greatest is 0.
QList<qint64> scanObjectFolders(const QString &root, qint64 &greatest)
{
    QList<qint64> ids;
    greatest = 0;
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ids.reserve(names.size());
    for (const QString &name : names) {
        bool ok = false;
        // "-5" would pass the text comparison, hence the separate test for negative ids.
        const qint64 id = name.toLongLong(&ok);
        // "05" or "+5" would be read from the folder "5"; negative ids never name an object.
        if (!ok || id < 0 || QString::number(id) != name) {
            qDebug() << "folder storage: skipped stray folder" << name;
            continue;
        }
        greatest = qMax(greatest, id);
        ids << id;
    }
    return ids;
}

// False if anything is already there, so a caller never takes over an existing folder. mkdir()
// creates one level only, so the parent has to exist.
bool makeFreshFolder(const QString &path)
{
    return !QFileInfo::exists(path) && QDir().mkdir(path);
}

// True also when there was nothing to delete, and when the folder was set aside but could not be
// fully removed: in both cases the id is free again. False leaves the object in place.
bool removeObjectFolder(const QString &root, qint64 id,
                        const std::function<void(const QString &folder)> &beforeRemoval)
{
    if (root.isEmpty())
        return false;
    const QString folder = root + QString::number(id);
    const QFileInfo info(folder);
    // exists() follows links, so a dangling link would look like a missing folder without the
    // second test.
    if (!info.exists() && !info.isSymLink())
        return true;
    // Deleting 7 gives a name like ".removed-7-" plus random hex digits, so a leftover of an
    // earlier deletion of the same id does not block the rename.
    const QString aside = root + removedPrefix + QString::number(id) + QLatin1Char('-')
        + QString::number(QRandomGenerator::global()->generate64(), 16);
    if (!QDir().rename(folder, aside))
        return false;
    crashPoint("folder.delete.movedAside");
    // The callback gets the path after the rename, as the old one is gone. For a link it is
    // skipped, since the path would lead into the link's target.
    if (beforeRemoval && !info.isSymLink())
        beforeRemoval(aside + QLatin1Char('/'));
    removeAside(aside);
    return true;
}

void removeLeftovers(const QString &root)
{
    // These prefixes have to match the names given by the code that creates such entries;
    // ".removed-" comes from removeObjectFolder().
    removeHiddenLeftovers(root, {removedPrefix, QStringLiteral(".new-"), QStringLiteral(".backup-")});
}

// Must not run while attributes of this folder are being written, as it would take away that
// write's lock and temporary file.
void removeAttributesLeftovers(const QString &objectFolder)
{
    // QSettings holds the lock for as long as its temporary file exists.
    const QString lock = objectFolder + QStringLiteral("attrs.lock");
    if (!QFileInfo::exists(lock))
        return;
    QDir folder(objectFolder);
    const QStringList names = folder.entryList({QStringLiteral("attrs.*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        // Only the lock and names of 12 characters go, the length of "attrs." plus six more;
        // "attrs.old" has 9 and stays.
        if (name == QLatin1String("attrs.lock") || name.size() == int(qstrlen("attrs.XXXXXX"))) {
            qDebug() << "folder storage: removing what an interrupted write left:" << objectFolder + name;
            folder.remove(name);
        }
    }
}

bool removeStaleEntry(const QString &path)
{
    return removeEntry(path);
}

// A null preview or an empty pretext removes its file, so no outdated one remains. Failures are
// logged but not reported to the caller.
void writePreviewAndPretext(const QString &objectFolder, const QPixmap &preview, QString pretext)
{
    if (preview.isNull()) {
        QFile::remove(previewPath(objectFolder));
    } else {
        // The old preview stays in place until commit() succeeds.
        QSaveFile file(previewPath(objectFolder));
        if (!file.open(QIODevice::WriteOnly) || !preview.save(&file, "jpg") || !file.commit())
            qDebug() << "folder storage: can't write preview" << file.fileName() << file.errorString();
    }
    if (pretext.isEmpty()) {
        QFile::remove(pretextPath(objectFolder));
    } else {
        // The file holds the pretext without newlines: "a\nb" is stored as "a b".
        pretext.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QString error;
        if (!writeFileAtomically(pretextPath(objectFolder), pretext.toUtf8(), &error))
            qDebug() << "folder storage: can't write pretext" << objectFolder << error;
    }
}

void removePreviewAndPretext(const QString &objectFolder)
{
    writePreviewAndPretext(objectFolder, QPixmap(), QString());
}

QPixmap readPreview(const QString &objectFolder)
{
    // Without this test the path would be a bare "preview.jpg", looked up in the working
    // directory.
    if (objectFolder.isEmpty())
        return QPixmap();
    return QPixmap(previewPath(objectFolder));
}

QString readPretext(const QString &objectFolder)
{
    if (objectFolder.isEmpty())
        return QString();
    QFile file(pretextPath(objectFolder));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Returns nullptr on success, otherwise a string literal that the caller must not free. read runs
// only once the group is known to exist, and starts outside any group.
const char *readAttributesFile(const QString &objectFolder, const QString &group,
                               const std::function<void(QSettings &)> &read)
{
    const QString path = objectFolder + QStringLiteral("attrs");
    // QSettings treats a missing file as an empty one without an error, so its presence is tested
    // first.
    if (objectFolder.isEmpty() || !QFileInfo(path).isFile())
        return "No attributes file";
    const CheckedIniFile checked(path);
    if (checked.path().isEmpty())
        return "attributes file can't be read";
    QSettings settings(checked.path(), QSettings::IniFormat);
    if (!holdsIniGroup(settings, group))
        return "attributes file can't be read";
    read(settings);
    return nullptr;
}

const char *writeAttributesFile(const QString &objectFolder,
                                const std::function<bool(QSettings &)> &write,
                                const std::function<void(QSettings &)> &restore)
{
    if (objectFolder.isEmpty() || !QFileInfo(objectFolder).isDir())
        return "No attributes file";
    QSettings settings(objectFolder + QStringLiteral("attrs"), QSettings::IniFormat);
    if (write(settings))
        return nullptr;
    // Qt keeps the unsaved values of a file in memory, shows them to later readers in this
    // process and writes them at its next chance: the values on disk go back in their place.
    if (restore)
        restore(settings);
    return "can't write attributes file";
}

bool holdsIniGroup(QSettings &settings, const QString &group)
{
    // An access error alone does not spoil a read: it is also what Qt reports while a write of
    // this process to the same file is still pending.
    if (settings.status() == QSettings::FormatError)
        return false;
    // childGroups() lists only what lies under the current group: from inside "document" the group
    // "document" itself would not be found. The settings are left at the top level.
    while (!settings.group().isEmpty())
        settings.endGroup();
    return settings.childGroups().contains(group);
}

// For messages: twelve ids give the first ten followed by "...", while exactly ten are shown in
// full.
QString idsText(const QList<qint64> &ids)
{
    constexpr int shown = 10;
    QStringList pieces;
    for (int i = 0; i < ids.size() && i < shown; ++i)
        pieces << QString::number(ids.at(i));
    if (ids.size() > shown)
        pieces << QStringLiteral("...");
    return pieces.join(QStringLiteral(", "));
}

// Accepts a name that stands for one entry directly inside a folder: "a.txt" and ".x" pass, "..",
// "a/b" and "a\b" don't. The backslash is refused on every platform, and a zero character because
// system calls would end the name there.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0));
}
