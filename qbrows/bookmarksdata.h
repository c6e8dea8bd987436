#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace QBrows {

// One bookmark of the bookmarks store. Its id is the path of its file below the store's root,
// "/" + category path + "/" + file name ("/" + file name in the root category).
struct Bookmark
{
    QString id;
    QString title;
    QStringList tags;
    QString url;
    QString description;
};

// One category of the bookmarks store: a folder below the root, "/" + its path as the id
// ("/" alone is the root category).
struct BookmarkCategory
{
    QString id;
    QString title;
    QString description;
};

} // namespace QBrows

Q_DECLARE_METATYPE(QBrows::Bookmark)
Q_DECLARE_METATYPE(QBrows::BookmarkCategory)
