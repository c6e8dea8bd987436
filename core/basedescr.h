#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// -1 names no object (no parent, the root); ids below -1 are the virtual entries of the
// objects tree and never name a stored object.
inline bool isNullId(qint64 id) { return id == -1; }
inline bool isVirtualId(qint64 id) { return id < -1; }

// Identity, place in the hierarchy, title and times shared by every object descriptor.
class BaseDescr
{
public:
    BaseDescr() = default;
    BaseDescr(const BaseDescr &) = default;
    BaseDescr &operator=(const BaseDescr &) = default;
    virtual ~BaseDescr() = default;

    virtual bool isDocument() const { return false; }
    virtual bool isCategory() const { return false; }
    virtual bool isFile() const { return false; }

    // Copies the base fields from a descriptor of any kind, and the kind's own fields
    // (except moreAttribs) when the other one is of the same kind.
    virtual BaseDescr &assign(const BaseDescr &other);
    virtual bool equals(const BaseDescr &other) const;
    // Like equals, without identity, place, times and counter.
    virtual bool equalsContent(const BaseDescr &other) const;

    bool isNull() const { return isNullId(id); }
    bool isRoot() const { return isNullId(parentId); }

    qint64 id = -1;
    qint64 type = 0;
    qint64 parentId = -1;
    QString title;
    QDateTime modifiedAt;
    QDateTime createdAt;
    quint64 counter = 0;

protected:
    bool baseEquals(const BaseDescr &other) const;
    bool baseEqualsContent(const BaseDescr &other) const;
};

// Two times are the same when they denote the same instant (null equals null).
bool sameInstant(const QDateTime &a, const QDateTime &b);
