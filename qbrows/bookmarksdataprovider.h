#pragma once

#include "bookmarksdata.h"

#include <QDir>
#include <QList>
#include <QRandomGenerator>

namespace QBrows {

// The browser's bookmarks as a plain folder tree: one folder per category (its description in
// "catdescr.txt"), one small XML file per bookmark. The tree is the whole state; every listing
// reads the disk again. Nothing outside the root is ever read, written or removed: ids that
// lead out of it (through "..", a sibling folder or a symbolic link) list and add in the root
// and are refused by the operations that change or remove a given item.
class BookmarksDataProvider
{
public:
    // Larger bookmark and description files are not the store's own and are not read.
    static constexpr qint64 MaxBookmarkFileSize = 256 * 1024;
    static constexpr qint64 MaxDescriptionFileSize = 1024 * 1024;

    // The store under "<home>/.QBrows/BookmarksDB", created with its parents when missing.
    BookmarksDataProvider();
    // A store over another root folder (created when missing).
    explicit BookmarksDataProvider(const QString &rootPath);
    virtual ~BookmarksDataProvider();

    // The process-wide store, made on first use over the home folder of that moment.
    static BookmarksDataProvider *instance();
    // Drops the process-wide store, so the next instance() finds the home folder again.
    static void resetInstance();
    // "<home>/.QBrows/BookmarksDB"
    static QString defaultRootPath();

    QString rootPath() const { return m_root.absolutePath(); }

    virtual bool categories(const QString &parentId, QList<BookmarkCategory> &out);
    virtual bool bookmarks(const QString &categoryId, QList<Bookmark> &out);
    // The record's id names the parent; its title is cut to the text after its last "/".
    virtual bool addCategory(BookmarkCategory &category);
    // The record's id names the category and holds the new bookmark's id on return.
    virtual bool addBookmark(Bookmark &bookmark);
    virtual bool removeCategory(const BookmarkCategory &category);
    virtual bool removeBookmark(const Bookmark &bookmark);
    virtual bool updateBookmark(const Bookmark &bookmark);

private:
    enum class Outside { UseRoot, Refuse };

    // The folder an id names, entered from the root. A folder that does not lie inside the
    // root gives the root (UseRoot) or a failure (Refuse); `relative` is its path below the
    // root, empty for the root itself.
    bool resolveFolder(const QString &id, Outside outside, QDir &folder, QString &relative) const;
    bool ensureRoot() const;
    QString drawName();
    static QByteArray bookmarkDocument(const Bookmark &bookmark);
    static bool readBookmark(const QString &path, Bookmark &bookmark);
    static QString readDescription(const QString &path);
    static bool writeFile(const QString &path, const QByteArray &bytes);
    bool removeFolderTree(const QString &path);

    QDir m_root;
    QRandomGenerator m_random;
};

} // namespace QBrows
