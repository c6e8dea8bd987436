/*
 * Builds and changes the objects that picker tests work on. Most writes go through the managers,
 * while addChainBackwards writes to categoriesSql. Changing a stored object means loading its
 * descriptor by id, altering one field and writing the whole descriptor back, so the other fields
 * keep their stored values.
 */
#include "pickersfixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>

PickersFixture::PickersFixture() : ManagersFixture(false)
{
    // The databases are thrown away with the test: no need to wait for the disk on every
    // commit, which would make the trees thousands deep take minutes to store.
    const QStringList names = QSqlDatabase::connectionNames();
    // Connection names are shared by the whole process, so the path check below leaves databases
    // outside this fixture's directory alone.
    for (const QString &name : names) {
        // With false, asking for a connection does not open one that is closed.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() && db.databaseName().startsWith(dirPath())) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
            q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        }
    }
}

StoragesSet PickersFixture::storages()
{
    // The set is given addresses of the fixture's members, so keep the fixture alive while the set
    // is in use.
    return StoragesSet(&documents, &categories, &files, nullptr, &types);
}

BaseCategoryDescr PickersFixture::addCategory(const QString &title, qint64 parentId, qint64 type)
{
    BaseCategoryDescr descr;
    descr.title = title;
    descr.parentId = parentId;
    descr.type = type;
    // Adding also fills in descr.id, which callers read from the returned descriptor.
    categories.addObject(descr);
    return descr;
}

BaseDocumentDescr PickersFixture::addDocument(const QString &title, const QList<qint64> &categoryIds,
                                              qint64 type)
{
    BaseDocumentDescr descr;
    descr.title = title;
    descr.type = type;
    descr.categories = categoryIds;
    documents.addObject(descr);
    return descr;
}

BaseFileDescr PickersFixture::addFile(const QString &title, qint64 documentId)
{
    BaseFileDescr descr;
    descr.title = title;
    descr.documentId = documentId;
    files.addObject(descr);
    return descr;
}

bool PickersFixture::setParent(qint64 categoryId, qint64 parentId)
{
    BaseCategoryDescr descr;
    descr.id = categoryId;
    if (!categories.getObjectDescr(descr))
        return false;
    descr.parentId = parentId;
    return categories.setObjectDescr(descr);
}

bool PickersFixture::retitleCategory(qint64 id, const QString &title)
{
    BaseCategoryDescr descr;
    descr.id = id;
    if (!categories.getObjectDescr(descr))
        return false;
    descr.title = title;
    return categories.setObjectDescr(descr);
}

bool PickersFixture::retitleDocument(qint64 id, const QString &title)
{
    BaseDocumentDescr descr;
    descr.id = id;
    if (!documents.getObjectDescr(descr))
        return false;
    descr.title = title;
    return documents.setObjectDescr(descr);
}

QList<qint64> PickersFixture::addChainBackwards(int depth)
{
    QList<qint64> ids;
    for (int i = 0; i < depth; ++i) {
        BaseCategoryDescr descr;
        descr.title = QStringLiteral("level %1").arg(depth - i);
        categoriesSql.addObject(descr);
        ids << descr.id;
    }
    // Each category's parent is the next one in the list; the last is at the top.
    for (int i = 0; i + 1 < depth; ++i) {
        // A second pass is needed because a parent's id exists only once it has been added. With
        // ids a, b, c, b becomes the parent of a and c the parent of b; a depth of 0 or 1 links
        // nothing.
        BaseCategoryDescr descr;
        descr.id = ids.at(i);
        categoriesSql.getObjectDescr(descr);
        descr.parentId = ids.at(i + 1);
        categoriesSql.setObjectDescr(descr);
    }
    return ids;
}
