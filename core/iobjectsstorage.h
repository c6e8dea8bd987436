#pragma once

#include "basedata.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>

// The part of every local storage that does not depend on the descriptor kind.
class IObjectsStorageBase : public QObject
{
    Q_OBJECT
public:
    explicit IObjectsStorageBase(QObject *parent = nullptr);

    QString lastError() const { return m_lastError; }

protected:
    bool fail(const QString &text)
    {
        m_lastError = text;
        return false;
    }

    QString m_lastError;
};

// A local storage of objects of one descriptor kind. The generic queries are answered from
// getObjects; a back-end overrides them where it can do better.
template <class T>
class IObjectsStorage : public IObjectsStorageBase
{
public:
    using Descr = T;
    using IObjectsStorageBase::IObjectsStorageBase;

    virtual bool getObjects(QList<T> &list) = 0;
    virtual bool getObjectsIds(QList<qint64> &ids) = 0;
    virtual bool getRootObjects(QList<T> &list) { return getChildren(-1, list); }
    virtual bool getRootObjectsIds(QList<qint64> &ids) { return getChildrenIds(-1, ids); }

    virtual bool getChildren(qint64 parentId, QList<T> &list)
    {
        return filtered(list, [parentId](const T &o) { return o.parentId == parentId; });
    }

    virtual bool getChildrenIds(qint64 parentId, QList<qint64> &ids)
    {
        QList<T> all;
        if (!getObjects(all))
            return false;
        ids.clear();
        for (const T &o : qAsConst(all)) {
            if (o.parentId == parentId)
                ids << o.id;
        }
        return true;
    }

    virtual bool getObjectsMap(QMap<qint64, T> &map)
    {
        return filteredMap(map, [](const T &) { return true; });
    }

    virtual bool getObjectsByType(QList<T> &list, qint64 type)
    {
        return filtered(list, [type](const T &o) { return o.type == type; });
    }

    virtual bool getObjectsMapByType(QMap<qint64, T> &map, qint64 type)
    {
        return filteredMap(map, [type](const T &o) { return o.type == type; });
    }

    virtual bool addObject(T &descr) = 0;
    virtual bool deleteObject(qint64 id) = 0;
    virtual bool getObjectDescr(T &descr) = 0;
    virtual bool setObjectDescr(T &descr) = 0;
    virtual bool setObjectData(T &descr, BaseData *data) = 0;
    virtual bool getObjectData(const T &descr, BaseData *data) = 0;
    virtual bool hasObject(qint64 id, bool &exists) = 0;
    // Writes descriptor and content as one change (one counter step), so that neither a
    // failure nor a crash leaves the object with the one and without the other. A storage
    // without such a write says so; its callers write the two one after the other.
    virtual bool canReplaceObject() const { return false; }
    virtual bool replaceObject(T &, BaseData *)
    {
        return fail(QStringLiteral("descriptor and content can't be written together"));
    }
    // Adds the object with its content as one write (what replaceObject is to an object that
    // exists), so that neither a failure nor a crash leaves a new object without its content.
    // The descriptor's creation times are kept when set. Answered where canReplaceObject is.
    virtual bool addObjectWithData(T &, BaseData *)
    {
        return fail(QStringLiteral("descriptor and content can't be written together"));
    }
    virtual QPixmap getPreview(const T &) { return QPixmap(); }
    virtual QString getPretext(const T &) { return QString(); }

protected:
    template <class Pred>
    bool filtered(QList<T> &list, Pred pred)
    {
        QList<T> all;
        if (!getObjects(all))
            return false;
        list.clear();
        for (const T &o : qAsConst(all)) {
            if (pred(o))
                list << o;
        }
        return true;
    }

    template <class Pred>
    bool filteredMap(QMap<qint64, T> &map, Pred pred)
    {
        QList<T> all;
        if (!getObjects(all))
            return false;
        map.clear();
        for (const T &o : qAsConst(all)) {
            if (pred(o))
                map[o.id] = o;
        }
        return true;
    }
};
