#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>

// A folder whose files carry attributes kept in a hidden database at its root. Names are
// paths relative to the root with "/" between folders and no leading "/"; a folder's own
// entry is its name without a trailing "/". The shell uses only the identity and the place;
// the browser edits, carries and searches the attributes.
class IDiskStorage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IDiskStorage() override;

    // The nearest folder, the path's own or one of its parents, that holds a storage;
    // empty when there is none.
    virtual QString findRoot(const QString &path) = 0;
    virtual bool open(const QString &rootFolder) = 0;
    virtual bool isOpen() = 0;
    // Null when it cannot be read.
    virtual QUuid uid() = 0;
    // The absolute root folder, ending with "/"; empty when not open.
    virtual QString rootPath() = 0;

    // A null value deletes the attribute.
    virtual void setAttribute(const QString &name, const QString &key, const QString &value) = 0;
    // A null string when absent.
    virtual QString attribute(const QString &name, const QString &key) = 0;
    virtual QStringList attributeKeys(const QString &name) = 0;
    virtual QList<QPair<QString, QString>> attributes(const QString &name) = 0;

    // Makes the folder a storage; opens the one already there.
    virtual bool create(const QString &rootFolder) = 0;
    // Closes the storage and deletes its database; the files of the folder stay.
    virtual bool removeStorage() = 0;
    // Removes the entry of the name and, for a folder, those of everything below it.
    virtual bool removePath(const QString &name) = 0;
    virtual bool renameFile(const QString &oldName, const QString &newName) = 0;
    // Both folders end with "/"; every entry below the old folder moves below the new one.
    virtual bool renameDirectory(const QString &oldFolder, const QString &newFolder) = 0;
    // The absolute paths of the items with an attribute value containing the text (SQL LIKE:
    // ASCII case ignored, "%" and "_" are wildcards), one per matching attribute.
    virtual QStringList search(const QString &text) = 0;
};
