#pragma once

#include "servicefields.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <functional>

class QXmlStreamReader;

// Reads the service's list replies ("documents", "categories", "uploaded-files") in one pass
// over the body, without building a tree of the whole reply: each item element's child
// elements are gathered into ServiceFields and handed to the kind's field reader.
//
// Results and failures are those of reading the reply as a whole document first: a body
// that is not well-formed XML anywhere (also after an unreadable item) is "not XML", and the
// list is replaced only when every item was read.
class ServiceListReader
{
public:
    enum Result { Read, NotXml, WrongRoot, BadItem };

    // The field index maps child element names to field positions (0 .. fieldCount - 1).
    ServiceListReader(const QString &listName, const QString &itemName,
                      const QHash<QString, int> &fieldIndex, int fieldCount);

    template <class T>
    Result read(const QByteArray &body, QList<T> &list,
                const std::function<bool(const ServiceFields &, T &)> &readItem) const
    {
        QList<T> items;
        const Result result = scan(body, [&items, &readItem](const ServiceFields &fields) {
            T descr;
            if (!readItem(fields, descr))
                return false;
            items.append(descr);
            return true;
        });
        if (result == Read)
            list = items;
        return result;
    }

    // The text an element stands for, as a tree reader gives it: the character data of the
    // element and of every element inside it, without runs of white space between markup.
    // The reader is on the element's start and ends on its end.
    static QString elementText(QXmlStreamReader &reader);

private:
    Result scan(const QByteArray &body,
                const std::function<bool(const ServiceFields &)> &takeItem) const;
    // The field an element name stands for, or -1; `guess` is tried first: the service writes
    // the fields of every item in the same order.
    int fieldOf(const QStringRef &name, int guess) const;

    QString m_listName;
    QString m_itemName;
    QVector<QString> m_names;   // by field; a name the index gives twice keeps its last field
    int m_fieldCount;
};
