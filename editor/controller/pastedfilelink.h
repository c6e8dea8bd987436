#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The link a pasted local file becomes. The disk storages register the maker that turns a path
// inside one of them into a storage-file link; until then, and for a path outside every
// storage (an empty answer), the link is the file URL.
using PastedFileLinkMaker = std::function<QString(const QString &path)>;

inline PastedFileLinkMaker &registeredPastedFileLinkMaker()
{
    static PastedFileLinkMaker maker;
    return maker;
}

inline void registerPastedFileLinkMaker(PastedFileLinkMaker maker)
{
    registeredPastedFileLinkMaker() = std::move(maker);
}

inline QString pastedFileLink(const QString &path)
{
    const PastedFileLinkMaker &maker = registeredPastedFileLinkMaker();
    const QString link = maker ? maker(path) : QString();
    return link.isEmpty() ? QUrl::fromLocalFile(path).toString() : link;
}
