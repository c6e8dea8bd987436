/*
 * Keeps the browser's bookmarks as folders and XML files below one root folder and serves listing,
 * adding, changing and removing on them. The public operations first turn an id into a canonical
 * folder with resolveFolder(), which also recreates a missing root, and then work on a single name
 * inside that folder. Listing and adding fall back to the root when an id leads elsewhere, while
 * removing and updating refuse. No listing is cached, so the state kept between calls is just the
 * root path and the random generator that names new files.
 */
#include "bookmarksdataprovider.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace QBrows {

namespace {

const char bookmarkSuffix[] = ".bookmark.xml";
const char descriptionFile[] = "catdescr.txt";
const char tagsSeparator[] = "||";
// 36 characters without a dot or slash, so a drawn name can't be hidden, name a path or differ
// from another by letter case alone.
const char nameAlphabet[] = "qwertyuiopasdfghjklzxcvbnm1234567890";
constexpr int nameLength = 64;

// Owns the shared store. Being a function's static, it is built at the first call and destroys the
// store when the program ends.
std::unique_ptr<BookmarksDataProvider> &instanceHolder()
{
    static std::unique_ptr<BookmarksDataProvider> holder;
    return holder;
}

// QDir::cd() takes a path with a leading slash as absolute, which would start at the file system's
// root instead of the store's. "/work/c" becomes "work/c", and "/" becomes empty, which stands for
// the root category.
QString withoutLeadingSlashes(const QString &id)
{
    int first = 0;
    while (first < id.size() && id.at(first) == QLatin1Char('/'))
        ++first;
    return id.mid(first);
}

// The id of an item named `name` in the folder `relative` below the root.
QString childId(const QString &relative, const QString &name)
{
    // With `relative` empty, "work" gives "/work"; with `relative` "work", "c" gives "/work/c".
    return relative.isEmpty() ? QLatin1Char('/') + name
                              : QLatin1Char('/') + relative + QLatin1Char('/') + name;
}

// The suffix is 13 characters, and a name must be longer than that: "a.bookmark.xml" passes, the
// bare suffix doesn't. Removing and updating rely on this to keep off the category description and
// other files.
bool isBookmarkFileName(const QString &name)
{
    return name.size() > int(sizeof(bookmarkSuffix) - 1)
        && name.endsWith(QLatin1String(bookmarkSuffix));
}

} // namespace

BookmarksDataProvider::BookmarksDataProvider() : BookmarksDataProvider(defaultRootPath()) {}

BookmarksDataProvider::BookmarksDataProvider(const QString &rootPath)
    : m_root(QDir(rootPath).absolutePath()),
      // One seed for the life of the store: the names need not be secret, only distinct, and
      // the program's own generator is left alone.
      m_random(QRandomGenerator::securelySeeded())
{
    // A failure here is only logged, because resolveFolder() tries again at each operation.
    if (!ensureRoot())
        qWarning() << "QBrows: can't create the bookmarks folder" << m_root.absolutePath();
}

BookmarksDataProvider::~BookmarksDataProvider() = default;

BookmarksDataProvider *BookmarksDataProvider::instance()
{
    std::unique_ptr<BookmarksDataProvider> &holder = instanceHolder();
    if (!holder)
        holder.reset(new BookmarksDataProvider());
    return holder.get();
}

// Pointers handed out by instance() before this call are dangling after it.
void BookmarksDataProvider::resetInstance()
{
    instanceHolder().reset();
}

QString BookmarksDataProvider::defaultRootPath()
{
    return QDir::homePath() + QStringLiteral("/.QBrows/BookmarksDB");
}

bool BookmarksDataProvider::ensureRoot() const
{
    return m_root.exists() || QDir().mkpath(m_root.absolutePath());
}

// Both sides are compared in canonical form, with links and ".." resolved. With the root "/h/db",
// the id "/work/c" reaches "/h/db/work/c" and `relative` becomes "work/c", while "/../db2" reaches
// "/h/db2" and counts as outside. `folder` and `relative` are set only on success.
bool BookmarksDataProvider::resolveFolder(const QString &id, Outside outside, QDir &folder,
                                          QString &relative) const
{
    if (!ensureRoot())
        return false;
    const QString rest = withoutLeadingSlashes(id);
    QDir reached(m_root);
    // A folder that doesn't exist fails here whatever `outside` says; the fallback to the root is
    // just for folders that exist elsewhere.
    if (!rest.isEmpty() && !reached.cd(rest))
        return false;
    // Compared as canonical paths with a separator after the root, so neither a sibling whose
    // name begins like the root's nor a link to a folder elsewhere counts as inside.
    const QString rootPath = m_root.canonicalPath();
    const QString reachedPath = reached.canonicalPath();
    // canonicalPath() is empty for a folder that has vanished meanwhile, and two empty paths would
    // otherwise compare as equal.
    if (rootPath.isEmpty() || reachedPath.isEmpty())
        return false;
    if (reachedPath == rootPath) {
        folder = QDir(rootPath);
        relative.clear();
        return true;
    }
    if (reachedPath.startsWith(rootPath + QLatin1Char('/'))) {
        folder = QDir(reachedPath);
        // The extra 1 skips the separator. Since this comes from the canonical path, ids built on
        // it hold no ".." or link names, even if the given id did.
        relative = reachedPath.mid(rootPath.size() + 1);
        return true;
    }
    if (outside == Outside::Refuse)
        return false;
    folder = QDir(rootPath);
    relative.clear();
    return true;
}

// `out` is emptied first, so a failure leaves an empty list rather than old entries. The order is
// whatever the file system gives; callers that need a sorted list must sort it.
bool BookmarksDataProvider::categories(const QString &parentId, QList<BookmarkCategory> &out)
{
    out.clear();
    QDir folder;
    QString relative;
    if (!resolveFolder(parentId, Outside::UseRoot, folder, relative))
        return false;
    // Links are no categories: whatever they lead to lies outside the store's own tree.
    const QStringList names =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    for (const QString &name : names) {
        BookmarkCategory category;
        category.id = childId(relative, name);
        category.title = name;
        category.description =
            readDescription(folder.filePath(name) + QLatin1Char('/') + QLatin1String(descriptionFile));
        out.append(category);
    }
    return true;
}

bool BookmarksDataProvider::bookmarks(const QString &categoryId, QList<Bookmark> &out)
{
    out.clear();
    QDir folder;
    QString relative;
    if (!resolveFolder(categoryId, Outside::UseRoot, folder, relative))
        return false;
    const QStringList names =
        folder.entryList(QStringList{QLatin1Char('*') + QLatin1String(bookmarkSuffix)},
                         QDir::Files | QDir::NoSymLinks, QDir::NoSort);
    for (const QString &name : names) {
        Bookmark bookmark;
        // One damaged file costs just its own entry, not the whole listing. The id isn't stored in
        // the file, so it is set below from the place the file was found.
        if (!readBookmark(folder.filePath(name), bookmark)) {
            qDebug() << "QBrows: unreadable bookmark left out:" << name;
            continue;
        }
        bookmark.id = childId(relative, name);
        out.append(bookmark);
    }
    return true;
}

bool BookmarksDataProvider::addCategory(BookmarkCategory &category)
{
    QDir folder;
    QString relative;
    if (!resolveFolder(category.id, Outside::UseRoot, folder, relative))
        return false;
    // "a/b" becomes "b", and a title without a slash stays whole, since lastIndexOf() then gives
    // -1 and the cut starts at 0. "a/" becomes empty and is refused below. The record's title is
    // changed even when the call fails.
    const QString name = category.title.mid(category.title.lastIndexOf(QLatin1Char('/')) + 1);
    category.title = name;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QChar(0)))
        return false;
    // mkdir() also fails when the name exists, so an existing category is never taken over and its
    // description never overwritten.
    if (!folder.mkdir(name))
        return false;
    const QString path = folder.filePath(name) + QLatin1Char('/') + QLatin1String(descriptionFile);
    // The category exists by now, so a missing description is logged and the call still succeeds.
    if (!writeFile(path, category.description.toUtf8()))
        qWarning() << "QBrows: can't write the category description" << path;
    return true;
}

bool BookmarksDataProvider::addBookmark(Bookmark &bookmark)
{
    QDir folder;
    QString relative;
    if (!resolveFolder(bookmark.id, Outside::UseRoot, folder, relative))
        return false;
    QString fileName;
    QFileInfo taken;
    do {
        fileName = drawName() + QLatin1String(bookmarkSuffix);
        taken.setFile(folder.filePath(fileName));
    } while (taken.exists() || taken.isSymLink());
    const QByteArray document = bookmarkDocument(bookmark);
    // The record names the folder written to, also when the write fails below.
    bookmark.id = QLatin1Char('/') + relative + QLatin1Char('/') + fileName;
    return writeFile(folder.filePath(fileName), document);
}

bool BookmarksDataProvider::removeCategory(const BookmarkCategory &category)
{
    // Cleaning removes inner ".." parts and a trailing slash, so that the last part is really the
    // item's name: "/work/old/../new/" becomes "work/new". An id that comes down to the root
    // itself is refused, which keeps the whole store from being removed.
    const QString rest = QDir::cleanPath(withoutLeadingSlashes(category.id));
    if (rest.isEmpty() || rest == QLatin1String(".") || rest == QLatin1String(".."))
        return false;
    // The parent must lie inside the store; the category is then taken as it stands in it, so
    // a link is removed as a link and never followed.
    const int slash = rest.lastIndexOf(QLatin1Char('/'));
    const QString name = rest.mid(slash + 1);
    // After cleaning, ".." can remain only at the front, as in "../..". Taken as a name it would
    // point above the parent that is checked next.
    if (name == QLatin1String(".."))
        return false;
    QDir parent;
    QString relative;
    if (!resolveFolder(slash < 0 ? QString() : rest.left(slash), Outside::Refuse, parent, relative))
        return false;
    const QFileInfo info(parent.filePath(name));
    if (info.isSymLink())
        return QFile::remove(info.absoluteFilePath());
    if (!info.isDir())
        return false;
    return removeFolderTree(info.absoluteFilePath());
}

// Works depth first, emptying a folder before removing it. Single failures aren't collected: an
// entry that stays makes the closing rmdir() fail, and so on up to the first call. A false result
// can therefore mean that part of the tree is already gone.
bool BookmarksDataProvider::removeFolderTree(const QString &path)
{
    // Hidden entries are not the store's and stay, and with them the folder.
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        // isDir() follows links, so the link test must come first; otherwise the recursion would
        // empty the folder a link leads to.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
        else
            removeFolderTree(entry.absoluteFilePath());
    }
    const QFileInfo info(path);
    return info.dir().rmdir(info.fileName());
}

bool BookmarksDataProvider::removeBookmark(const Bookmark &bookmark)
{
    const int slash = bookmark.id.lastIndexOf(QLatin1Char('/'));
    const QString name = bookmark.id.mid(slash + 1);
    if (!isBookmarkFileName(name))
        return false;
    QDir folder;
    QString relative;
    // left(-1) would return the whole id, so an id without a slash needs its own case, the root.
    if (!resolveFolder(slash < 0 ? QString() : bookmark.id.left(slash), Outside::Refuse, folder,
                       relative))
        return false;
    const QFileInfo info(folder.filePath(name));
    // A link is let through, since remove() deletes the link and not its target.
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(info.absoluteFilePath());
}

// Replaces the whole file with the record's values; the id, and so the file name, stays the same.
// A name with no file yet isn't refused, and the write then creates it.
bool BookmarksDataProvider::updateBookmark(const Bookmark &bookmark)
{
    const int slash = bookmark.id.lastIndexOf(QLatin1Char('/'));
    const QString name = bookmark.id.mid(slash + 1);
    if (!isBookmarkFileName(name))
        return false;
    QDir folder;
    QString relative;
    if (!resolveFolder(slash < 0 ? QString() : bookmark.id.left(slash), Outside::Refuse, folder,
                       relative))
        return false;
    const QFileInfo info(folder.filePath(name));
    if (info.isSymLink() || info.isDir())
        return false;
    return writeFile(info.absoluteFilePath(), bookmarkDocument(bookmark));
}

QString BookmarksDataProvider::drawName()
{
    QString name;
    name.reserve(nameLength);
    // sizeof counts the closing null character, which must not be drawn; the index runs from 0 to
    // 35.
    const int alphabetSize = int(sizeof(nameAlphabet) - 1);
    for (int i = 0; i < nameLength; ++i)
        name.append(QLatin1Char(nameAlphabet[m_random.generate() % alphabetSize]));
    return name;
}

// Each value is stored as the "value" attribute of its own element under "info", the layout
// readBookmark() expects. Element and attribute names must change in both together.
QByteArray BookmarksDataProvider::bookmarkDocument(const Bookmark &bookmark)
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version='1.0' encoding='UTF-8'")));
    QDomElement info = document.createElement(QStringLiteral("info"));
    document.appendChild(info);
    const auto addValue = [&document, &info](const QString &tag, const QString &value) {
        QDomElement element = document.createElement(tag);
        element.setAttribute(QStringLiteral("value"), value);
        info.appendChild(element);
    };
    addValue(QStringLiteral("title"), bookmark.title);
    addValue(QStringLiteral("url"), bookmark.url);
    addValue(QStringLiteral("description"), bookmark.description);
    addValue(QStringLiteral("tags"), bookmark.tags.join(QLatin1String(tagsSeparator)));
    return document.toByteArray(1);
}

// `bookmark` is filled only after every check has passed, and its id is left to the caller.
bool BookmarksDataProvider::readBookmark(const QString &path, Bookmark &bookmark)
{
    // Only a regular file of a bookmark's size is opened: a FIFO would block the window.
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() > MaxBookmarkFileSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The size may have changed since the check above; the one extra byte shows that the file is
    // now over the limit, without reading it all.
    const QByteArray bytes = file.read(MaxBookmarkFileSize + 1);
    if (bytes.size() > MaxBookmarkFileSize)
        return false;
    QDomDocument document;
    if (!document.setContent(bytes))
        return false;
    const QDomElement root = document.firstChildElement(QStringLiteral("info"));
    const QDomElement title = root.firstChildElement(QStringLiteral("title"));
    const QDomElement url = root.firstChildElement(QStringLiteral("url"));
    const QDomElement description = root.firstChildElement(QStringLiteral("description"));
    const QDomElement tags = root.firstChildElement(QStringLiteral("tags"));
    // All four elements must be present, but an element without its attribute is accepted and gets
    // the defaults below. A missing "info" ends here too, as a null element has null children.
    if (title.isNull() || url.isNull() || description.isNull() || tags.isNull())
        return false;
    const QString value = QStringLiteral("value");
    bookmark.title = title.attribute(value, QStringLiteral("Empty"));
    bookmark.url = url.attribute(value, QStringLiteral("about:blank"));
    bookmark.description = description.attribute(value);
    // "a||b" gives two tags, and an empty attribute gives a list with one empty string, not an
    // empty list.
    bookmark.tags = tags.attribute(value).split(QLatin1String(tagsSeparator), Qt::KeepEmptyParts);
    return true;
}

// A missing, oversized or unreadable file gives an empty string, so the category is still listed,
// just without a description.
QString BookmarksDataProvider::readDescription(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() > MaxDescriptionFileSize)
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.read(MaxDescriptionFileSize + 1);
    if (bytes.size() > MaxDescriptionFileSize)
        return QString();
    return QString::fromUtf8(bytes);
}

bool BookmarksDataProvider::writeFile(const QString &path, const QByteArray &bytes)
{
    // Written aside and renamed into place, so a failed write never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // Only commit() puts the new contents in place, so its result decides whether the write
    // succeeded; on the earlier returns an existing file keeps its old contents.
    return file.commit();
}

} // namespace QBrows
